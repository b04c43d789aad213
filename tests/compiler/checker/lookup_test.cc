// Operation lookup on specifications built by hand: cluster operations with
// their parameters substituted, generator instances checked once and
// reported with a wrong count, selector families and the conversions that
// need no specification, where clauses on the cluster's and on the
// operation's parameters, type parameters in bodies and in headers, types
// without specifications, and the mended paths (an instance with too few
// parameters, a user selector or applytype with unusable formals, a value
// parameter declared any).
#include "checker_fixtures.h"

#include "oplookup.h"
#include "type_print.h"
#include "types.h"

using namespace checker_test;

namespace {

class Lookup : public checker {
public:
  typespec *i = cenv.get_int_type(), *b = cenv.get_bool_type(), *s = cenv.get_str_type();

  typespec *interned(typeabs *a) { return cenv.get_type(a); }
  typespec *ip(seq<typespec *> args, seq<typespec *> vals, seq<exception *> sigs = {}) {
    return interned(proc(args, vals, sigs)->typeabs);
  }
  typespec *inst(du *d, seq<expr *> parms = {}) {
    return interned(typeabs::make_cluster(new_node<clutype>(d, parms)));
  }
  typespec *sel(du *d, std::initializer_list<std::pair<const char16_t *, typespec *>> fs) {
    return interned(record_of(d, fs)->typeabs);
  }
  // The type a written type checks to.
  typespec *checked(typespec *written) { return c_type(cenv, written); }
  typespec *lookup(typespec *t, const char16_t *n, seq<expr *> parms = {}) {
    return c_clusterop(cenv, ref(t, n, parms));
  }

