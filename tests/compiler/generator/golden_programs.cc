// Whole programs as golden generated C: each file is compared exactly, and
// every program is also linked with norbind and run (run-golden-programs),
// its output compared with data/<file>.stdout (and .stderr, .status).
// The trees stand for data/<file>.clu as the checker leaves it.
#include "golden_cases.h"

#include "generator_fixtures.h"

using namespace gen_test;
using golden::files;
using golden::golden_case;

namespace {

// The operations the programs use, as checked calls.
struct lib {
  // Declaration order matters here: members are initialised in this order, and the typespec
  // initialisers below call into t and b, so both references have to stay ahead of them.
  trees &b;
  types &t;
  typespec *int_ = t.int_();
  typespec *string_ = t.string_();
  typespec *bool_ = t.bool_();
  typespec *stream = b.stream();

  // The types come from the builder itself, so typespecs made through l.t and nodes made through
  // l.b belong to the same set.
  explicit lib(trees &b) : b(b), t(b.t) {}

  // po: stream := stream$primary_output()
  stmt *po_decl() {
    // The other output helpers refer to the variable po by name, so a body that uses put has to
    // begin with this declaration.
    return b.declinit(u"po", stream, b.call(stream, u"primary_output", {}, stream));
  }
  // stream$putl(po, s)
  stmt *put(expr *s) { return b.invoke(b.call(stream, u"putl", {b.var(u"po"), s})); }
  stmt *put(const text &s) { return put(b.str(s)); }
  // a || b || ...
  expr *cat(std::initializer_list<expr *> parts) {
    // Folds from the left: parts a, b, c become concat(concat(a, b), c). A single part comes back
    // unchanged with no call around it, and an empty list gives nullptr, so callers pass at least
    // one part.
    expr *out = nullptr;
    for (expr *p : parts) out = out ? b.call(string_, u"concat", {out, p}, string_) : p;
    return out;
  }
  expr *str_of(expr *i) { return b.call(int_, u"unparse", {i}, string_); }
  // Without a result type the call is typed int, which suits the arithmetic operations. The
  // comparisons pass bool_ instead, because their calls serve as conditions.
  expr *int_op(const char16_t *op, expr *x, expr *y, typespec *result = nullptr) {
    return b.call(int_, op, {x, y}, result ? result : int_);
  }
  expr *add(expr *x, expr *y) { return int_op(u"add", x, y); }
  expr *sub(expr *x, expr *y) { return int_op(u"sub", x, y); }
  expr *mul(expr *x, expr *y) { return int_op(u"mul", x, y); }
  expr *div(expr *x, expr *y) { return int_op(u"div", x, y); }
  expr *mod(expr *x, expr *y) { return int_op(u"mod", x, y); }
  expr *lt(expr *x, expr *y) { return int_op(u"lt", x, y, bool_); }
  expr *gt(expr *x, expr *y) { return int_op(u"gt", x, y, bool_); }
  expr *eq(expr *x, expr *y) { return int_op(u"equal", x, y, bool_); }
  expr *v(const char16_t *n) { return b.var(n); }
  expr *n(int32_t i) { return b.num(i); }
  // An iterator call, so it is built without a result type and belongs in the call position of a
  // for statement. Both bounds are included: from_to(1, 3) gives 1, 2, 3.
  expr *from_to(expr *from, expr *to) { return b.call(int_, u"from_to", {from, to}); }
};

// Wraps a body as the parameterless, resultless routine that each program here starts from. The
// helper routines a body calls are passed to generate_all beside it.
definition *start_up(trees &b, seq<stmt *> body) {
  return as_definition(b.procedure(u"start_up", {}, {}, body));
}

// ---- handlers ----

golden_case run_handlers() {
  return {
      "run_handlers", [](files &f) {
        f.in_modes("run_handlers", [](g_env &env) {
          // Types, trees and lib are created inside the callback, so each time it is called it
          // builds a fresh program and shares no nodes with an earlier call.
          types t;
          trees b(t);
          lib l(b);
          typespec *ai = t.array_of(l.int_);
          // The handler is attached to the return statement, so a signal raised while the result
          // is evaluated is still caught. It turns bounds, which carries nothing, into missing
          // with the index: on a three-element array, lookup(a, 5) signals missing(5).
          applydefn *lookup =
              b.procedure(u"lookup", {b.d({u"a"}, ai), b.d({u"i"}, l.int_)}, {l.int_},
                          {b.except(b.ret({b.call(ai, u"fetch", {l.v(u"a"), l.v(u"i")}, l.int_)}),
                                    {b.when({u"bounds"}, {b.signal(u"missing", {l.v(u"i")})})})});
          // Three ways out: below 0 signals small with no results, above 100 signals big with a
          // string and the number, and 0 to 100 returns "ok". The callers below pick their
          // arguments to reach a particular one of these.
          applydefn *pick = b.procedure(
              u"pick", {b.d({u"n"}, l.int_)}, {l.string_},
              {b.if_({{l.lt(l.v(u"n"), l.n(0)), {b.signal(u"small")}}}),
               b.if_({{l.gt(l.v(u"n"), l.n(100)), {b.signal(u"big", {b.str(u"big"), l.v(u"n")})}}}),
               b.ret({b.str(u"ok")})});
          // Resignal passes small and big on under the same names, and the results of big travel
          // with it. The caller of relay therefore binds the string and number that pick supplied.
          applydefn *relay = b.procedure(
              u"relay", {b.d({u"n"}, l.int_)}, {l.string_},
              {b.resignal(b.ret({b.call(u"pick", {l.v(u"n")}, l.string_)}), {u"small", u"big"})});
          // pick(1000) signals big("big", 1000). The handler binds both results and returns from
          // noisy itself, giving 1000 + 1 = 1001.
          applydefn *noisy =
              b.procedure(u"noisy", {}, {l.int_},
                          {b.except(b.ret({b.call(u"pick", {l.n(1000)}, l.string_)}),
                                    {b.when({u"big"}, {b.ret({l.add(l.v(u"n"), l.n(1))})},
                                            {b.d({u"s"}, l.string_), b.d({u"n"}, l.int_)})})});
          // The second result of the signal is a call that handles a signal of its own while it is
          // evaluated. The value of x must survive that: loud(3) signals both(3, 1001).
          applydefn *loud =
              b.procedure(u"loud", {b.d({u"x"}, l.int_)}, {},
                          {b.signal(u"both", {l.v(u"x"), b.call(u"noisy", {}, l.int_)})});
          // The loop runs n through -1, 100 and 201, printing "small", "ok" and "big 201". An arm
          // whose last argument is true is the (*) form, which accepts a signal without binding
          // its results. The others arm with a declaration receives the signal name, so pick(-5)
          // prints "others: small". The exit done(7) finds no match in the inner except and is
          // taken by the outer one, printing "done 7". Index 99 is outside the array, so the store
          // ends in its bounds arm.
          seq<stmt *> main{
              l.po_decl(),
              b.declinit(u"a", ai, b.acons(ai, {l.n(10), l.n(20), l.n(30)})),
              l.put(l.str_of(b.call(u"lookup", {l.v(u"a"), l.n(2)}))),
              b.except(
                  l.put(l.str_of(b.call(u"lookup", {l.v(u"a"), l.n(5)}))),
                  {b.when({u"missing"}, {l.put(l.cat({b.str(u"missing "), l.str_of(l.v(u"i"))}))},
                          {b.d({u"i"}, l.int_)})}),
              b.for_(
                  {b.d({u"n"}, l.int_)},
                  b.call(l.int_, u"from_to_by", {l.n(-1), l.n(201), l.n(101)}),
                  {b.except(l.put(b.call(u"relay", {l.v(u"n")})),
                            {b.when({u"small"}, {l.put(u"small")}),
                             b.when({u"big"},
                                    {l.put(l.cat({l.v(u"s"), b.str(u" "), l.str_of(l.v(u"k"))}))},
                                    {b.d({u"s"}, l.string_), b.d({u"k"}, l.int_)})})}),
              b.except(b.invoke(b.call(u"pick", {l.n(-5)})),
                       {b.when({u"big"}, {l.put(u"big (*)")}, {}, true)},
                       b.others({l.put(l.cat({b.str(u"others: "), l.v(u"name")}))},
                                b.d({u"name"}, l.string_))),
              b.except(b.invoke(b.call(u"pick", {l.n(500)})),
                       {b.when({u"big"}, {l.put(u"big (*)")}, {}, true)}),
              b.except(b.invoke(b.call(u"pick", {l.n(-5)})), {}, b.others({l.put(u"others")})),
              b.except(b.block({b.except(b.block({b.exit(u"done", {l.n(7)})}),
                                         {b.when({u"other"}, {l.put(u"wrong")})})}),
                       {b.when({u"done"}, {l.put(l.cat({b.str(u"done "), l.str_of(l.v(u"k"))}))},
                               {b.d({u"k"}, l.int_)})}),
              b.except(
                  b.invoke(b.call(u"loud", {l.n(3)})),
                  {b.when({u"both"},
                          {l.put(l.cat({l.str_of(l.v(u"x")), b.str(u" "), l.str_of(l.v(u"y"))}))},
                          {b.d({u"x", u"y"}, l.int_)})}),
              b.except(b.invoke(b.call(ai, u"store", {l.v(u"a"), l.n(99), l.n(1)})),
                       {b.when({u"bounds"}, {l.put(u"bounds on store")})})};
          generate_all(env, {as_definition(lookup), as_definition(pick), as_definition(relay),
                             as_definition(noisy), as_definition(loud), start_up(b, main)});
        });
      }};
}

// ---- iterators ----

golden_case run_iterators() {
  return {
      "run_iterators", [](files &f) {
        f.in_modes("run_iterators", [](g_env &env) {
          types t;
          trees b(t);
          lib l(b);
          typespec *ai = t.array_of(l.int_);
          // The iterator type taking one int and yielding two. It lets main keep pairs in a
          // variable and loop over a call through that variable instead of a call by name.
          typespec *pairs_type = b.routine_type(u"itertype", {l.int_}, {l.int_, l.int_});
          // Yields two values at a time, i and its square, from inside a loop over another
          // iterator. For n = 3 that is (1, 1), (2, 4), (3, 9).
          applydefn *pairs =
              b.iterator(u"pairs", {b.d({u"n"}, l.int_)},
                         {b.for_({b.d({u"i"}, l.int_)}, l.from_to(l.n(1), l.v(u"n")),
                                 {b.yield({l.v(u"i"), l.mul(l.v(u"i"), l.v(u"i"))})})});
          // An empty body yields nothing, so a loop over it never runs its own body; the text
          // "never" in main must not appear in the output.
          applydefn *nothing = b.iterator(u"nothing", {}, {});
          // Signals from within its own loop, after some elements may already have been yielded.
          // With 2, 4, 5, 6 the caller's body runs for 2 and 4, then odd(5) ends the loop and 6 is
          // not reached.
          applydefn *evens =
              b.iterator(u"evens", {b.d({u"a"}, ai)},
                         {b.for_({b.d({u"x"}, l.int_)}, b.call(ai, u"elements", {l.v(u"a")}),
                                 {b.if_({{l.eq(l.mod(l.v(u"x"), l.n(2)), l.n(1)),
                                          {b.signal(u"odd", {l.v(u"x")})}}}),
                                  b.yield({l.v(u"x")})})});
          // The return sits in the body of a for loop, so it has to leave both the iterator and
          // the procedure. With n = 10 the first square above 10 is 16, so the result is 4; for n
          // of 3 or less the loop runs out and the result is 0.
          applydefn *first_big =
              b.procedure(u"first_big", {b.d({u"n"}, l.int_)}, {l.int_},
                          {b.for_({b.d({u"i", u"sq"}, l.int_)}, b.call(u"pairs", {l.v(u"n")}),
                                  {b.if_({{l.gt(l.v(u"sq"), l.n(10)), {b.ret({l.v(u"i")})}}})}),
                           b.ret({l.n(0)})});
          // In the nested loops break ends just the inner one, so line is still printed each time
          // round: "1", "12", "123". Since line is declared in the outer body, it starts empty on
          // every pass. The except around evens encloses the whole loop and catches what the
          // iterator signals. Through the variable it, pairs(2) gives the sums 1 + 1 = 2 and 2 + 4
          // = 6. The last loop skips even numbers with continue and prints 1, 3, 5.
          seq<stmt *> main{
              l.po_decl(),
              b.for_({b.d({u"i", u"sq"}, l.int_)}, b.call(u"pairs", {l.n(3)}),
                     {l.put(l.cat({l.str_of(l.v(u"i")), b.str(u" "), l.str_of(l.v(u"sq"))}))}),
              b.for_({b.d({u"x"}, l.int_)}, b.call(u"nothing", {}), {l.put(u"never")}),
              b.for_({b.d({u"i"}, l.int_)}, l.from_to(l.n(1), l.n(3)),
                     {b.declinit(u"line", l.string_, b.str(u"")),
                      b.for_({b.d({u"j"}, l.int_)}, l.from_to(l.n(1), l.n(3)),
                             {b.if_({{l.gt(l.v(u"j"), l.v(u"i")), {b.brk()}}}),
                              b.assign({u"line"}, {l.cat({l.v(u"line"), l.str_of(l.v(u"j"))})})}),
                      l.put(l.v(u"line"))}),
              l.put(l.str_of(b.call(u"first_big", {l.n(10)}))),
              b.for_({b.d({u"c"}, t.char_())}, b.call(l.string_, u"chars", {b.str(u"ab")}),
                     {l.put(b.call(l.string_, u"c2s", {l.v(u"c")}))}),
              b.except(b.for_({b.d({u"x"}, l.int_)},
                              b.call(u"evens", {b.acons(ai, {l.n(2), l.n(4), l.n(5), l.n(6)})}),
                              {l.put(l.str_of(l.v(u"x")))}),
                       {b.when({u"odd"}, {l.put(l.cat({b.str(u"odd "), l.str_of(l.v(u"x"))}))},
                               {b.d({u"x"}, l.int_)})}),
              b.declinit(u"it", pairs_type, b.proc(u"pairs")),
              b.for_({b.d({u"a", u"b"}, l.int_)}, b.call(b.var(u"it", pairs_type), {l.n(2)}),
                     {l.put(l.str_of(l.add(l.v(u"a"), l.v(u"b"))))}),
              b.for_({b.d({u"i"}, l.int_)}, l.from_to(l.n(1), l.n(5)),
                     {b.if_({{l.eq(l.mod(l.v(u"i"), l.n(2)), l.n(0)), {b.cont()}}}),
                      l.put(l.str_of(l.v(u"i")))})};
          generate_all(env, {as_definition(pairs), as_definition(nothing), as_definition(evens),
                             as_definition(first_big), start_up(b, main)});
        });
      }};
}

// ---- statements and values ----

golden_case run_statements() {
  return {
      "run_statements", [](files &f) {
        f.in_modes("run_statements", [](g_env &env) {
          types t;
          trees b(t);
          lib l(b);
          typespec *ai = t.array_of(l.int_);
          typespec *ss = b.sequence_of(l.string_);
          typespec *dims = b.selector(u"struct", {{u"h", l.int_}, {u"w", l.int_}});
          // One alternative holds a plain int, one holds nothing and one holds a struct, so area
          // has to unpack a different kind of value in each arm.
          typespec *shape =
              b.selector(u"oneof", {{u"circle", l.int_}, {u"none", t.null_()}, {u"rect", dims}});
          typespec *point = b.selector(u"record", {{u"x", l.int_}, {u"y", l.int_}});
          typespec *cell = b.selector(u"variant", {{u"empty", t.null_()}, {u"full", l.int_}});
          // Two results at once. Main binds them with one declaration, so x, y := swap(1, 2)
          // leaves x = 2 and y = 1.
          applydefn *swap = b.procedure(u"swap", {b.d({u"a", u"b"}, l.int_)}, {l.int_, l.int_},
                                        {b.ret({l.v(u"b"), l.v(u"a")})});
          // Each arm returns, so nothing follows the tagcase. The arms stand in another order than
          // the alternatives of the type, and so must be matched by tag and not by position. A
          // circle of radius 2 gives 3 * 2 * 2 = 12, a 3 by 4 rect also gives 12, and none gives
          // 0.
          applydefn *area = b.procedure(
              u"area", {b.d({u"s"}, shape)}, {l.int_},
              {b.tagcase(b.var(u"s", shape),
                         {b.tag({u"circle"}, {b.ret({l.mul(l.mul(l.n(3), l.v(u"r")), l.v(u"r"))})},
                                b.d({u"r"}, l.int_)),
                          b.tag({u"rect"},
                                {b.ret({l.mul(b.call(dims, u"get_h", {l.v(u"d")}, l.int_),
                                              b.call(dims, u"get_w", {l.v(u"d")}, l.int_))})},
                                b.d({u"d"}, dims)),
                          b.tag({u"none"}, {b.ret({l.n(0)})})})});
          // The conditions are tried in order, so the test for n < 10 sees just 1 to 9 by then.
          // Main passes -5, 0, 5, 10 and 15, which gives negative, zero, small, large, large.
          applydefn *classify =
              b.procedure(u"classify", {b.d({u"n"}, l.int_)}, {l.string_},
                          {b.if_({{l.lt(l.v(u"n"), l.n(0)), {b.ret({b.str(u"negative")})}},
                                  {l.eq(l.v(u"n"), l.n(0)), {b.ret({b.str(u"zero")})}},
                                  {l.lt(l.v(u"n"), l.n(10)), {b.ret({b.str(u"small")})}}},
                                 seq<stmt *>{b.ret({b.str(u"large")})})});
          // The elements are two-byte JIS X 0208 codes, not Unicode. The second one is used again
          // on its own as a character at the end of main, so both string and character literals
          // carry a value beyond one byte.
          const text kanji = {0x3441, 0x3b7a, 0x2448}; // 漢字と
          // The assignment x, y := y, x must read both right-hand sides before storing, so "21" is
          // followed by "12". At n = 0, cand and cor must skip their second operand, which would
          // divide by zero. The constructor of p gives y before x, so p is x = 1, y = 2, and after
          // set_x the output is "11,2". The array a starts at index 5; addh puts 4 at index 8,
          // giving low 5 and size 4. The while loop skips 3 and stops at 5, printing 1, 2, 4.
          seq<stmt *> main{
              l.po_decl(),
              b.declinit({b.d({u"x", u"y"}, l.int_)}, b.call(u"swap", {l.n(1), l.n(2)})),
              l.put(l.cat({l.str_of(l.v(u"x")), l.str_of(l.v(u"y"))})),
              b.assign({u"x", u"y"}, {l.v(u"y"), l.v(u"x")}),
              l.put(l.cat({l.str_of(l.v(u"x")), l.str_of(l.v(u"y"))})),
              l.put(l.str_of(b.call(u"area", {b.call(shape, u"make_circle", {l.n(2)}, shape)}))),
              l.put(l.str_of(
                  b.call(u"area",
                         {b.call(shape, u"make_rect",
                                 {b.scons(dims, {{{u"h"}, l.n(3)}, {{u"w"}, l.n(4)}})}, shape)}))),
              l.put(l.str_of(b.call(u"area", {b.call(shape, u"make_none", {b.nil()}, shape)}))),
              b.for_({b.d({u"n"}, l.int_)},
                     b.call(l.int_, u"from_to_by", {l.n(-5), l.n(15), l.n(5)}),
                     {l.put(b.call(u"classify", {l.v(u"n")}))}),
              b.for_(
                  {b.d({u"n"}, l.int_)}, l.from_to(l.n(0), l.n(2)),
                  {b.if_({{b.cand(l.gt(l.v(u"n"), l.n(0)), l.eq(l.mod(l.n(10), l.v(u"n")), l.n(0))),
                           {l.put(l.cat({b.str(u"divides "), l.str_of(l.v(u"n"))}))}}}),
                   b.if_({{b.cor(l.eq(l.v(u"n"), l.n(0)), l.gt(l.div(l.n(10), l.v(u"n")), l.n(6))),
                           {l.put(l.cat({b.str(u"zero or big "), l.str_of(l.v(u"n"))}))}}})}),
              b.declinit(u"p", point, b.scons(point, {{{u"y"}, l.n(2)}, {{u"x"}, l.n(1)}})),
              b.invoke(b.call(
                  point, u"set_x",
                  {l.v(u"p"), l.add(b.call(point, u"get_x", {l.v(u"p")}, l.int_), l.n(10))})),
              l.put(l.cat({l.str_of(b.call(point, u"get_x", {l.v(u"p")}, l.int_)), b.str(u","),
                           l.str_of(b.call(point, u"get_y", {l.v(u"p")}, l.int_))})),
              b.declinit(u"c", cell, b.call(cell, u"make_empty", {b.nil()}, cell)),
              b.invoke(b.call(cell, u"change_full", {l.v(u"c"), l.n(5)})),
              b.tagcase(b.var(u"c", cell),
                        {b.tag({u"empty"}, {l.put(u"empty")}),
                         b.tag({u"full"}, {l.put(l.cat({b.str(u"full "), l.str_of(l.v(u"v"))}))},
                               b.d({u"v"}, l.int_))}),
              b.declinit(u"a", ai, b.acons(ai, {l.n(1), l.n(2), l.n(3)}, l.n(5))),
              b.invoke(b.call(ai, u"addh", {l.v(u"a"), l.n(4)})),
              b.declinit(u"s", ss, b.acons(ss, {b.str(u"a"), b.str(u"b")})),
              l.put(l.cat({l.str_of(b.call(ai, u"low", {l.v(u"a")}, l.int_)), b.str(u" "),
                           l.str_of(b.call(ai, u"size", {l.v(u"a")}, l.int_)), b.str(u" "),
                           l.str_of(b.call(ai, u"fetch", {l.v(u"a"), l.n(8)}, l.int_)), b.str(u" "),
                           b.call(ss, u"fetch", {l.v(u"s"), l.n(2)}, l.string_)})),
              b.declinit(u"k", l.int_, l.n(0)),
              b.while_(b.boolean(true),
                       {b.assign({u"k"}, {l.add(l.v(u"k"), l.n(1))}),
                        b.if_({{l.eq(l.v(u"k"), l.n(3)), {b.cont()}}}),
                        b.if_({{l.gt(l.v(u"k"), l.n(4)), {b.brk()}}}), l.put(l.str_of(l.v(u"k")))}),
              l.put(l.cat({b.str(kanji), b.call(l.string_, u"c2s", {b.chr(0x3b7a)})}))};
          generate_all(env, {as_definition(swap), as_definition(area), as_definition(classify),
                             start_up(b, main)});
        });
      }};
}

// ---- own variables and clusters ----

golden_case run_owns() {
  return {
      "run_owns", [](files &f) {
        f.in_modes("run_owns", [](g_env &env) {
          types t;
          trees b(t);
          lib l(b);
          // A parameter or result of this type is the abstract type to callers and the
          // representation inside the cluster, which is why the operations below can use the
          // record's get_n and set_n on c directly.
          typespec *cvt = t.cvt();
          // counter: rep = record[n: int], owns made and steps.
          typespec *counter = t.instance(u"counter");
          typespec *rep = b.selector(u"record", {{u"n", l.int_}});
          // Reads the field of whatever variable is called c, so this tree makes sense just inside
          // an operation with such a parameter; bump uses it to compute the new value.
          expr *c_n = b.call(rep, u"get_n", {l.v(u"c")}, l.int_);
          // The field n belongs to one object, while made and steps are shared by all of them.
          // create builds the record and converts it upward to counter; bump changes both the
          // object and the shared steps. total returns steps through %twice, a routine called
          // within the cluster, so three bumps are reported as 6.
          typedefn *counter_def = b.cluster_def(
              u"counter", counter, rep,
              {b.procedure(u"create", {}, {cvt},
                           {b.assign({u"made"}, {l.add(l.v(u"made"), l.n(1))}),
                            b.ret({b.up(b.scons(rep, {{{u"n"}, l.n(0)}}), counter)})}),
               b.procedure(u"bump", {b.d({u"c"}, cvt)}, {},
                           {b.invoke(b.call(rep, u"set_n", {l.v(u"c"), l.add(c_n, l.n(1))})),
                            b.assign({u"steps"}, {l.add(l.v(u"steps"), l.n(1))})}),
               b.procedure(u"value", {b.d({u"c"}, cvt)}, {l.int_},
                           {b.ret({b.call(rep, u"get_n", {l.v(u"c")}, l.int_)})}),
               b.procedure(
                   u"total", {}, {l.int_, l.int_},
                   {b.ret({l.v(u"made"), b.call(counter, u"%twice", {l.v(u"steps")}, l.int_)})}),
               b.procedure(u"%twice", {b.d({u"n"}, l.int_)}, {l.int_},
                           {b.ret({l.mul(l.v(u"n"), l.n(2))})})},
              {b.own({u"made"}, l.int_, l.n(0)), b.own({u"steps"}, l.int_, l.n(0))});
          // ledger: check reads the own n before bump changes it.
          typespec *ledger = t.instance(u"ledger");
          // With n starting at 10, check gives 10 - 11 = -1. C leaves the order of operands open,
          // so the left value has to be secured before the call; reading n afterwards would give
          // 11 - 11 = 0.
          typedefn *ledger_def = b.cluster_def(
              u"ledger", ledger, t.null_(),
              {b.procedure(u"check", {}, {l.int_},
                           {b.ret({l.sub(l.v(u"n"), b.call(ledger, u"%bump", {}, l.int_))})}),
               b.procedure(u"%bump", {}, {l.int_},
                           {b.assign({u"n"}, {l.add(l.v(u"n"), l.n(1))}), b.ret({l.v(u"n")})})},
              {b.own({u"n"}, l.int_, l.n(10))});
          // An own variable of a single procedure keeps its value between calls: the first call
          // returns 101 and the second 102. It has the same name as the own of ledger but is a
          // separate variable.
          applydefn *tick =
              b.procedure(u"tick", {}, {l.int_},
                          {b.assign({u"n"}, {l.add(l.v(u"n"), l.n(1))}), b.ret({l.v(u"n")})},
                          {b.own({u"n"}, l.int_, l.n(100))});
          // The own variable outlives each run of the iterator, so a new loop carries on from the
          // last count. The first loop gets 1 and 10, the second 2 and 20.
          applydefn *numbers =
              b.iterator(u"numbers", {},
                         {b.assign({u"next"}, {l.add(l.v(u"next"), l.n(1))}),
                          b.yield({l.v(u"next")}), b.yield({l.mul(l.v(u"next"), l.n(10))})},
                         {b.own({u"next"}, l.int_, l.n(0))});
          // Builds the same loop twice as two separate trees, so that no statement node appears at
          // two places in main.
          stmt *each_number[2];
          for (stmt *&s : each_number)
            s = b.for_({b.d({u"i"}, l.int_)}, b.call(u"numbers", {}), {l.put(l.str_of(l.v(u"i")))});
          // c is bumped twice and d once, and two objects were created, so the line of totals
          // reads "2 1 2 6". The locals made and steps have the names of the cluster's owns but
          // are variables of start_up, filled from the two results of total.
          seq<stmt *> main{
              l.po_decl(),
              l.put(l.str_of(b.call(u"tick", {}))),
              l.put(l.str_of(b.call(u"tick", {}))),
              b.declinit(u"c", counter, b.call(counter, u"create", {}, counter)),
              b.declinit(u"d", counter, b.call(counter, u"create", {}, counter)),
              b.invoke(b.call(counter, u"bump", {l.v(u"c")})),
              b.invoke(b.call(counter, u"bump", {l.v(u"c")})),
              b.invoke(b.call(counter, u"bump", {l.v(u"d")})),
              b.declinit({b.d({u"made", u"steps"}, l.int_)}, b.call(counter, u"total", {})),
              l.put(l.cat({l.str_of(b.call(counter, u"value", {l.v(u"c")}, l.int_)), b.str(u" "),
                           l.str_of(b.call(counter, u"value", {l.v(u"d")}, l.int_)), b.str(u" "),
                           l.str_of(l.v(u"made")), b.str(u" "), l.str_of(l.v(u"steps"))})),
              l.put(l.str_of(b.call(ledger, u"check", {}, l.int_))),
              each_number[0],
              each_number[1]};
          generate_all(env, {as_definition(counter_def), as_definition(ledger_def),
                             as_definition(tick), as_definition(numbers), start_up(b, main)});
        });
      }};
}

// ---- an unhandled signal ----

// Without optimisation the failure names the routine the signal escaped;
// optimised code passes no name (and the file says it is optimised).
golden_case run_unhandled(const std::string &name, std::function<void()> settings) {
  // The callback captures name by value because it is returned inside the case and called later,
  // when the string behind the reference parameter may be gone.
  return {name,
          [name](files &f) {
            f.file(name, [](g_env &env) {
              types t;
              trees b(t);
              lib l(b);
              typespec *ai = t.array_of(l.int_);
              // bottom signals bounds on an empty array, and first neither handles nor lists it.
              // The signal therefore cannot reach the caller as bounds and turns into a failure.
              applydefn *first = b.procedure(u"first", {b.d({u"a"}, ai)}, {l.int_},
                                             {b.ret({b.call(ai, u"bottom", {l.v(u"a")}, l.int_)})});
              // The array is created empty, so the program prints "before" and then fails inside
              // first; "after" must not appear.
              seq<stmt *> main{l.po_decl(), l.put(u"before"),
                               b.declinit(u"a", ai, b.call(ai, u"new", {}, ai)),
                               l.put(l.str_of(b.call(u"first", {l.v(u"a")}))), l.put(u"after")};
              generate_all(env, {as_definition(first), start_up(b, main)});
            });
          },
          settings};
}

// The debug form runs: nop, the callee's name and line recorded before a
// jump to a handler, catch_signal and catch_failure.
golden_case run_debug() {
  return {"run_debug",
          [](files &f) {
            f.file("run_debug", [](g_env &env) {
              types t;
              trees b(t);
              lib l(b);
              typespec *ai = t.array_of(l.int_);
              // One statement at a time, each at its line of the source (the
              // order in which C++ evaluates arguments is not fixed).
              b.line = 4;
              stmt *po = l.po_decl();
              stmt *a = b.declinit(u"a", ai, b.acons(ai, {l.n(1)}));
              // The array has one element, so index 2 signals bounds. This is the statement the
              // handler is placed around.
              stmt *fetch = l.put(l.str_of(b.call(ai, u"fetch", {l.v(u"a"), l.n(2)}, l.int_)));
              b.line = 7;
              stmt *bounds = l.put(u"bounds");
              // Building the statement in the arm comes first, so the line is set again to give
              // the when arm the same line as its body.
              b.line = 7;
              whenarm *arm = b.when({u"bounds"}, {bounds});
              stmt *handled = b.except(fetch, {arm});
              // Index 1 is valid, which shows that execution goes on normally after the handled
              // signal: the output is "bounds" and then 1.
              stmt *last = l.put(l.str_of(b.call(ai, u"fetch", {l.v(u"a"), l.n(1)}, l.int_)));
              generate_all(env,
                           {as_definition(at_lines(
                               b.procedure(u"start_up", {}, {}, {po, a, handled, last}), 3, 9))});
            });
          },
          [] { cmpvar::set_debug(true); }};
}

// ---- streams ----

golden_case run_streams() {
  return {"run_streams", [](files &f) {
            f.in_modes("run_streams", [](g_env &env) {
              types t;
              trees b(t);
              lib l(b);
              typespec *st = l.stream;
              typespec *fn = t.instance(u"file_name");
              // The file name is read from the program's variable fn, so the calls built here have
              // to come after its declaration in main. The result is typed as a stream, ready to
              // be assigned to f.
              auto open = [&](const char16_t *mode) {
                return b.call(st, u"open", {l.v(u"fn"), b.str(mode)}, st);
              };
              // Puts the named stream variable in front of the other arguments, since these
              // operations take the stream first. No result type is given, so the same helper
              // serves for statements and for values.
              auto on = [&](const char16_t *stream, const char16_t *op, seq<expr *> more = {}) {
                std::vector<expr *> args{l.v(stream)};
                for (expr *x : more) args.push_back(x);
                return b.call(st, op, seq<expr *>(args));
              };
              const text three = {0x3b30}; // 三
              // The first half writes to a stream in memory and reads its contents back: puts adds
              // no newline, so "one " and "two" come back as one line. The second half writes a
              // file, appends to it and reads it in an endless loop that only end_of_file ends,
              // its empty arm letting the program continue. The file is closed before it is
              // deleted, and the last open must then signal not_possible, printing "gone".
              seq<stmt *> main{
                  l.po_decl(),
                  b.declinit(u"out", st, b.call(st, u"create_output", {}, st)),
                  b.invoke(on(u"out", u"puts", {b.str(u"one ")})),
                  b.invoke(on(u"out", u"putl", {b.str(u"two")})),
                  b.invoke(on(u"out", u"putl", {b.str(three)})),
                  b.declinit(u"text", l.string_, on(u"out", u"get_contents")),
                  b.declinit(u"inp", st, b.call(st, u"create_input", {l.v(u"text")}, st)),
                  b.while_(b.call(l.bool_, u"not", {on(u"inp", u"empty")}, l.bool_),
                           {l.put(l.cat({b.str(u"> "), on(u"inp", u"getl")}))}),
                  b.declinit(u"fn", fn, b.call(fn, u"parse", {b.str(u"scratch.txt")}, fn)),
                  b.declinit(u"f", st, open(u"write")),
                  b.invoke(on(u"f", u"putl", {b.str(u"first")})),
                  b.invoke(on(u"f", u"close")),
                  b.assign({u"f"}, {open(u"append")}),
                  b.invoke(on(u"f", u"putl", {b.str(u"second")})),
                  b.invoke(on(u"f", u"close")),
                  b.assign({u"f"}, {open(u"read")}),
                  b.except(b.while_(b.boolean(true), {l.put(on(u"f", u"getl"))}),
                           {b.when({u"end_of_file"}, {})}),
                  b.invoke(on(u"f", u"close")),
                  b.invoke(b.call(u"delete_file", {l.v(u"fn")})),
                  b.except(b.invoke(open(u"read")), {b.when({u"not_possible"}, {l.put(u"gone")},
                                                            {b.d({u"why"}, l.string_)})})};
              generate_all(env, {start_up(b, main)});
            });
          }};
}

} // namespace

// The unhandled program is listed twice under different names, once with settings that do nothing
// and once with optimisation for time. Each name gives its own golden file, so the two need
// distinct names.
std::vector<golden_case> gen_test::program_cases() {
  return {run_handlers(),
          run_iterators(),
          run_statements(),
          run_owns(),
          run_unhandled("run_unhandled", [] {}),
          run_unhandled("run_unhandled_opt", [] { cmpvar::set_optimize_time(); }),
          run_streams(),
          run_debug()};
}
