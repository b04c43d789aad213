// Statements and exception handlers as the generator writes them into a
// routine's body (lines without their indentation).
#include "bodies_fixture.h"

#include "clu_call.h"
#include "g_stmt.h"

using namespace gen_test;

namespace {

using Handlers = generated;
using Statements = generated;

// ---- handlers ----

TEST_F(Handlers, AWhenArmFollowsItsStatementUnderItsOwnLabel) {
  // A call that may signal returns SIG, so its result is read from retval_area only after that
  // test; when fetch signals, x keeps its old value on entry to the arm.
  typespec *ai = types_.array_of(int_);
  generate({b.declare({u"x"}, int_),
            b.except(b.assign({u"x"}, {b.call(ai, u"fetch", {b.var(u"a"), b.num(1)})}),
                     {b.when({u"bounds"}, {b.assign({u"x"}, {b.num(0)})})})},
           {b.d({u"a"}, ai)});
  // The arm stands inside if (FALSE), so a statement that finishes normally runs past it, and the
  // goto to except1 is the way in. A name the arm doesn't test falls into the else and goes on to
  // except0, the label used where no handler encloses the code.
  EXPECT_EQ(body(), (lines{"if (OFarray_Dfetch(LVa, 1) == SIG)", "{", "goto except1;", "}",
                           "LVx = retval_area[0];", "if (FALSE)", "{",
                           "except1:", "if (OMstring_Dequal(signame, SLBOUNDS))", "{", "LVx = 0;",
                           "}", "else", "{", "goto except0;", "}", "}"}));
}

TEST_F(Handlers, SeveralNamesAreOneTestAndTheValuesAreReadFirst) {
  // The body calls g, which could signal and overwrite sigarg_area, so x must be copied out of
  // sigarg_area[0] before the body starts.
  generate({b.except(
      b.invoke(b.call(u"f", {})),
      {b.when({u"a", u"b"}, {b.invoke(b.call(u"g", {b.var(u"x")}))}, {b.d({u"x"}, int_)})})});
  // A signal from g inside the arm goes to except0, not back to except1: a handler doesn't catch
  // what its own arms raise. The names a and b become the string constants str1 and str2, while
  // bounds and overflow in the other tests use the SL names.
  EXPECT_EQ(body(),
            (lines{"if (AFf() == SIG)",
                   "{",
                   "goto except1;",
                   "}",
                   "if (FALSE)",
                   "{",
                   "except1:",
                   "if (OMstring_Dequal(signame, ((string) &str1)) || OMstring_Dequal(signame, "
                   "((string) &str2)))",
                   "{",
                   "object LVx= 0;",
                   "LVx = sigarg_area[0];",
                   "{",
                   "if (AFg(LVx) == SIG)",
                   "{",
                   "goto except0;",
                   "}",
                   "}",
                   "}",
                   "else",
                   "{",
                   "goto except0;",
                   "}",
                   "}"}));
}

TEST_F(Handlers, OthersReceivesTheSignalsName) {
  // The final true makes the first arm a(*), which accepts the signal's values without naming
  // them, so no read of sigarg_area is expected for it.
  generate({b.declare({u"s"}, string_),
            b.except(b.invoke(b.call(u"f", {})), {b.when({u"a"}, {}, {}, true)},
                     b.others({b.assign({u"s"}, {b.var(u"v")})}, b.d({u"v"}, string_)))});
  // The others body takes the place of the goto in the else. Since it catches every remaining
  // name, nothing passes on to except0 from here. Its variable v is declared inside that block,
  // not at the head of the routine.
  EXPECT_EQ(body(),
            (lines{"if (AFf() == SIG)", "{", "goto except1;", "}", "if (FALSE)", "{",
                   "except1:", "if (OMstring_Dequal(signame, ((string) &str1)))", "{", "}", "else",
                   "{", "object LVv= 0;", "LVv = signame;", "{", "LVs = LVv;", "}", "}", "}"}));
}

TEST_F(Handlers, AnOthersArmAloneNeedsNoTest) {
  generate({b.except(b.invoke(b.call(u"f", {})), {}, b.others({b.invoke(b.call(u"g", {}))}))});
  // With no when arm there is no name to compare, so the body follows the label in plain braces
  // instead of an if and else.
  EXPECT_EQ(body(),
            (lines{"if (AFf() == SIG)", "{", "goto except1;", "}", "if (FALSE)", "{",
                   "except1:", "{", "if (AFg() == SIG)", "{", "goto except0;", "}", "}", "}"}));
}

TEST_F(Handlers, HandlerLabelsNestAndCountPerRoutine) {
  // exit bounds inside an inner handler that catches other names reaches
  // the outer one through the inner handler's goto.
  stmt *inner = b.except(b.exit(u"bounds"), {b.when({u"overflow"}, {})});
  stmt *outer = b.except(inner, {b.when({u"bounds"}, {b.invoke(b.call(u"g", {}))})});
  generate({outer});
  // Labels are numbered from the outside in: the outer handler is except1 and the inner one
  // except2, although the inner tree is built first. The exit therefore goes to except2, fails the
  // test for overflow, goes on to except1 and matches bounds there. A signal from g in that outer
  // arm leaves through except0.
  EXPECT_EQ(body(), (lines{"signame = SLBOUNDS;",
                           "goto except2;",
                           "if (FALSE)",
                           "{",
                           "except2:",
                           "if (OMstring_Dequal(signame, SLOVERFLOW))",
                           "{",
                           "}",
                           "else",
                           "{",
                           "goto except1;",
                           "}",
                           "}",
                           "if (FALSE)",
                           "{",
                           "except1:",
                           "if (OMstring_Dequal(signame, SLBOUNDS))",
                           "{",
                           "if (AFg() == SIG)",
                           "{",
                           "goto except0;",
                           "}",
                           "}",
                           "else",
                           "{",
                           "goto except0;",
                           "}",
                           "}"}));
}

TEST_F(Handlers, SignalStoresItsValuesAndName) {
  generate({b.signal(u"foo", {b.num(1), b.var(u"x")})}, {b.d({u"x"}, int_)});
  // Plain values need no temporaries and are stored directly. A signal statement ends the routine
  // with return(SIG), whereas an exit jumps to a handler label.
  EXPECT_EQ(body(), (lines{"sigarg_area[0] = 1;", "sigarg_area[1] = LVx;",
                           "signame = ((string) &str1);", "return(SIG);"}));
}

// signal foo(x, g()) with g signalling inside: every value is computed
// before any is stored, so g cannot overwrite sigarg_area[0].
TEST_F(Handlers, SignalValuesAreAllComputedBeforeAnyIsStored) {
  generate({b.signal(u"foo", {b.var(u"x"), b.call(u"g", {}), b.call(u"h", {})})},
           {b.d({u"x"}, int_)});
  // The result of g must move to t1 because the call of h reuses retval_area[0]. The result of h
  // is still there when the stores begin, since no call follows it, and x can be read at its
  // store, so neither needs a temporary.
  EXPECT_EQ(body(), (lines{"if (AFg() == SIG)", "{", "goto except0;", "}", "t1 = retval_area[0];",
                           "if (AFh() == SIG)", "{", "goto except0;", "}", "sigarg_area[0] = LVx;",
                           "sigarg_area[1] = t1;", "sigarg_area[2] = retval_area[0];",
                           "signame = ((string) &str1);", "return(SIG);"}));
}

TEST_F(Handlers, ResignalLeavesWithTheSignalOrPassesItOn) {
  generate({b.resignal(b.invoke(b.call(u"f", {})), {u"bounds", u"overflow"})});
  // On a match the arm returns SIG without touching signame or sigarg_area, so the caller sees the
  // same name and values that f left there. Other names take the usual way to except0.
  EXPECT_EQ(body(),
            (lines{"if (AFf() == SIG)", "{", "goto except1;", "}", "if (FALSE)", "{", "except1:",
                   "if (OMstring_Dequal(signame, SLBOUNDS) || OMstring_Dequal(signame, "
                   "SLOVERFLOW))",
                   "{", "return(SIG);", "}", "else", "{", "goto except0;", "}", "}"}));
}

TEST_F(Handlers, ExitJumpsToTheCurrentHandler) {
  generate({b.exit(u"done", {b.num(2)})});
  // No handler encloses this exit, so its target is except0. The value and the name must both be
  // stored before the jump, as the handler reads them from sigarg_area and signame.
  EXPECT_EQ(body(), (lines{"sigarg_area[0] = 2;", "signame = ((string) &str1);", "goto except0;"}));
}

// ---- assignments and declarations ----

TEST_F(Statements, AMultipleAssignmentComputesEveryValueFirst) {
  generate({b.declare({u"x", u"y"}, int_), b.assign({u"x", u"y"}, {b.var(u"y"), b.var(u"x")})});
  // This is a swap. With x = 1 and y = 2, t1 becomes 2 and t2 becomes 1, giving x = 2 and y = 1;
  // storing straight into x first would leave both at 2.
  EXPECT_EQ(body(), (lines{"t1 = LVy;", "t2 = LVx;", "LVx = t1;", "LVy = t2;"}));
}

TEST_F(Statements, AnAssignmentFromOneCallReadsItsResultsInOrder) {
  generate({b.declare({u"x", u"y"}, int_), b.assign({u"x", u"y"}, {b.call(u"f", {b.num(1)})}),
            b.declinit({b.d({u"a"}, int_), b.d({u"c"}, string_)}, b.call(u"g", {}))});
  // One call supplies both values, and no other call comes between the reads, so they go from
  // retval_area to the variables without temporaries. The declaration with an initial value
  // follows the same path as the assignment.
  EXPECT_EQ(body(), (lines{"if (AFf(1) == SIG)", "{", "goto except0;", "}", "LVx = retval_area[0];",
                           "LVy = retval_area[1];", "if (AFg() == SIG)", "{", "goto except0;", "}",
                           "LVa = retval_area[0];", "LVc = retval_area[1];"}));
  // Variables declared at the top level of the routine, a and c included, are declared in the head
  // and start at 0; the body holds only their assignments.
  EXPECT_EQ(head(),
            (lines{"object LVx= 0;", "object LVy= 0;", "object LVa= 0;", "object LVc= 0;"}));
}

TEST_F(Statements, TemporariesAreReusedByTheNextStatement) {
  generate({b.declare({u"x", u"y"}, int_), b.assign({u"x", u"y"}, {b.var(u"y"), b.var(u"x")}),
            b.assign({u"y", u"x"}, {b.var(u"x"), b.var(u"y")})});
  // The first swap takes four lines, so index 4 is the first line of the second one, and it starts
  // again at t1.
  EXPECT_EQ(body()[4], "t1 = LVx;");
  // Two statements with two temporaries each still need only t1 and t2, declared together on the
  // last line of the head.
  EXPECT_EQ(head().back(), "int t1, t2;");
}

// ---- loops and conditionals ----

TEST_F(Statements, WhileTrueHasNoTest) {
  generate({b.while_(b.boolean(true), {b.brk()})});
  // A constant true needs no test, so no break is generated ahead of the body.
  EXPECT_EQ(body(), (lines{"while (TRUE)", "{", "{", "break;", "}", "}"}));
}

TEST_F(Statements, AWhileTestIsComputedOnEveryPass) {
  generate(
      {b.declare({u"n"}, int_),
       b.while_(b.call(int_, u"lt", {b.var(u"n"), b.num(3)}),
                {b.assign({u"n"}, {b.call(int_, u"add", {b.var(u"n"), b.num(1)})}), b.cont()})});
  // The test needs a call statement, which has no place in a C while condition, so it moves to the
  // top of an endless loop. The continue jumps back there and so computes the test again; when n
  // reaches 3, lt yields false and the break comes before the body. Only add is checked for SIG
  // here; lt is called without a check.
  EXPECT_EQ(body(), (lines{"while (TRUE)", "{", "OFint_Dlt(LVn, 3);", "if (!retval_area[0])", "{",
                           "break;", "}", "{", "if (OFint_Dadd(LVn, 1) == SIG)", "{",
                           "goto except0;", "}", "LVn = retval_area[0];", "continue;", "}", "}"}));
}

TEST_F(Statements, ElseifArmsNestAndCloseAtTheEnd) {
  generate(
      {b.declare({u"a", u"b", u"c"}, bool_),
       b.if_(
           {{b.var(u"a"), {b.invoke(b.call(u"f", {}))}}, {b.var(u"b"), {}}, {b.call(u"g", {}), {}}},
           seq<stmt *>{b.brk()})});
  // The third test is a call and needs statements before its if, so each later arm sits inside the
  // else of the one before. That way g is called only when a and b are both false. The closing
  // braces of the nested blocks gather at the end, and empty arms keep their braces.
  EXPECT_EQ(body(), (lines{"if (LVa)",
                           "{",
                           "if (AFf() == SIG)",
                           "{",
                           "goto except0;",
                           "}",
                           "}",
                           "else",
                           "{",
                           "if (LVb)",
                           "{",
                           "}",
                           "else",
                           "{",
                           "if (AFg() == SIG)",
                           "{",
                           "goto except0;",
                           "}",
                           "if (retval_area[0])",
                           "{",
                           "}",
                           "else",
                           "{",
                           "break;",
                           "}",
                           "}",
                           "}"}));
}

TEST_F(Statements, ForCallsTheIteratorAndFreesItsState) {
  generate({b.for_({b.d({u"c"}, types_.char_())}, b.call(string_, u"chars", {b.var(u"s")}),
                   {b.invoke(b.call(u"put", {b.var(u"c")}))})},
           {b.d({u"s"}, string_)});
  // t1 holds the iterator's status and t2 its state. The first call passes TRUE and the real
  // argument; later ones pass FALSE with 0 in its place, and the loop goes on while the status is
  // YIELD. The free comes before the test for SIG, so an iterator that signals has its state
  // released before the goto.
  EXPECT_EQ(body(), (lines{"{",
                           "object LVc= 0;",
                           "for (t1 = OFstring_Dchars(TRUE, &t2, LVs);",
                           "t1 == YIELD;",
                           "t1 = OFstring_Dchars(FALSE, &t2, 0))",
                           "{",
                           "LVc = retval_area[0];",
                           "{",
                           "if (AFput(LVc) == SIG)",
                           "{",
                           "goto except0;",
                           "}",
                           "}",
                           "}",
                           "free(t2);",
                           "if (t1 == SIG)",
                           "{",
                           "goto except0;",
                           "}",
                           "}"}));
}

TEST_F(Statements, ForOverAnIteratorValueWithNamedVariables) {
  typespec *it = b.routine_type(u"itertype", {}, {int_, int_});
  // The variables i and j exist already, so the loop gets no block or declarations of its own. A
  // break leaves t2 at YIELD, so control passes through the free and skips the goto.
  generate({b.declare({u"i", u"j"}, int_),
            b.for_names({u"i", u"j"}, b.call(b.var(u"it", it), {b.num(4)}), {b.brk()})},
           {b.d({u"it"}, it)});
  // The value is read once, before the loop: both calls go to that iterator.
  EXPECT_EQ(body(), (lines{"t1 = LVit;", "for (t2 = (*((itertype) t1))(TRUE, &t3, 4);",
                           "t2 == YIELD;", "t2 = (*((itertype) t1))(FALSE, &t3, 0))", "{",
                           "LVi = retval_area[0];", "LVj = retval_area[1];", "{", "break;", "}",
                           "}", "free(t3);", "if (t2 == SIG)", "{", "goto except0;", "}"}));
}

TEST_F(Statements, TagcaseComparesTagNumbersInFieldOrder) {
  typespec *o = b.selector(u"oneof", {{u"a", int_}, {u"b", string_}, {u"c", types_.null_()}});
  generate({b.tagcase(b.var(u"v", o),
                      {b.tag({u"c", u"a"}, {}), b.tag({u"b"}, {b.brk()}, b.d({u"s"}, string_))})},
           {b.d({u"v"}, o)});
  // Tag numbers are positions in the field list counted from 1: a is 1, b is 2 and c is 3. The arm
  // written c, a therefore tests 3 and then 1. The tag is read into t1 once, and s takes its value
  // from the object inside its own arm.
  EXPECT_EQ(body(), (lines{"t1 = ((oneof) LVv)->tag;", "if (t1 == 3 || t1 == 1)", "{", "{", "}",
                           "}", "else if (t1 == 2)", "{", "object LVs= 0;",
                           "LVs = ((oneof) LVv)->value;", "{", "break;", "}", "}"}));
}

TEST_F(Statements, ATagcaseObjectWithACallIsComputedOnce) {
  typespec *o = b.selector(u"variant", {{u"a", int_}, {u"b", int_}});
  generate({b.tagcase(b.call(u"f", {}, o), {b.tag({u"a"}, {})}, seq<stmt *>{b.brk()})});
  // The tag is saved in t1 straight after the call, so the comparisons neither call f again nor
  // depend on retval_area.
  EXPECT_EQ(body(), (lines{"if (AFf() == SIG)", "{", "goto except0;", "}",
                           "t1 = ((oneof) retval_area[0])->tag;", "if (t1 == 1)", "{", "{", "}",
                           "}", "else", "{", "break;", "}"}));
}

// ---- return and yield ----

TEST_F(Statements, ReturnOfSeveralValuesGoesThroughTemporaries) {
  generate({b.ret({b.call(u"f", {}), b.num(2)})}, {}, {int_, int_});
  // retval_area both receives the result of f and carries the returned values, so all values are
  // gathered in temporaries before any is stored, even the constant 2.
  EXPECT_EQ(body(),
            (lines{"if (AFf() == SIG)", "{", "goto except0;", "}", "t1 = retval_area[0];",
                   "t2 = 2;", "retval_area[0] = t1;", "retval_area[1] = t2;", "return RET;"}));
}

TEST_F(Statements, YieldStoresItsNumberAndPlacesItsLabel) {
  generate(b.iterator(u"two", {b.d({u"a", u"b"}, int_)},
                      {b.yield({b.var(u"a"), b.var(u"b")}), b.yield({b.var(u"b")})}));
  // An iterator returns at each yield, which would lose C locals, so its variables live in *ivarp:
  // a at index 1, b at 2, and the number of the last yield at 0. That number is stored before the
  // return, and the matching label comes right after it, where execution can resume. NO_OPERATION
  // gives the label the statement C requires, even at the end of the body. Two values pass through
  // the slots from INV_TOP; a single one goes directly to retval_area.
  EXPECT_EQ(body(),
            (lines{"(*ivarp)[INV_TOP+0] = (*ivarp)[1];", "(*ivarp)[INV_TOP+1] = (*ivarp)[2];",
                   "retval_area[0] = (*ivarp)[INV_TOP+0];", "retval_area[1] = (*ivarp)[INV_TOP+1];",
                   "(*ivarp)[0] = 1;", "return YIELD;", "yield1:", "NO_OPERATION;",
                   "retval_area[0] = (*ivarp)[2];", "(*ivarp)[0] = 2;", "return YIELD;",
                   "yield2:", "NO_OPERATION;"}));
}

TEST_F(Statements, ForceStatementsAreAGeneratorError) {
  stmt *force = b.s(stmtabs::make_forcestmt(new_node<forcestmt>()));
  generate({force});
  // The failure is reported as error lines and generate still returns, so the test can go on to
  // check that the body is empty.
  EXPECT_EQ(error_lines(), (lines{"FORCE statement is not implemented", "",
                                  "** generator failed ** module name is p"}));
  EXPECT_EQ(body(), lines{});
}

} // namespace

