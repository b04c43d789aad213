// Description units and the module library: a new unit, one unit per name,
// the built-in units, recording and forgetting specifications with
// protection, applytype names handed to the parser, and dusimilar, whose
// similar modes are strict again however it ends.
#include "module_fixtures.h"

#include "tree_ops.h"

#include <vector>

using namespace module_test;

namespace {

using DuSpecs = env_test;

// Listed in the order in which init makes them, which a test below checks by index; null is first
// and type last.
const char16_t *const built_in_names[] = {
    u"null",  u"bool",     u"int",    u"real",    u"char",     u"string",   u"array", u"record",
    u"oneof", u"sequence", u"struct", u"variant", u"proctype", u"itertype", u"type"};

// The specification of a cluster with one parameter and the operation
// create = proc (parm) returns (parm), from fresh nodes: the parameter's
// type gets id first_id and the operation's type first_id + 1, as if the
// two were interned in different environments.
duspecs *cluster_specs(const text &parm, int32_t first_id) {
  // The same identifier node is the parameter in the list and the name inside its type, so the two
  // agree within one specification but differ between two calls.
  idn *p = name(parm, idnkind::make_type_parm(seq<clusterop *>()));
  typespec *pt = new_node<typespec>(first_id, typeabs::make_idn(p));
  typespec *proc =
      new_node<typespec>(first_id + 1, proc_form(xlib::lookup(u"proctype"), {pt}, {pt}));
  opspec *create =
      new_node<opspec>(new_node<applyinfo>(seq<idn *>(), proc), u"create", seq<typeset_value *>());
  return duspecs::make_cluster(new_node<typeinfo>(seq<opspec *>{create}, seq<idn *>{p}));
}

duspecs *applytype_specs() {
  return duspecs::make_applytype(new_node<typeinfo>(seq<opspec *>(), seq<idn *>()));
}

// Identifiers and types that only the lenient modes take as similar.
struct strictness_probe {
  // Two pairs that are alike except for identity: separate nodes for the name a, and one form
  // under the ids 40 and 41. strict() holds only while similar refuses both, so a lenient mode
  // left on by a comparison shows up here.
  idn *a = name(u"a"), *a2 = name(u"a");
  typespec *t = new_node<typespec>(40, typeabs::make_cvt());
  typespec *t2 = new_node<typespec>(41, typeabs::make_cvt());
  bool strict() const { return !similar(a, a2) && !similar(t, t2); }
};

TEST(Du, ANewUnitHasNoSpecificationKindCluAndTheDatesOf1900) {
  text n = unique_name("fresh");
  du *d = du::create(n);
  EXPECT_EQ(d->name, n);
  EXPECT_EQ(d->get_unique(), n);
  EXPECT_EQ(d->get_common(), n);
  EXPECT_TRUE(d->is_none());
  EXPECT_TRUE(d->get_mspecs()->is_none());
  EXPECT_FALSE(d->is_protected());
  EXPECT_EQ(d->get_kind(), du_kind::clu);
  // The fields of a new unit's date are the lowest values, 1 January 1900 at 01:01:01, and not
  // midnight.
  date start{.day = 1, .hour = 1, .minute = 1, .month = 1, .second = 1, .year = 1900};
  EXPECT_EQ(d->get_cdate(), start);
  EXPECT_EQ(d->get_pdate(), start);
  du::read_result r = d->read_specs();
  EXPECT_TRUE(r.specs->is_none());
  EXPECT_FALSE(r.fixup);
  EXPECT_EQ(du::all().back(), d);
  // Indexes count from 1 in the order of creation, so the newest unit's index equals the number of
  // units.
  EXPECT_EQ(d->get_index(), (int32_t)du::all().size());
  EXPECT_EQ(du::create(n)->get_index(), d->get_index() + 1) << "create alone makes a new unit";
}

TEST(Du, DatesAreTheRuntimes) {
  // The arguments are day, month, year, hour, minute, second. The leap day 29 February 2024 has to
  // be accepted.
  date d = make_date(29, 2, 2024, 23, 59, 58);
  EXPECT_EQ(d.day, 29);
  EXPECT_EQ(d.month, 2);
  EXPECT_EQ(d.year, 2024);
  EXPECT_EQ(d.hour, 23);
  EXPECT_EQ(d.second, 58);
  // A date put into a runtime cell and read back is unchanged.
  EXPECT_EQ(date_of(date_cell(d)), d);
  // One field is out of range in each row: day 32, month 13, year 0 and hour 24.
  for (auto bad : {std::vector<int32_t>{32, 1, 2000, 0, 0, 0},
                   {1, 13, 2000, 0, 0, 0},
                   {1, 1, 0, 0, 0, 0},
                   {1, 1, 2000, 24, 0, 0}}) {
    try {
      make_date(bad[0], bad[1], bad[2], bad[3], bad[4], bad[5]);
      ADD_FAILURE() << "made";
    } catch (const clu::signal &s) {
      EXPECT_TRUE(s.is(u"bad_format"));
    }
  }
  du *u = du::create(unique_name("dated"));
  u->set_cdate(d);
  u->set_pdate(make_date(1, 3, 2024, 0, 0, 0));
  u->set_kind(du_kind::spc);
  EXPECT_EQ(u->get_cdate(), d);
  EXPECT_EQ(u->get_pdate().month, 3);
  EXPECT_EQ(u->get_kind(), du_kind::spc);
}

TEST(Xlib, InitMakesTheFifteenBuiltInUnitsInOrder) {
  init_library_once();
  int32_t last = 0;
  for (const char16_t *n : built_in_names) {
    du *d = xlib::lookup(n);
    EXPECT_EQ(d->name, n);
    EXPECT_TRUE(d->is_none());
    EXPECT_GT(d->get_index(), last) << "made in order";
    last = d->get_index();
  }
  // Fifteen units made one directly after another lie 14 apart from first to last, so init creates
  // no other unit in between.
  EXPECT_EQ(xlib::lookup(u"type")->get_index() - xlib::lookup(u"null")->get_index(), 14);
  // init may run only once in a process, which is why tests go through init_library_once.
  EXPECT_THROW(xlib::init(), compiler::exists);
}

TEST(Xlib, OneUnitPerName) {
  init_library_once();
  text n = unique_name("mod");
  // lookup only finds, while get_du makes the unit when the name is new and returns the same one
  // afterwards.
  EXPECT_THROW(xlib::lookup(n), compiler::not_found);
  du *d = xlib::get_du(n);
  EXPECT_EQ(xlib::get_du(n), d);
  EXPECT_EQ(xlib::lookup(n), d);
  // A key that is taken cannot be bound again, not even to a unit whose own name is that key.
  EXPECT_THROW(xlib::bind(n, du::create(n)), compiler::exists);
  text second = unique_name("key");
  xlib::bind(second, d);
  EXPECT_EQ(xlib::lookup(second), d) << "a second key";
  du *same_name = du::create(n);
  // Units are similar by name, although they are different nodes and only one is in the library.
  EXPECT_TRUE(similar(d, same_name));
  EXPECT_NE(d, same_name);
  EXPECT_FALSE(similar(d, xlib::get_du(unique_name("other"))));
}

TEST(Xlib, KindNames) {
  // A value on either side of the two known kinds gives the placeholder name instead of an error.
  std::pair<du_kind, const char16_t *> cases[] = {{du_kind::clu, u"_clu"},
                                                  {du_kind::spc, u"_spc"},
                                                  {du_kind{2}, u"_???"},
                                                  {du_kind{-1}, u"_???"}};
  for (const auto &[k, s] : cases) EXPECT_EQ(xlib::kind2s(k), s) << (int)k;
}

TEST_F(DuSpecs, UpdateRecordsOnlyIntoAnEmptyUnitAndMarksAFixupOnce) {
  du *d = du::create(unique_name("merged"));
  duspecs *s = proc_specs(env, {});
  // Recording into an empty unit sets the fixup flag. read_specs reports the flag and clears it,
  // so a caller that needs it must take it from the first read.
  d->update_specs(s);
  du::read_result r = d->read_specs();
  EXPECT_EQ(r.specs, s);
  EXPECT_TRUE(r.fixup);
  EXPECT_FALSE(d->read_specs().fixup) << "read clears the flag";
  d->update_specs(proc_specs(env, {name(u"x")}));
  r = d->read_specs();
  EXPECT_EQ(r.specs, s) << "a unit with a specification keeps it";
  EXPECT_FALSE(r.fixup);
}

TEST_F(DuSpecs, AddTellsWhetherTheSpecificationChanged) {
  du *d = du::create(unique_name("recorded"));
  mspecs *cached = mspecs::make_specs(proc_specs(env, {}));
  d->set_mspecs(cached);
  // From no specification to one is a change.
  EXPECT_TRUE(d->add_specs(cluster_specs(u"t", 20)));
  // The same structure from other nodes with other ids is no change, but the new nodes replace the
  // old ones in the unit.
  duspecs *same = cluster_specs(u"t", 30);
  EXPECT_FALSE(d->add_specs(same));
  EXPECT_EQ(d->read_specs().specs, same) << "stored even when unchanged";
  // A different parameter name alone counts as a change, and so does going from a cluster to a
  // routine on the next line.
  EXPECT_TRUE(d->add_specs(cluster_specs(u"u", 20)));
  EXPECT_TRUE(d->add_specs(proc_specs(env, {})));
  // Only update_specs marks a fixup; none of the calls to add_specs did.
  EXPECT_FALSE(d->read_specs().fixup);
  EXPECT_EQ(d->get_mspecs(), cached) << "the cache is the checker's";
}

// Stands in for the parser's own function and notes which unit was entered on which parser. It is
// static because the adder is set as a function with no object, so the list lives on between tests
// and has to be cleared before use.
struct keyword_record {
  static inline std::vector<std::pair<p_env *, du *>> entered;
  static void add(p_env &penv, du *d) { entered.emplace_back(&penv, d); }
};

TEST_F(DuSpecs, ApplytypeNamesBecomeParserKeywordsOnTheRecordsParser) {
  keyword_record::entered.clear();
  set_type_keyword_adder(keyword_record::add);
  // Only the address is used: add stores the pointer and never reads through it.
  int parser_stand_in = 0;
  p_env *penv = reinterpret_cast<p_env *>(&parser_stand_in);
  ::stuffs record;
  record.penv = penv;
  ::stuffs *before = cmpvar::stuffs();
  // The parser is found through this global record at the time a specification is recorded.
  cmpvar::set_stuffs(&record);

  du *a = du::create(unique_name("ptype"));
  a->add_specs(applytype_specs());
  a->add_specs(cluster_specs(u"t", 20));
  du *b = du::create(unique_name("merged_ptype"));
  // The first update enters the name. The second finds a specification already there and does
  // nothing, so b appears once.
  b->update_specs(applytype_specs());
  b->update_specs(applytype_specs());
  du *c = du::create(unique_name("merged_cluster"));
  c->update_specs(applytype_specs());
  du *later = du::create(unique_name("cluster"));
  later->add_specs(cluster_specs(u"t", 20));
  later->update_specs(applytype_specs()); // it has a specification: nothing happens
  // One entry each for a, b and c. The cluster specification given to a later adds none, and the
  // unit that already had a specification is missing.
  EXPECT_EQ(keyword_record::entered,
            (std::vector<std::pair<p_env *, du *>>{{penv, a}, {penv, b}, {penv, c}}));

  cmpvar::set_stuffs(nullptr);
  du::create(unique_name("early"))->add_specs(applytype_specs());
  EXPECT_EQ(keyword_record::entered.size(), 3u) << "no record, no parser";
  // Puts back the global values this test replaced, so that later tests do not call the recorder.
  cmpvar::set_stuffs(before);
  set_type_keyword_adder(nullptr);
}

TEST_F(DuSpecs, KeepProtectsUnitsWithSpecificationsFromForgetAndReset) {
  du *basic = du::create(unique_name("basic"));
  du *empty = du::create(unique_name("empty"));
  duspecs *s = proc_specs(env, {});
  basic->add_specs(s);
  // Protects the units that have a specification at this moment; a unit filled in afterwards can
  // still be forgotten.
  du::keep();
  EXPECT_TRUE(basic->is_protected());
  EXPECT_FALSE(empty->is_protected()) << "no specification when the base was kept";

  empty->update_specs(proc_specs(env, {}));
  empty->set_mspecs(mspecs::make_specs(s));
  empty->set_kind(du_kind::spc);
  date when = make_date(2, 3, 2004, 5, 6, 7);
  empty->set_cdate(when);
  EXPECT_EQ(basic->get_dump_info().specs, s);
  // A protected unit is part of the base and is not offered for dumping, though its specification
  // can still be read.
  EXPECT_FALSE(basic->get_dump_info().dumpable);
  EXPECT_TRUE(empty->get_dump_info().dumpable);

  // Has no effect on a protected unit, while the same call below clears the specification, the
  // cache and the fixup flag of the other one.
  basic->forget_specs();
  EXPECT_EQ(basic->read_specs().specs, s);
  empty->forget_specs();
  EXPECT_TRUE(empty->is_none());
  EXPECT_TRUE(empty->get_mspecs()->is_none());
  EXPECT_FALSE(empty->read_specs().fixup);
  EXPECT_EQ(empty->get_kind(), du_kind::spc) << "dates and kind stay";
  EXPECT_EQ(empty->get_cdate(), when);

  du *later = du::create(unique_name("later"));
  later->update_specs(proc_specs(env, {}));
  later->set_mspecs(mspecs::make_specs(s));
  // Does for all unprotected units what forget_specs does for one.
  du::reset();
  EXPECT_TRUE(later->is_none());
  EXPECT_TRUE(later->get_mspecs()->is_none());
  EXPECT_FALSE(later->read_specs().fixup);
  EXPECT_EQ(basic->read_specs().specs, s);
  // The reset emptied this unit, so a second keep finds nothing in it to protect.
  du::keep();
  EXPECT_FALSE(later->is_protected());
}

TEST_F(DuSpecs, DusimilarComparesStructureAcrossNodesAndIds) {
  // The probe is asked again after a match, a mismatch and comparisons with other kinds, since
  // each ends the comparison in a different way.
  strictness_probe probe;
  duspecs *a = cluster_specs(u"t", 20), *b = cluster_specs(u"t", 30);
  EXPECT_FALSE(similar(a, b)) << "strictly, the nodes and ids differ";
  EXPECT_TRUE(dusimilar(a, b));
  EXPECT_TRUE(probe.strict());
  EXPECT_FALSE(dusimilar(a, cluster_specs(u"u", 30))) << "another parameter name";
  EXPECT_TRUE(probe.strict()) << "strict again after a mismatch";
  EXPECT_FALSE(dusimilar(a, proc_specs(env, {})));
  EXPECT_FALSE(dusimilar(a, no_duspecs()));
  // Two absent specifications are similar, but a present one and an absent one are not.
  EXPECT_TRUE(dusimilar(no_duspecs(), duspecs::make_none()));
  EXPECT_TRUE(probe.strict());
}

TEST_F(DuSpecs, DusimilarIsStrictAgainWhenAComparisonThrows) {
  // Two routine types nested past the walks' bound, with ids that differ at
  // every level, so that the lenient comparison goes all the way down.
  auto nested = [](int32_t first_id) {
    typespec *t = new_node<typespec>(first_id, typeabs::make_cvt());
    // Each round wraps the type in several nodes, a result form and a new typespec, so half of
    // max_tree_depth rounds is enough to pass the bound.
    for (int32_t i = 1; i <= max_tree_depth / 2; i++) {
      t = new_node<typespec>(first_id + i, typeabs::make_other(othertype::make_result(t)));
    }
    return duspecs::make_apply(new_node<applyinfo>(seq<idn *>(), t));
  };
  strictness_probe probe;
  // The starting ids lie far enough apart that no level has equal ids, which would let the
  // comparison stop early.
  EXPECT_THROW(dusimilar(nested(1000), nested(100000)), too_deep);
  EXPECT_TRUE(probe.strict());
  // The depth count has to be back at 0 after the throw, or every later comparison would begin
  // partway to the bound.
  EXPECT_EQ(similar_depth, 0);
}

} // namespace
