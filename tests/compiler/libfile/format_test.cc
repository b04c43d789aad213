// The library file's bytes: a dump word for word as the object stream's
// encodings give it, the order of the entries, and what a dump leaves on
// disk when it fails.
#include "libfile_fixtures.h"

#include <sys/stat.h>

using namespace libfile_test;

namespace {

// p = proc [t: type] (x: t) returns (int) where t has equal: proctype (t, t) returns (bool)
//
// t's kind requires equal, whose type names t again: the identifier is
// met inside itself.  One type node stands for t wherever it is used, and
// every empty list of expressions is one object.
duspecs *parameterized_proc() {
  idn *t = library::name(u"t");
  typespec *t_type = library::type_of(typeabs::make_idn(t));
  typespec *equal_type = library::routine({t_type, t_type}, {library::instance("bool")});
  t->kind = idnkind::make_type_parm({new_node<clusterop>(u"equal", seq<expr *>{}, equal_type)});
  return duspecs::make_apply(
      new_node<applyinfo>(seq<idn *>{t}, library::routine({t_type}, {library::instance("int")})));
}

// The words of that procedure's entry.  Each composite is its identifier,
// 0 the first time; the comment gives the number the stream gives it.
words parameterized_proc_words() {
  words w;
  w.add({0, 1, 1});                // (1) the array: low bound 1, one entry
  w.add({0, 6});                   // (2) the lib_entry, six fields
  w.add({2, 3, 2004, 5, 6, 7});    //     cdate: day, month, year, hour, minute, second
  w.add(1);                        //     kind spc
  w.str("p");                      //     name
  w.str("p");                      //     name_key
  w.add({8, 9, 2010, 11, 12, 13}); //     pdate
  w.add({0, 1});                   // (3) specs: duspecs, tag apply
  w.add({0, 2});                   // (4)   applyinfo: parms, type
  w.add({0, 1});                   // (5)     parms: a sequence of one idn
  w.add({0, 2});                   // (6)       idn t: kind, str
  w.add({0, 6});                   // (7)         idnkind, tag type_parm
  w.add({0, 1});                   // (8)           the sequence of one clusterop
  w.add({0, 3});                   // (9)             clusterop: name, parms, type
  w.str("equal");                  //
  w.add({0, 0});                   // (10)              parms: the empty sequence
  w.add({0, 2});                   // (11)              typeabs, tag apply
  w.add({0, 4});                   // (12)                applytype: args, du, signals, vals
  w.add({0, 2});                   // (13)                  args, two
  w.add({0, 5});                   // (14)                    typeabs, tag idn
  w.add(6);                        //                           t: met before
  w.add(14);                       //                         the same form again
  w.str("proctype");               //                       du: its name
  w.add({0, 0});                   // (15)                  signals: empty
  w.add({0, 1});                   // (16)                  vals, one
  w.add({0, 3});                   // (17)                    typeabs, tag cluster
  w.add({0, 2});                   // (18)                      clutype: du, parms
  w.str("bool");                   //
  w.add(10);                       //                           the empty parms again
  w.str("t");                      //         str of t
  w.add({0, 2});                   // (19)    type: typeabs, tag apply
  w.add({0, 4});                   // (20)      applytype
  w.add({0, 1});                   // (21)        args, one
  w.add(14);                       //               t's form
  w.str("proctype");               //
  w.add(15);                       //             signals: the empty one again
  w.add({0, 1});                   // (22)        vals, one
  w.add({0, 3});                   // (23)          typeabs, tag cluster
  w.add({0, 2});                   // (24)            clutype
  w.str("int");                    //
  w.add(10);                       //
  return w;
}

TEST_F(library, ADumpOfOneProcedureIsTheObjectStreamEncodingWordForWord) {
  du *p = unit("p");
  install(p, parameterized_proc());
  p->set_cdate(make_date(2, 3, 2004, 5, 6, 7));
  p->set_pdate(make_date(8, 9, 2010, 11, 12, 13));
  dump_to(path("p.lib"));
  EXPECT_EQ(file_words(path("p.lib")), parameterized_proc_words().list());
  EXPECT_EQ(file_bytes(path("p.lib")).size() % 4, 0u);
}

TEST_F(library, ThatFileReadsBackToTheSameShape) {
  write_file(path("p.lib"), parameterized_proc_words().to_bytes());
  library_image image = entries_of(path("p.lib"));
  ASSERT_EQ(image.entries.size(), 1u);
  const lib_entry &e = *image.entries[0];
  EXPECT_EQ(e.cdate, make_date(2, 3, 2004, 5, 6, 7));
  EXPECT_EQ(e.pdate, make_date(8, 9, 2010, 11, 12, 13));
  EXPECT_EQ(e.kind, du_kind::spc);
  EXPECT_EQ(e.name, u"p");
  EXPECT_TRUE(dusimilar(e.specs, parameterized_proc()));
  // t's requirement names t itself, and both of equal's arguments are one
  // form, as written.
  const applyinfo *info = e.specs->as_apply();
  idn *t = info->parms[0];
  const clusterop *equal = t->kind->as_type_parm()[0];
  const applytype *equal_type = equal->type->typeabs->as_apply();
  EXPECT_EQ(equal_type->args[0]->typeabs->as_idn(), t);
  EXPECT_EQ(equal_type->args[0]->typeabs, equal_type->args[1]->typeabs);
  EXPECT_EQ(equal_type->args[0]->id, 0);
  EXPECT_EQ(equal_type->du, xlib::lookup(u"proctype"));
}

// "ab" and "ba" hash alike (the sum of the codes), so they share a bucket
// and the newer binding comes first; "c" is an earlier bucket.
TEST_F(library, EntriesFollowTheTableOrderAndEveryKeyOfAUnitGivesOne) {
  du *ab = unit("ab"), *ba = unit("ba");
  install(ab, small_proc());
  install(ba, small_cluster(), du_kind::clu);
  if (!xlib::tab().exists(u"c")) xlib::bind(u"c", ab);
  dump_to(path("order.lib"));
  library_image image = entries_of(path("order.lib"));
  const std::vector<const lib_entry *> &entries = image.entries;
  std::vector<std::string> seen;
  for (const lib_entry *e : entries) seen.push_back(narrow(e->name) + "@" + narrow(e->name_key));
  EXPECT_EQ(seen, (std::vector<std::string>{"ab@c", "ba@ba", "ab@ab"}));
  EXPECT_EQ(entries[1]->kind, du_kind::clu);
  // One specification under two keys is one object of the file.
  EXPECT_TRUE(dusimilar(entries[0]->specs, specs_of(ab)));
  EXPECT_EQ(entries[0]->specs, entries[2]->specs);
}

TEST_F(library, ProtectedUnitsAndUnitsWithoutSpecificationsAreNotDumped) {
  du *kept = unit("kept_unit");
  install(kept, small_proc());
  du::keep();
  unit("no_specs_unit");
  write_file(path("old.lib"), {1, 2, 3, 4});
  EXPECT_EQ(outcome([&] { dump_to(path("old.lib")); }), "not_possible: nothing to dump");
  EXPECT_EQ(file_bytes(path("old.lib")), (bytes{1, 2, 3, 4}));
  EXPECT_FALSE(frontend::file_exists(fn(path("old._l_"))));
}

// The temporary is named after the target's directory and name, whatever
// its suffix: a directory in its way stops the dump before the target is
// touched.
TEST_F(library, ADumpGoesThroughATemporaryWithTheSuffixUnderscoreLUnderscore) {
  install(unit("q"), small_proc());
  write_file(path("lib.spc"), {9, 9});
  ASSERT_EQ(mkdir(path("lib._l_").c_str(), 0700), 0);
  EXPECT_EQ(outcome([&] { dump_to(path("lib.spc")); }), "not_possible: Is a directory");
  EXPECT_EQ(file_bytes(path("lib.spc")), (bytes{9, 9}));
  rmdir(path("lib._l_").c_str());

  EXPECT_EQ(outcome([&] { dump_to(path("lib.spc")); }), "");
  EXPECT_FALSE(frontend::file_exists(fn(path("lib._l_"))));
  EXPECT_EQ(merge_outcome(path("lib.spc")), "");
}

TEST_F(library, AFailedRenameLeavesTheTargetAndNoTemporary) {
  install(unit("q"), small_proc());
  ASSERT_EQ(mkdir(path("target.lib").c_str(), 0700), 0);
  write_file(path("target.lib/inside"), {7});
  std::string result = outcome([&] { dump_to(path("target.lib")); });
  EXPECT_EQ(result.rfind("not_possible: ", 0), 0u) << result;
  EXPECT_FALSE(frontend::file_exists(fn(path("target._l_"))));
  EXPECT_EQ(file_bytes(path("target.lib/inside")), (bytes{7}));
}

TEST_F(library, AFailedEncodingLeavesTheOldFileAndNoTemporary) {
  // A type nested past the walks' bound: the encoder refuses it.
  typespec *t = instance("int");
  for (int i = 0; i < max_tree_depth; i++)
    t = type_of(typeabs::make_other(othertype::make_result(t)));
  install(unit("deep"), duspecs::make_apply(new_node<applyinfo>(seq<idn *>{}, t)));
  write_file(path("old.lib"), {5, 6});
  EXPECT_EQ(outcome([&] { dump_to(path("old.lib")); }), "not_possible: nesting too deep");
  EXPECT_EQ(file_bytes(path("old.lib")), (bytes{5, 6}));
  EXPECT_FALSE(frontend::file_exists(fn(path("old._l_"))));
}

// A target with the temporary's suffix would be written in place, and a
// failed dump (here, a type the encoder refuses) would lose it: the dump
// is refused and the file kept.
TEST_F(library, ADumpToTheTemporarysOwnNameIsRefused) {
  typespec *t = instance("int");
  for (int i = 0; i < max_tree_depth; i++)
    t = type_of(typeabs::make_other(othertype::make_result(t)));
  install(unit("deep"), duspecs::make_apply(new_node<applyinfo>(seq<idn *>{}, t)));
  write_file(path("old._l_"), {5, 6});
  EXPECT_EQ(outcome([&] { dump_to(path("old._l_")); }),
            "not_possible: the library file would be its own temporary");
  EXPECT_EQ(file_bytes(path("old._l_")), (bytes{5, 6}));
}

TEST_F(library, ADumpIntoADirectoryThatIsNotThereTouchesNothing) {
  install(unit("q"), small_proc());
  EXPECT_EQ(outcome([&] { dump_to(path("no/such/x.lib")); }),
            "not_possible: No such file or directory");
}

// A name that takes no suffix has no temporary: the dump is not possible,
// and it writes nothing.
TEST_F(library, ADumpToANameThatTakesNoSuffixIsNotPossible) {
  install(unit("q"), small_proc());
  for (const char *name : {"x.", ".", ".."}) {
    EXPECT_EQ(outcome([&] { dump_to(path(name)); }), "not_possible: bad format file name") << name;
  }
  EXPECT_FALSE(frontend::file_exists(fn(path("x."))));
  EXPECT_FALSE(frontend::file_exists(fn(path("x._l_"))));
}

TEST_F(library, DumpReturnsItsFileName) {
  install(unit("q"), small_proc());
  frontend::file_name f = fn(path("r.lib"));
  EXPECT_EQ(xlib::dump(f), f);
}

} // namespace
