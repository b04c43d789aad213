// The compilation environment: its base, one node and id per type, units
// made the library's, keep and reset (ids start again after the base and no
// stale node keeps an id a new type gets), the states of names, and the
// hashes (sums that would overflow 32 bits).
#include "module_fixtures.h"

#include "tree_ops.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <set>

using namespace module_test;

namespace {

using CeBase = env_test;
using CeInterning = env_test;
using CeReset = env_test;
using CeNames = env_test;

// The remainder in the range 0 to n - 1. The % of C++ takes the sign of the dividend, so -7 % 300
// is -7 and becomes 293 here.
int32_t floor_mod(int64_t x, int32_t n) {
  int64_t r = x % n;
  return (int32_t)(r < 0 ? r + n : r);
}

// A set hides a unit listed twice, so a test that cares about duplicates must also compare the
// size of the list.
std::set<text> names_of(const std::vector<du *> &units) {
  std::set<text> names;
  for (du *d : units) names.insert(d->name);
  return names;
}

// Looks for the node itself; another unit of the same name does not count.
bool holds(const std::vector<du *> &units, const du *d) {
  return std::find(units.begin(), units.end(), d) != units.end();
}

// Tests elsewhere in this file count on these numbers: the first type made in a new environment
// gets id 11.
TEST_F(CeBase, BaseTypesAreNumberedOneToTenWithTheLibrarysUnits) {
  // The unit is null for the types that have none: unknown, cvt and any.
  struct {
    typespec *type;
    int32_t id;
    typeabs_tag tag;
    const char16_t *unit;
  } base[] = {
      {env.get_unknown_type(), 1, typeabs_tag::unknown, nullptr},
      {env.get_null_type(), 2, typeabs_tag::cluster, u"null"},
      {env.get_bool_type(), 3, typeabs_tag::cluster, u"bool"},
      {env.get_int_type(), 4, typeabs_tag::cluster, u"int"},
      {env.get_real_type(), 5, typeabs_tag::cluster, u"real"},
      {env.get_char_type(), 6, typeabs_tag::cluster, u"char"},
      {env.get_str_type(), 7, typeabs_tag::cluster, u"string"},
      {env.get_type_type(), 8, typeabs_tag::type, u"type"},
      {env.get_cvt_type(), 9, typeabs_tag::cvt, nullptr},
      {env.get_any_type(), 10, typeabs_tag::any, nullptr},
  };
  for (const auto &b : base) {
    EXPECT_EQ(b.type->id, b.id);
    EXPECT_EQ(b.type->typeabs->tag(), b.tag) << b.id;
    if (!b.unit) continue;
    // The type named type has a form of its own but carries a clutype as clusters do, so its unit
    // is read through another accessor.
    const clutype *c =
        b.tag == typeabs_tag::type ? b.type->typeabs->as_type() : b.type->typeabs->as_cluster();
    EXPECT_EQ(c->du, xlib::lookup(b.unit)) << b.id;
    EXPECT_TRUE(c->parms.empty());
  }
  // The next id is one past the last base type, and the kept id is the last one a reset leaves in
  // place.
  EXPECT_EQ(env.get_next_id(), 11);
  EXPECT_EQ(env.get_kept_id(), 10);

  // The generators are units only. They take no type ids, which is why the base ends at 10.
  std::pair<du *, const char16_t *> generators[] = {
      {env.get_array_(), u"array"},   {env.get_record_(), u"record"},
      {env.get_oneof_(), u"oneof"},   {env.get_seq_(), u"sequence"},
      {env.get_struct_(), u"struct"}, {env.get_variant_(), u"variant"},
      {env.get_proc_(), u"proctype"}, {env.get_iter_(), u"itertype"}};
  for (const auto &[unit, n] : generators) EXPECT_EQ(unit, xlib::lookup(n));

  std::vector<du *> units = env.all_dus();
  // Seven units of base types (null, bool, int, real, char, string, type) and eight generators.
  EXPECT_EQ(units.size(), 15u);
  EXPECT_EQ(names_of(units), (std::set<text>{u"null", u"bool", u"int", u"real", u"char", u"string",
                                             u"type", u"array", u"record", u"oneof", u"sequence",
                                             u"struct", u"variant", u"proctype", u"itertype"}));
  for (du *d : units) EXPECT_EQ(d, xlib::lookup(d->name));
}

TEST(CeCreate, WithoutTheModuleLibraryEndsInFailure) {
  // In a fresh process of this test alone, where nothing made the library.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child exits with 3 only when the constructor signals failure. An environment that gets
  // made, or another signal, ends in 0 and fails the test.
  EXPECT_EXIT(
      {
        try {
          ce env;
        } catch (const clu::signal &s) {
          if (s.is(u"failure")) {
            std::fprintf(stderr, "%s\n", message_of(s).c_str());
            std::exit(3);
          }
        }
        std::exit(0);
      },
      testing::ExitedWithCode(3), "^unhandled exception: not_found\n$");
}

// Ids are given in the order types are first seen, and asking again for a known structure uses up
// no id.
TEST_F(CeInterning, TheSameTypeTwiceIsOneNodeWithOneId) {
  interned_type a = env.get_type(array_form(env.get_int_type()));
  EXPECT_FALSE(a.existed);
  EXPECT_EQ(a.type->id, 11);
  interned_type again = env.get_type(array_form(env.get_int_type()));
  EXPECT_TRUE(again.existed);
  EXPECT_EQ(again.type, a.type);

  interned_type b = env.get_type(array_form(env.get_bool_type()));
  EXPECT_FALSE(b.existed);
  EXPECT_EQ(b.type->id, 12);
  // The element is the node interned above, so the nested array is a new structure and gets 13;
  // the same request on the next line finds it.
  EXPECT_EQ(env.get_type(array_form(a.type)).type->id, 13) << "array[array[int]]";
  EXPECT_EQ(env.get_type(array_form(a.type)).type->id, 13);
  // Three new types, 11 to 13, came from the requests so far; the repeated ones left the counter
  // alone.
  EXPECT_EQ(env.get_next_id(), 14);

  // The unit is a stray one that only shares the name int. It is replaced by the library's before
  // the lookup, so the base type is found.
  interned_type i = env.get_type(cluster_form(du::create(u"int")));
  EXPECT_TRUE(i.existed) << "a base type made anew";
  EXPECT_EQ(i.type, env.get_int_type());

  typeabs *form = array_form(env.get_char_type());
  // The table keeps the caller's structure instead of a copy, so a form must not be changed once
  // it has been interned.
  EXPECT_EQ(env.get_type(form).type->typeabs, form) << "the given structure is the key";
}

TEST_F(CeInterning, ParametersCompareByTheirForms) {
  du *stack = xlib::get_du(unique_name("stack"));
  typespec *u = env.get_unknown_type();
  // Each call makes a new expression node, so two types can be the same only because their
  // parameters have equal forms.
  auto lit = [&](int32_t v) { return make_expr(exprabs::make_int_lit(v), u); };
  auto str = [&](const text &s) { return make_expr(exprabs::make_string_lit(s), u); };
  typespec *three = env.get_type(cluster_form(stack, {lit(3)})).type;
  EXPECT_EQ(env.get_type(cluster_form(stack, {lit(3)})).type, three);
  typespec *four = env.get_type(cluster_form(stack, {lit(4)})).type;
  typespec *text3 = env.get_type(cluster_form(stack, {str(u"3")})).type;
  typespec *two = env.get_type(cluster_form(stack, {lit(3), lit(3)})).type;
  // The integer 3, the integer 4, the string "3" and the pair 3, 3 must give four types; an id
  // shared by two of them would make the set smaller.
  std::set<int32_t> ids{three->id, four->id, text3->id, two->id};
  EXPECT_EQ(ids.size(), 4u);
  EXPECT_EQ(env.get_type(cluster_form(stack, {str(u"3")})).type, text3);
}

TEST_F(CeInterning, UnitsOfATypeBecomeTheLibrarys) {
  text n = unique_name("queue");
  du *stray = du::create(n); // a unit no name leads to
  typeabs *form = cluster_form(stray);
  // Called for its effect on the form: the stray unit inside it is replaced in place by the
  // library's unit of that name, which is made if there is none.
  env.get_type(form);
  du *canonical = form->as_cluster()->du;
  EXPECT_NE(canonical, stray);
  EXPECT_EQ(canonical, xlib::lookup(n)) << "made in the library";
  EXPECT_TRUE(holds(env.all_dus(), canonical));
  // A stray unit given to add_du is answered in the same way, with the library's unit.
  EXPECT_EQ(env.add_du(du::create(n)), canonical);

  // Routine types go through the same replacement, here to the built-in proctype, and so do the
  // instance forms below.
  typeabs *proc = proc_form(du::create(u"proctype"), {env.get_int_type()}, {});
  env.get_type(proc);
  EXPECT_EQ(proc->as_apply()->du, env.get_proc_());

  text m = unique_name("map");
  typeabs *inst = typeabs::make_other(othertype::make_instance(new_node<clutype>(du::create(m))));
  env.get_type(inst);
  EXPECT_EQ(inst->as_other()->as_instance()->du, xlib::lookup(m));
}

TEST_F(CeInterning, UnresolvedNamesCannotBeInterned) {
  typeabs *named = typeabs::make_xname(new_node<named_ref>(name(u"t"), seq<expr *>()));
  try {
    env.get_type(named);
    // Reached only if get_type returns, since the signal skips this line.
    ADD_FAILURE() << "interned";
  } catch (const clu::signal &s) {
    EXPECT_TRUE(s.is(u"failure"));
    EXPECT_EQ(message_of(s), "illegal_typespec");
  }
  // The failed request took no id: 11 is still the next one.
  EXPECT_EQ(env.get_next_id(), 11);
}

TEST_F(CeReset, IdsStartAgainAfterTheBaseAndNoStaleNodeAliasesANewType) {
  typespec *kept = env.get_type(array_form(env.get_int_type())).type;
  // Moves the base up to array[int], id 11. The two types made after it get 12 and 13 and are the
  // ones the reset drops.
  env.keep();
  EXPECT_EQ(env.get_kept_id(), 11);
  typespec *t = env.get_type(array_form(env.get_bool_type())).type;
  typespec *u = env.get_type(array_form(t)).type;
  EXPECT_EQ(u->id, 13);

  env.reset();
  // Dropped nodes get id 0, the mark of a type in no table, while a type of the base keeps its
  // number.
  EXPECT_EQ(t->id, 0);
  EXPECT_EQ(u->id, 0);
  EXPECT_EQ(kept->id, 11);
  EXPECT_EQ(env.get_next_id(), 12);

  interned_type again = env.get_type(array_form(env.get_bool_type()));
  EXPECT_FALSE(again.existed);
  // The structure is equal to the dropped one, but the table no longer knows the old node, so a
  // new node takes id 12.
  EXPECT_NE(again.type, t);
  EXPECT_EQ(again.type->id, 12);
  typespec *other = env.get_type(array_form(env.get_char_type())).type;
  EXPECT_EQ(other->id, 13);
  EXPECT_FALSE(equal(t, again.type));
  // array[char] now has the 13 that array[array[bool]] had. Had the old node kept its number, the
  // two different types would compare as equal.
  EXPECT_FALSE(equal(u, other)) << "13 was u's id before the reset";
  EXPECT_EQ(env.get_type(array_form(env.get_int_type())).type, kept) << "the base stays";
}

TEST_F(CeReset, UnitsAddedSinceTheBaseLeaveButReset1KeepsThem) {
  du *kept = xlib::get_du(unique_name("kept"));
  env.add_du(kept);
  env.keep();
  du *added = xlib::get_du(unique_name("added"));
  env.add_du(added);
  typespec *t = env.get_type(array_form(env.get_real_type())).type;

  // The order matters: reset1 drops the types and leaves the added unit, which only the full reset
  // then removes.
  env.reset1();
  EXPECT_EQ(t->id, 0);
  EXPECT_TRUE(holds(env.all_dus(), added));
  env.reset();
  EXPECT_FALSE(holds(env.all_dus(), added));
  EXPECT_TRUE(holds(env.all_dus(), kept));
  // The fifteen built-in units and the one added before keep.
  EXPECT_EQ(env.all_dus().size(), 16u);
}

TEST_F(CeReset, EveryUnitsCachedSpecificationGoes) {
  du *in_table = xlib::lookup(u"int");
  // This unit was never given to the environment, so the expectation holds only if a reset also
  // reaches units outside its own table.
  du *proc = xlib::get_du(unique_name("proc")); // in no table of the environment
  du *added = xlib::get_du(unique_name("added"));
  env.add_du(added);
  // Both resets must do this, so the cached specifications are set anew in each round before the
  // reset is called.
  for (auto reset : {&ce::reset1, &ce::reset}) {
    for (du *d : {in_table, proc, added}) {
      d->set_mspecs(mspecs::make_specs(proc_specs(env, {})));
    }
    (env.*reset)();
    for (du *d : {in_table, proc, added}) EXPECT_TRUE(d->get_mspecs()->is_none()) << d->get_index();
  }
}

TEST_F(CeReset, ResetTypesDropsTheListedTypesAfterTheBase) {
  typespec *kept = env.get_type(array_form(env.get_int_type())).type;
  env.keep();
  typespec *t = env.get_type(array_form(env.get_bool_type())).type;
  typeabs *holder = array_form(t);
  typespec *u = env.get_type(holder).type;
  // The list names kept as well, but its id 11 is not after the kept base, so it stays. The other
  // two, 12 and 13, are dropped.
  env.reset_types({t, u, kept});
  EXPECT_EQ(t->id, 0);
  EXPECT_EQ(u->id, 0);
  EXPECT_EQ(kept->id, 11);
  EXPECT_FALSE(env.get_type(array_form(env.get_bool_type())).existed);
  EXPECT_TRUE(env.get_type(array_form(env.get_int_type())).existed);
}

// ---- names ----

TEST_F(CeNames, AGlobalNameRecordsTheLineOfItsFirstUse) {
  EXPECT_TRUE(env.lookup(u"x", 12)->is_unknown());
  env.lookup(u"x", 20);
  EXPECT_EQ(env.entry_state(u"x"), 12);
  EXPECT_EQ(env.local(u"x"), 12);
  env.lookup(u"y", 0);
  env.lookup(u"z", -3);
  // Lines of 0 and below are stored as 1, because a state of 0 means a local name and would hide
  // the use.
  EXPECT_EQ(env.entry_state(u"y"), 1) << "a use without a line";
  EXPECT_EQ(env.entry_state(u"z"), 1);
  env.lookup(u"p", 3);
  env.lookup(u"q", 7);
  EXPECT_EQ(env.local(u"p"), 3) << "each name has an entry of its own";
  EXPECT_EQ(env.local(u"q"), 7);
}

TEST_F(CeNames, ALocalNameUsedAsAGlobalOneSignalsLocal) {
  // An answer of 0 means that the name had no earlier global use and is now local; a later lookup
  // of it signals instead of answering.
  EXPECT_EQ(env.local(u"y"), 0);
  EXPECT_EQ(env.local(u"w"), 0);
  EXPECT_THROW(env.lookup(u"y", 5), compiler::local);
  EXPECT_EQ(env.local(u"y"), 0);
  EXPECT_EQ(env.entry_state(u"y"), 0) << "the shared local entry never changes";
  EXPECT_EQ(env.entry_state(u"w"), 0);
  // A name neither used nor declared has no entry at all, which is different from the state 0.
  EXPECT_FALSE(env.entry_state(u"v").has_value());
}

// The states seen here: -4 is idle, -3 used in the current definition, -2 used in an equates
// definition, and -1 declared locally. The end of an ordinary definition takes -3 and -1 back to
// -4 but leaves -2, and the end of an equates definition takes -3 to -2.
TEST_F(CeNames, ACarriedNameGoesThroughItsStates) {
  idnkind *kind = idnkind::make_du(xlib::lookup(u"int"));
  env.add_entry(name(u"e", kind));
  const text e = u"e";
  // A step runs its action and then compares the state it leaves. The steps share one entry, so
  // inserting or moving one changes what the later ones start from.
  struct step {
    const char *what;
    std::function<void()> act;
    int32_t state;
  };
  step steps[] = {
      {"entered", [] {}, -4},
      {"used", [&] { EXPECT_EQ(env.lookup(e, 4), kind); }, -3},
      {"end of a definition", [&] { env.reset_entries(false); }, -4},
      {"used again", [&] { env.lookup(e, 9); }, -3},
      {"end of an equates definition", [&] { env.reset_entries(true); }, -2},
      {"used after an equates definition", [&] { env.lookup(e, 2); }, -2},
      {"end of a definition", [&] { env.reset_entries(false); }, -2},
      {"declared locally", [&] { EXPECT_EQ(env.local(e), 0); }, -1},
      {"used while local", [&] { EXPECT_THROW(env.lookup(e, 3), compiler::local); }, -1},
      {"end of an equates definition", [&] { env.reset_entries(true); }, -4},
      {"used", [&] { env.lookup(e, 1); }, -3},
      {"declared locally", [&] { env.local(e); }, -1},
      {"end of a definition", [&] { env.reset_entries(false); }, -4},
  };
  for (const step &s : steps) {
    s.act();
    EXPECT_EQ(env.entry_state(e), s.state) << s.what;
  }
}

TEST_F(CeNames, AddingANameTwiceSignalsExistsAndKeepsTheFirstKind) {
  // The second attempt brings another kind, so the lookup afterwards shows that the first one was
  // kept.
  idnkind *first = idnkind::make_du(xlib::lookup(u"bool"));
  env.add_entry(name(u"n", first));
  EXPECT_THROW(env.add_entry(name(u"n", idnkind::make_unknown())), compiler::exists);
  EXPECT_EQ(env.lookup(u"n", 1), first);
  // A name that only a global use has entered counts as present too.
  env.lookup(u"g", 1);
  EXPECT_THROW(env.add_entry(name(u"g")), compiler::exists);
}

// Two sorts of entry are told apart here: carried names, which add_entry made and which outlive a
// definition, and the names a definition itself used or declared, which go at its end.
TEST_F(CeNames, EndsOfDefinitionsAndResetsDropTheDefinitionsNames) {
  env.add_entry(name(u"e"));
  env.add_entry(name(u"f"));
  env.lookup(u"e", 1);
  env.lookup(u"f", 1);
  env.reset_entries(true); // e and f: -2
  env.lookup(u"f", 1);
  env.lookup(u"g", 4);
  env.local(u"l");
  // g and l belonged to the definition and lose their entries. e was carried with state -2, which
  // the end of an ordinary definition does not touch.
  env.reset_entries(false);
  EXPECT_FALSE(env.entry_state(u"g"));
  EXPECT_FALSE(env.entry_state(u"l"));
  EXPECT_EQ(env.entry_state(u"e"), -2);

  env.lookup(u"g", 4);
  env.local(u"l");
  // Unlike the end of a definition, a reset also takes the carried names in state -2 back to idle.
  env.reset();
  EXPECT_EQ(env.entry_state(u"e"), -4) << "a reset makes every carried name idle";
  EXPECT_EQ(env.entry_state(u"f"), -4);
  EXPECT_FALSE(env.entry_state(u"g"));
  EXPECT_FALSE(env.entry_state(u"l"));
  // Makes l local again so that reset1 has something to drop.
  EXPECT_EQ(env.local(u"l"), 0);
  env.reset1();
  EXPECT_FALSE(env.entry_state(u"l"));

  // Only a flush removes the carried names themselves; the ends of definitions and the resets
  // above kept them.
  env.flush_entries();
  EXPECT_FALSE(env.entry_state(u"e"));
  EXPECT_FALSE(env.entry_state(u"f"));
  env.add_entry(name(u"e"));
  EXPECT_EQ(env.entry_state(u"e"), -4) << "entries are made again after a flush";
}

// ---- hashes ----

TEST(CeHash, LiteralSumsAreReducedWithoutOverflow) {
  typespec *u = new_node<typespec>(1, typeabs::make_unknown());
  // The first list adds up to 4294967294, which is 194 modulo 300. A sum wrapped to 32 bits would
  // be -2 and give 298. The lists with INT_MIN and -7 test the negative side, and 299 + 1 the
  // exact multiple.
  struct {
    std::vector<int32_t> values;
  } cases[] = {
      {{INT_MAX, INT_MAX}}, {{INT_MIN, -1}}, {{INT_MAX, INT_MIN, INT_MAX, INT_MAX}}, {{-7}},
      {{299, 1}},
  };
  for (const auto &c : cases) {
    std::vector<expr *> list;
    // The expected sum is kept in 64 bits, so it is exact for every list here.
    int64_t sum = 0;
    for (int32_t v : c.values) {
      list.push_back(make_expr(exprabs::make_int_lit(v), u));
      sum += v;
    }
    // With 1 as the modulus the only valid result is 0, whatever the sum.
    for (int32_t n : {300, 7, 1}) {
      EXPECT_EQ(hash_exprs(seq<expr *>(list), n), floor_mod(sum, n)) << sum << " mod " << n;
    }
  }
}

TEST(CeHash, FormsHashByTheirComponentsIdsAndNames) {
  init_library_once();
  const int32_t n = 300;
  // The ids are chosen by hand and no environment is needed, so every sum below can be written out
  // in advance.
  auto with_id = [](typeabs *form, int32_t id) { return new_node<typespec>(id, form); };
  // An id of INT_MAX makes any sum that adds something to it pass 32 bits.
  typespec *big = with_id(typeabs::make_any(), INT_MAX);
  typespec *four = with_id(typeabs::make_any(), 4);
  du *proc = xlib::lookup(u"proctype");
  int32_t hp = string_hash(u"proctype", n);
  int32_t hr = string_hash(u"record", n);
  seltype *sel =
      new_node<seltype>(xlib::lookup(u"record"), seq<fieldspec *>{new_node<fieldspec>(u"abc", four),
                                                                  new_node<fieldspec>(u"de", big)});
  typespec *u = with_id(typeabs::make_unknown(), 1);
  // A selector adds each field's type id times the length of the field's name: 3 * 4 for abc and 2
  // * INT_MAX for de. A routine type multiplies its argument ids by 2, 3, 4 and goes on with 5 and
  // 6 for the results, so the same types in another order generally give another sum.
  struct {
    const char *what;
    typeabs *form;
    int64_t sum;
  } cases[] = {
      {"unknown", typeabs::make_unknown(), 0},
      {"type", typeabs::make_type(new_node<clutype>(xlib::lookup(u"type"))), 1},
      {"cvt", typeabs::make_cvt(), 2},
      {"any", typeabs::make_any(), 3},
      {"idn", typeabs::make_idn(name(u"t")), string_hash(u"t", n)},
      {"cluster",
       cluster_form(xlib::lookup(u"int"), {make_expr(exprabs::make_int_lit(INT_MAX), u)}),
       (int64_t)INT_MAX + string_hash(u"int", n)},
      {"select", typeabs::make_select(sel), hr + 3 * 4 + 2 * (int64_t)INT_MAX},
      {"apply", proc_form(proc, {big, four, big}, {big, four}),
       hp + 2 * (int64_t)INT_MAX + 3 * 4 + 4 * (int64_t)INT_MAX + 5 * (int64_t)INT_MAX + 6 * 4},
      {"instance",
       typeabs::make_other(othertype::make_instance(new_node<clutype>(
           xlib::lookup(u"array"), seq<expr *>{make_expr(exprabs::make_type_expr(big), u)}))),
       string_hash(u"array", n) + 1 + (int64_t)INT_MAX},
      {"op",
       typeabs::make_other(othertype::make_op(new_node<clusterop>(u"fetch", seq<expr *>(), big))),
       (int64_t)INT_MAX + string_hash(u"fetch", n)},
      {"result", typeabs::make_other(othertype::make_result(big)), (int64_t)INT_MAX + 1},
  };
  // The hash must equal the exact sum reduced to 0 up to n - 1, also where the sum does not fit in
  // 32 bits.
  for (const auto &c : cases) EXPECT_EQ(hash_typeabs(c.form, n), floor_mod(c.sum, n)) << c.what;
  EXPECT_EQ(hash_du(xlib::lookup(u"int"), n), string_hash(u"int", n));
}

TEST(CeHash, UnresolvedFormsSignalIllegalTypespec) {
  typeabs *forms[] = {
      typeabs::make_xname(new_node<named_ref>(name(u"t"), seq<expr *>())),
      typeabs::make_xsel(new_node<xseltype>(name(u"record"), seq<fieldspec *>())),
  };
  // Both unresolved forms must signal from the hash itself, without an environment.
  for (typeabs *form : forms) {
    try {
      hash_typeabs(form, 300);
      ADD_FAILURE() << "hashed";
    } catch (const clu::signal &s) {
      EXPECT_EQ(message_of(s), "illegal_typespec");
    }
  }
}

// ---- the type table under load ----

// Enough structures that many share a bucket and the table grows several
// times: each is still one type, found again after the growth, and a reset
// drops them all.
TEST_F(CeInterning, ManyStructuresAreEachOneTypeAcrossGrowthAndReset) {
  constexpr int32_t n = 200000;
  du *unit = xlib::get_du(unique_name("many"));
  typespec *int_t = env.get_int_type();
  // Every call makes a new form with new nodes, so the second pass below finds a type by its
  // structure and not by its address.
  auto form = [&](int32_t i) { return cluster_form(unit, {tree_test::int_lit(i, int_t)}); };
  // Fixes the base before the load, so that the reset below drops every type made from here on.
  env.keep();
  std::vector<typespec *> made;
  made.reserve(n);
  for (int32_t i = 0; i < n; i++) {
    interned_type t = env.get_type(form(i));
    // An assertion, so that a broken table stops at the first wrong entry instead of reporting up
    // to 200000 of them.
    ASSERT_FALSE(t.existed) << i;
    made.push_back(t.type);
  }
  // By now the table has its final size, so this also finds types that were entered before it
  // grew.
  for (int32_t i = 0; i < n; i++) {
    interned_type t = env.get_type(form(i));
    ASSERT_TRUE(t.existed) << i;
    ASSERT_EQ(t.type, made[(std::size_t)i]) << i;
  }
  env.reset();
  // A sample is enough: steps of 997 through 200000 try 201 structures spread over the whole
  // range.
  for (int32_t i = 0; i < n; i += 997) {
    interned_type t = env.get_type(form(i));
    EXPECT_FALSE(t.existed) << i;
    EXPECT_NE(t.type, made[(std::size_t)i]);
  }
}

} // namespace
