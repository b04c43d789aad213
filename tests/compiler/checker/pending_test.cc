// Equates and parameter declarations evaluated lazily: in the order of
// their use, each once; a use inside its own definition reported once as
// recursive, naming the line of the equate, and never also as a
// redeclaration; parameters evaluated while equates wait; type sets and
// their aliases.
#include "checker_fixtures.h"

#include "types.h"

using namespace checker_test;

namespace {

class Pending : public checker {
public:
  equate *equ(idn *n, int32_t line, expr *value) {
    return new_node<equate>(n, line, equateval::make_expr(value));
  }
  expr *use(idn *n) { return make_expr(exprabs::make_idn(n), cenv.get_unknown_type()); }
  const expr *value_of(const idn *n) { return n->kind->as_constant(); }
};

TEST_F(Pending, AnEquateUsingItselfIsReportedOnceWithItsLine) {
  idn *x = name(u"x");
  cenv.equates({equ(x, 4, use(x))});
  EXPECT_EQ(messages(), "4:\trecursive use of identifier 'x' declared in line 4\n");
  EXPECT_TRUE(is_unknown(value_of(x)->typespec));
  EXPECT_TRUE(cenv.get_pending().empty());
}

TEST_F(Pending, RecursionThroughAnotherEquateIsReportedOnceAtTheInnerUse) {
  idn *x = name(u"x"), *y = name(u"y");
  cenv.equates({equ(x, 1, use(y)), equ(y, 2, use(x))});
  EXPECT_EQ(messages(), "2:\trecursive use of identifier 'x' declared in line 1\n");
}

TEST_F(Pending, TheSecondEquateOfANameIsARedeclaration) {
  idn *x = name(u"x");
  cenv.equates({equ(x, 1, int_lit(1)), equ(x, 2, int_lit(2))});
  EXPECT_EQ(messages(), "2:\tredeclaration of 'x'\n");
  EXPECT_EQ(value_of(x)->exprabs->as_int_lit(), 2);
}

TEST_F(Pending, AnEquateUsedBeforeItsTurnIsEvaluatedThenAndOnlyThen) {
  idn *a = name(u"a"), *b = name(u"b");
  expr *three = int_lit(3);
  cenv.equates({equ(a, 1, use(b)), equ(b, 2, three)});
  EXPECT_EQ(messages(), "");
  EXPECT_EQ(value_of(a)->exprabs->as_int_lit(), 3);
  EXPECT_EQ(value_of(a)->typespec, cenv.get_int_type());
  EXPECT_EQ(value_of(b), three);
}

TEST_F(Pending, EquateNamesAreBoundUntilTheScopeThatQueuedThemEnds) {
  idn *x = name(u"x");
  cenv.begin_scope();
  cenv.equates({equ(x, 1, int_lit(1))});
  EXPECT_TRUE(x->kind->is_constant());
  cenv.end_scope();
  EXPECT_TRUE(x->kind->is_unknown());
}

TEST_F(Pending, ParametersAreEvaluatedWhileTheirEquatesWait) {
  idn *t = name(u"t"), *n = name(u"n"), *r = name(u"r"), *k = name(u"k");
  cenv.begin_specs();
  cenv.set_line(6);
  seq<decl *> parms{new_node<decl>(seq<idn *>{t}, cenv.get_type_type()),
                    new_node<decl>(seq<idn *>{n, r}, cenv.get_real_type())};
  cenv.eval_parms(parms, {equ(k, 7, use(n))});
  // t names a new formal of kind type_parm, n and r new value formals.
  const typespec *tt = value_of(t)->exprabs->as_type_expr();
  idn *formal = tt->typeabs->as_idn();
  EXPECT_NE(formal, t);
  EXPECT_EQ(formal->str, u"t");
  EXPECT_TRUE(formal->kind->is_type_parm());
  idn *nf = value_of(n)->exprabs->as_idn();
  EXPECT_EQ(nf->kind->as_vparm(), cenv.get_real_type());
  EXPECT_TRUE(k->kind->is_unknown());
  ASSERT_EQ(cenv.get_pending().size(), 1u);
  cenv.eval_equates();
  EXPECT_EQ(value_of(k)->exprabs->as_idn(), nf); // a use of n is its formal
  EXPECT_TRUE(cenv.get_pending().empty());
  cenv.end_specs();
  EXPECT_TRUE(t->kind->is_unknown() && k->kind->is_unknown());
  EXPECT_EQ(messages(), "");
}

TEST_F(Pending, AParameterOfAnIllegalTypeIsReportedAndStillAValueParameter) {
  idn *x = name(u"x");
  cenv.begin_specs();
  cenv.set_line(2);
  cenv.eval_parms({new_node<decl>(seq<idn *>{x}, cenv.get_any_type())}, {});
  EXPECT_EQ(messages(), "2:\tparameter 'x' declared with illegal type\n");
  EXPECT_EQ(value_of(x)->exprabs->as_idn()->kind->as_vparm(), cenv.get_any_type());
  cenv.end_specs();
}

// s = {t | t has equal: proctype (t, t) returns (bool)}
typeset *equal_set(Pending &p, idn *var) {
  typespec *tv = checker::fresh(typeabs::make_idn(var));
  clusterop *eq = checker::required(u"equal", p.proc({tv, tv}, {p.cenv.get_bool_type()}));
  return new_node<typeset>(seq<equate *>(), var,
                           seq<operdecl *>{new_node<operdecl>(3, seq<clusterop *>{eq})});
}

TEST_F(Pending, ATypeSetBindsItsVariableOnlyWhileItsOperationsAreChecked) {
  idn *s = name(u"s"), *t = name(u"t"), *alias = name(u"alias");
  equate *set = new_node<equate>(s, 3, equateval::make_typeset(equal_set(*this, t)));
  cenv.equates({set, equ(alias, 4, use(s))});
  EXPECT_EQ(messages(), "");
  const typeset_value *v = s->kind->as_typeset();
  EXPECT_EQ(alias->kind, s->kind); // an alias of an evaluated set is the set
  ASSERT_EQ(v->ops.size(), 1);
  EXPECT_NE(v->var, t);
  EXPECT_TRUE(v->var->kind->is_unknown() && t->kind->is_unknown());
  // The operation is written for the set's own variable now.
  const applytype *eq = v->ops[0]->type->typeabs->as_apply();
  EXPECT_EQ(eq->args[0]->typeabs->as_idn(), v->var);
}

TEST_F(Pending, ANameOfATypeSetEquatedLaterIsNotAConstant) {
  idn *s = name(u"s"), *alias = name(u"alias");
  cenv.set_line(1);
  cenv.equates({equ(alias, 1, use(s)),
                new_node<equate>(s, 2, equateval::make_typeset(equal_set(*this, name(u"t"))))});
  EXPECT_EQ(messages(), "1:\t's' names a type_set\n");
}

} // namespace
