// Inline expansion as golden generated C, each source in the three modes
// (without optimisation, for space, for time): the forms of the calls,
// checks, inline loops and concatenation chains, and whole programs that
// must print the same in every mode (run-golden-programs runs each mode's
// file), with the one intended difference: the inline int arithmetic of the
// optimising modes wraps instead of signalling overflow.
#include "golden_cases.h"

#include "generator_fixtures.h"

#include <climits>

using namespace gen_test;
using golden::files;
using golden::golden_case;

namespace {

// The operations the sources use, as checked calls.
struct ops {
  // The constructor binds both references before the initializers of the fields below run, and
  // those run in declaration order. int_ needs t and ai needs int_, so moving either below its
  // user would read a member that is not yet set.
  trees &b;
  types &t;
  typespec *int_ = t.int_();
  typespec *string_ = t.string_();
  typespec *bool_ = t.bool_();
  typespec *char_ = t.char_();
  typespec *stream = b.stream();
  typespec *ai = t.array_of(int_);

  // The parameter b hides the member, so t comes from the trees object passed in. Only references
  // are kept: the types and the trees must outlive this object, which is why the cases declare t,
  // b and o in that order.
  explicit ops(trees &b) : b(b), t(b.t) {}

  expr *v(const char16_t *n, typespec *type = nullptr) { return b.var(n, type); }
  expr *n(int32_t i) { return b.num(i); }
  expr *s(const text &x) { return b.str(x); }
  // The result type falls back to int, which suits the arithmetic. A comparison has to pass bool_
  // and unparse string_, because the tree is built as already checked and nothing here works the
  // type out.
  expr *int_op(const char16_t *op, seq<expr *> args, typespec *result = nullptr) {
    return b.call(int_, op, args, result ? result : int_);
  }
  expr *add(expr *x, expr *y) { return int_op(u"add", {x, y}); }
  expr *sub(expr *x, expr *y) { return int_op(u"sub", {x, y}); }
  expr *mul(expr *x, expr *y) { return int_op(u"mul", {x, y}); }
  expr *gt(expr *x, expr *y) { return int_op(u"gt", {x, y}, bool_); }
  expr *eq(expr *x, expr *y) { return int_op(u"equal", {x, y}, bool_); }
  expr *str_of(expr *i) { return int_op(u"unparse", {i}, string_); }
  // a || b || ..., nested to the left as the parser leaves it.
  expr *cat(std::initializer_list<expr *> parts) {
    // The first part becomes the running result without a call, so a single part comes back as it
    // is and an empty list gives a null pointer. Parts a, b, c give concat(concat(a, b), c).
    expr *out = nullptr;
    for (expr *p : parts) out = out ? b.call(string_, u"concat", {out, p}, string_) : p;
    return out;
  }
  // Without a result type the call is built with null, as for addh, set_low and store used as
  // statements and for the iterators indexes and elements. A caller that uses the value names its
  // type, such as int_ for fetch.
  expr *a_op(const char16_t *op, seq<expr *> args, typespec *result = nullptr) {
    return b.call(ai, op, args, result);
  }

