// typespec$mismatch and mismatch2: the ordered rules, each form of the
// expected type against the actual forms that decide it.
#include "tree_fixtures.h"

#include "mismatch.h"

using namespace tree_test;

namespace {

using r = mismatch_result;

// Interned types of a small environment: each has its own id.
struct types {
  // This and the counter must be declared before the types: member initializers run in declaration
  // order, and the ones below call lib.get and take the next id. For the same reason int_t has to
  // come before op and result, which are built on it.
  units lib;
  // Ids follow declaration order: unknown is 1, any 2, cvt 3, int_t 4, bool_t 5, type_t 6,
  // instance 7, op 8 and result 9, so the first type a test adds is 10. Reordering the members
  // changes the numbers that failure messages print.
  int32_t next_id = 1;
  // Nothing is looked up: every call hands out a new id, even for a form built before. Two types
  // of the same structure therefore differ in id, and a test comparing them gets past the equal-id
  // rule to the structural ones.
  typespec *interned(typeabs *form) {
    typespec *t = type_of(form);
    t->id = next_id++;
    return t;
  }
  typespec *cluster(const char16_t *unit) {
    return interned(typeabs::make_cluster(new_node<clutype>(lib.get(unit))));
  }
  typespec *unknown = interned(typeabs::make_unknown());
  typespec *any = interned(typeabs::make_any());
  typespec *cvt = interned(typeabs::make_cvt());
  typespec *int_t = cluster(u"int");
  typespec *bool_t = cluster(u"bool");
  typespec *type_t = interned(typeabs::make_type(new_node<clutype>(lib.get(u"type"))));
  typespec *instance =
      interned(typeabs::make_other(othertype::make_instance(new_node<clutype>(lib.get(u"foo")))));
  typespec *op = interned(
      typeabs::make_other(othertype::make_op(new_node<clusterop>(u"bar", seq<expr *>{}, int_t))));
  typespec *result = interned(typeabs::make_other(othertype::make_result(int_t)));
  // The two signals have no arguments, so only the name tells them apart.
  exception *overflow = new_node<exception>(u"overflow", seq<typespec *>{});
  exception *bounds = new_node<exception>(u"bounds", seq<typespec *>{});

