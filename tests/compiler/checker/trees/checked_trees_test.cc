// Sources checked whole after the basic library, and the trees the check
// leaves for the generator: values going into any wrapped or listed, cvt
// results wrapped in up, sugared assignments and sends made invocations,
// for loops over sends given their call, loops marked, types interned;
// and the specification a module leaves, the same after the MAIN pass.
#include "../tool/check_run.h"

#include "type_print.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace compiler;

// Converts unit by unit, which keeps the text intact only for ASCII; the names, types and messages
// compared here are ASCII.
std::string narrow(const text &t) {
  return std::string(t.begin(), t.end());
}

text wide(const std::string &s) {
  return text(s.begin(), s.end());
}

// The outcome of one source run through both passes. The trees come from the check pass alone,
// while the messages and the verdict cover both passes.
struct checked {
  std::string messages;
  std::map<std::string, definition *> defs; // by module name
  bool ok;

  // An unknown name makes at() throw, which ends the test there instead of passing on a null tree.
  applydefn *routine(const std::string &name) {
    definition *d = defs.at(name);
    return d->as_apply();
  }
  typedefn *cluster(const std::string &name) { return defs.at(name)->as_cluster(); }
  // Statement k (from 0) of a routine's body.
  stmtabs *stmt_of(applydefn *a, int k) { return a->body[k]->stmtabs; }
  // Declarations count as statements: in a body that starts with "a: array[int]" and then
  // initializes b, the declaration is statement 0 and the initialization is 1.
  stmtabs *stmt_of(const std::string &routine_name, int k) {
    return stmt_of(routine(routine_name), k);
  }
};

std::string contents(object s) {
  return narrow(clu::text(clu::call(OFstream_Dget__contents(s))));
}

// Each pass closes its input when it ends, so every pass needs a stream of its own, even over the
// same source.
object string_input(const std::string &source) {
  return clu::call(OFstream_Dcreate__input(clu::str(wide(source))));
}

// The source through the specs pass and the check pass; the trees of the
// check pass.
checked check(const std::string &source) {
  // Only the first call in the process reads the library; later calls get the same objects back
  // and leave this stream empty. The library's messages are kept out of the ones the tests
  // compare.
  object library_out = clu::call(OFstream_Dcreate__output());
  check_run::objects &o = check_run::start(wide(NORVA_BASIC_SPC), library_out);
  object out = clu::call(OFstream_Dcreate__output());
  // The specs pass has to run first, because it installs the specifications that the check pass
  // looks up, such as that of two when p calls it.
  check_run::pass_result specs =
      check_run::run_pass(o, string_input(source), u"source.clu", out, pass_mode::specs);
  checked c;
  // The check pass is the left operand, so it runs even when the specs pass failed, and its trees
  // and messages can still be examined.
  c.ok = check_run::run_pass(o, string_input(source), u"source.clu", out, pass_mode::check,
                             [&](definition *d, bool) {
                               // An equates definition has no module name and is left out.
                               // run_pass asks the reader for one more definition at the end, so
                               // the last one has also arrived here by the time it returns.
                               if (idn *i = module_idn(d)) c.defs[narrow(i->str)] = d;
                             })
             .ok &&
         specs.ok;
  c.messages = contents(out);
  return c;
}

// Holds only for calls whose callee is an operation of a type, the form that sugar and sends are
// rewritten into; a call of a plain routine has no operation to return.
const clusterop *callee_op(const invocation *inv) {
  return inv->apply->exprabs->as_op();
}

TEST(CheckedTrees, DeclarationsHoldInternedTypes) {
  checked c = check("p = proc ()\n"
                    "    a: array[int]\n"
                    "    b: record[x: int] := record[x: int]${x: 1}\n"
                    "    end p\n");
  // Stops here on any message, since the trees below are only worth examining for a source that
  // checked without complaint.
  ASSERT_EQ(c.messages, "");
  const decl *a = c.stmt_of("p", 0)->as_decl();
  // An id of 0 marks a type that was not interned.
  EXPECT_NE(a->type->id, 0);
  EXPECT_EQ(narrow(get_type_print(a->type)), "array[int]");
  // A declaration with an initial value is a statement of another kind, with its declarations on
  // the left side.
  const decl *b = c.stmt_of("p", 1)->as_declinit()->left->as_decls()[0];
  EXPECT_NE(b->type->id, 0);
}

