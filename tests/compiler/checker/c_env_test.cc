// The checker environment: scopes restore kinds most recent first, the
// reports of declare, names used outside their scope, the message forms
// and levels, the internal failures of unpaired stacks, parameter binding,
// extend mode, loops and the matching of raised conditions with handlers.
#include "checker_fixtures.h"

using namespace checker_test;

namespace {

using CEnvScopes = checker;
using CEnvMessages = checker;
using CEnvLoops = checker;
using CEnvHandlers = checker;

// Runs f and renders the clu::signal it throws as "name: message", in narrow text. A normal return
// gives "(returned)", so a call that should have failed shows up as a plain text mismatch.
// Exceptions of other types pass through to the caller.
std::string failure_text(const std::function<void()> &f) {
  try {
    f();
  } catch (const clu::signal &s) {
    return narrow(s.name()) + ": " + narrow(s.message());
  }
  return "(returned)";
}

TEST_F(CEnvScopes, EndScopePutsBackEveryKindSavedSinceItsMark) {
  idn *x = name(u"x"), *y = name(u"y");
  cenv.begin_scope();
  cenv.declare(x, idnkind::make_var(cenv.get_int_type()));
  cenv.begin_scope();
  cenv.add_ownvar(y, cenv.get_bool_type());
  cenv.scopify(x); // x must be unknown once this scope ends, whatever it holds then
  x->kind = idnkind::make_var(cenv.get_str_type());
  // Undoes both saves of the inner scope: y, bound by add_ownvar, and x, saved by scopify. x does
  // not go back to the int variable of the outer scope, although that scope is still open.
  cenv.end_scope();
  EXPECT_TRUE(x->kind->is_unknown());
  EXPECT_TRUE(y->kind->is_unknown());
  cenv.end_scope();
  EXPECT_TRUE(x->kind->is_unknown());
  EXPECT_EQ(messages(), "");
}

TEST_F(CEnvScopes, ARedeclarationIsReportedAndStillBindsUntilItsScopeEnds) {
  idn *x = name(u"x");
  cenv.set_line(3);
  cenv.begin_scope();
  cenv.add_var(x, cenv.get_int_type());
  cenv.begin_scope();
  cenv.add_var(x, cenv.get_bool_type());
  EXPECT_EQ(messages(), "3:\tredeclaration of 'x'\n");
  // The report does not stop the binding: the inner x hides the outer one as bool, and ending the
  // inner scope brings the int back.
  EXPECT_EQ(x->kind->as_var(), cenv.get_bool_type());
  cenv.end_scope();
  EXPECT_EQ(x->kind->as_var(), cenv.get_int_type());
  cenv.end_scope();
  // Ending scopes restores kinds only; the error level reached by the redeclaration stays at 2.
  EXPECT_EQ(cenv.get_err(), 2);
}

TEST_F(CEnvScopes, AddVarListsEachVariableOnce) {
  arr<idn *> vars;
  // The environment gets the address of the local array, so vars has to outlive the add_var calls
  // below.
  cenv.set_varlist(&vars);
  idn *x = name(u"x"), *y = name(u"y");
  cenv.begin_scope();
  cenv.add_var(x, cenv.get_int_type());
  cenv.add_var(y, cenv.get_int_type());
  cenv.end_scope();
  cenv.begin_scope();
  // x is bound again in a second, separate scope, yet the list keeps its single entry from the
  // first add_var, in order of first appearance: x, then y.
  cenv.add_var(x, cenv.get_int_type());
  cenv.end_scope();
  EXPECT_EQ(vars.elts, (std::vector<idn *>{x, y}));
}

TEST_F(CEnvScopes, ALocalDeclaredAfterAGlobalUseNamesTheLineOfThatUse) {
  idn *x = name(u"x");
  cenv.set_line(5);
  cenv.lookup(x, lookup_context::value); // a module the library does not know
  cenv.set_line(9);
  cenv.begin_scope();
  cenv.declare(x, idnkind::make_var(cenv.get_int_type()));
  cenv.end_scope();
  EXPECT_EQ(messages(), "9:\tdeclaration of external 'x' used on line 5\n");
}

TEST_F(CEnvScopes, ANameUsedAfterItsLocalScopeEndedIsReported) {
  idn *x = name(u"x");
  cenv.begin_scope();
  cenv.declare(x, idnkind::make_var(cenv.get_int_type()));
  cenv.end_scope();
  cenv.set_line(7);
  cenv.lookup(x, lookup_context::value);
  EXPECT_EQ(messages(), "7:\tuse of 'x' outside scope of declaration\n");
  // The failed lookup leaves x bound to a constant with a bad expression instead of leaving it
  // unknown. The assertion is fatal because the next line reads the kind as a constant.
  ASSERT_TRUE(x->kind->is_constant());
  EXPECT_TRUE(x->kind->as_constant()->exprabs->is_bad());
}

TEST_F(CEnvScopes, AModuleLookedUpIsAnExternalOnlyWhenItHasSpecifications) {
  du *with = unit(unique_name("with_specs")), *without = unit(unique_name("without"));
  // Only this unit gets specifications; the other exists by name alone and must end up in the
  // undefined list instead of the externals.
  install(with, duspecs::make_apply(new_node<applyinfo>(seq<idn *>(), proc({}, {}))));
  cenv.set_mod_gen(unit(u"me"));
  idn *a = name(with->name.c_str()), *b = name(without->name.c_str());
  cenv.lookup(a, lookup_context::value);
  cenv.lookup(b, lookup_context::value);
  std::vector<idn *> ext = cenv.pop_externals();
  // The module being generated comes first in the list, ahead of the names looked up, hence two
  // entries for one external. The size is asserted fatally because the elements are indexed next.
  ASSERT_EQ(ext.size(), 2u);
  EXPECT_EQ(ext[0]->str, u"me");
  EXPECT_EQ(ext[1], a);
  // Popping hands the list over and empties it, so a second call finds nothing.
  EXPECT_TRUE(cenv.pop_externals().empty());
  EXPECT_EQ(cenv.pop_undefined(), std::vector<du *>{without});
}

TEST_F(CEnvScopes, PushParmBindsAFormalToWhatTheActualIs) {
  idn *t = type_parm(u"t"), *n = name(u"n", idnkind::make_vparm(cenv.get_int_type()));
  idn *v = name(u"v", idnkind::make_var(cenv.get_int_type()));
  idn *f1 = name(u"f1"), *f2 = name(u"f2"), *f3 = name(u"f3");
  cenv.begin_scope();
  // Formals and actuals pair up by position, and each formal becomes a constant. A type parameter
  // gives a type expression of type `type`, and a value parameter gives a reference to n with n's
  // own type. The variable v is no valid actual, so f3 gets a bad expression.
  cenv.push_parms(seq<idn *>{f1, f2, f3}, seq<idn *>{t, n, v});
  const expr *e1 = f1->kind->as_constant(), *e2 = f2->kind->as_constant(),
             *e3 = f3->kind->as_constant();
  EXPECT_EQ(e1->typespec, cenv.get_type_type());
  EXPECT_EQ(e1->exprabs->as_type_expr(), idn_type(cenv, t));
  EXPECT_EQ(e2->exprabs->as_idn(), n);
  EXPECT_EQ(e2->typespec, cenv.get_int_type());
  EXPECT_TRUE(e3->exprabs->is_bad());
  cenv.end_scope();
  EXPECT_TRUE(f1->kind->is_unknown() && f2->kind->is_unknown() && f3->kind->is_unknown());
}

TEST_F(CEnvScopes, UnpairedStacksAndShortActualListsFailWithBounds) {
  const std::string bounds = "failure: unhandled exception: bounds";
  EXPECT_EQ(failure_text([&] { cenv.end_scope(); }), bounds);
  EXPECT_EQ(failure_text([&] { cenv.end_loop(); }), bounds);
  EXPECT_EQ(failure_text([&] { cenv.pop_handlers(); }), bounds);
  // One formal against no actuals: running off the end of the shorter list is the same bounds
  // failure as popping an empty stack.
  EXPECT_EQ(failure_text([&] { cenv.push_vals(seq<idn *>{name(u"a")}, seq<expr *>()); }), bounds);
  EXPECT_EQ(failure_text([&] { cenv.push_parms(seq<idn *>{name(u"a")}, seq<idn *>()); }), bounds);
}

TEST_F(CEnvScopes, ModesNestAndEndWhereTheyBegan) {
  EXPECT_FALSE(cenv.building_specs());
  cenv.begin_specs();
  EXPECT_TRUE(cenv.building_specs());
  cenv.begin_recheck(true);
  EXPECT_TRUE(cenv.checking_specs());
  EXPECT_TRUE(cenv.rechecking_types());
  cenv.end_recheck(true);
  EXPECT_FALSE(cenv.rechecking_types());
  EXPECT_TRUE(cenv.checking_specs()); // the state of the inner mode stays until the outer ends
  cenv.end_specs();
  EXPECT_FALSE(cenv.building_specs() || cenv.checking_specs());
}

TEST_F(CEnvScopes, UnhackMakesTypesIllegalEvenInsideATypeScope) {
  EXPECT_TRUE(cenv.types_illegal());
  cenv.begin_type_scope();
  EXPECT_FALSE(cenv.types_illegal());
  cenv.hack();
  EXPECT_TRUE(cenv.is_hacked());
  // The type scope opened above is still open here, so it is unhack itself that makes types
  // illegal again.
  cenv.unhack();
  EXPECT_TRUE(cenv.types_illegal());
  EXPECT_FALSE(cenv.is_hacked());
}

TEST_F(CEnvMessages, LinesCarryTheirNumberUnlessItIsZero) {
  // No line has been set yet, so the number is still zero and the message starts with the tab
  // alone. The expected texts of the handler tests below begin with a tab for the same reason.
  cenv.err(u"first");
  cenv.set_line(12);
  cenv.output(u"second");
  EXPECT_EQ(messages(), "\tfirst\n12:\tsecond\n");
}

TEST_F(CEnvMessages, WarningsRaiseTheLevelToOneAndErrorsToTwo) {
  cenv.warn(u"w");
  EXPECT_EQ(cenv.get_err(), 1);
  cenv.err(u"e");
  // The level is a maximum: a warning after an error must not lower it from 2 to 1.
  cenv.warn(u"w");
  EXPECT_EQ(cenv.get_err(), 2);
  cenv.end_reset(false);
  EXPECT_EQ(cenv.get_err(), 0);
}

TEST_F(CEnvMessages, ATypeErrorPrintsBothTypesOnLinesWithoutNumber) {
  cenv.set_line(4);
  // errt appends " of wrong type" to the text it is given; the expected type is passed before the
  // actual one.
  cenv.errt(u"argument 2 to 'int$add'", cenv.get_int_type(), cenv.get_bool_type());
  EXPECT_EQ(messages(), "4:\targument 2 to 'int$add' of wrong type\n"
                        "\texpected type: int\n"
                        "\tactual type: bool\n");
  EXPECT_EQ(cenv.get_err(), 2);
}

TEST_F(CEnvLoops, BreakAndContinueNeedALoop) {
  EXPECT_TRUE(cenv.break_illegal());
  EXPECT_TRUE(cenv.continue_illegal());
  cenv.begin_while();
  EXPECT_FALSE(cenv.break_illegal());
  EXPECT_FALSE(cenv.continue_illegal());
  // end_loop returns whether the loop it closes was marked. A break directly inside a while leaves
  // that while unmarked.
  EXPECT_FALSE(cenv.end_loop());
}

TEST_F(CEnvLoops, ABreakInAForLoopMarksTheForLoopAroundIt) {
  cenv.begin_for();
  cenv.begin_while();
  cenv.begin_for();
  // Called for its side effect, not its answer: with the stack for, while, for, this break skips
  // the innermost for and the while and marks the outermost for. That mark is what the last
  // end_loop returns.
  cenv.break_illegal();
  EXPECT_FALSE(cenv.end_loop()); // the innermost is not marked
  cenv.break_illegal();          // innermost while: nothing
  EXPECT_FALSE(cenv.end_loop());
  EXPECT_TRUE(cenv.end_loop());
}

TEST_F(CEnvLoops, AnExceptStatementMarksTheInnermostForLoop) {
  cenv.begin_for();
  cenv.begin_while();
  except e{seq<whenarm *>(), mothers::make_none(), nullptr};
  // Pushing the statement sets the mark, passing over the while to reach the for. The environment
  // is given the address of the local e, which is popped again before e goes away.
  cenv.push_handlers(&e);
  cenv.pop_handlers();
  EXPECT_FALSE(cenv.end_loop());
  EXPECT_TRUE(cenv.end_loop());
}

// except when name(decls) / when name: / when name(*) / others
except *handler(checker &, seq<whenarm *> arms, bool others) {
  // The absence of an others arm is a node of its own kind, not a null pointer.
  mothers *o = others ? mothers::make_arm(new_node<othersarm>()) : mothers::make_none();
  return new_node<except>(arms, o, nullptr);
}
whenarm *when(const char16_t *n, whendecl *vars) {
  return new_node<whenarm>(nullptr, 0, seq<text>{n}, vars);
}

TEST_F(CEnvHandlers, ExitsCaughtByNothingOrByOthersAreReported) {
  exception done{u"done", seq<typespec *>()};
  // The second argument tells an exit (true) from a signal (false). With no handler pushed, the
  // exit is reported as not caught.
  cenv.add_cond(&done, true);
  cenv.push_handlers(handler(*this, {}, true));
  cenv.add_cond(&done, true);
  cenv.add_cond(&done, false); // a signal caught by others: nothing to say
  cenv.pop_handlers();
  EXPECT_EQ(messages(), "\texit 'done' not caught\n\texit 'done' caught by OTHERS arm\n");
}

TEST_F(CEnvHandlers, TheInnermostHandlerNamingTheConditionChecksItsValues) {
  typespec *i = cenv.get_int_type(), *s = cenv.get_str_type();
  decl *x = new_node<decl>(seq<idn *>{name(u"x")}, i);
  cenv.push_handlers(handler(*this, {when(u"oops", whendecl::make_decls({x}))}, false));
  // This inner handler names only 'other', so every 'oops' below passes through it to the outer
  // handler, which expects one int.
  cenv.push_handlers(handler(*this, {when(u"other", whendecl::make_none())}, false));
  exception ok{u"oops", {i}}, wrong{u"oops", {s}}, none{u"oops", {}}, two{u"oops", {i, i}};
  cenv.add_cond(&ok, false);
  EXPECT_EQ(messages(), "");
  cenv.add_cond(&wrong, false);
  cenv.add_cond(&none, false);
  // Raised as an exit, which changes only the wording, "accompany exit" for "accompany exception";
  // being caught by an arm with declarations is no error for an exit.
  cenv.add_cond(&two, true);
  EXPECT_EQ(messages(), "\tvalue assigned to 'x' by exception 'oops' of wrong type\n"
                        "\texpected type: int\n\tactual type: string\n"
                        "\tnot enough values (0) accompany exception 'oops'\n"
                        "\ttoo many values (2) accompany exit 'oops'\n");
}

TEST_F(CEnvHandlers, WhenArmsWithoutOrWithStarDeclarations) {
  exception one{u"e", {cenv.get_int_type()}};
  cenv.push_handlers(handler(*this, {when(u"e", whendecl::make_none())}, false));
  cenv.add_cond(&one, false);
  cenv.pop_handlers();
  cenv.push_handlers(handler(*this, {when(u"e", whendecl::make_star())}, false));
  // The star accepts values of whatever number for a signal, so this is silent. The same condition
  // raised as an exit on the next line is reported.
  cenv.add_cond(&one, false);
  cenv.add_cond(&one, true);
  cenv.pop_handlers();
  EXPECT_EQ(messages(), "\t1 values accompany exception 'e', 0 expected\n"
                        "\texit 'e' caught by handler with (*) declaration\n");
}

TEST_F(CEnvHandlers, ClosingAnExceptStatementMatchesTheImplicitFailure) {
  decl *x = new_node<decl>(seq<idn *>{name(u"x")}, cenv.get_int_type());
  cenv.push_handlers(handler(*this, {when(u"failure", whendecl::make_decls({x}))}, false));
  // No condition is added by hand: popping the handlers itself raises 'failure' with one string
  // value against the arms, and the int variable x does not fit it.
  cenv.pop_handlers();
  EXPECT_EQ(messages(), "\tvalue assigned to 'x' by exception 'failure' of wrong type\n"
                        "\texpected type: int\n\tactual type: string\n");
}

TEST_F(CEnvHandlers, AResignalChecksTheRoutinesSignalOfThatName) {
  typespec *i = cenv.get_int_type();
  // Sets the type that cvt stands for, so the signal bad(int, cvt) declared below is checked as
  // bad(int, string).
  cenv.set_down_type(cenv.get_str_type());
  seq<exception *> signals{new_node<exception>(u"bad", seq<typespec *>{i, cenv.get_cvt_type()})};
  cenv.new_apply(
      new_node<applytype>(seq<typespec *>(), cenv.get_proc_(), signals, seq<typespec *>()));
  cenv.push_resigs(seq<text>{u"bad", u"unlisted"});
  exception fits{u"bad", {i, cenv.get_str_type()}}, wrong{u"bad", {i, i}}, count{u"bad", {i}},
      unlisted{u"unlisted", {i}};
  cenv.add_cond(&fits, false); // cvt stands for the rep type
  // 'unlisted' is named by the resignal but is not among the routine's signals; this adds no
  // message here.
  cenv.add_cond(&unlisted, false);
  EXPECT_EQ(messages(), "");
  cenv.add_cond(&wrong, false);
  // An exit caught by the resignal gets two reports: one for being caught there at all, and one
  // for its single value where 'bad' has two.
  cenv.add_cond(&count, true);
  EXPECT_EQ(messages(), "\tvalue 2 accompanying exception 'bad' of wrong type\n"
                        "\texpected type: string\n\tactual type: int\n"
                        "\texit 'bad' caught by resignal statement\n"
                        "\t1 values accompany exit 'bad', 2 expected\n");
}

} // namespace
