// Type specifications: what a name written as a type, as a generator with
// parameters and as a user selector stands for by its kind, the modules
// the library does not know, cvt and type where they are illegal, the
// kinds module names get from their specifications, and constants.
#include "checker_fixtures.h"

#include "expr.h"
#include "type_print.h"
#include "types.h"

using namespace checker_test;

namespace {

// Builds the forms the parser leaves for a written type (a name, a name with parameters, a name
// with fields) and hands each to c_type, so a test compares what the checker makes of it.
class Types : public checker {
public:
  typespec *i = cenv.get_int_type();
  typespec *named(idn *n) { return c_type(cenv, fresh(typeabs::make_idn(n))); }
  typespec *with_parms(idn *n, seq<expr *> parms) {
    return c_type(cenv, fresh(typeabs::make_xname(new_node<named_ref>(n, parms))));
  }
  // The fields are always the single one a: int, which is why the selector below prints with a
  // count of 1.
  typespec *with_fields(idn *n) {
    seq<fieldspec *> fields{new_node<fieldspec>(u"a", i)};
    return c_type(cenv, fresh(typeabs::make_xsel(new_node<xseltype>(n, fields))));
  }
  std::string print(const typespec *t) { return narrow(get_type_print(t)); }
};

TEST_F(Types, ANameWrittenAsATypeStandsForWhatItsKindSays) {
  // Each kind is given to the same name n. The bad constant gives the unknown type like the others
  // but no message, so one error does not lead to a second.
  struct {
    idnkind *kind;
    const char *message; // "" when the name is a type
  } cases[] = {
      {idnkind::make_var(i), "use of variable 'n' as a type constant"},
      {idnkind::make_own_var(i), "use of variable 'n' as a type constant"},
      {idnkind::make_du(cenv.get_array_()), "use of generator 'n' as a type"},
      {idnkind::make_op(u"n"), "'n' does not name a type"},
      {idnkind::make_vparm(i), "'n' does not name a type"},
      {idnkind::make_constant(int_lit(1)), "'n' does not name a type"},
      {idnkind::make_constant(cenv.get_bad_expr()), ""},
  };
  for (auto &c : cases) {
    std::string m = c.message;
    EXPECT_TRUE(is_unknown(named(name(u"n", c.kind)))) << m;
    // Compared with this case's message alone, which relies on messages() emptying what it
    // returns.
    EXPECT_EQ(messages(), m.empty() ? "" : "\t" + m + "\n");
  }
  idn *t = type_parm(u"t");
  EXPECT_EQ(named(t), idn_type(cenv, t));
  // A constant whose value is a type expression is that type itself, and the comparison is by node
  // because types are interned.
  EXPECT_EQ(named(name(u"k", idnkind::make_constant(texpr(i)))), i);
  EXPECT_EQ(messages(), "");
}

TEST_F(Types, AModuleTheLibraryDoesNotKnowIsAClusterTypeOfANewUnit) {
  // The library outlives a single test, so the name has to be one that no other test has given a
  // unit.
  text n = unique_name("newmod");
  typespec *t = named(name(n.c_str()));
  ASSERT_TRUE(t->typeabs->is_cluster());
  du *d = t->typeabs->as_cluster()->du;
  EXPECT_EQ(d->name, n);
  // Exactly one unit is waiting as undefined: the one just made for the unknown name.
  EXPECT_EQ(cenv.pop_undefined(), std::vector<du *>{d});
  // With parameters, an instance of it; used as a value, a reference typed
  // by what it is not known to be.
  typespec *g = with_parms(name(unique_name("gen").c_str()), {texpr(i)});
  EXPECT_TRUE(g->typeabs->is_cluster());
  EXPECT_EQ(g->typeabs->as_cluster()->parms.size(), 1);
  // The expression starts with the unknown type, and c_expr changes it in place: the form becomes
  // a reference to the module, and the type an instance holding that same reference node.
  expr *v = make_expr(exprabs::make_idn(name(unique_name("val").c_str())), cenv.get_unknown_type());
  c_expr(cenv, v);
  EXPECT_TRUE(v->exprabs->is_apply_ref());
  EXPECT_EQ(v->typespec->typeabs->as_other()->as_instance(), v->exprabs->as_apply_ref());
  EXPECT_EQ(messages(), "");
}

TEST_F(Types, OnlyGeneratorsTakeParametersAndOnlySelectorsTakeFields) {
  idn *v = name(u"v", idnkind::make_var(i));
  // Both calls give the unknown type and one message each, in the order of the calls.
  EXPECT_TRUE(is_unknown(with_parms(v, {texpr(i)})));
  EXPECT_TRUE(is_unknown(with_fields(v)));
  EXPECT_EQ(messages(), "\t'v' does not name a type generator\n"
                        "\t'v' does not name a selector type generator\n");
  // This unit has no specifications, yet a name bound to it as a generator is accepted with
  // fields.
  du *sel = unit(unique_name("sel"));
  typespec *s = with_fields(name(u"s", idnkind::make_du(sel)));
  EXPECT_EQ(s->typeabs->as_select()->du, sel);
  // A selector type prints the number of its fields, here 1, and not the fields themselves.
  EXPECT_EQ(print(s), narrow(sel->name) + "[..1..]");
}

TEST_F(Types, CvtAndTypeAreReportedWhereTheyAreIllegal) {
  // Of the four calls only the first two are reported: type is legal inside a type scope, and cvt
  // passes quietly during a recheck. Each begin needs its end, or the state would leak into the
  // calls after it.
  c_type(cenv, cenv.get_cvt_type());
  c_type(cenv, cenv.get_type_type());
  cenv.begin_type_scope();
  c_type(cenv, cenv.get_type_type());
  cenv.end_type_scope();
  cenv.begin_recheck(false);
  c_type(cenv, cenv.get_cvt_type()); // a header checked again: nothing
  cenv.end_recheck(false);
  EXPECT_EQ(messages(), "\tillegal use of 'cvt'\n\tillegal use of type 'type'\n");
}

TEST_F(Types, AListedFailureIsReported) {
  // CLU lets every routine signal failure with a string without listing it, so even a listing with
  // the right argument type is an error.
  c_exceptionlist(cenv, {new_node<exception>(u"failure", seq<typespec *>{cenv.get_str_type()})});
  EXPECT_EQ(messages(), "\t'failure' listed in signals clause\n");
}

TEST_F(Types, ModuleNamesDenoteWhatTheirSpecificationsSay) {
  // Interned first, so that the type of the plain routine's constant can be compared by node
  // below.
  typespec *p = cenv.get_type(proc({i}, {i})->typeabs);
  du *plain = unit(unique_name("plain")), *generic = unit(unique_name("generic")),
     *cl = unit(unique_name("cl")), *sel = unit(unique_name("sel"));
  // The specification decides: a routine without parameters is a constant reference, one with
  // parameters stays a unit to be instantiated, a cluster without parameters is a type constant,
  // and a selector stays a unit.
  install(plain, duspecs::make_apply(new_node<applyinfo>(seq<idn *>(), p)));
  install(generic, duspecs::make_apply(new_node<applyinfo>(seq<idn *>{type_parm(u"t")}, p)));
  install(cl, duspecs::make_cluster(new_node<typeinfo>(seq<opspec *>(), seq<idn *>())));
  install(sel, duspecs::make_selector(new_node<typeinfo>(seq<opspec *>(), seq<idn *>())));
  idnkind *k = c_get_idnkind(cenv, plain, lookup_context::value);
  EXPECT_TRUE(k->as_constant()->exprabs->is_apply_ref());
  EXPECT_EQ(k->as_constant()->typespec, p);
  EXPECT_EQ(c_get_idnkind(cenv, generic, lookup_context::value)->as_du(), generic);
  k = c_get_idnkind(cenv, cl, lookup_context::value);
  EXPECT_EQ(k->as_constant()->exprabs->as_type_expr()->typeabs->as_cluster()->du, cl);
  EXPECT_EQ(c_get_idnkind(cenv, sel, lookup_context::type)->as_du(), sel);
  // With no specification the context decides: the same unit is a generator where one is wanted
  // and a type constant where a type is wanted.
  du *none = unit(unique_name("none"));
  EXPECT_EQ(c_get_idnkind(cenv, none, lookup_context::generator)->as_du(), none);
  EXPECT_TRUE(
      c_get_idnkind(cenv, none, lookup_context::type)->as_constant()->exprabs->is_type_expr());
}

TEST_F(Types, AModuleWithoutSpecificationsUsedAsAParameterIsAType) {
  expr *e = make_expr(exprabs::make_idn(name(unique_name("m").c_str())), cenv.get_unknown_type());
  expr *c = c_const(cenv, e);
  // Stops here on another form, because the lines below read the type expression.
  ASSERT_TRUE(c->exprabs->is_type_expr());
  EXPECT_EQ(c->typespec, cenv.get_type_type());
  EXPECT_TRUE(c->exprabs->as_type_expr()->typeabs->is_cluster());
}

TEST_F(Types, AConstantOfAVariableOrParameterIsNotFolded) {
  expr *v = make_expr(exprabs::make_idn(name(u"v", idnkind::make_var(i))), i);
  // The variable becomes the bad expression with one message, while the value parameter further
  // down comes back as the very node that was passed in.
  EXPECT_TRUE(c_const(cenv, v)->exprabs->is_bad());
  EXPECT_EQ(messages(), "\tuse of variable 'v' as constant\n");
  expr *n = make_expr(exprabs::make_idn(name(u"n", idnkind::make_vparm(i))), i);
  EXPECT_EQ(c_const(cenv, n), n); // a parameter as a whole constant
  EXPECT_EQ(messages(), "");
}

} // namespace