TEST(CheckedTrees, OneValueIntoAnyIsWrappedAndManyAreListed) {
  checked c = check("two = proc () returns (int, bool)\n"
                    "    return (1, true)\n"
                    "    end two\n"
                    "p = proc ()\n"
                    "    a: any := 3\n"
                    "    g: any, h: bool := two()\n"
                    "    x: any\n"
                    "    x := 'c'\n"
                    "    y: bool\n"
                    "    x, y := two()\n"
                    "    a := x\n"
                    "    end p\n");
  ASSERT_EQ(c.messages, "");
  // a: any := 3: the literal in anyize, nothing listed.
  const assn *one = c.stmt_of("p", 0)->as_declinit();
  ASSERT_TRUE(one->right[0]->exprabs->is_anyize());
  EXPECT_TRUE(one->right[0]->exprabs->as_anyize()->exprabs->is_int_lit());
  EXPECT_EQ(one->right[0]->typespec->id, 10); // any
  EXPECT_TRUE(one->anyize_decls.empty());
  // g: any, h: bool := two(): g listed with the type of its value.
  const assn *many = c.stmt_of("p", 1)->as_declinit();
  // Only g is listed, because h is a bool and receives a bool. The entry carries int, the type of
  // the value that arrives, not the declared any.
  ASSERT_EQ(many->anyize_decls.size(), 1);
  EXPECT_EQ(narrow(many->anyize_decls[0]->idns[0]->str), "g");
  EXPECT_EQ(narrow(get_type_print(many->anyize_decls[0]->type)), "int");
  // One call yields both values, so there is no single expression to wrap for g. The call stays as
  // it is, and the list says which variable needs the conversion.
  EXPECT_TRUE(many->right[0]->exprabs->is_invoke());
  // x := 'c'
  const assn *plain = c.stmt_of("p", 3)->as_assn();
  ASSERT_TRUE(plain->right[0]->exprabs->is_anyize());
  EXPECT_TRUE(plain->anyize_decls.empty());
  // x, y := two()
  const assn *multiple = c.stmt_of("p", 5)->as_assn();
  // Listing works the same for variables declared earlier: x is any and receives an int, while y
  // needs nothing.
  ASSERT_EQ(multiple->anyize_decls.size(), 1);
  EXPECT_EQ(narrow(multiple->anyize_decls[0]->idns[0]->str), "x");
  // a := x: any into any is left alone.
  EXPECT_TRUE(c.stmt_of("p", 6)->as_assn()->right[0]->exprabs->is_idn());
}

TEST(CheckedTrees, ResultsIntoCvtAreWrappedInUpAndIntoAnyInAnyize) {
  checked c = check("box = cluster is make, wrap\n"
                    "    rep = int\n"
                    "    make = proc () returns (cvt) signals (odd(cvt))\n"
                    "        if false then signal odd(1) end\n"
                    "        return (3)\n"
                    "        end make\n"
                    "    wrap = proc () returns (any, int)\n"
                    "        return (3, 4)\n"
                    "        end wrap\n"
                    "    end box\n");
  ASSERT_EQ(c.messages, "");
  typedefn *box = c.cluster("box");
  applydefn *make = box->defns[0];
  // Statement 0 of make is the if, so the return is statement 1.
  const seq<expr *> &values = make->body[1]->stmtabs->as_return_();
  ASSERT_EQ(values.size(), 1);
  ASSERT_TRUE(values[0]->exprabs->is_up());
  EXPECT_TRUE(values[0]->exprabs->as_up()->exprabs->is_int_lit());
  // The wrapped value has the cluster's own outside type, although the literal within it is an
  // int, the representation.
  EXPECT_EQ(values[0]->typespec, box->up_type);
  // Arguments of a signal follow the same rule as results: odd is declared with cvt, so the 1 in
  // signal odd(1) is wrapped too.
  const condition *odd =
      make->body[0]->stmtabs->as_if_()->arms[0]->body->stmts[0]->stmtabs->as_signal();
  EXPECT_TRUE(odd->args[0]->exprabs->is_up());
  // Each result is treated by its own declared type: in return (3, 4) for (any, int) the 3 is
  // wrapped and the 4 stays a bare literal.
  const seq<expr *> &two = box->defns[1]->body[0]->stmtabs->as_return_();
  EXPECT_TRUE(two[0]->exprabs->is_anyize());
  EXPECT_TRUE(two[1]->exprabs->is_int_lit());
}

