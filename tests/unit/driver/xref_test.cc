/*
 * Checks xref, a table that keeps a set of names under each key, by adding, looking up, removing,
 * merging and reporting. Keys and names stay in the order of their character codes and without
 * repeats, whatever the order of entry, so the tests compare whole vectors to check order and
 * content together. The report is written to a stream and compared with a text from a data file.
 */
#include "xref.h"

#include "driver_cases.h"

namespace {

using driver::xref;
using driver_test::contents;
using driver_test::string_output;
using names = std::vector<std::u16string>;

TEST(Xref, KeysAndNamesStaySortedWithoutDuplicates) {
  xref x;
  // Keys entered at the high end, the low end and in the middle.
  x.add_ref(u"m", u"b");
  x.add_ref(u"z", u"y");
  x.add_ref(u"a", u"q");
  x.add_ref(u"m", u"a"); // sorts before the existing name
  x.add_ref(u"m", u"b"); // already there
  x.add_refs(u"f", {u"c", u"a", u"c"});
  EXPECT_EQ(x.keys(), (names{u"a", u"f", u"m", u"z"}));
  EXPECT_EQ(x.peek_refs(u"m"), (names{u"a", u"b"}));
  EXPECT_EQ(x.peek_refs(u"f"), (names{u"a", u"c"}));
  using pair = std::pair<std::u16string, std::u16string>;
  EXPECT_EQ(
      x.elements(),
      (std::vector<pair>{
          {u"a", u"q"}, {u"f", u"a"}, {u"f", u"c"}, {u"m", u"a"}, {u"m", u"b"}, {u"z", u"y"}}));
}

TEST(Xref, OrderIsThatOfCharacterCodes) {
  xref x;
  // Capital B (0x42) comes before a (0x61), a prefix before the longer key, and U+3042 after the
  // Latin letters.
  for (const char16_t *k : {u"b", u"B", u"ab", u"a", u"\u3042"}) x.add_ref(k, u"r");
  EXPECT_EQ(x.keys(), (names{u"B", u"a", u"ab", u"b", u"\u3042"}));
}

TEST(Xref, RemovingAKeyReturnsItsNames) {
  xref x;
  x.add_refs(u"a", {u"1"});
  x.add_refs(u"b", {u"2", u"3"});
  x.add_refs(u"c", {u"4"});
  EXPECT_TRUE(x.rem_refs(u"absent").empty());
  EXPECT_EQ(x.keys(), (names{u"a", u"b", u"c"}));
  EXPECT_EQ(x.rem_refs(u"b"), (names{u"2", u"3"}));
  EXPECT_EQ(x.keys(), (names{u"a", u"c"}));
  EXPECT_FALSE(x.exists(u"b"));
  EXPECT_TRUE(x.exists(u"c"));
}

TEST(Xref, GetRefsEntersAnAbsentKeyAndPeekRefsDoesNot) {
  xref x;
  EXPECT_THROW(x.peek_refs(u"k"), xref::unknown);
  EXPECT_FALSE(x.exists(u"k"));
  EXPECT_TRUE(x.get_refs(u"k").empty());
  EXPECT_TRUE(x.exists(u"k"));
  EXPECT_TRUE(x.peek_refs(u"k").empty());
}

TEST(Xref, MergeAddsEveryPairAndFlushEmpties) {
  xref to, from;
  to.add_refs(u"a", {u"x"});
  from.add_refs(u"a", {u"w", u"x"});
  from.add_refs(u"b", {u"y"});
  to.merge(from);
  // Merging a table into itself must change nothing, though the table is then read and added to at
  // once.
  to.merge(to);
  EXPECT_EQ(to.peek_refs(u"a"), (names{u"w", u"x"}));
  EXPECT_EQ(to.peek_refs(u"b"), (names{u"y"}));
  to.flush();
  EXPECT_TRUE(to.keys().empty());
  object out = string_output();
  to.output(u"Undefined", u"Referencing Modules", out);
  // A table without keys writes nothing, not even the titles.
  EXPECT_EQ(contents(out), "");
}

// The report of a fixed table: a key wider than the title sets the first
// column for every row; names wrap at column 70 under the first name
// column, even the first name of a row.
TEST(Xref, ReportMatchesItsDataFile) {
  xref x;
  x.add_refs(u"foo", {u"beta", u"alpha"});
  x.add_ref(u"longer_name", u"gamma");
  for (const char16_t *m : {u"module_008", u"module_007", u"module_006", u"module_005",
                            u"module_004", u"module_003", u"module_002", u"module_001"})
    x.add_ref(u"many", m);
  // The widest key, longer_name, has 11 characters; with 60 more the name passes column 70 and
  // must wrap although it is the first of its row.
  x.add_ref(u"huge", std::u16string(60, u'x'));
  (void)x.get_refs(u"empty");
  object out = string_output();
  x.output(u"Undefined", u"Referencing Modules", out);
  auto cases = driver_test::read_cases(driver_test::data_path("xref_report.txt"));
  // ASSERT stops the test here, because cases[0] below needs an element.
  ASSERT_EQ(cases.size(), 1u);
  EXPECT_EQ(contents(out), cases[0].expected);
}

TEST(Xref, AReportToAStreamThatCannotBeWrittenEndsQuietly) {
  xref x;
  x.add_ref(u"k", u"r");
  // An input stream serves as the one that cannot be written; its failure must not reach the
  // caller as an exception.
  object in = clu::call(OFstream_Dcreate__input(clu::str(u"")));
  EXPECT_NO_THROW(x.output(u"T", u"S", in));
}

} // namespace