  typespec *routine(const char16_t *gen, seq<typespec *> args, seq<typespec *> vals,
                    seq<exception *> sigs) {
    // Signals come before results in applytype, the reverse of this function's parameters.
    return interned(typeabs::make_apply(new_node<applytype>(args, lib.get(gen), sigs, vals)));
  }
  // proctype (int) returns (bool) with the given signals
  typespec *int_to_bool(seq<exception *> sigs, const char16_t *gen = u"proctype") {
    return routine(gen, {int_t}, {bool_t}, sigs);
  }
};

TEST(Mismatch, EqualIdsAlwaysFit) {
  types t;
  for (typespec *x : {t.unknown, t.any, t.cvt, t.int_t, t.type_t, t.instance, t.op, t.result}) {
    EXPECT_EQ(mismatch(x, x), r::no) << x->id;
  }
  // A second node given the id of t.any, 2, shows that the id decides and not the node's address.
  typespec *other_any = type_of(typeabs::make_any());
  other_any->id = t.any->id;
  EXPECT_EQ(mismatch(t.any, other_any), r::no) << "any against any never asks for anyize";
}

TEST(Mismatch, UnknownAndAnyExpected) {
  types t;
  EXPECT_EQ(mismatch(t.unknown, t.int_t), r::no);
  EXPECT_EQ(mismatch(t.unknown, t.any), r::no);
  EXPECT_EQ(mismatch(t.any, t.unknown), r::no);
  // Only an expected any gives anyize; an actual any against int_t is a plain mismatch, as a later
  // test checks.
  EXPECT_EQ(mismatch(t.any, t.int_t), r::anyize);
  EXPECT_EQ(mismatch(t.any, t.result), r::anyize);
  EXPECT_TRUE(mismatch_or_anyize(t.any, t.int_t));
  EXPECT_FALSE(mismatch_or_anyize(t.any, t.unknown));
  // mismatch2 takes no side as the expected one: any and int_t mismatch in either order.
  EXPECT_TRUE(mismatch2(t.any, t.int_t));
  EXPECT_TRUE(mismatch2(t.int_t, t.any));
  EXPECT_FALSE(mismatch2(t.int_t, t.int_t));
  EXPECT_FALSE(mismatch2(t.unknown, t.int_t)) << "unknown fits both ways";
}

TEST(Mismatch, OtherExpected) {
  types t;
  // A result type accepts even any, while an instance accepts unknown, op, routine and type but
  // not a cluster such as int.
  struct Case {
    typespec *expected, *actual;
    r result;
  } cases[] = {
      {t.result, t.int_t, r::no},    {t.result, t.any, r::no},
      {t.instance, t.int_t, r::yes}, {t.instance, t.unknown, r::no},
      {t.instance, t.op, r::no},     {t.instance, t.int_to_bool({}), r::no},
      {t.instance, t.type_t, r::no}, {t.op, t.type_t, r::yes},
      {t.op, t.result, r::no},       {t.op, t.cvt, r::yes},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(mismatch(c.expected, c.actual), c.result) << c.expected->id << " " << c.actual->id;
  }
}

TEST(Mismatch, RoutineTypesFitWithFewerSignalsNeverMore) {
  types t;
  // This has id 10 and the first case below id 11, so "the same signals" can fit only by comparing
  // the parts.
  typespec *expected = t.int_to_bool({t.overflow});
  struct Case {
    const char *what;
    typespec *actual;
    r result;
  } cases[] = {
      {"the same signals", t.int_to_bool({t.overflow}), r::no},
      {"no signals", t.int_to_bool({}), r::no},
      {"another signal", t.int_to_bool({t.bounds}), r::yes},
      {"one more signal", t.int_to_bool({t.overflow, t.bounds}), r::yes},
      {"an iterator type", t.int_to_bool({}, u"itertype"), r::yes},
      {"other arguments", t.routine(u"proctype", {t.bool_t}, {t.bool_t}, {}), r::yes},
      {"other results", t.routine(u"proctype", {t.int_t}, {}, {}), r::yes},
      {"an unknown type", t.unknown, r::no},
      {"a loosely known type", t.result, r::no},
      {"a cluster type", t.int_t, r::yes},
  };
  for (const Case &c : cases) EXPECT_EQ(mismatch(expected, c.actual), c.result) << c.what;
  // A signal of the same name with other argument types is another signal.
  exception *overflow_int = new_node<exception>(u"overflow", seq<typespec *>{t.int_t});
  EXPECT_EQ(mismatch(expected, t.int_to_bool({overflow_int})), r::yes);
}

TEST(Mismatch, EveryOtherFormFitsOnlyEqualOrLooseTypes) {
  types t;
  typespec *t_name = t.interned(typeabs::make_idn(name(u"t")));
  // Looseness depends on the expected form: an instance fits type_t but not int_t, though both
  // wrap a clutype.
  struct Case {
    typespec *expected, *actual;
    r result;
  } cases[] = {
      {t.int_t, t.bool_t, r::yes},   {t.int_t, t.unknown, r::no}, {t.int_t, t.result, r::no},
      {t.int_t, t.instance, r::yes}, {t.int_t, t.op, r::yes},     {t.type_t, t.instance, r::no},
      {t.type_t, t.op, r::yes},      {t.type_t, t.int_t, r::yes}, {t.cvt, t.int_t, r::yes},
      {t_name, t.result, r::no},     {t_name, t.any, r::yes},     {t.int_t, t.any, r::yes},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(mismatch(c.expected, c.actual), c.result) << c.expected->id << " " << c.actual->id;
  }
}

} // namespace