TEST(CheckedTrees, SugaredAssignmentsBecomeInvocations) {
  checked c = check("p = proc (r: record[f: int], a: array[int], i: int)\n"
                    "    r.f := 3\n"
                    "    a[i] := 4\n"
                    "    a[i + 1] := 5\n"
                    "    end p\n");
  ASSERT_EQ(c.messages, "");
  // The assignment r.f := 3 turns into a call of the record type's set_f with the record first and
  // the value last, hence two arguments.
  const invocation *set = c.stmt_of("p", 0)->as_invoke();
  EXPECT_EQ(narrow(callee_op(set)->name), "set_f");
  // The type printer shortens a record, so this one with its single field f prints as
  // record[..1..].
  EXPECT_EQ(narrow(get_type_print(callee_op(set)->type)), "record[..1..]");
  ASSERT_EQ(set->args.size(), 2);
  EXPECT_TRUE(set->args[1]->exprabs->is_int_lit());
  // Both stores become array[int]$store(array, index, value). Statement 1 has a plain variable as
  // its index and statement 2 the sum i + 1, which must not change the shape of the call or its
  // first argument.
  for (int k : {1, 2}) {
    const invocation *store = c.stmt_of("p", k)->as_invoke();
    EXPECT_EQ(narrow(callee_op(store)->name), "store");
    EXPECT_EQ(narrow(get_type_print(callee_op(store)->type)), "array[int]");
    ASSERT_EQ(store->args.size(), 3);
    EXPECT_TRUE(store->args[0]->exprabs->is_idn());
  }
}

TEST(CheckedTrees, AStoreWithTwoIndexesIsReportedAndStillChecked) {
  checked c = check("p = proc (a: array[int])\n"
                    "    a[1, 2] := 3\n"
                    "    end p\n");
  // The leading 2 is the source line of the assignment, and the message is the only one: the
  // surplus index causes no further complaint.
  EXPECT_EQ(c.messages, "2:\t2 expressions in square brackets of store sugar, 1 expected\n");
  const invocation *store = c.stmt_of("p", 0)->as_invoke();
  EXPECT_EQ(narrow(callee_op(store)->name), "store");
  // The call has the three arguments of a proper store, not four, so the tree keeps its usual
  // shape after the error.
  EXPECT_EQ(store->args.size(), 3);
}

TEST(CheckedTrees, SendsBecomeInvocationsAndAForOverASendGetsItsCall) {
  checked c = check("p = proc (s: string, o: stream)\n"
                    "    o!putl(s)\n"
                    "    for ch: char in s!chars() do end\n"
                    "    n: int := s!size()\n"
                    "    end p\n");
  ASSERT_EQ(c.messages, "");
  // The receiver becomes the first argument: o!putl(s) is a call of putl with o and s, so there
  // are two arguments.
  const invocation *put = c.stmt_of("p", 0)->as_invoke();
  EXPECT_EQ(narrow(callee_op(put)->name), "putl");
  EXPECT_EQ(put->args.size(), 2);
  const forstmt *f = c.stmt_of("p", 1)->as_for_();
  // The loop holds its call in a field of its own, which has to be filled when the source gave a
  // send; s!chars() leaves s as the one argument.
  EXPECT_EQ(narrow(callee_op(f->call)->name), "chars");
  ASSERT_EQ(f->call->args.size(), 1);
  EXPECT_TRUE(f->call->args[0]->exprabs->is_idn());
  // A send used as an expression is rewritten in place, so the initial value is an ordinary
  // invocation.
  EXPECT_TRUE(c.stmt_of("p", 2)->as_declinit()->right[0]->exprabs->is_invoke());
}

TEST(CheckedTrees, LoopVariablesOfTypeAnyAreListed) {
  checked c = check("p = proc ()\n"
                    "    for x: any in int$from_to(1, 2) do end\n"
                    "    y: any\n"
                    "    for y in int$from_to(1, 2) do end\n"
                    "    end p\n");
  ASSERT_EQ(c.messages, "");
  const forstmt *declared = c.stmt_of("p", 0)->as_for_();
  // The iterator yields an int into a variable of type any, so the variable is listed with int,
  // just as for an assignment from a call.
  ASSERT_EQ(declared->anyize_decls.size(), 1);
  EXPECT_EQ(narrow(declared->anyize_decls[0]->idns[0]->str), "x");
  EXPECT_EQ(narrow(get_type_print(declared->anyize_decls[0]->type)), "int");
  // Statement 1 is the declaration of y, so this is the second loop. A variable declared before
  // the loop is listed like one declared in it.
  EXPECT_EQ(c.stmt_of("p", 2)->as_for_()->anyize_decls.size(), 1);
}

