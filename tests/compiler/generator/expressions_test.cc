// Expressions, routine constants, calls and constructors as the generator
// writes them into a routine's body (lines without their indentation).
#include "bodies_fixture.h"

#include "clu_call.h"

using namespace gen_test;

namespace {

using Expressions = generated;
using Calls = generated;
using Constructors = generated;

// ---- expressions ----

TEST_F(Expressions, CandComputesItsRightOperandOnlyWhenTheLeftIsTrue) {
  // The right operand needs statements of its own, so the result cannot be one C expression. It
  // goes into t1, set to FALSE first, and the call with its SIG test lies inside the if, where a
  // false x skips both.
  generate({b.declare({u"x", u"y", u"z"}, bool_),
            b.assign({u"z"}, {b.cand(b.var(u"x"), b.call(u"f", {b.var(u"y")}))})});
  EXPECT_EQ(body(),
            (lines{"t1 = FALSE;", "if (LVx)", "{", "if (AFf(LVy) == SIG)", "{", "goto except0;",
                   "}", "if (retval_area[0])", "{", "t1 = TRUE;", "}", "}", "LVz = t1;"}));
}

TEST_F(Expressions, CorComputesItsRightOperandOnlyWhenTheLeftIsFalse) {
  generate({b.declare({u"x", u"y", u"z"}, bool_),
            b.assign({u"z"}, {b.cor(b.var(u"x"), b.call(u"f", {b.var(u"y")}))})});
  // Unlike cand, both branches assign t1, so no value is set beforehand. The right operand's
  // result is copied as it stands because it alone decides once x is false.
  EXPECT_EQ(body(), (lines{"if (LVx)", "{", "t1 = TRUE;", "}", "else", "{", "if (AFf(LVy) == SIG)",
                           "{", "goto except0;", "}", "t1 = retval_area[0];", "}", "LVz = t1;"}));
}

TEST_F(Expressions, UpAndDownAreTheTextOfTheirOperand) {
  typespec *c = types_.instance(u"counter");
  // Both conversions change only the type the checker sees, so nesting them produces no code and
  // no temporary.
  generate({b.declare({u"x", u"y"}, int_), b.assign({u"y"}, {b.up(b.down(b.var(u"x"), int_), c)})});
  EXPECT_EQ(body(), (lines{"LVy = LVx;"}));
}

TEST_F(Expressions, LiteralsAndNames) {
  // The variable x is declared int yet takes nil, a boolean, a character and a string: the
  // generator writes each literal without checking it against the target. "bounds" comes out as
  // the ready-made name SLBOUNDS and not as a new literal of the file.
  generate({b.declare({u"x"}, int_), b.assign({u"x"}, {b.num(-7)}), b.assign({u"x"}, {b.nil()}),
            b.assign({u"x"}, {b.boolean(true)}), b.assign({u"x"}, {b.chr(u'a')}),
            b.assign({u"x"}, {b.str(u"bounds")})},
           {b.d({u"a_b"}, int_)});
  EXPECT_EQ(body(),
            (lines{"LVx = -7;", "LVx = NIL;", "LVx = TRUE;", "LVx = 'a';", "LVx = SLBOUNDS;"}));
}

TEST_F(Expressions, AProcedureUsedAsAValueIsDeclaredOnceAndACallNeedsNone) {
  typespec *pt = b.routine_type(u"proctype", {}, {});
  // q is used as a value three times and declared once, while r is only called and gets no extern.
  // The second list after the statements gives the routine its result type, which the return
  // needs.
  generate({b.declare({u"f"}, pt), b.assign({u"f"}, {b.proc(u"q")}),
            b.assign({u"f"}, {b.proc(u"q")}), b.invoke(b.call(u"r", {})), b.ret({b.proc(u"q")})},
           {}, {pt});
  EXPECT_EQ(externs(), (lines{"extern int\tAFq();"}));
  EXPECT_EQ(body(), (lines{"LVf = AFq;", "LVf = AFq;", "if (AFr() == SIG)", "{", "goto except0;",
                           "}", "retval_area[0] = AFq;", "return RET;"}));
}

TEST_F(Expressions, OperationsUsedAsValuesAreTheirEntryPoints) {
  typespec *pt = b.routine_type(u"proctype", {}, {});
  typespec *r = b.selector(u"record", {{u"a", int_}});
  generate({b.declare({u"f"}, pt), b.assign({u"f"}, {b.op(int_, u"add")}),
            b.assign({u"f"}, {b.op(pt, u"equal")}), b.assign({u"f"}, {b.op(r, u"r_gets_r")})});
  // An entry point is built from the type's name and the operation's, and an underscore in the
  // operation is doubled: r_gets_r becomes r__gets__r.
  EXPECT_EQ(body(), (lines{"LVf = OFint_Dadd;", "LVf = OFproctype_Dequal;",
                           "LVf = OFrecord_Dr__gets__r;"}));
  // The runtime's own entries are declared by its headers; declaring them
  // again is harmless, and a routine type's operations are not.
  EXPECT_EQ(externs(), (lines{"extern int\tOFint_Dadd();", "extern int\tOFrecord_Dr__gets__r();"}));
}

TEST_F(Expressions, TypeExpressionsAreRefusedAndEndTheFile) {
  expr *type_value = b.e(exprabs::make_type_expr(int_), types_.type_());
  // The error is written before generate ends with the signal failure, so both can be checked: the
  // signal's name and message in the handler, the error text after it.
  try {
    generate({b.declare({u"x"}, int_), b.assign({u"x"}, {type_value})});
    FAIL() << "no failure";
  } catch (const clu::signal &s) {
    EXPECT_TRUE(s.is(u"failure"));
    EXPECT_EQ(s.message(), u"no return values");
  }
  EXPECT_EQ(errors(), "type expression is not implemented\n");
  EXPECT_EQ(env_.get_err(), 2);
}

// ---- calls ----

TEST_F(Calls, AnArgumentWithACallIsSavedWhenALaterArgumentCalls) {
  generate({b.declare({u"x", u"y"}, int_),
            b.invoke(b.call(u"f", {b.call(u"g", {b.var(u"x")}), b.call(u"h", {b.var(u"y")})}))});
  // Each call leaves its result in retval_area[0], so the call of h would overwrite what g
  // returned. That result is moved to t1 first. Nothing runs between h and f, so h's result is
  // passed straight from retval_area.
  EXPECT_EQ(body(), (lines{"if (AFg(LVx) == SIG)", "{", "goto except0;", "}",
                           "t1 = retval_area[0];", "if (AFh(LVy) == SIG)", "{", "goto except0;",
                           "}", "if (AFf(t1, retval_area[0]) == SIG)", "{", "goto except0;", "}"}));
}

TEST_F(Calls, TheLastArgumentWithACallIsNotSaved) {
  generate(
      {b.declare({u"x"}, int_), b.invoke(b.call(u"f", {b.call(u"g", {b.var(u"x")}), b.num(1)}))});
  // The literal 1 after the call makes no call itself, so retval_area[0] still holds g's result
  // when f is reached, and no temporary is spent.
  EXPECT_EQ(body(), (lines{"if (AFg(LVx) == SIG)", "{", "goto except0;", "}",
                           "if (AFf(retval_area[0], 1) == SIG)", "{", "goto except0;", "}"}));
}

// n - bump() with bump changing the own variable n: n is read before the call.
TEST_F(Calls, AnOwnVariableBeforeALaterCallIsSaved) {
  generate({b.declare({u"x"}, int_),
            b.assign({u"x"}, {b.call(int_, u"sub", {b.var(u"n"), b.call(u"bump", {})})})},
           {}, {}, {b.own({u"n"}, int_)});
  // C would read WVn only when the argument list of OFint_Dsub is evaluated, after bump has run.
  // Copying it to t1 keeps the left-to-right order: with n at 5 and a bump that sets it to 6, the
  // left operand must still be 5.
  EXPECT_EQ(body(), (lines{"t1 = WVn;", "if (AFbump() == SIG)", "{", "goto except0;", "}",
                           "if (OFint_Dsub(t1, retval_area[0]) == SIG)", "{", "goto except0;", "}",
                           "LVx = retval_area[0];"}));
}

TEST_F(Calls, AnOwnVariableAfterTheLastCallIsReadInPlace) {
  generate({b.declare({u"x"}, int_),
            b.assign({u"x"}, {b.call(int_, u"sub", {b.call(u"bump", {}), b.var(u"n")})})},
           {}, {}, {b.own({u"n"}, int_)});
  // The own variable comes second here, so it has to show the change bump made. Reading WVn in the
  // final call gives that value without a copy.
  EXPECT_EQ(body(), (lines{"if (AFbump() == SIG)", "{", "goto except0;", "}",
                           "if (OFint_Dsub(retval_area[0], WVn) == SIG)", "{", "goto except0;", "}",
                           "LVx = retval_area[0];"}));
}

TEST_F(Calls, OperationsThatCannotSignalAreStatementsWithoutATest) {
  typespec *r = b.selector(u"record", {{u"a", int_}, {u"b", string_}});
  generate({b.declare({u"r"}, r), b.declare({u"s"}, string_), b.declare({u"k"}, bool_),
            b.assign({u"s"}, {b.call(r, u"get_b", {b.var(u"r")})}),
            b.assign({u"k"}, {b.call(int_, u"lt", {b.num(1), b.num(2)})})});
  // The field accessor get_b becomes the general OFrecord_Dget with the field's position, 2 for b.
  // Neither operation is compared with SIG, but both still deliver their result through
  // retval_area[0].
  EXPECT_EQ(body(), (lines{"OFrecord_Dget(2, LVr);", "LVs = retval_area[0];", "OFint_Dlt(1, 2);",
                           "LVk = retval_area[0];"}));
}

TEST_F(Calls, ACallThroughARoutineValueIsTested) {
  typespec *pt = b.routine_type(u"proctype", {int_}, {});
  generate({b.invoke(b.call(b.var(u"f", pt), {b.num(3)}))}, {b.d({u"f"}, pt)});
  // The variable holds a routine value, so it is cast to proctype and called through the pointer.
  // Which routine it will be is not known here, so the SIG test stays.
  EXPECT_EQ(body(), (lines{"if ((*((proctype)LVf))(3) == SIG)", "{", "goto except0;", "}"}));
}

TEST_F(Calls, AConversionIsItsArgument) {
  generate({b.declare({u"x", u"y"}, int_), b.assign({u"y"}, {b.call(u"_cvt", {b.var(u"x")})})});
  EXPECT_EQ(body(), (lines{"LVy = LVx;"}));
}

// f(x)(y): the callee's result is kept while the arguments are computed.
TEST_F(Calls, TheResultOfACalleeIsSavedForTheCallsArguments) {
  generate(
      {b.declare({u"x"}, int_), b.invoke(b.call(b.call(u"f", {b.var(u"x")}), {b.call(u"g", {})}))});
  // The callee's result and the argument's result both arrive in retval_area[0]. Without t1 the
  // call of g would replace the routine to be called with g's own result.
  EXPECT_EQ(body(),
            (lines{"if (AFf(LVx) == SIG)", "{", "goto except0;", "}", "t1 = retval_area[0];",
                   "if (AFg() == SIG)", "{", "goto except0;", "}",
                   "if ((*((proctype)t1))(retval_area[0]) == SIG)", "{", "goto except0;", "}"}));
}

// pick(q)(1): q is a value even though it stands inside a callee.
TEST_F(Calls, ARoutinePassedInsideACalleeIsStillDeclared) {
  generate({b.invoke(b.call(b.call(u"pick", {b.proc(u"q")}), {b.num(1)}))});
  EXPECT_EQ(externs(), (lines{"extern int\tAFq();"}));
  // pick is called directly and needs no declaration, while q, handed over by name as an argument,
  // does. Only the first line of the body matters for this.
  EXPECT_EQ(body()[0], "if (AFpick(AFq) == SIG)");
}

TEST_F(Calls, ValueParametersAndProcedureVariablesInArguments) {
  typespec *pt = b.routine_type(u"proctype", {}, {});
  generate({b.declare({u"f"}, pt), b.invoke(b.call(u"g", {b.var(u"f"), b.op(int_, u"add")}))});
  // Neither argument makes a call, so both are written in place: the variable by its local name,
  // the operation by its entry point.
  EXPECT_EQ(body(), (lines{"if (AFg(LVf, OFint_Dadd) == SIG)", "{", "goto except0;", "}"}));
}

// ---- constructors ----

TEST_F(Constructors, ElementsComeBeforeTheAllocationWhichLeavesRetvalAlone) {
  typespec *ai = types_.array_of(int_);
  generate({b.declare({u"x", u"y"}, int_), b.declare({u"a"}, ai),
            b.assign({u"a"}, {b.acons(ai, {b.var(u"x"), b.call(u"f", {b.var(u"y")})})})});
  // OFarray_D__alloc gives back the array as its C result and leaves retval_area alone, so f's
  // result can wait there until the second store. Its arguments are the low bound, 1 by default,
  // and the number of elements. LVx needs no copy even though f is called after it, since a call
  // cannot assign the caller's local variable.
  EXPECT_EQ(body(), (lines{"if (AFf(LVy) == SIG)", "{", "goto except0;", "}",
                           "t1 = OFarray_D__alloc(1, 2);", "OMarray_Dstore(t1, 1, LVx);",
                           "OMarray_Dstore(t1, 2, retval_area[0]);", "LVa = t1;"}));
}

TEST_F(Constructors, ALowBoundIsComputedFirstAndOffsetsTheIndexes) {
  typespec *ai = types_.array_of(int_);
  generate({b.declare({u"x", u"y"}, int_), b.declare({u"a"}, ai),
            b.assign({u"a"}, {b.acons(ai, {b.var(u"x"), b.var(u"y")}, b.num(5))}),
            b.assign({u"a"}, {b.acons(ai, {})})});
  // The bound is kept in t1 because it is used again for each index: with 5, the elements go to t1
  // + 0 = 5 and t1 + 1 = 6. The empty constructor still allocates, with size 0. It uses t1 again
  // because the temporaries of the first assignment were released at the end of that statement.
  EXPECT_EQ(body(), (lines{"t1 = 5;", "t2 = OFarray_D__alloc(t1, 2);",
                           "OMarray_Dstore(t2, t1 + 0, LVx);", "OMarray_Dstore(t2, t1 + 1, LVy);",
                           "LVa = t2;", "t1 = OFarray_D__alloc(1, 0);", "LVa = t1;"}));
}

TEST_F(Constructors, SequencesHaveNoLowBound) {
  typespec *si = b.sequence_of(int_);
  generate({b.declare({u"x"}, int_), b.declare({u"q"}, si),
            b.assign({u"q"}, {b.acons(si, {b.var(u"x")})})});
  // The allocation takes only a size, and the element positions are constants counted from 1.
  EXPECT_EQ(body(), (lines{"t1 = OFsequence_D__alloc(1);", "OMsequence_D__store(t1, 1, LVx);",
                           "LVq = t1;"}));
}

TEST_F(Constructors, FieldsAreComputedInSourceOrderAndSetInFieldOrder) {
  typespec *r = b.selector(u"record", {{u"a", int_}, {u"b", int_}});
  // The source gives b before a, so f is called first. The stores then follow the record's own
  // field order, with a as 1 and b as 2. The value for a is a literal, so f's result may stay in
  // retval_area[0] until it is stored.
  generate({b.declare({u"r"}, r),
            b.assign({u"r"}, {b.scons(r, {{{u"b"}, b.call(u"f", {})}, {{u"a"}, b.num(1)}})})});
  EXPECT_EQ(body(), (lines{"if (AFf() == SIG)", "{", "goto except0;", "}",
                           "t1 = OFrecord_D__alloc(2);", "OMrecord_Dset(1, t1, 1);",
                           "OMrecord_Dset(2, t1, retval_area[0]);", "LVr = t1;"}));
}

TEST_F(Constructors, AValueGivenToSeveralFieldsIsComputedForEach) {
  typespec *s = b.selector(u"struct", {{u"a", int_}, {u"b", int_}});
  generate(
      {b.declare({u"s"}, s), b.assign({u"s"}, {b.scons(s, {{{u"a", u"b"}, b.call(u"f", {})}})})});
  // One expression given for two fields is generated twice, so f runs twice and the fields may
  // receive different values or objects. The second call would overwrite the first result, hence
  // t1.
  EXPECT_EQ(body(), (lines{"if (AFf() == SIG)", "{", "goto except0;", "}", "t1 = retval_area[0];",
                           "if (AFf() == SIG)", "{", "goto except0;", "}",
                           "t2 = OFstruct_D__alloc(2);", "OMstruct_D__set(1, t2, t1);",
                           "OMstruct_D__set(2, t2, retval_area[0]);", "LVs = t2;"}));
}

TEST_F(Constructors, AConstructorOfAnotherTypeIsAnError) {
  typespec *o = b.selector(u"oneof", {{u"a", int_}});
  generate({b.declare({u"o"}, o), b.assign({u"o"}, {b.scons(o, {{{u"a"}, b.num(1)}})}),
            b.assign({u"o"}, {b.acons(o, {})})});
  // The first error does not stop the generator, so the second constructor is reported as well.
  // The closing message starts with a line break, which accounts for the empty entry before it.
  EXPECT_EQ(error_lines(), (lines{"g_selectcons: unexpected type specification",
                                  "g_arraycons: unexpected type specification", "",
                                  "** generator failed ** module name is p"}));
}

} // namespace

namespace {

// The callee is computed before the arguments: an own routine variable
// changed by a call among them is read first.
TEST_F(Calls, AnOwnRoutineValueIsReadBeforeArgumentsThatCall) {
  typespec *pt = b.routine_type(u"proctype", {int_}, {});
  generate({b.invoke(b.call(b.var(u"f", pt), {b.call(u"g", {})}))}, {}, {}, {b.own({u"f"}, pt)});
  // The saved copy in t1 is what gets cast and called. If WVf stood in the final call instead, a g
  // that assigned f would change which routine receives its result.
  EXPECT_EQ(body(),
            (lines{"t1 = WVf;", "if (AFg() == SIG)", "{", "goto except0;", "}",
                   "if ((*((proctype)t1))(retval_area[0]) == SIG)", "{", "goto except0;", "}"}));
}

} // namespace
