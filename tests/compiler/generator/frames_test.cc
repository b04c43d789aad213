// Module and routine frames and own variables: what surrounds a body,
// the fall-off, the routine-level handler, the once-only initialisation of
// own variables, clusters, and the failed-module lines.
#include "bodies_fixture.h"

#include "g_stmt.h"
#include "clu_call.h"
#include "own_vars.h"

using namespace gen_test;

namespace {

using Frames = generated;
using OwnVariables = generated;

// The declared int result makes falling off the end an error, so after the empty body come a
// noretval call and return(SIG) ahead of the except0 handler. Both calls pass the same str1, so
// the routine's name is entered as one literal and not twice.
TEST_F(Frames, AProcedureWithResultsThatCanFallOffTheEnd) {
  generate({}, {}, {int_});
  EXPECT_EQ(all_lines(), (lines{"", "/* begin module */", "/* c_function_name, AFp */",
                                "/* clu_operation_name, p */", "int AFp()", "{", "/* begin body */",
                                "/* end body */", "noretval(((string) &str1));", "return(SIG);",
                                "except0:", "out_handler(((string) &str1));", "return(SIG);", "}",
                                "/* end module */"}));
}

// Control cannot pass the return, so the noretval call and its return(SIG) are left out and the
// except0 label follows the end of the body directly. The handler itself stays even though nothing
// in this body can signal.
TEST_F(Frames, AProcedureEndingWithAReturnNeedsNoNoretval) {
  generate({b.ret({b.num(1)})}, {}, {int_});
  lines after = between("  /* end body */", "}");
  EXPECT_EQ(after, (lines{"except0:", "out_handler(((string) &str1));", "return(SIG);"}));
}

// SLNULL takes the place of the name literal in both calls. The order of the calls, the label and
// the returns is the same as in the unoptimised frame above.
TEST_F(Frames, OptimisedCodePassesNoRoutineName) {
  cmpvar::set_optimize_space();
  generate({}, {}, {int_});
  EXPECT_EQ(between("  /* end body */", "}"),
            (lines{"noretval(SLNULL);", "return(SIG);", "except0:", "out_handler(SLNULL);",
                   "return(SIG);"}));
}

// The work area has a slot 0, which the resume switch of the next test reads, and one slot for
// each argument: with the single argument a, WORK_SIZE is 2 and LVa is saved in (*ivarp)[1]. No
// yield means no else branch with a switch. Falling off the end is the normal finish of an
// iterator, so return(RET) follows the body where a procedure with results has noretval. The two
// macros are undefined at the end so that the next iterator can define its own.
TEST_F(Frames, AnIteratorWithoutYieldsHasNoResumeSwitch) {
  generate(b.iterator(u"none", {b.d({u"a"}, int_)}, {b.ret()}));
  EXPECT_EQ(all_lines(), (lines{"",
                                "/* begin module */",
                                "/* c_function_name, AFnone */",
                                "/* clu_operation_name, none */",
                                "#define INV_TOP 2",
                                "#define WORK_SIZE 2",
                                "int AFnone(init, ivarp, LVa)",
                                "bool init;",
                                "int **ivarp;",
                                "object LVa;",
                                "{",
                                "if (init)",
                                "{",
                                "*ivarp = (int*) malloc(WORK_SIZE*sizeof(int));",
                                "(*ivarp)[1] = LVa;",
                                "}",
                                "/* begin body */",
                                "return RET;",
                                "/* end body */",
                                "return(RET);",
                                "except0:",
                                "out_handler(((string) &str1));",
                                "return(SIG);",
                                "}",
                                "#undef INV_TOP",
                                "#undef WORK_SIZE",
                                "/* end module */"}));
}

// On a later call init is false and slot 0 of the work area selects the label to jump to; the
// yields are numbered from 1 in the order of the body. Without arguments the init branch only
// allocates.
TEST_F(Frames, AnIteratorResumesAtEachYield) {
  generate(b.iterator(u"two", {}, {b.yield({b.num(1)}), b.yield({b.num(2)})}));
  EXPECT_EQ(head(), (lines{"if (init)", "{", "*ivarp = (int*) malloc(WORK_SIZE*sizeof(int));", "}",
                           "else", "{", "switch ((*ivarp)[0])", "{", "case 1: goto yield1;",
                           "case 2: goto yield2;", "}", "}"}));
}

// Inside the operation a cvt argument has the rep type, here int, and an int is declared as
// object, like LVa of the iterator above.
TEST_F(Frames, ACvtArgumentIsDeclaredWithTheRepType) {
  typespec *c = types_.instance(u"counter");
  typedefn *t = b.cluster_def(
      u"counter", c, int_,
      {b.procedure(u"value", {b.d({u"x"}, types_.cvt())}, {int_}, {b.ret({b.var(u"x")})})});
  generate(t);
  EXPECT_EQ(between("/* clu_operation_name, counter$value */", "{"),
            (lines{"int OFcounter_Dvalue(LVx)", "object LVx;"}));
}

// The definitions go straight to g_definition, and not one line may result, not even the blank
// line and the begin-module comment that open a routine's frame.
TEST_F(Frames, EquatesSelectorsAndApplytypesWriteNothing) {
  g_definition(env_, definition::make_equates({}));
  g_definition(env_, definition::make_selector(cluster(u"s", int_, int_)));
  EXPECT_EQ(all_lines(), lines{});
}

// The FORCE statement stands in the second of three operations, so the test sees both an operation
// generated before the error and one after it. The failed-module line comes once for the whole
// cluster and carries the name of the last operation, c$three; the empty line before it belongs to
// that message.
TEST_F(Frames, AClusterWithAnErrorGeneratesItsOtherOperations) {
  typespec *c = types_.instance(u"c");
  stmt *force = b.s(stmtabs::make_forcestmt(new_node<forcestmt>()));
  typedefn *t =
      b.cluster_def(u"c", c, int_,
                    {b.procedure(u"one", {}, {}, {}), b.procedure(u"two", {}, {}, {force}),
                     b.procedure(u"three", {}, {}, {})});
  generate(t);
  EXPECT_EQ(error_lines(), (lines{"FORCE statement is not implemented", "",
                                  "** generate failed ** module name is c$three"}));
  // The header of three can only be there if generation went on past the error in two.
  lines all = all_lines();
  EXPECT_NE(std::find(all.begin(), all.end(), "int OFc_Dthree()"), all.end());
}

// ---- own variables ----

TEST_F(OwnVariables, ARoutineInitialisesItsOwnsOnceUnderItsFlag) {
  // Both own variables become statics starting at 0, but only count has an initial value and so an
  // assignment under the flag. IV is set before the assignments, so an initialisation that signals
  // part way is not tried again on the next call.
  generate({b.ret({b.var(u"count")})}, {}, {int_},
           {b.own({u"count"}, int_, b.num(0)), b.own({u"seen"}, bool_)});
  EXPECT_EQ(head(), (lines{"static bool IV = FALSE;", "static object WVcount= 0;",
                           "static object WVseen= 0;", "if (IV == FALSE)", "{", "IV = TRUE;",
                           "WVcount = 0;", "}"}));
}

// With nothing to assign there is no IV and no if block, just the static itself.
TEST_F(OwnVariables, UninitialisedOwnsNeedNoFlag) {
  generate({}, {}, {}, {b.own({u"n"}, int_)});
  EXPECT_EQ(head(), (lines{"static object WVn= 0;"}));
}

// The call is made once and its results are taken from retval_area in the order of the names. A
// signal from pair leaves through except0, the routine-level handler, when IV is already TRUE.
TEST_F(OwnVariables, TwoNamesFromOneCallAreOneMultipleAssignment) {
  generate({}, {}, {}, {b.own({u"a", u"b"}, int_, b.call(u"pair", {}))});
  EXPECT_EQ(head(),
            (lines{"static bool IV = FALSE;", "static object WVa= 0;", "static object WVb= 0;",
                   "if (IV == FALSE)", "{", "IV = TRUE;", "if (AFpair() == SIG)", "{",
                   "goto except0;", "}", "WVa = retval_area[0];", "WVb = retval_area[1];", "}"}));
}

// Whichever operation is called first must initialise the cluster's variables, so create and peek
// carry the same guard. The assignments are written once, in the extra routine #initown, which
// returns SIG if one of them signals.
TEST_F(OwnVariables, AClusterCallsItsInitialiserFirstInEveryOtherOperation) {
  typespec *c = types_.instance(u"counter");
  typedefn *t = b.cluster_def(u"counter", c, int_,
                              {b.procedure(u"create", {}, {c}, {b.ret({b.up(b.var(u"next"), c)})}),
                               b.procedure(u"%peek", {}, {int_}, {b.ret({b.var(u"next")})})},
                              {b.own({u"next"}, int_, b.num(1)), b.own({u"unused"}, int_)});
  generate(t);
  lines guard{"if (IV_IN_Ccounter == FALSE)",
              "{",
              "IV_IN_Ccounter = TRUE;",
              "if (IF_IN_Ccounter() == SIG)",
              "{",
              "goto except0;",
              "}",
              "}"};
  EXPECT_EQ(head(0), guard);
  EXPECT_EQ(body(0), (lines{"retval_area[0] = WVnext_IN_Ccounter;", "return RET;"}));
  // An operation whose name begins with % gets the guard too.
  EXPECT_EQ(head(1), guard);
  // #initown comes last, without the guard.
  EXPECT_EQ(between("/* clu_operation_name, counter$#initown */", "/* end body */"),
            (lines{"int IF_IN_Ccounter()", "{", "/* begin body */", "WVnext_IN_Ccounter = 1;"}));
  EXPECT_EQ(all_lines().back(), "/* end module */");
  // Gathers the static lines of the whole file, so the literals holding the routine names are
  // checked along with the own variables.
  lines statics;
  env_.get_co().for_each_line([&](const text &l) {
    if (narrow(l).starts_with("static ")) statics.push_back(narrow(l));
  });
  // The flag stands right after next, the first variable with an initial value, and before unused.
  // Literals are numbered in the order the operations are generated, with #initown last, and the %
  // of %peek is not part of the name: counter$peek has 7 + 1 + 4 = 12 characters.
  EXPECT_EQ(statics,
            (lines{"static object\tWVnext_IN_Ccounter;", "static bool\tIV_IN_Ccounter = FALSE;",
                   "static object\tWVunused_IN_Ccounter;",
                   "static STRING_REP(14) str1 = {14, {'c', 'o', 'u', 'n', 't', 'e', 'r', "
                   "'$', 'c', 'r', 'e', 'a', 't', 'e'}};",
                   "static STRING_REP(12) str2 = {12, {'c', 'o', 'u', 'n', 't', 'e', 'r', "
                   "'$', 'p', 'e', 'e', 'k'}};",
                   "static STRING_REP(16) str3 = {16, {'c', 'o', 'u', 'n', 't', 'e', 'r', "
                   "'$', '#', 'i', 'n', 'i', 't', 'o', 'w', 'n'}};"}));
}

TEST_F(OwnVariables, AClusterWithoutInitialisationsHasNoInitialiser) {
  typespec *c = types_.instance(u"bag");
  typedefn *t =
      b.cluster_def(u"bag", c, int_, {b.procedure(u"size", {}, {int_}, {b.ret({b.var(u"n")})})},
                    {b.own({u"n"}, int_)});
  generate(t);
  // No guard is written, since there would be no initialiser for it to call.
  EXPECT_EQ(head(), lines{});
  lines all = all_lines();
  // Each function header begins with "int ", so a count of 1 leaves room for size alone and rules
  // out an IF_IN_Cbag.
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](auto &l) { return l.starts_with("int "); }),
            1);
}