namespace {

// Extend mode: a tagcase over a cluster type is an if statement over its
// is_ and value_ operations, with failure when no arm matches.
TEST_F(Statements, ATagcaseOverAClusterTypeCallsItsOperations) {
  // Unlike the tagcase tests above, this one needs ce set while the type is made and the code
  // generated; it is put back to null before the checks.
  record_.ce = &types_.env();
  typespec *t = types_.instance(u"shape");
  generate(
      {b.tagcase(b.var(u"s", t), {b.tag({u"a"}, {}, b.d({u"v"}, int_)), b.tag({u"b", u"c"}, {})})},
      {b.d({u"s"}, t)});
  record_.ce = nullptr;
  // The object is read once into t1 for all the operation calls. The arm for b and c works as a
  // short-circuit or: if is_b is true, t2 becomes TRUE and is_c is not called; otherwise t2 takes
  // the result of is_c. Only the first arm has a variable, so only it calls a value_ operation.
  EXPECT_EQ(body(), (lines{"t1 = LVs;",
                           "if (OFshape_Dis__a(t1) == SIG)",
                           "{",
                           "goto except0;",
                           "}",
                           "if (retval_area[0])",
                           "{",
                           "object LVv= 0;",
                           "if (OFshape_Dvalue__a(t1) == SIG)",
                           "{",
                           "goto except0;",
                           "}",
                           "LVv = retval_area[0];",
                           "}",
                           "else",
                           "{",
                           "if (OFshape_Dis__b(t1) == SIG)",
                           "{",
                           "goto except0;",
                           "}",
                           "if (retval_area[0])",
                           "{",
                           "t2 = TRUE;",
                           "}",
                           "else",
                           "{",
                           "if (OFshape_Dis__c(t1) == SIG)",
                           "{",
                           "goto except0;",
                           "}",
                           "t2 = retval_area[0];",
                           "}",
                           "if (t2)",
                           "{",
                           "}",
                           "else",
                           "{",
                           "sigarg_area[0] = ((string) &str1);",
                           "signame = SLFAILURE;",
                           "return(SIG);",
                           "}",
                           "}"}));
}

} // namespace