  // array = cluster [t: type] is fetch, similar
  //   fetch = proc (a: cvt, i: int) returns (t) signals (bounds)
  //   similar = proc (a1, a2: cvt) returns (bool) where t has similar: proctype (t, t) returns
  //   (bool)
  void install_array() {
    idn *t = type_parm(u"t");
    typespec *tt = idn_type(cenv, t), *at = inst(cenv.get_array_(), {texpr(tt)});
    seq<exception *> bounds{new_node<exception>(u"bounds", seq<typespec *>())};
    clusterop *similar = required(u"similar", ip({tt, tt}, {b}));
    install(cenv.get_array_(),
            duspecs::make_cluster(new_node<typeinfo>(
                seq<opspec *>{op(u"fetch", ip({at, i}, {tt}, bounds)),
                              op(u"similar", ip({at, at}, {b}), {},
                                 {new_node<typeset_value>(seq<clusterop *>{similar}, t)})},
                seq<idn *>{t})));
  }
  // A selector with the families get_ and set_ and a where clause on equal.
  void install_selector(du *d, bool with_formal = true) {
    idn *t = type_parm(u"t"), *ft = type_parm(u"ft");
    typespec *tt = idn_type(cenv, t), *ftt = idn_type(cenv, ft);
    clusterop *equal = required(u"equal", ip({tt, tt}, {b}));
    install(d, duspecs::make_selector(new_node<typeinfo>(
                   seq<opspec *>{op(u"get_", ip({tt}, {ftt}), {ft}),
                                 op(u"equal", ip({tt, tt}, {b}), {},
                                    {new_node<typeset_value>(seq<clusterop *>{equal}, t)})},
                   with_formal ? seq<idn *>{t} : seq<idn *>())));
  }
  // A cluster without parameters whose similar and equal have unusual
  // types: similar = proc (x: cvt) returns (bool), equal as expected.
  du *install_thing() {
    du *d = unit(unique_name("thing"));
    typespec *me = inst(d);
    install(d, duspecs::make_cluster(new_node<typeinfo>(
                   seq<opspec *>{op(u"similar", ip({me}, {b})), op(u"equal", ip({me, me}, {b}))},
                   seq<idn *>())));
    return d;
  }
  // A cluster without parameters or operations.
  du *install_plain() {
    du *d = unit(unique_name("plain"));
    install(d, duspecs::make_cluster(new_node<typeinfo>(seq<opspec *>(), seq<idn *>())));
    return d;
  }
  std::string print(const typespec *t) { return narrow(get_type_print(t)); }
};

TEST_F(Lookup, AClusterOperationGetsTheInstancesParameters) {
  install_array();
  typespec *ai = checked(instance(cenv.get_array_(), {texpr(i)}));
  typespec *fetch = lookup(ai, u"fetch");
  EXPECT_EQ(fetch, ip({ai, i}, {i}, {new_node<exception>(u"bounds", seq<typespec *>())}));
  EXPECT_EQ(print(fetch), "proctype[..2..1..1..]");
  EXPECT_EQ(messages(), "");
  EXPECT_TRUE(is_unknown(lookup(ai, u"nothing")));
  EXPECT_EQ(messages(), "\t'array[int]$nothing' does not exist\n");
}

TEST_F(Lookup, AnInstanceWithTheWrongParametersIsReportedOnceAndItsOperationsAreUnknown) {
  install_array();
  typespec *bare = checked(instance(cenv.get_array_()));
  checked(instance(cenv.get_array_())); // the same instance again: checked once
  typespec *two = checked(instance(cenv.get_array_(), {texpr(i), texpr(i)}));
  EXPECT_EQ(messages(), "\tillegal parameters to DU 'array'\n\tillegal parameters to DU 'array'\n");
  // Their operations cannot be substituted: unknown, with no further message.
  EXPECT_TRUE(is_unknown(lookup(bare, u"fetch")));
  EXPECT_TRUE(is_unknown(lookup(two, u"fetch")));
  EXPECT_EQ(messages(), "");
}

TEST_F(Lookup, AWhereClauseOnTheClustersParameterOnlyGivesMessages) {
  install_array();
  du *thing = install_thing();
  typespec *at = checked(instance(cenv.get_array_(), {texpr(inst(thing))}));
  typespec *similar = lookup(at, u"similar");
  EXPECT_EQ(similar, ip({at, at}, {b}));
  EXPECT_EQ(messages(),
            "\ttype_of(" + narrow(thing->name) + "$similar) does not match restriction\n");
  typespec *as = checked(instance(cenv.get_array_(), {texpr(inst(unit(unique_name("bare"))))}));
  lookup(as, u"similar"); // no specification: its similar is of any type
  EXPECT_EQ(messages(), "");
}

TEST_F(Lookup, AnOperationsOwnTypeParameterMustHaveWhatItsWhereClauseRequires) {
  // box = cluster [n: int] is lift
  //   lift = proc [u: type] (x: u) returns (int) where u has similar: proctype (u, u) returns
  //   (bool)
  du *box = unit(unique_name("box"));
  idn *n = name(u"n", idnkind::make_vparm(i)), *u = type_parm(u"u");
  typespec *ut = idn_type(cenv, u);
  u->kind = idnkind::make_type_parm({required(u"similar", ip({ut, ut}, {b}))});
  install(box, duspecs::make_cluster(new_node<typeinfo>(
                   seq<opspec *>{op(u"lift", ip({ut}, {i}), {u})}, seq<idn *>{n})));
  typespec *b3 = checked(instance(box, {int_lit(3)}));
  const std::string lift = narrow(box->name) + "[3]$lift";
  du *thing = install_thing(), *plain = install_plain();
  EXPECT_EQ(lookup(b3, u"lift", {texpr(i)}), ip({i}, {i})); // int has no specification here
  EXPECT_EQ(messages(), "");
  EXPECT_TRUE(is_unknown(lookup(b3, u"lift", {texpr(inst(thing))})));
  EXPECT_EQ(messages(), "\ttype_of(" + narrow(thing->name) +
                            "$similar) does not match restriction\n\tbad parameters to '" + lift +
                            "[..1..]'\n");
  // A missing operation is reported by its lookup, and its unknown type fits.
  EXPECT_EQ(lookup(b3, u"lift", {texpr(inst(plain))}), ip({inst(plain)}, {i}));
  EXPECT_EQ(messages(), "\t'" + narrow(plain->name) + "$similar' does not exist\n");
  // A value where a type is expected, or a missing parameter.
  lookup(b3, u"lift", {int_lit(1)});
  lookup(b3, u"lift");
  EXPECT_EQ(messages(),
            "\tbad parameters to '" + lift + "[..1..]'\n\tbad parameters to '" + lift + "'\n");
}

TEST_F(Lookup, AWrittenInstanceHasItsParametersCheckedOnce) {
  // set = cluster [t: type] is ... where t has equal: proctype (t, t) returns (bool)
  du *set = unit(unique_name("set")), *plain = install_plain();
  idn *t = type_parm(u"t");
  typespec *tt = idn_type(cenv, t);
  t->kind = idnkind::make_type_parm({required(u"equal", ip({tt, tt}, {b}))});
  install(set, duspecs::make_cluster(new_node<typeinfo>(seq<opspec *>(), seq<idn *>{t})));
  idn *written = name(set->name.c_str());
  typespec *st = c_type(cenv, fresh(typeabs::make_xname(
                                  new_node<named_ref>(written, seq<expr *>{texpr(inst(plain))}))));
  EXPECT_EQ(st->typeabs->as_cluster()->du, set);
  EXPECT_EQ(messages(), "\t'" + narrow(plain->name) + "$equal' does not exist\n");
}

TEST_F(Lookup, AnErroneousActualIsNotReportedAgainByItsInstance) {
  install_array();
  // A generator used as a value, already reported: its expression has the
  // unknown type.
  expr *wrong = make_expr(exprabs::make_idn(name(u"g", idnkind::make_du(cenv.get_array_()))),
                          cenv.get_unknown_type());
  EXPECT_EQ(c_gen_parms(cenv, new_node<clutype>(cenv.get_array_(), seq<expr *>{wrong})),
            cenv.get_type_type());
  EXPECT_EQ(messages(), "");
}

TEST_F(Lookup, AValueParameterDeclaredAnyTakesNoConstant) {
  du *anyp = unit(unique_name("anyp"));
  install(anyp,
          duspecs::make_cluster(new_node<typeinfo>(
              seq<opspec *>(), seq<idn *>{name(u"x", idnkind::make_vparm(cenv.get_any_type()))})));
  checked(instance(anyp, {int_lit(1)}));
  EXPECT_EQ(messages(), "\tillegal parameters to DU '" + narrow(anyp->name) + "'\n");
}

TEST_F(Lookup, ASelectorFamilyGivesTheFieldsType) {
  install_selector(cenv.get_record_());
  typespec *r = checked(record_of(cenv.get_record_(), {{u"a", i}, {u"b", s}}));
  EXPECT_EQ(lookup(r, u"get_b"), ip({r}, {s}));
  EXPECT_EQ(lookup(r, u"equal"), ip({r, r}, {b}));
  EXPECT_EQ(messages(), "");
  EXPECT_EQ(lookup(r, u"get_c"), ip({r}, {cenv.get_unknown_type()}));
  EXPECT_EQ(messages(), "\t'c' not a legal selector\n");
}

TEST_F(Lookup, ASelectorsWhereClauseIsCheckedForEveryField) {
  install_selector(cenv.get_record_());
  du *thing = install_thing(), *plain = install_plain();
  typespec *r = checked(record_of(cenv.get_record_(), {{u"p", inst(plain)}, {u"t", inst(thing)}}));
  EXPECT_EQ(lookup(r, u"equal"), ip({r, r}, {b}));
  EXPECT_EQ(messages(), "\t'" + narrow(plain->name) + "$equal' does not exist\n");
}

TEST_F(Lookup, ConversionsBetweenPartnerSelectorsNeedNoSpecification) {
  for (du *d : {cenv.get_record_(), cenv.get_struct_(), cenv.get_oneof_(), cenv.get_variant_()}) {
    install_selector(d);
  }
  du *user = unit(unique_name("usel"));
  install_selector(user);
  auto pair = [&](du *d) { return checked(record_of(d, {{u"a", i}})); };
  typespec *rec = pair(cenv.get_record_()), *st = pair(cenv.get_struct_()),
           *one = pair(cenv.get_oneof_()), *var = pair(cenv.get_variant_()), *us = pair(user);
  EXPECT_EQ(lookup(st, u"s2r"), ip({st}, {rec}));
  EXPECT_EQ(lookup(st, u"r2s"), ip({rec}, {st}));
  EXPECT_EQ(lookup(one, u"o2v"), ip({one}, {var}));
  EXPECT_EQ(lookup(one, u"v2o"), ip({var}, {one}));
  EXPECT_EQ(lookup(rec, u"create"), ip({st}, {rec}));
  EXPECT_EQ(lookup(rec, u"r_gets_s"), ip({rec, st}, {}));
  EXPECT_EQ(lookup(var, u"v_gets_o"), ip({var, one}, {}));
  EXPECT_EQ(lookup(us, u"create"), ip({st}, {us}));
  EXPECT_EQ(messages(), "");
  lookup(rec, u"s2r");
  EXPECT_EQ(messages(), "\t'record[..1..]$s2r' does not exist\n");
}

TEST_F(Lookup, AUserSelectorWithoutFormalsReportsBadParameters) {
  du *user = unit(unique_name("usel"));
  install_selector(user, false);
  typespec *us = checked(record_of(user, {{u"a", i}}));
  EXPECT_TRUE(is_unknown(lookup(us, u"get_a")));
  EXPECT_EQ(messages(), "\tbad parameters to '" + narrow(user->name) + "[..1..]$get_a'\n");
  EXPECT_TRUE(is_unknown(lookup(us, u"get_a"))); // after an error: no further message
  EXPECT_EQ(messages(), "");
}

TEST_F(Lookup, TypeAnyHasNoOperationsAndATypeWithoutSpecificationHasAny) {
  EXPECT_TRUE(is_unknown(lookup(cenv.get_any_type(), u"copy")));
  EXPECT_EQ(messages(), "\ttype 'any' has no operations\n");
  du *d = unit(unique_name("nospecs"));
  typespec *t = checked(instance(d));
  typespec *o = lookup(t, u"frob");
  ASSERT_TRUE(o->typeabs->is_other());
  EXPECT_EQ(o->typeabs->as_other()->as_op()->name, u"frob");
  EXPECT_EQ(print(o), "type_of(" + narrow(d->name) + "$frob)");
  EXPECT_EQ(print(t), narrow(d->name));
}

TEST_F(Lookup, ATypeParametersOperationsAreWhatIsRequiredOfIt) {
  idn *t = type_parm(u"t");
  typespec *tt = idn_type(cenv, t), *copy = ip({tt}, {tt});
  t->kind = idnkind::make_type_parm({required(u"copy", copy)});
  EXPECT_EQ(lookup(tt, u"copy"), copy);
  cenv.begin_specs();
  EXPECT_TRUE(is_unknown(lookup(tt, u"equal"))); // while the interface is built: silent
  cenv.end_specs();
  EXPECT_EQ(messages(), "");
  lookup(tt, u"equal");
  EXPECT_EQ(messages(), "\t't$equal' does not exist\n");
}

TEST_F(Lookup, ARoutineInstanceIsItsSubstitutedType) {
  du *p = unit(unique_name("p"));
  idn *t = type_parm(u"t");
  typespec *tt = idn_type(cenv, t);
  install(p, duspecs::make_apply(new_node<applyinfo>(seq<idn *>{t}, ip({tt}, {tt}))));
  clutype *c = new_node<clutype>(p, seq<expr *>{texpr(s)});
  EXPECT_EQ(c_gen_parms(cenv, c), ip({s}, {s}));
  c_gen_parms(cenv, new_node<clutype>(p, seq<expr *>()));
  EXPECT_EQ(messages(), "\tillegal parameters to DU '" + narrow(p->name) + "'\n");
}

TEST_F(Lookup, AUserApplytypeWithTwoFormalsReportsBadParameters) {
  du *f = unit(unique_name("fn"));
  idn *t = type_parm(u"t"), *u = type_parm(u"u");
  typespec *tt = idn_type(cenv, t);
  install(f, duspecs::make_applytype(
                 new_node<typeinfo>(seq<opspec *>{op(u"copy", ip({tt}, {tt}))}, seq<idn *>{t, u})));
  typespec *ft = interned(typeabs::make_apply(
      new_node<applytype>(seq<typespec *>{i}, f, seq<exception *>(), seq<typespec *>())));
  EXPECT_TRUE(is_unknown(lookup(ft, u"copy")));
  EXPECT_EQ(messages(), "\tbad parameters to '" + narrow(f->name) + "[..1..0..0..]$copy'\n");
}

} // namespace
