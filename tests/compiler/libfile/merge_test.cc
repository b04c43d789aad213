// Merging and unmerging library files: what a merge records and what it
// leaves, round trips through dump and reset, and damaged and truncated
// files, which fail the merge with a reason and merge nothing.
#include "libfile_fixtures.h"

#include "specs.h"

#include <climits>

using namespace libfile_test;

namespace {

const date file_cdate = make_date(1, 2, 2001, 3, 4, 5);
const date file_pdate = make_date(6, 7, 2008, 9, 10, 11);

// The words of one entry whose specification is the procedure type any,
// for a file in which it comes first: its objects are numbered from 2.
words entry_words(const std::string &name, const std::string &key) {
  words w;
  w.add({0, 6});
  w.add({1, 2, 2001, 3, 4, 5});
  w.add(1);
  w.str(name);
  w.str(key);
  w.add({6, 7, 2008, 9, 10, 11});
  w.add({0, 1}); // (3) duspecs apply
  w.add({0, 2}); // (4) applyinfo
  w.add({0, 0}); // (5) no parameters
  w.add({0, 1}); // (6) typeabs any
  w.add(0);      //     its null payload
  return w;
}
words one_entry_file(const std::string &name) {
  return words{0, 1, 1}.add(entry_words(name, name));
}

bool has_specs(const std::string &name) {
  du *d = xlib::tab().mlookup(wide(name), nullptr);
  return d && !d->is_none();
}

TEST_F(library, MergeRecordsSpecificationsOnlyWhereAUnitHasNone) {
  du *has = unit("has_specs"), *lacks = unit("lacks_specs");
  install(has, small_proc());
  install(lacks, small_cluster());
  for (du *d : {has, lacks}) {
    d->set_cdate(file_cdate);
    d->set_pdate(file_pdate);
  }
  dump_to(path("two.lib"));

  du::reset();
  duspecs *own = small_cluster();
  install(has, own, du_kind::clu);
  has->set_cdate(make_date(1, 1, 1999, 0, 0, 0));
  merge_from(path("two.lib"));

  // The unit that had specifications keeps them, but takes the file's
  // dates and kind.
  EXPECT_EQ(specs_of(has), own);
  EXPECT_FALSE(has->read_specs().fixup);
  EXPECT_EQ(has->get_kind(), du_kind::spc);
  EXPECT_EQ(has->get_cdate(), file_cdate);
  EXPECT_EQ(has->get_pdate(), file_pdate);
  // The other gets the file's, marked for re-interning and interned now.
  ASSERT_FALSE(lacks->is_none());
  EXPECT_TRUE(dusimilar(specs_of(lacks), small_cluster()));
  EXPECT_NE(specs_of(lacks), own);
  EXPECT_TRUE(lacks->read_specs().fixup);
  const applyinfo *create = specs_of(lacks)->as_cluster()->opers[0]->info;
  EXPECT_NE(create->type->id, 0);
  EXPECT_EQ(create->type->typeabs->as_apply()->args[0], r.env.get_int_type());
}

TEST_F(library, MergingTheSameFileTwiceChangesNothingTheSecondTime) {
  install(unit("twice"), small_proc());
  dump_to(path("twice.lib"));
  du::reset();
  merge_from(path("twice.lib"));
  duspecs *first = specs_of(unit("twice"));
  merge_from(path("twice.lib"));
  EXPECT_EQ(specs_of(unit("twice")), first);
}

TEST_F(library, DumpResetMergeGivesBackSimilarSpecificationsDatesAndKinds) {
  struct recorded {
    du *d;
    duspecs *specs;
    du_kind kind;
    date cdate, pdate;
  };
  std::vector<recorded> before;
  const std::pair<const char *, duspecs *> units[] = {{"rt_proc", small_proc()},
                                                      {"rt_cluster", small_cluster()}};
  int n = 0;
  for (auto [name, specs] : units) {
    du *d = unit(name);
    install(d, specs, n % 2 ? du_kind::clu : du_kind::spc);
    d->set_cdate(make_date(10 + n, 1, 1990, 1, 2, 3));
    d->set_pdate(make_date(20 + n, 12, 2020, 23, 59, 58));
    before.push_back({d, specs, d->get_kind(), d->get_cdate(), d->get_pdate()});
    n++;
  }
  dump_to(path("rt.lib"));
  du::reset();
  for (const recorded &b : before) {
    b.d->set_kind(du_kind::clu);
    b.d->set_cdate(make_date(1, 1, 1900, 1, 1, 1));
  }
  merge_from(path("rt.lib"));
  for (const recorded &b : before) {
    SCOPED_TRACE(narrow(b.d->name));
    EXPECT_TRUE(dusimilar(specs_of(b.d), b.specs));
    EXPECT_EQ(b.d->get_kind(), b.kind);
    EXPECT_EQ(b.d->get_cdate(), b.cdate);
    EXPECT_EQ(b.d->get_pdate(), b.pdate);
  }
  // And the checker reads the merged specification as its own.
  c_env &cenv = r.cenv;
  duspecs *read = c_get_duspecs(cenv, unit("rt_proc"));
  EXPECT_EQ(read->as_apply()->type->typeabs->as_apply()->vals[0], r.env.get_bool_type());
}

// A file not written by dump: the key is bound when free; the second
// entry is the first one again, as a back-reference.
TEST_F(library, AnEntrysKeyIsBoundToItsUnitWhenTheKeyIsFree) {
  du *taken_by = unit("key_taken");
  words w{0, 1, 3};
  w.add(entry_words("keyed", "key_free"));
  w.add(2);
  w.add(words{0, 6}
            .add({1, 2, 2001, 3, 4, 5})
            .add(1)
            .str("keyed2")
            .str("key_taken")
            .add({6, 7, 2008, 9, 10, 11})
            .add(3)); // the first entry's specification
  EXPECT_EQ(merge_words(w), "");
  EXPECT_EQ(xlib::lookup(u"key_free"), unit("keyed"));
  EXPECT_EQ(xlib::lookup(u"key_taken"), taken_by);
  EXPECT_EQ(specs_of(unit("keyed2")), specs_of(unit("keyed")));
}

// An entry met again by reference is merged again where it stands: the
// last place decides the dates and the kind.
TEST_F(library, AnEntryMetAgainSetsItsDatesAndKindAgainInOrder) {
  words w{0, 1, 3};
  w.add(entry_words("again", "again")); // (2), kind spc
  w.add(words{0, 6}                     // (7), kind clu
            .add({1, 1, 2000, 0, 0, 0})
            .add(0)
            .str("again")
            .str("again")
            .add({1, 1, 2000, 0, 0, 0})
            .add(3));
  w.add(2);
  EXPECT_EQ(merge_words(w), "");
  du *d = unit("again");
  EXPECT_EQ(d->get_kind(), du_kind::spc);
  EXPECT_EQ(d->get_cdate(), file_cdate);
  EXPECT_EQ(d->get_pdate(), file_pdate);
}

TEST_F(library, UnmergeForgetsTheFilesUnitsExceptProtectedOnes) {
  du *plain = unit("um_plain"), *kept = unit("um_kept");
  install(plain, small_proc());
  install(kept, small_proc());
  dump_to(path("um.lib"));
  du::reset();
  duspecs *own = small_cluster();
  install(kept, own);
  du::keep();
  merge_from(path("um.lib"));
  ASSERT_FALSE(plain->is_none());

  xlib::unmerge(fn(path("um.lib")));
  EXPECT_TRUE(plain->is_none());
  EXPECT_EQ(specs_of(kept), own);
}

TEST_F(library, UnmergeSkipsNamesThatAreNotBound) {
  write_file(path("unbound.lib"), one_entry_file("never_bound").to_bytes());
  EXPECT_EQ(outcome([&] { xlib::unmerge(fn(path("unbound.lib"))); }), "");
  EXPECT_FALSE(xlib::tab().exists(u"never_bound"));
}

TEST_F(library, AMissingFileIsTheSystemsReason) {
  EXPECT_EQ(merge_outcome(path("absent.lib")), "not_possible: No such file or directory");
  EXPECT_EQ(outcome([&] { xlib::unmerge(fn(path("absent.lib"))); }),
            "not_possible: No such file or directory");
}

// Truncated anywhere, even between two words of a value, a file is
// "unexpected end of file", and nothing of it is merged: the file is read
// whole before any entry is.
TEST_F(library, EveryPrefixOfAFileIsAnUnexpectedEndAndMergesNothing) {
  install(unit("prefix_a"), small_proc());
  install(unit("prefix_b"), small_cluster());
  dump_to(path("whole.lib"));
  bytes whole = file_bytes(path("whole.lib"));
  ASSERT_GT(whole.size(), 100u);
  for (std::size_t n = 0; n < whole.size(); n++) {
    du::reset();
    write_file(path("cut.lib"), bytes(whole.begin(), whole.begin() + (long)n));
    ASSERT_EQ(merge_outcome(path("cut.lib")), "not_possible: unexpected end of file")
        << n << " bytes";
    ASSERT_EQ(outcome([&] { xlib::unmerge(fn(path("cut.lib"))); }),
              "not_possible: unexpected end of file")
        << n << " bytes";
    ASSERT_FALSE(has_specs("prefix_a") || has_specs("prefix_b")) << n << " bytes";
  }
  du::reset();
  write_file(path("cut.lib"), whole);
  EXPECT_EQ(merge_outcome(path("cut.lib")), "");
  EXPECT_TRUE(has_specs("prefix_a") && has_specs("prefix_b"));
}

// Each damage replaces one word of a one-entry file (word numbers from 0:
// the array 0-2, the entry 3-21, its specification 22-30).
TEST_F(library, DamagedFilesFailWithTheObjectStreamsReasonAndMergeNothing) {
  struct damage {
    int at;
    int32_t word;
    int32_t second_word; // at + 1 too, unless 0
    const char *result;
  } cases[] = {
      {0, 1, 0, "not_possible: wrong id"},                     // the array as a back-reference
      {2, -1, 0, "not_possible: bad format"},                  // a negative count of entries
      {2, INT_MAX, 0, "not_possible: unexpected end of file"}, // more than the file holds
      {1, INT_MAX, 2, "not_possible: bad format"},             // bounds past the highest index
      {3, 2, 0, "not_possible: wrong id"},                     // an entry that is no object yet
      {3, 1, 0, "not_possible: wrong id"},                     // an entry that is the array
      {4, 5, 0, "not_possible: bad format"},                   // five fields
      {5, 32, 0, "not_possible: bad format"},                  // day 32
      {6, 13, 0, "not_possible: bad format"},                  // month 13
      {12, -1, 0, "not_possible: bad format"},                 // a negative text size
      {12, 1000000, 0, "not_possible: unexpected end of file"},
      {22, 2, 0, "not_possible: wrong id"},   // specs that are the entry
      {22, 99, 0, "not_possible: wrong id"},  // beyond the history
      {23, 6, 0, "not_possible: bad format"}, // duspecs tag out of range
      {23, 0, 0, "not_possible: bad format"},
      {25, 3, 0, "not_possible: bad format"},  // applyinfo with three fields
      {26, 1, 0, "not_possible: wrong id"},    // parms that are the array
      {27, -5, 0, "not_possible: bad format"}, // a negative sequence size
      {27, 0x40000000, 0, "not_possible: unexpected end of file"},
      {29, 12, 0, "not_possible: bad format"}, // typeabs tag out of range
      {30, 1, 0, "not_possible: bad format"},  // a null that is not 0
  };
  const std::vector<int32_t> sound = one_entry_file("Z").list();
  ASSERT_EQ(sound.size(), 31u);
  for (const damage &c : cases) {
    SCOPED_TRACE("word " + std::to_string(c.at));
    du::reset();
    std::vector<int32_t> w = sound;
    w[(std::size_t)c.at] = c.word;
    if (c.second_word) w[(std::size_t)c.at + 1] = c.second_word;
    words file;
    for (int32_t x : w) file.add(x);
    EXPECT_EQ(merge_words(file), c.result);
    EXPECT_FALSE(has_specs("Z"));
  }
  du::reset();
  EXPECT_EQ(merge_words(one_entry_file("Z")), "");
  EXPECT_TRUE(has_specs("Z"));
}

// A type whose form contains itself (the result type of the result type
// of ...) decodes, since the form is written once, but interning it would
// never end: the merge fails there, after the entries before it.
TEST_F(library, AFormThatContainsItselfFailsItsEntryAfterTheEarlierOnesMerged) {
  words w{0, 1, 2};
  w.add(entry_words("before_cycle", "before_cycle"));
  w.add({0, 6, 1, 1, 2000, 0, 0, 0, 1});
  w.str("cycle").str("cycle");
  w.add({1, 1, 2000, 0, 0, 0});
  w.add({0, 1}); // (8) apply
  w.add({0, 2}); // (9) applyinfo
  w.add(5);      //     the empty parameters of the first entry
  w.add({0, 6}); // (10) typeabs other
  w.add({0, 3}); // (11) othertype result
  w.add(10);     //      whose type's form is (10) again
  EXPECT_EQ(merge_words(w), "not_possible: nesting too deep");
  EXPECT_TRUE(has_specs("before_cycle"));
  EXPECT_FALSE(has_specs("cycle"));
}

TEST_F(library, MergeNeedsTheCentralStateRecord) {
  write_file(path("one.lib"), one_entry_file("no_record").to_bytes());
  cmpvar::set_stuffs(nullptr);
  std::string result = outcome([&] { merge_from(path("one.lib")); });
  cmpvar::set_stuffs(&r.record);
  EXPECT_EQ(result, "failure");
}

} // namespace
