// Module specifications: read once per compilation (an undefined module
// recorded once), re-interned in place on first use whether they come from
// a library file (no ids) or from before ce::reset (ids cleared), and
// rebuilt with fresh formals or with actuals substituted.
#include "checker_fixtures.h"

#include "oplookup.h"

using namespace checker_test;

namespace {

using Specs = checker;

// The second lookup finds the unit undefined again but must not add a second entry, so the vector
// popped holds d exactly once. After both resets the same unit has to be reported anew, since a
// new compilation needs its own record.
TEST_F(Specs, AnUndefinedModuleIsRecordedOncePerCompilation) {
  du *d = unit(unique_name("nowhere"));
  EXPECT_TRUE(c_get_duspecs(cenv, d)->is_none());
  EXPECT_TRUE(c_get_duspecs(cenv, d)->is_none());
  EXPECT_EQ(cenv.pop_undefined(), std::vector<du *>{d});
  env.reset();
  cenv.reset(env, out_.get());
  c_get_duspecs(cenv, d);
  EXPECT_EQ(cenv.pop_undefined(), std::vector<du *>{d});
}

// p = proc [n: int] (a: array[int], r: record[a: int, b: bool]) returns (int)
//         signals (bad(string))
struct sample {
  duspecs *specs;
  // The formal kept apart from the specification, so that a test can see that interning rewrote
  // its kind in place.
  idn *n;
};
// Spells int as an instance of its unit instead of taking the type from the environment, so
// interning has work to do: the formal's type must end up as the very node get_int_type returns.
sample sample_specs(checker &c) {
  typespec *i = checker::instance(xlib::get_du(u"int"));
  typespec *a = checker::instance(xlib::get_du(u"array"), {c.texpr(i)});
  typespec *r = c.record_of(c.cenv.get_record_(), {{u"a", i}, {u"b", c.cenv.get_bool_type()}});
  idn *n = c.name(u"n", idnkind::make_vparm(checker::instance(xlib::get_du(u"int"))));
  seq<exception *> bad{new_node<exception>(u"bad", seq<typespec *>{c.cenv.get_str_type()})};
  typespec *p = c.proc({a, r}, {i}, bad);
  return {duspecs::make_apply(new_node<applyinfo>(seq<idn *>{n}, p)), n};
}

// The routine type written directly in the current environment.
typespec *sample_type(checker &c) {
  typespec *i = c.cenv.get_int_type();
  typespec *a = c.cenv.get_type(
      typeabs::make_cluster(new_node<clutype>(c.cenv.get_array_(), seq<expr *>{c.texpr(i)})));
  typespec *r = c.cenv.get_type(typeabs::make_select(new_node<seltype>(
      c.cenv.get_record_(), seq<fieldspec *>{new_node<fieldspec>(u"a", i),
                                             new_node<fieldspec>(u"b", c.cenv.get_bool_type())})));
  seq<exception *> bad{new_node<exception>(u"bad", seq<typespec *>{c.cenv.get_str_type()})};
  return c.cenv.get_type(typeabs::make_apply(
      new_node<applytype>(seq<typespec *>{a, r}, c.cenv.get_proc_(), bad, seq<typespec *>{i})));
}

TEST_F(Specs, ALibrarysSpecificationIsInternedOnFirstUseAndItsFixupFlagCleared) {
  du *d = unit(unique_name("p"));
  sample s = sample_specs(*this);
  install(d, s.specs);
  duspecs *read = c_get_duspecs(cenv, d);
  EXPECT_EQ(read, s.specs); // in place
  EXPECT_EQ(read->as_apply()->type, sample_type(*this));
  EXPECT_EQ(s.n->kind->as_vparm(), cenv.get_int_type());
  // With the flag down, the next lookup has nothing left to redo and returns the same node.
  EXPECT_FALSE(d->read_specs().fixup);
  EXPECT_EQ(c_get_duspecs(cenv, d), read);
  EXPECT_TRUE(cenv.pop_undefined().empty());
}

TEST_F(Specs, ASpecificationIsInternedAgainAfterTheEnvironmentIsReset) {
  du *d = unit(unique_name("p"));
  sample s = sample_specs(*this);
  install(d, s.specs);
  // This first use gives the type its ids in the old environment; the pointer is kept to see what
  // the reset does to them.
  typespec *before = c_get_duspecs(cenv, d)->as_apply()->type;
  env.reset();
  EXPECT_EQ(before->id, 0); // no stale id can pass for a type interned later
  cenv.reset(env, out_.get());
  // Something else takes the ids first.
  cenv.get_type(typeabs::make_cluster(new_node<clutype>(unit(unique_name("x")), seq<expr *>())));
  typespec *after = c_get_duspecs(cenv, d)->as_apply()->type;
  EXPECT_NE(after->id, 0);
  // The expected type is built after the lookup, so it matches only if the specification's type
  // was entered in the new environment's table and not merely given an id.
  EXPECT_EQ(after, sample_type(*this));
}

TEST_F(Specs, AnInternedTypeIsItsOwnReinterning) {
  typespec *t = sample_type(*this);
  EXPECT_EQ(f_type(cenv, t, false), t);
  EXPECT_EQ(f_type(cenv, t, true), t);
  // A separate node over the same contents has to resolve to the node already in the table, not
  // become a second one.
  typespec *copy = fresh(t->typeabs);
  EXPECT_EQ(f_type(cenv, copy, false), t);
}

// p = proc [t: type] (x: t) returns (t) where t has copy: proctype (t) returns (t)
struct generic {
  applyinfo *info;
  idn *t;
};
// Builds the formal in two steps, because its requirement mentions the formal itself: t must exist
// before its type tt can be made, and tt before the type of copy.
generic generic_proc(checker &c) {
  idn *t = c.type_parm(u"t");
  typespec *tt = idn_type(c.cenv, t);
  typespec *copy = c.cenv.get_type(typeabs::make_apply(new_node<applytype>(
      seq<typespec *>{tt}, c.cenv.get_proc_(), seq<exception *>(), seq<typespec *>{tt})));
  // Replaces the kind given at creation with one that holds the requirement; the type tt made
  // earlier still refers to the same idn.
  t->kind = idnkind::make_type_parm(seq<clusterop *>{checker::required(u"copy", copy)});
  typespec *p = c.cenv.get_type(typeabs::make_apply(new_node<applytype>(
      seq<typespec *>{tt}, c.cenv.get_proc_(), seq<exception *>(), seq<typespec *>{tt})));
  return {new_node<applyinfo>(seq<idn *>{t}, p), t};
}

TEST_F(Specs, RebuildingGivesFormalsOfItsOwnWhereverTheOldOnesStood) {
  generic g = generic_proc(*this);
  applyinfo *b = b_applyinfo(cenv, g.info);
  ASSERT_EQ(b->parms.size(), 1);
  idn *t2 = b->parms[0];
  EXPECT_NE(t2, g.t);
  EXPECT_EQ(t2->str, u"t");
  typespec *tt2 = idn_type(cenv, t2);
  const applytype *p = b->type->typeabs->as_apply();
  // The new formal must stand in the argument, the result and the where clause alike. One place
  // left with the old formal would tie the copy to the input's parameter.
  EXPECT_EQ(p->args[0], tt2);
  EXPECT_EQ(p->vals[0], tt2);
  const clusterop *req = t2->kind->as_type_parm()[0];
  EXPECT_EQ(req->type->typeabs->as_apply()->args[0], tt2);
  EXPECT_TRUE(g.t->kind->is_type_parm()); // the input is left as it was
  EXPECT_EQ(g.info->type->typeabs->as_apply()->args[0], idn_type(cenv, g.t));
}

TEST_F(Specs, SubstitutionReplacesTheFormalsByTheActualsAndInterns) {
  generic g = generic_proc(*this);
  typespec *i = cenv.get_int_type();
  // With int for t, proctype (t) returns (t) becomes proctype (int) returns (int). Comparing by
  // pointer also shows that the result was interned.
  typespec *ints = subst_parms(cenv, {texpr(i)}, g.info->parms, g.info->type);
  EXPECT_EQ(ints,
            cenv.get_type(typeabs::make_apply(new_node<applytype>(
                seq<typespec *>{i}, cenv.get_proc_(), seq<exception *>(), seq<typespec *>{i}))));
  EXPECT_TRUE(g.t->kind->is_type_parm()); // unbound again
  // With no actuals nothing is substituted, even though there is a formal, and the type comes back
  // as the same node.
  EXPECT_EQ(subst_parms(cenv, {}, g.info->parms, g.info->type), g.info->type);
}

TEST_F(Specs, ATypeInfoWithoutParametersIsCopiedShallowly) {
  typespec *p = sample_type(*this);
  opspec *o = op(u"create", p);
  typeinfo ti{seq<opspec *>{o}, seq<idn *>()};
  typeinfo *b = b_typeinfo(cenv, &ti);
  ASSERT_EQ(b->opers.size(), 1);
  // The operation and its info are new nodes while the type below them is shared, so changing the
  // copy's nodes leaves the input's alone, but the type must not be changed through either.
  EXPECT_NE(b->opers[0], o);
  EXPECT_NE(b->opers[0]->info, o->info);
  EXPECT_EQ(b->opers[0]->info->type, p);
  EXPECT_EQ(b->opers[0]->name, u"create");
}

TEST_F(Specs, TheIdentifierAFormalStandsFor) {
  idn *t = type_parm(u"t"), *n = name(u"n", idnkind::make_vparm(cenv.get_int_type()));
  idn *a = name(u"a"), *b = name(u"b"), *c = name(u"c");
  cenv.begin_scope();
  cenv.push_parms({a, b}, {t, n});
  // c is bound to a value, not to a formal, so b_get_idn must give back c itself, as it does for
  // t, which has no binding here. Only a and b lead on to the formals pushed for them.
  cenv.push_vals({c}, {int_lit(1)});
  EXPECT_EQ(b_get_idn(a), t);
  EXPECT_EQ(b_get_idn(b), n);
  EXPECT_EQ(b_get_idn(c), c);
  EXPECT_EQ(b_get_idn(t), t);
  cenv.end_scope();
}

} // namespace