TEST(CheckedTrees, ABreakOrAHandlerInsideAnInnerForMarksTheOuterFor) {
  checked c = check("p = proc ()\n"
                    "    for i: int in int$from_to(1, 2) do\n"
                    "        for j: int in int$from_to(1, 2) do break end\n"
                    "    end\n"
                    "    for i: int in int$from_to(1, 2) do\n"
                    "        while true do break end\n"
                    "    end\n"
                    "    for i: int in int$from_to(1, 2) do\n"
                    "        begin end except others: end\n"
                    "    end\n"
                    "    end p\n");
  ASSERT_EQ(c.messages, "");
  const forstmt *outer = c.stmt_of("p", 0)->as_for_();
  // The break leaves the loop over j, yet the mark goes on the loop around it, and the inner one
  // stays unmarked.
  EXPECT_TRUE(outer->marked);
  EXPECT_FALSE(outer->body->stmts[0]->stmtabs->as_for_()->marked);
  // A break that only leaves a while inside the body does not mark the for.
  EXPECT_FALSE(c.stmt_of("p", 1)->as_for_()->marked);
  // A handler directly in the body is enough to mark the loop; no inner for is needed.
  EXPECT_TRUE(c.stmt_of("p", 2)->as_for_()->marked);
}

TEST(CheckedTrees, WhenArmTypesAreCheckedInPlace) {
  checked c = check("p = proc () signals (bad(array[int]))\n"
                    "    signal bad(array[int]$new())\n"
                    "    end p\n"
                    "q = proc ()\n"
                    "    p() except when bad (a: array[int]): end\n"
                    "    end q\n");
  ASSERT_EQ(c.messages, "");
  const except *x = c.stmt_of("q", 0)->as_except();
  const decl *a = x->arms[0]->vars->as_decls()[0];
  // The arm's own declaration node must carry the interned type, since the tree is what is used
  // after the check.
  EXPECT_NE(a->type->id, 0);
}

// The specification left as the unit's cached one is the one the specs
// pass recorded, also for modules with parameters and where clauses.
TEST(CheckedTrees, TheMainPassLeavesTheRecordedSpecification) {
  checked c = check("pick = proc [t: type] (a: array[t], i: int) returns (t) signals (bounds)\n"
                    "        where t has copy: proctype (t) returns (t)\n"
                    "    return (t$copy(a[i])) resignal bounds\n"
                    "    end pick\n"
                    "bag = cluster [t: type] is create, add, first\n"
                    "        where t has equal: proctype (t, t) returns (bool)\n"
                    "    rep = array[t]\n"
                    "    create = proc () returns (cvt)\n"
                    "        return (rep$new())\n"
                    "        end create\n"
                    "    add = proc (b: cvt, x: t) where t has copy: proctype (t) returns (t)\n"
                    "        rep$addh(b, t$copy(x))\n"
                    "        end add\n"
                    "    first = proc (b: cvt) returns (t) signals (empty)\n"
                    "        return (rep$bottom(b)) except when bounds: signal empty end\n"
                    "        hidden(b)\n"
                    "        end first\n"
                    "    hidden = proc (b: rep)\n"
                    "        end hidden\n"
                    "    end bag\n");
  ASSERT_EQ(c.messages, "");
  EXPECT_TRUE(c.ok);
  for (const char16_t *name : {u"pick", u"bag"}) {
    // Units live as long as the process, so they can be looked up by name after both passes have
    // ended.
    du *d = xlib::lookup(name);
    // Must hold before as_specs is applied below, so a unit without specifications ends the test
    // here.
    ASSERT_TRUE(d->get_mspecs()->is_specs());
    // The two specifications are compared by dusimilar and not by pointer, so they may be separate
    // trees. pick covers a routine with a parameter, a where clause and a signal; bag covers a
    // cluster, including an operation with a where clause of its own.
    EXPECT_TRUE(dusimilar(d->get_dump_info().specs, d->get_mspecs()->as_specs()))
        << narrow(name);
  }
  // Only the exported operations are kept; the hidden one was renamed.
  const typeinfo *bag = xlib::lookup(u"bag")->get_mspecs()->as_specs()->as_cluster();
  // bag defines four operations but exports create, add and first, so three remain in its
  // specification.
  ASSERT_EQ(bag->opers.size(), 3);
  // The checked tree still holds all four definitions in source order, with hidden as the last at
  // index 3.
  EXPECT_EQ(narrow(c.cluster("bag")->defns[3]->idn->str), "%hidden");
}

} // namespace
