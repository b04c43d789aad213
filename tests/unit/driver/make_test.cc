#include "make.h"

#include <gtest/gtest.h>

namespace {

using driver::xref;
using names = std::vector<std::u16string>;

// The lines of a text, as a stream's getl gives them.
names lines_of(const std::u16string &text) {
  names lines;
  size_t start = 0;
  for (size_t at; (at = text.find(u'\n', start)) != std::u16string::npos; start = at + 1)
    lines.push_back(text.substr(start, at - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

TEST(MakeTables, WrittenTextReadsBackTheSameTable) {
  xref x;
  x.add_refs(u"a.clu", {u"one", u"two"});
  x.get_refs(u"empty.clu"); // a key without names
  names many;
  for (int i = 0; i < 12; i++) many.push_back(u"module_number_" + std::u16string(1, u'a' + i));
  x.add_refs(u"many.clu", many);
  std::u16string text = driver::xref_text(x);
  for (const std::u16string &line : lines_of(text))
    EXPECT_LT(line.size() + 7 * (line.starts_with(u"\t") ? 1 : 0), 80u) << "line too long";
  xref back = driver::xref_parse(lines_of(text));
  EXPECT_EQ(back.keys(), x.keys());
  for (const std::u16string &key : x.keys()) EXPECT_EQ(back.peek_refs(key), x.peek_refs(key));
}

TEST(MakeTables, ANameLongerThanALineStandsAlone) {
  xref x;
  std::u16string longer(90, u'x');
  x.add_refs(u"k", {u"a", longer});
  EXPECT_EQ(driver::xref_text(x), u"k:\n\ta\n\t" + longer + u"\n\n");
}

TEST(MakeTables, ReadingSkipsWhatIsNoKeyOrNamesLine) {
  // Names before any key go under the empty key; commas and TABs separate
  // names too; a line neither a key nor indented is ignored.
  names lines = {u"\tstray",     u"",       u"b.clu:", u"\tx,y\tz", u"comment line",
                 u"  not names", u"a.clu:", u"\tp",    u"\tq p"};
  xref x = driver::xref_parse(lines);
  EXPECT_EQ(x.keys(), (names{u"", u"a.clu", u"b.clu"}));
  EXPECT_EQ(x.peek_refs(u""), (names{u"stray"}));
  EXPECT_EQ(x.peek_refs(u"a.clu"), (names{u"p", u"q"}));
  EXPECT_EQ(x.peek_refs(u"b.clu"), (names{u"x", u"y", u"z"}));
}

} // namespace
