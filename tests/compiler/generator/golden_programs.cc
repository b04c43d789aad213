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
  trees &b;
  types &t;
  typespec *int_ = t.int_();
  typespec *string_ = t.string_();
  typespec *bool_ = t.bool_();
  typespec *stream = b.stream();

  explicit lib(trees &b) : b(b), t(b.t) {}

  // po: stream := stream$primary_output()
  stmt *po_decl() {
    return b.declinit(u"po", stream, b.call(stream, u"primary_output", {}, stream));
  }
  // stream$putl(po, s)
  stmt *put(expr *s) { return b.invoke(b.call(stream, u"putl", {b.var(u"po"), s})); }
  stmt *put(const text &s) { return put(b.str(s)); }
  // a || b || ...
  expr *cat(std::initializer_list<expr *> parts) {
    expr *out = nullptr;
    for (expr *p : parts) out = out ? b.call(string_, u"concat", {out, p}, string_) : p;
    return out;
  }
  expr *str_of(expr *i) { return b.call(int_, u"unparse", {i}, string_); }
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
  expr *from_to(expr *from, expr *to) { return b.call(int_, u"from_to", {from, to}); }
};

definition *start_up(trees &b, seq<stmt *> body) {
  return as_definition(b.procedure(u"start_up", {}, {}, body));
}

// ---- handlers ----

golden_case run_handlers() {
  return {
      "run_handlers", [](files &f) {
        f.file("run_handlers", [](g_env &env) {
          types t;
          trees b(t);
          lib l(b);
          typespec *ai = t.array_of(l.int_);
          applydefn *lookup =
              b.procedure(u"lookup", {b.d({u"a"}, ai), b.d({u"i"}, l.int_)}, {l.int_},
                          {b.except(b.ret({b.call(ai, u"fetch", {l.v(u"a"), l.v(u"i")}, l.int_)}),
                                    {b.when({u"bounds"}, {b.signal(u"missing", {l.v(u"i")})})})});
          applydefn *pick = b.procedure(
              u"pick", {b.d({u"n"}, l.int_)}, {l.string_},
              {b.if_({{l.lt(l.v(u"n"), l.n(0)), {b.signal(u"small")}}}),
               b.if_({{l.gt(l.v(u"n"), l.n(100)), {b.signal(u"big", {b.str(u"big"), l.v(u"n")})}}}),
               b.ret({b.str(u"ok")})});
          applydefn *relay = b.procedure(
              u"relay", {b.d({u"n"}, l.int_)}, {l.string_},
              {b.resignal(b.ret({b.call(u"pick", {l.v(u"n")}, l.string_)}), {u"small", u"big"})});
          applydefn *noisy =
              b.procedure(u"noisy", {}, {l.int_},
                          {b.except(b.ret({b.call(u"pick", {l.n(1000)}, l.string_)}),
                                    {b.when({u"big"}, {b.ret({l.add(l.v(u"n"), l.n(1))})},
                                            {b.d({u"s"}, l.string_), b.d({u"n"}, l.int_)})})});
          applydefn *loud =
              b.procedure(u"loud", {b.d({u"x"}, l.int_)}, {},
                          {b.signal(u"both", {l.v(u"x"), b.call(u"noisy", {}, l.int_)})});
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

} // namespace

std::vector<golden_case> gen_test::program_cases() {
  return {run_handlers()};
}