// The name n is declared by the cluster and not by add, and must still resolve to the cluster's
// static. The table behind that lookup has to be emptied when the cluster ends, or an n in a later
// module would be taken for this one.
TEST_F(OwnVariables, AnOwnVariableOfTheClusterIsFoundFromItsOperations) {
  typespec *c = types_.instance(u"bag");
  typedefn *t =
      b.cluster_def(u"bag", c, int_, {b.procedure(u"add", {}, {}, {b.assign({u"n"}, {b.num(2)})})},
                    {b.own({u"n"}, int_)});
  generate(t);
  EXPECT_EQ(body(), (lines{"WVn_IN_Cbag = 2;"}));
  EXPECT_EQ(cluster_own::lookup(u"n"), std::nullopt); // forgotten after the cluster
}

} // namespace

namespace {

// The assignment names a variable that was never declared, which a checked tree cannot contain.
// This comes out as a failure signal to the caller and not as a line on the error stream, and the
// message keeps the name that was not found.
TEST_F(Frames, AnInternalFaultIsFailure) {
  try {
    generate({b.assign({u"nowhere"}, {b.num(1)})});
    FAIL() << "no failure";
  } catch (const clu::signal &s) {
    EXPECT_TRUE(s.is(u"failure"));
    EXPECT_EQ(s.message(), u"unhandled exception: unknown: nowhere");
  }
}

} // namespace