  // po: stream := stream$primary_output()
  stmt *po_decl() {
    // Later statements find the stream by the name po, so this declaration must come before the
    // first put of a body.
    return b.declinit(u"po", stream, b.call(stream, u"primary_output", {}, stream));
  }
  // stream$putl(po, s)
  stmt *put(expr *x) { return b.invoke(b.call(stream, u"putl", {v(u"po"), x})); }
  stmt *put(const text &x) { return put(s(x)); }
  // e except when name: put(message) end
  stmt *caught(stmt *guarded, const text &name, const text &message) {
    // The guarded statement is often a put itself. If its argument signals, putl is not reached
    // and the message becomes the printed line, so the output shows which way the operation went.
    // Only the named signal has an arm.
    return b.except(guarded, {b.when({name}, {put(message)})});
  }
};

// A CLU program begins at start_up, so a case that defines it can be linked and run. inline_forms
// has no such routine and can only be compared as text.
definition *start_up(trees &b, seq<stmt *> body) {
  return as_definition(b.procedure(u"start_up", {}, {}, body));
}

// ---- the forms ----

// The calls, checks, loops and chains of each mode.
golden_case inline_forms() {
  return {"inline_forms", [](files &f) {
            // The producer builds its types, trees and definitions inside the lambda, so a run for
            // one mode shares no tree with a run for another.
            f.in_modes("inline_forms", [](g_env &env) {
              types t;
              trees b(t);
              ops o(b);
              typespec *rec = b.selector(u"record", {{u"a", o.int_}, {u"b", o.int_}});
              typespec *qi = b.sequence_of(o.int_);
              typespec *pt = b.routine_type(u"proctype", {o.int_}, {o.int_});
              // No routine named use is defined below. The call just gives a loop body something
              // that reads its variable, without bringing in another built-in operation.
              auto use = [&](expr *x) { return b.invoke(b.call(u"use", {x})); };
              // Computes min(a + b, max(a, b)), so that operands of one int operation are
              // themselves int operations. With a = -2 and b = 3 the result is min(1, 3) = 1.
              applydefn *arith = b.procedure(
                  u"arith", {b.d({u"a", u"b"}, o.int_)}, {o.int_},
                  {b.ret({o.int_op(u"min", {o.add(o.v(u"a"), o.v(u"b")),
                                            o.int_op(u"max", {o.v(u"a"), o.v(u"b")})})})});
              // Both the array and the index are arguments, so whether the index is in bounds can
              // only be known when the routine runs.
              applydefn *fetch =
                  b.procedure(u"fetch", {b.d({u"a"}, o.ai), b.d({u"i"}, o.int_)}, {o.int_},
                              {b.ret({o.a_op(u"fetch", {o.v(u"a"), o.v(u"i")}, o.int_)})});
              // The divisor is an argument too, which leaves the test for zero to run time.
              applydefn *quotient =
                  b.procedure(u"quotient", {b.d({u"i", u"j"}, o.int_)}, {o.int_},
                              {b.ret({o.int_op(u"div", {o.v(u"i"), o.v(u"j")})})});
              applydefn *field = b.procedure(u"field", {b.d({u"r"}, rec)}, {o.int_},
                                             {b.ret({b.call(rec, u"get_b", {o.v(u"r")}, o.int_)})});
              // The callee is a variable holding a routine, not a routine's name, so the variable
              // reference is given its proctype.
              applydefn *call_value =
                  b.procedure(u"call_value", {b.d({u"p"}, pt), b.d({u"x"}, o.int_)}, {o.int_},
                              {b.ret({b.call(o.v(u"p", pt), {o.v(u"x")}, o.int_)})});
              // Both operations are invoked as statements and return nothing. addh can change the
              // size, and set_low then moves the whole index range to start at 5.
              applydefn *grow = b.procedure(
                  u"grow", {b.d({u"a"}, o.ai), b.d({u"v"}, o.int_)}, {},
                  {b.invoke(o.a_op(u"addh", {o.v(u"a"), o.v(u"v")})),
                   b.invoke(o.a_op(u"set_low", {o.v(u"a"), o.n(5)}))});
              // The int loops differ in what is known beforehand: both bounds, only the lower one,
              // a literal step of -2 (10, 8, 6, 4, 2), a literal step of 0, and a step k whose
              // sign appears only at run time. The step 0 loop has a break because adding 0 never
              // brings i nearer to 9. The last four loops pair indexes with elements, first for an
              // array and then for a sequence.
              applydefn *loops = b.procedure(
                  u"loops",
                  {b.d({u"n", u"k"}, o.int_), b.d({u"s"}, o.string_), b.d({u"a"}, o.ai),
                   b.d({u"q"}, qi)},
                  {},
                  {b.for_({b.d({u"i"}, o.int_)}, b.call(o.int_, u"from_to", {o.n(1), o.n(10)}),
                          {use(o.v(u"i"))}),
                   b.for_({b.d({u"i"}, o.int_)},
                          b.call(o.int_, u"from_to", {o.n(1), o.v(u"n")}), {use(o.v(u"i"))}),
                   b.for_({b.d({u"i"}, o.int_)},
                          b.call(o.int_, u"from_to_by", {o.n(10), o.n(1), o.n(-2)}),
                          {use(o.v(u"i"))}),
                   b.for_({b.d({u"i"}, o.int_)},
                          b.call(o.int_, u"from_to_by", {o.n(1), o.n(9), o.n(0)}),
                          {use(o.v(u"i")), b.brk()}),
                   b.for_({b.d({u"i"}, o.int_)},
                          b.call(o.int_, u"from_to_by", {o.n(1), o.v(u"n"), o.v(u"k")}),
                          {use(o.v(u"i"))}),
                   b.for_({b.d({u"c"}, o.char_)}, b.call(o.string_, u"chars", {o.v(u"s")}),
                          {use(o.v(u"c"))}),
                   b.for_({b.d({u"i"}, o.int_)}, o.a_op(u"indexes", {o.v(u"a")}),
                          {use(o.v(u"i"))}),
                   b.for_({b.d({u"x"}, o.int_)}, o.a_op(u"elements", {o.v(u"a")}),
                          {use(o.v(u"x"))}),
                   b.for_({b.d({u"i"}, o.int_)}, b.call(qi, u"indexes", {o.v(u"q")}),
                          {use(o.v(u"i"))}),
                   b.for_({b.d({u"x"}, o.int_)}, b.call(qi, u"elements", {o.v(u"q")}),
                          {use(o.v(u"x"))})});
              // All three parts are variables, so no length in the chain is known before it runs.
              applydefn *chain =
                  b.procedure(u"chain", {b.d({u"a", u"b", u"c"}, o.string_)}, {o.string_},
                              {b.ret({o.cat({o.v(u"a"), o.v(u"b"), o.v(u"c")})})});
              generate_all(env, {as_definition(arith), as_definition(fetch),
                                 as_definition(quotient), as_definition(field),
                                 as_definition(call_value), as_definition(grow),
                                 as_definition(loops), as_definition(chain)});
            });
          }};
}

// ---- programs ----

// The passes of a for loop over an int iterator, cut off after four: a
// loop that runs past its bound shows as " runaway" instead of hanging.
//   line := "" passes := 0
//   for i: int in <call> do
//       passes := passes + 1
//       if passes > 4 then line := line || " runaway" break end
//       line := line || " " || int$unparse(i)
//       end
//   stream$putl(po, "<label>:" || line)
std::vector<stmt *> counted_loop(ops &o, const text &label, expr *call) {
  // The body using these statements must already have declared po, line and passes. The count goes
  // up before the test, so passes 1 to 4 add their value and a fifth adds " runaway" and leaves. A
  // loop of exactly four passes therefore prints no mark.
  trees &b = o.b;
  // The two variables are shared by all the loops of one program, so both are reset here;
  // otherwise the text and count of the loop before would carry over.
  return {b.assign({u"line"}, {o.s(u"")}), b.assign({u"passes"}, {o.n(0)}),
          b.for_({b.d({u"i"}, o.int_)}, call,
                 {b.assign({u"passes"}, {o.add(o.v(u"passes"), o.n(1))}),
                  b.if_({{o.gt(o.v(u"passes"), o.n(4)),
                          {b.assign({u"line"}, {o.cat({o.v(u"line"), o.s(u" runaway")})}),
                           b.brk()}}}),
                  b.assign({u"line"}, {o.cat({o.v(u"line"), o.s(u" "), o.str_of(o.v(u"i"))})})}),
          o.put(o.cat({o.s(label + u":"), o.v(u"line")}))};
}

// for x: int in array[int]$elements(<a>) do line := line || " " ||
// int$unparse(x) <body> end, then the line shown.
std::vector<stmt *> elements_loop(ops &o, const text &label, const char16_t *a,
                                  seq<stmt *> body) {
  // The array is given by its variable's name, so the body can change the very object the loop is
  // walking. po and line must be declared beforehand.
  trees &b = o.b;
  // Showing x comes first in the body. A change made by the caller's statements can then affect
  // only the passes that follow, not the value printed for this one.
  std::vector<stmt *> inner{
      b.assign({u"line"}, {o.cat({o.v(u"line"), o.s(u" "), o.str_of(o.v(u"x"))})})};
  inner.insert(inner.end(), body.begin(), body.end());
  return {b.assign({u"line"}, {o.s(u"")}),
          b.for_({b.d({u"x"}, o.int_)}, o.a_op(u"elements", {o.v(a)}), seq<stmt *>(inner)),
          o.put(o.cat({o.s(label + u":"), o.v(u"line")}))};
}

// The loop helpers return several statements each, and these must lie directly in the body of
// start_up, in order, to share its variables.
void append(std::vector<stmt *> &to, const std::vector<stmt *> &more) {
  to.insert(to.end(), more.begin(), more.end());
}

// for loops at the ends of the int range, and elements loops whose body
// changes the array.
golden_case run_inline_loops() {
  return {"run_inline_loops", [](files &f) {
            f.in_modes("run_inline_loops", [](g_env &env) {
              types t;
              trees b(t);
              ops o(b);
              auto ft = [&](expr *from, expr *to) {
                return b.call(o.int_, u"from_to", {from, to});
              };
              auto ftb = [&](expr *from, expr *to, expr *by) {
                return b.call(o.int_, u"from_to_by", {from, to, by});
              };
              // line and passes need no initial value because counted_loop and elements_loop
              // assign what they use. The other variables hold bounds and steps that must be read
              // at run time instead of standing in the call as literals; step is 2^30, or
              // 1073741824.
              std::vector<stmt *> main{
                  o.po_decl(),
                  b.declare({u"line"}, o.string_),
                  b.declare({u"passes"}, o.int_),
                  b.declinit(u"top", o.int_, o.n(INT_MAX)),
                  b.declinit(u"bottom", o.int_, o.n(INT_MIN)),
                  b.declinit(u"step", o.int_, o.n(1 << 30)),
                  b.declinit(u"three", o.int_, o.n(3)),
                  b.declinit(u"zero", o.int_, o.n(0))};
              // Yields 2147483646 and 2147483647. Adding 1 once more leaves the int range, and if
              // that wrapped, a plain test against the upper bound would stay true and the line
              // would show the runaway mark.
              append(main, counted_loop(o, u"to the largest int", ft(o.n(INT_MAX - 1), o.n(INT_MAX))));
              // Yields 2147483640 and 2147483645. The next value would be 2147483650, so the loop
              // must stop although it has not landed on its bound.
              append(main, counted_loop(o, u"by 5 towards the largest int",
                                        ftb(o.n(INT_MAX - 7), o.n(INT_MAX), o.n(5))));
              // The mirror case: after -2147483647 and -2147483648 there is no smaller int to step
              // to.
              append(main, counted_loop(o, u"down to the smallest int",
                                        ftb(o.n(INT_MIN + 1), o.n(INT_MIN), o.n(-1))));
              // The bounds come from variables here, giving three passes, 2147483645 to
              // 2147483647.
              append(main, counted_loop(o, u"computed bound at the top",
                                        ft(o.sub(o.v(u"top"), o.n(2)), o.v(u"top"))));
              // Yields 0 and 1073741824; a third step would make 2147483648, one more than the
              // largest int.
              append(main, counted_loop(o, u"computed step up",
                                        ftb(o.n(0), o.v(u"top"), o.v(u"step"))));
              // The step is computed as 0 - 2^30, so its sign is not visible in the call. It
              // yields 0, -1073741824 and -2147483648, landing exactly on the bound.
              append(main, counted_loop(o, u"computed step down",
                                        ftb(o.n(0), o.v(u"bottom"), o.sub(o.n(0), o.v(u"step")))));
              // Two passes, 0 and 2147483647, with the step as large as an int allows.
              append(main, counted_loop(o, u"by the largest int",
                                        ftb(o.n(0), o.n(INT_MAX), o.n(INT_MAX))));
              // Yields 0 and -2147483648. This step has no positive counterpart in an int, so a
              // loop cannot find its pass count by simply negating it.
              append(main, counted_loop(o, u"by the smallest int",
                                        ftb(o.n(0), o.n(INT_MIN), o.n(INT_MIN))));
              append(main, counted_loop(o, u"from the smallest int",
                                        ft(o.n(INT_MIN), o.n(INT_MIN + 1))));
              // Equal bounds still give one pass, here at the very end of the range.
              append(main, counted_loop(o, u"to the smallest int", ft(o.n(INT_MIN), o.n(INT_MIN))));
              // Yields 1, 4, 7, 10: four passes, the most that counted_loop allows without the
              // runaway mark.
              append(main, counted_loop(o, u"computed step of 3",
                                        ftb(o.n(1), o.n(10), o.v(u"three"))));
              append(main, counted_loop(o, u"down by 3", ftb(o.n(10), o.n(1), o.n(-3))));
              // The start lies above the bound, so the body is not entered and the line is the
              // label with its colon alone.
              append(main, counted_loop(o, u"empty", ft(o.n(5), o.n(3))));
              // Since 7 lies above 1, a loop that took a step of 0 as upward would be empty, while
              // one that took it as downward would repeat 7 until the cut-off.
              append(main, counted_loop(o, u"step 0", ftb(o.n(7), o.n(1), o.n(0))));
              // The same question with the step in a variable; 1 lies above 0 again.
              append(main, counted_loop(o, u"computed step 0", ftb(o.n(1), o.n(0), o.v(u"zero"))));
              // The body changes the array: the range is that of the first
              // pass, and the loop ends at an index that is no longer an
              // element; each element is read at its pass.
              auto remh = [&](const char16_t *a) { return b.invoke(o.a_op(u"remh", {o.v(a)})); };
              auto reml = [&](const char16_t *a) { return b.invoke(o.a_op(u"reml", {o.v(a)})); };
              auto addh = [&](const char16_t *a, expr *x) {
                return b.invoke(o.a_op(u"addh", {o.v(a), x}));
              };
              // An if with one arm and no else, used to change the array in the pass for one
              // chosen element and leave the other passes alone.
              auto when_x = [&](int32_t k, seq<stmt *> then) {
                return b.if_({{o.eq(o.v(u"x"), o.n(k)), then}});
              };
              // A lambda instead of one shared expression, so the two arrays are initialized from
              // separate tree nodes.
              auto five = [&] { return b.acons(o.ai, {o.n(1), o.n(2), o.n(3), o.n(4), o.n(5)}); };
              main.push_back(b.declinit(u"a", o.ai, five()));
              // When x is 2 the array shrinks to 1, 2, 3. The pass for index 3 still runs and
              // index 4 is gone, so the line ends in 1 2 3.
              append(main, elements_loop(o, u"shrunk at the top", u"a",
                                         {when_x(2, {remh(u"a"), remh(u"a")})}));
              main.push_back(b.declinit(u"c", o.ai, five()));
              // reml also raises the low bound, so after the first pass the elements left are at
              // indexes 3 to 5. Index 2 is no longer one of them and the line ends in 1.
              append(main, elements_loop(o, u"shrunk at the bottom", u"c",
                                         {when_x(1, {reml(u"c"), reml(u"c")})}));
              main.push_back(b.declinit(u"g", o.ai, b.acons(o.ai, {o.n(1), o.n(2), o.n(3)})));
              // The first pass fixes the range at 1 to 3, so the added 10, 20 and 30 are not
              // visited. If the bound were read again each time, the loop would chase its own
              // additions.
              append(main, elements_loop(o, u"grown at the top", u"g",
                                         {addh(u"g", o.mul(o.v(u"x"), o.n(10)))}));
              // A second loop with an empty body shows that the additions did happen: 1 2 3 10 20
              // 30.
              append(main, elements_loop(o, u"after growing", u"g", {}));
              main.push_back(b.declinit(u"r", o.ai, b.acons(o.ai, {o.n(1), o.n(2), o.n(3)})));
              // Shrinks to one element and grows back to three within the first pass. Indexes 2
              // and 3 are elements again when they are reached, and since they are read only then
              // the line is 1 20 30, not 1 2 3.
              append(main, elements_loop(o, u"refilled", u"r",
                                         {when_x(1, {remh(u"r"), remh(u"r"),
                                                     addh(u"r", o.n(20)), addh(u"r", o.n(30))})}));
              main.push_back(b.declinit(u"m", o.ai, b.acons(o.ai, {o.n(7)})));
              // The only pass adds 100 elements to an array of one. A loop that kept a pointer to
              // the elements would break if that growth moved them.
              append(main,
                     elements_loop(o, u"moved", u"m",
                                   {b.for_({b.d({u"k"}, o.int_)}, ft(o.n(1), o.n(100)),
                                           {addh(u"m", o.v(u"k"))})}));
              // Prints 101, the first element and the 100 added ones.
              main.push_back(o.put(o.str_of(o.a_op(u"size", {o.v(u"m")}, o.int_))));
              main.push_back(b.declinit(u"e", o.ai, b.acons(o.ai, {o.n(1), o.n(2), o.n(3)})));
              // Trimming to no elements during the first pass leaves index 2 outside the array, so
              // only 1 is shown.
              append(main,
                     elements_loop(o, u"trimmed", u"e",
                                   {b.invoke(o.a_op(u"trim", {o.v(u"e"), o.n(1), o.n(0)}))}));
              generate_all(env, {start_up(b, seq<stmt *>(main))});
            });
          }};
}

// addh, addl and set_low at the limit of the index range, the checks
// before inline operations, concatenation chains, selectors, and a routine
// value read by an inline form while its arguments call.
golden_case run_inline_ops() {
  return {"run_inline_ops", [](files &f) {
            f.in_modes("run_inline_ops", [](g_env &env) {
              types t;
              trees b(t);
              ops o(b);
              typespec *qi = b.sequence_of(o.int_);
              typespec *qs = b.sequence_of(o.string_);
              typespec *rec = b.selector(u"record", {{u"a", o.int_}, {u"b", o.string_}});
              typespec *one_of = b.selector(u"oneof", {{u"n", o.int_}, {u"s", o.string_}});
              typespec *var = b.selector(u"variant", {{u"n", o.int_}, {u"s", o.string_}});
              typespec *pt = b.routine_type(u"proctype", {o.int_}, {o.int_});
              typespec *ap = t.array_of(pt);
              auto put_int = [&](expr *x) { return o.put(o.str_of(x)); };
              // The label brings its own separator, unlike the loop helpers, which add a colon.
              auto labelled = [&](const text &label, expr *x) {
                return o.put(o.cat({o.s(label), o.str_of(x)}));
              };
              // Fixes the result as int for fetch, high, size, remh and the like on array[int];
              // operations that return the array go through o.a_op with ai instead.
              auto a = [&](const char16_t *op, seq<expr *> args) {
                return o.a_op(op, args, o.int_);
              };
              auto aq = [&](const char16_t *op, seq<expr *> args) {
                return b.call(qi, op, args, o.int_);
              };
              // The last statement calls this through an array of routines: one() gives the index
              // 1, parse("21") the argument, and the printed result is 42.
              applydefn *twice = b.procedure(u"twice", {b.d({u"n"}, o.int_)}, {o.int_},
                                             {b.ret({o.mul(o.v(u"n"), o.n(2))})});
              applydefn *one = b.procedure(u"one", {}, {o.int_}, {b.ret({o.n(1)})});
              // Used once below, to set r.a to r.a + 41. With r.a starting at 1 the selector line
              // prints 42 followed by r.
              expr *get_a = b.call(rec, u"get_a", {o.v(u"r")}, o.int_);
              // The limit lines put an array's first element at index 536870910, after which a
              // further addh is expected to signal bounds and leave the size at 1. set_low is
              // tried both ways on three elements: from 536870909 the last would be at 536870911
              // and is refused, from 536870908 it is at 536870910. Further on, the chains should
              // print x12abc!, w12w, [] and bcd. The divisions mix signs because -7 / 2 is -3 when
              // truncated and -4 when rounded down.
              seq<stmt *> main{
                  o.po_decl(),
                  // the limit of the index range
                  b.declinit(u"big", o.ai, o.a_op(u"create", {o.n(536870910)}, o.ai)),
                  b.invoke(o.a_op(u"addh", {o.v(u"big"), o.n(1)})),
                  labelled(u"addh to the top: ", a(u"high", {o.v(u"big")})),
                  o.caught(b.invoke(o.a_op(u"addh", {o.v(u"big"), o.n(2)})), u"bounds",
                           u"addh past the top: bounds"),
                  labelled(u"size ", a(u"size", {o.v(u"big")})),
                  b.declinit(u"small", o.ai, o.a_op(u"create", {o.n(-536870910)}, o.ai)),
                  b.invoke(o.a_op(u"addl", {o.v(u"small"), o.n(1)})),
                  o.caught(b.invoke(o.a_op(u"addl", {o.v(u"small"), o.n(2)})), u"bounds",
                           u"addl past the bottom: bounds"),
                  labelled(u"low ", a(u"low", {o.v(u"small")})),
                  b.declinit(u"three", o.ai, b.acons(o.ai, {o.n(1), o.n(2), o.n(3)})),
                  o.caught(b.invoke(o.a_op(u"set_low", {o.v(u"three"), o.n(536870909)})),
                           u"bounds", u"set_low past the top: bounds"),
                  b.invoke(o.a_op(u"set_low", {o.v(u"three"), o.n(536870908)})),
                  labelled(u"high ", a(u"high", {o.v(u"three")})),
                  // checks
                  b.declinit(u"a", o.ai, b.acons(o.ai, {o.n(10), o.n(20)})),
                  b.declinit(u"empty", o.ai, o.a_op(u"new", {}, o.ai)),
                  b.declinit(u"q", qi, b.acons(qi, {o.n(5)})),
                  b.declinit(u"nothing", qi, b.call(qi, u"new", {}, qi)),
                  b.declinit(u"zero", o.int_, o.n(0)),
                  o.caught(put_int(a(u"fetch", {o.v(u"a"), o.n(3)})), u"bounds", u"fetch: bounds"),
                  o.caught(b.invoke(o.a_op(u"store", {o.v(u"a"), o.n(0), o.n(1)})), u"bounds",
                           u"store: bounds"),
                  o.caught(put_int(a(u"remh", {o.v(u"empty")})), u"bounds", u"remh: bounds"),
                  o.caught(put_int(a(u"reml", {o.v(u"empty")})), u"bounds", u"reml: bounds"),
                  o.caught(put_int(a(u"bottom", {o.v(u"empty")})), u"bounds", u"bottom: bounds"),
                  o.caught(put_int(a(u"top", {o.v(u"empty")})), u"bounds", u"top: bounds"),
                  o.caught(put_int(aq(u"fetch", {o.v(u"q"), o.n(2)})), u"bounds",
                           u"sequence fetch: bounds"),
                  o.caught(put_int(aq(u"bottom", {o.v(u"nothing")})), u"bounds",
                           u"sequence bottom: bounds"),
                  o.caught(put_int(aq(u"top", {o.v(u"nothing")})), u"bounds",
                           u"sequence top: bounds"),
                  o.caught(put_int(o.int_op(u"div", {o.n(7), o.v(u"zero")})), u"zero_divide",
                           u"div: zero_divide"),
                  o.caught(put_int(o.int_op(u"mod", {o.n(7), o.v(u"zero")})), u"zero_divide",
                           u"mod: zero_divide"),
                  o.caught(put_int(b.call(o.string_, u"fetch", {o.s(u"abc"), o.n(4)}, o.char_)),
                           u"bounds", u"string fetch: bounds"),
                  o.caught(b.invoke(b.call(o.char_, u"i2c", {o.n(40000)}, o.char_)),
                           u"illegal_char", u"i2c: illegal_char"),
                  put_int(o.add(o.add(a(u"fetch", {o.v(u"a"), o.n(2)}), a(u"bottom", {o.v(u"a")})),
                                a(u"top", {o.v(u"a")}))),
                  put_int(b.call(o.char_, u"c2i",
                                 {b.call(o.string_, u"fetch", {o.s(u"abc"), o.n(2)}, o.char_)},
                                 o.int_)),
                  o.put(o.cat({o.str_of(o.int_op(u"div", {o.n(-7), o.n(2)})), o.s(u" "),
                               o.str_of(o.int_op(u"mod", {o.n(-7), o.n(2)})), o.s(u" "),
                               o.str_of(o.int_op(u"div", {o.n(7), o.n(-2)})), o.s(u" "),
                               o.str_of(o.int_op(u"mod", {o.n(7), o.n(-2)}))})),
                  // chains
                  b.declinit(u"parts", qs, b.acons(qs, {o.s(u"a"), o.s(u""), o.s(u"bc")})),
                  o.put(o.cat({o.s(u"x"), o.str_of(o.n(12)),
                               b.call(qs, u"fetch", {o.v(u"parts"), o.n(1)}, o.string_),
                               b.call(qs, u"fetch", {o.v(u"parts"), o.n(2)}, o.string_),
                               b.call(qs, u"fetch", {o.v(u"parts"), o.n(3)}, o.string_),
                               o.s(u"!")})),
                  b.declinit(u"w", o.string_, o.s(u"w")),
                  o.put(b.call(o.string_, u"concat",
                               {o.cat({o.v(u"w"), o.s(u"1")}), o.cat({o.s(u"2"), o.v(u"w")})},
                               o.string_)),
                  o.put(o.cat({o.s(u"["),
                               b.call(o.string_, u"concat", {o.s(u""), o.s(u"")}, o.string_),
                               o.s(u"]")})),
                  o.put(b.call(o.string_, u"substr",
                               {o.cat({o.s(u"a"), o.s(u"bcd"), o.s(u"e")}), o.n(2),
                                b.call(o.int_, u"parse", {o.s(u"3")}, o.int_)},
                               o.string_)),
                  // selectors
                  b.declinit(u"r", rec, b.scons(rec, {{{u"a"}, o.n(1)}, {{u"b"}, o.s(u"r")}})),
                  b.invoke(b.call(rec, u"set_a", {o.v(u"r"), o.add(get_a, o.n(41))})),
                  o.put(o.cat({o.str_of(b.call(rec, u"get_a", {o.v(u"r")}, o.int_)),
                               b.call(rec, u"get_b", {o.v(u"r")}, o.string_)})),
                  b.declinit(u"u", one_of, b.call(one_of, u"make_n", {o.n(3)}, one_of)),
                  b.if_({{b.call(one_of, u"is_n", {o.v(u"u")}, o.bool_), {o.put(u"is n")}}}),
                  b.declinit(u"v", var, b.call(var, u"make_s", {o.s(u"v")}, var)),
                  b.declinit(u"v2", var, o.v(u"v")),
                  b.if_({{b.cand(b.call(var, u"equal", {o.v(u"v"), o.v(u"v2")}, o.bool_),
                                 b.call(var, u"is_s", {o.v(u"v")}, o.bool_)),
                          {o.put(u"equal and s")}}}),
                  // the callee an inline form, its argument a call
                  b.declinit(u"procs", ap, b.acons(ap, {b.proc(u"twice")})),
                  put_int(b.call(b.call(ap, u"fetch", {o.v(u"procs"), b.call(u"one", {}, o.int_)},
                                        pt),
                                 {b.call(o.int_, u"parse", {o.s(u"21")}, o.int_)}, o.int_))};
              // twice and one are defined in the same file as start_up, so this program links
              // without another CLU module.
              generate_all(env,
                           {as_definition(twice), as_definition(one), start_up(b, main)});
            });
          }};
}

// The inline int arithmetic of the optimising modes wraps where the calls
// signal overflow (and div, a checked macro when optimising for time).
golden_case run_int_wrap() {
  return {"run_int_wrap", [](files &f) {
            f.in_modes("run_int_wrap", [](g_env &env) {
              types t;
              trees b(t);
              ops o(b);
              // Prints either the value or the word overflow, so one source can show both
              // behaviours on its output.
              auto shown = [&](expr *x) {
                return o.caught(o.put(o.str_of(x)), u"overflow", u"overflow");
              };
              // Every result here lies outside the int range. Where it is wrapped to 32 bits, the
              // largest int plus 1 becomes -2147483648, the smallest minus 1 becomes 2147483647,
              // and 65536 * 65536, which is 2^32, becomes 0. Negating the smallest int, or taking
              // its absolute value, gives the same number back. The last two lines both aim at
              // 2^31, one more than the largest int.
              seq<stmt *> main{
                  o.po_decl(),
                  b.declinit(u"top", o.int_, o.n(INT_MAX)),
                  b.declinit(u"bottom", o.int_, o.n(INT_MIN)),
                  shown(o.add(o.v(u"top"), o.n(1))),
                  shown(o.sub(o.v(u"bottom"), o.n(1))),
                  shown(o.mul(o.n(65536), o.n(65536))),
                  shown(o.int_op(u"minus", {o.v(u"bottom")})),
                  shown(o.int_op(u"abs", {o.v(u"bottom")})),
                  shown(o.int_op(u"div", {o.v(u"bottom"), o.n(-1)})),
                  shown(o.int_op(u"power", {o.n(2), o.n(31)}))};
              generate_all(env, {start_up(b, main)});
            });
          }};
}

// A concatenation chain whose total is larger than any string (five parts
// of 2^29 codes, forged by the C routine forged_string of
// run_string_sizes.fixture.c) fails to allocate in every mode, as the
// runtime's own concatenation does: the size sum never wraps into a small
// cell.
golden_case run_string_sizes() {
  return {"run_string_sizes", [](files &f) {
            f.in_modes("run_string_sizes", [](g_env &env) {
              types t;
              trees b(t);
              ops o(b);
              // Five parts of 536870912 codes make 2684354560, which a signed 32-bit sum would
              // hold as -1610612736. The line "before" is printed first, so the output shows that
              // the program got as far as the chain; "after: " can appear only if the
              // concatenation returns.
              seq<stmt *> main{
                  o.po_decl(),
                  b.declinit(u"s", o.string_,
                             b.call(u"forged_string", {o.n(1 << 29)}, o.string_)),
                  o.put(u"before"),
                  b.declinit(u"t", o.string_,
                             o.cat({o.v(u"s"), o.v(u"s"), o.v(u"s"), o.v(u"s"), o.v(u"s")})),
                  o.put(o.cat({o.s(u"after: "),
                               o.str_of(b.call(o.string_, u"size", {o.v(u"t")}, o.int_))}))};
              generate_all(env, {start_up(b, main)});
            });
          }};
}

} // namespace

// A case has to be listed here to be part of the inline cases. The names beginning with run_
// belong to the ones that define start_up.
std::vector<golden_case> gen_test::inline_cases() {
  return {inline_forms(), run_inline_loops(), run_inline_ops(), run_int_wrap(),
          run_string_sizes()};
}
