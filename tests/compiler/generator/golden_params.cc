// Golden generated C of parameterized modules: the exact information lines
// and references of each file, and programs of several files that
// run-golden-programs links with norbind and the real pre-linker and runs
// (the files of a program after the first are listed in
// data/<program>.link).  The trees stand for data/<file>.clu as the
// checker leaves it.
#include "golden_cases.h"

#include "generator_fixtures.h"
#include "where_specs.h"

using namespace gen_test;
using golden::files;
using golden::golden_case;

namespace {

// The types and calls the programs use, as checked trees.
struct plib {
  // As in any class, the fields are initialized in declaration order, so b and t must stay above
  // the types taken from them.
  trees &b;
  types &t;
  typespec *int_ = t.int_();
  typespec *string_ = t.string_();
  typespec *bool_ = t.bool_();
  typespec *char_ = t.char_();
  typespec *any_ = t.any_();
  typespec *type_ = t.type_();
  typespec *cvt = t.cvt();
  typespec *stream = b.stream();

  explicit plib(trees &b) : b(b), t(b.t) {}

  // Parameters of a module are expressions, even when they are types. This wraps a type so that it
  // can stand in a parameter list beside numbers and strings.
  expr *ty(typespec *x) { return type_arg(x, type_); }
  // Gives the type a module's own formal stands for inside its body, such as t within pile[t].
  typespec *param(const char16_t *n) { return t.parameter(n); }
  typespec *array(typespec *e) { return t.array_of(e); }
  typespec *sequence(typespec *e) { return b.sequence_of(e); }
  // Only names the instance. The cluster itself is generated by pile_file, so a file using this
  // type depends on the linked program to supply its operations.
  typespec *pile(typespec *e) { return t.instance(u"pile", {ty(e)}); }
  // Both parameters are constants here. main_file and procs_file each build ring[2, "small"] on
  // their own trees, and in the linked program both must mean one instance.
  typespec *ring(int32_t n, const text &label) {
    return t.instance(u"ring", {b.num(n), b.str(label)});
  }
  typespec *routine_type() { return t.proctype_(); }

  // n[parms], a parameterized procedure or iterator.
  expr *inst(const text &n, seq<expr *> parms) {
    // Gives the expression for the instance, not a call of it; b.call then takes it as the callee,
    // as in largest[int](a).
    return b.e(exprabs::make_apply_ref(new_node<clutype>(xlib::get_du(n), parms)));
  }
  // The result is the routine force[x] itself. It can be called at once, returned as getter does,
  // or assigned to a variable.
  expr *force(typespec *x) { return b.e(exprabs::make_force(x)); }
  // The conversion to any is an explicit node, since these trees skip the checker and nothing else
  // would put it in.
  expr *any_of(expr *x) { return b.e(exprabs::make_anyize(x), any_); }
  decl *formal(const char16_t *n, typespec *type) { return declared({n}, type); }

  expr *v(const char16_t *n, typespec *type = nullptr) { return b.var(n, type); }
  expr *n(int32_t i) { return b.num(i); }
  expr *add(expr *x, expr *y) { return b.call(int_, u"add", {x, y}, int_); }
  expr *sub(expr *x, expr *y) { return b.call(int_, u"sub", {x, y}, int_); }
  expr *cat(std::initializer_list<expr *> parts) {
    // Nested to the left, as a || b || c is parsed; an empty list gives a null pointer.
    expr *out = nullptr;
    for (expr *p : parts) out = out ? b.call(string_, u"concat", {out, p}, string_) : p;
    return out;
  }
  expr *str_of(expr *i) { return b.call(int_, u"unparse", {i}, string_); }
  stmt *po_decl() {
    return b.declinit(u"po", stream, b.call(stream, u"primary_output", {}, stream));
  }
  stmt *put(expr *s) { return b.invoke(b.call(stream, u"putl", {v(u"po"), s})); }
  stmt *put(const text &s) { return put(b.str(s)); }
  // x := x + 1
  stmt *bump(const char16_t *x) { return b.assign({x}, {add(v(x), n(1))}); }
  // The cluster n[parms] (rep down, abstract type up) with its operations.
  typedefn *cluster(const text &name, seq<decl *> parms, typespec *up, typespec *down,
                    seq<applydefn *> ops, seq<init *> inits) {
    // The formals are attached after the cluster has been built, so up and down must already refer
    // to them by name.
    typedefn *c = b.cluster_def(name, up, down, ops, inits);
    c->parms = parms;
    return c;
  }
  template <class D> D *with_parms(D *d, seq<decl *> parms) {
    // Returns the pointer it was given, with its own type, so the call can be wrapped directly
    // around b.procedure or b.iterator.
    d->parms = parms;
    return d;
  }
};

// A procedure named with two-byte characters (漢字).
const text kanji = {0x3441, 0x3b7a};

definition *start_up(trees &b, seq<stmt *> body) {
  return as_definition(b.procedure(u"start_up", {}, {}, body));
}

// ---- a program of three files ----

// pile[t] and ring[n, label].
void pile_file(g_env &env) {
  // Not named again, but its place matters: declared first, it lives until generate_all has
  // returned and is destroyed after the trees and types.
  builtin_where_clauses where;
  types t;
  trees b(t);
  plib l(b);
  typespec *tt = l.param(u"t");
  // Two views of one object: callers see pile[t], while the operations work on array[t]. Arguments
  // declared cvt change from the first to the second on entry, and create converts its new array
  // upward.
  typespec *up = l.pile(tt);
  typespec *rep = l.array(tt);
  typespec *cvt = l.cvt;
  // Makes a new node for each use instead of putting one variable reference in several places of
  // the tree.
  auto p = [&] { return l.v(u"p"); };
  // There are two kinds of own variable here. count belongs to the cluster and is raised by create
  // and read by made; n belongs to polls alone. Each instance has its own copies, so pile[int] and
  // pile[string] count apart. pop turns the bounds signal of remh into empty, which hides the
  // array from callers. holds needs equal on t and stops at the first match, and same compares the
  // arrays with similar, not the piles by identity.
  typedefn *pile =
      l.cluster(u"pile", {l.formal(u"t", l.type_)}, up, rep,
                {b.procedure(u"create", {}, {cvt},
                             {l.bump(u"count"), b.ret({b.up(b.call(rep, u"new", {}, rep), up)})}),
                 b.procedure(u"push", {b.d({u"p"}, cvt), b.d({u"x"}, tt)}, {},
                             {b.invoke(b.call(rep, u"addh", {p(), l.v(u"x")}))}),
                 b.procedure(u"pop", {b.d({u"p"}, cvt)}, {tt},
                             {b.except(b.ret({b.call(rep, u"remh", {p()}, tt)}),
                                       {b.when({u"bounds"}, {b.signal(u"empty")})})}),
                 b.procedure(u"size", {b.d({u"p"}, cvt)}, {l.int_},
                             {b.ret({b.call(rep, u"size", {p()}, l.int_)})}),
                 b.iterator(u"elements", {b.d({u"p"}, cvt)},
                            {b.for_({b.d({u"x"}, tt)}, b.call(rep, u"elements", {p()}),
                                    {b.yield({l.v(u"x")})})}),
                 b.procedure(u"holds", {b.d({u"p"}, cvt), b.d({u"x"}, tt)}, {l.bool_},
                             {b.for_({b.d({u"y"}, tt)}, b.call(rep, u"elements", {p()}),
                                     {b.if_({{b.call(tt, u"equal", {l.v(u"y"), l.v(u"x")}, l.bool_),
                                              {b.ret({b.boolean(true)})}}})}),
                              b.ret({b.boolean(false)})}),
                 b.procedure(u"made", {}, {l.int_}, {b.ret({l.v(u"count")})}),
                 b.procedure(u"polls", {}, {l.int_}, {l.bump(u"n"), b.ret({l.v(u"n")})},
                             {b.own({u"n"}, l.int_, l.n(0))}),
                 b.procedure(u"same", {b.d({u"p", u"q"}, cvt)}, {l.bool_},
                             {b.ret({b.call(rep, u"similar", {p(), l.v(u"q")}, l.bool_)})})},
                {b.own({u"count"}, l.int_, l.n(0))});

  // Inside the module the parameters are the formals n and label, not constants, so this type
  // means the instance being executed, whichever it is.
  typespec *ring_up = t.instance(u"ring", {l.v(u"n", l.int_), l.v(u"label", l.string_)});
  typespec *ints = l.array(l.int_);
  auto r = [&] { return l.v(u"r"); };
  // The own variable rings starts from the parameter, at n * 10, so its initial value differs by
  // instance: 20 for ring[2, "small"] and 30 for ring[3, "big"]. add appends first and then drops
  // the lowest element if the size exceeds n, so a ring of 2 given 1 to 5 keeps 4 and 5. contents
  // shows the label, the elements and then rings in brackets.
  typedefn *ring = l.cluster(
      u"ring", {l.formal(u"n", l.int_), l.formal(u"label", l.string_)}, ring_up, ints,
      {b.procedure(u"create", {}, {cvt},
                   {l.bump(u"rings"), b.ret({b.up(b.call(ints, u"new", {}, ints), ring_up)})}),
       b.procedure(u"add", {b.d({u"r"}, cvt), b.d({u"x"}, l.int_)}, {},
                   {b.invoke(b.call(ints, u"addh", {r(), l.v(u"x")})),
                    b.if_({{b.call(l.int_, u"gt",
                                   {b.call(ints, u"size", {r()}, l.int_), l.v(u"n", l.int_)},
                                   l.bool_),
                            {b.invoke(b.call(ints, u"reml", {r()}, l.int_))}}})}),
       b.procedure(
           u"contents", {b.d({u"r"}, cvt)}, {l.string_},
           {b.declinit(u"line", l.string_, l.cat({l.v(u"label", l.string_), b.str(u":")})),
            b.for_(
                {b.d({u"x"}, l.int_)}, b.call(ints, u"elements", {r()}),
                {b.assign({u"line"}, {l.cat({l.v(u"line"), b.str(u" "), l.str_of(l.v(u"x"))})})}),
            b.ret({l.cat({l.v(u"line"), b.str(u" ("), l.str_of(l.v(u"rings")), b.str(u")")})})})},
      {b.own({u"rings"}, l.int_, b.call(l.int_, u"mul", {l.v(u"n", l.int_), l.n(10)}, l.int_))});
  generate_all(env, {as_definition(pile), as_definition(ring)});
}

// largest, tally, tagged, filled, pairs, boxed, unboxed, getter, small_ring.
void procs_file(g_env &env) {
  builtin_where_clauses where;
  types t;
  trees b(t);
  plib l(b);
  typespec *tt = l.param(u"t");
  typespec *at = l.array(tt);
  // The single formal t: type, passed to each definition below that takes just a type parameter.
  seq<decl *> t_formal{l.formal(u"t", l.type_)};
  auto a = [&] { return l.v(u"a"); };

  // The empty test comes first because bottom has no element to return from an empty array. best
  // changes only when it is less than x, so among equal elements the earliest stays. Requires lt
  // on t: 3, 9, 2 gives 9.
  applydefn *largest = l.with_parms(
      b.procedure(u"largest", {b.d({u"a"}, at)}, {tt},
                  {b.if_({{b.call(at, u"empty", {a()}, l.bool_), {b.signal(u"empty")}}}),
                   b.declinit(u"best", tt, b.call(at, u"bottom", {a()}, tt)),
                   b.for_({b.d({u"x"}, tt)}, b.call(at, u"elements", {a()}),
                          {b.if_({{b.call(tt, u"lt", {l.v(u"best"), l.v(u"x")}, l.bool_),
                                   {b.assign({u"best"}, {l.v(u"x")})}}})}),
                   b.ret({l.v(u"best")})}),
      t_formal);
  // The own variable shows which calls share an instance. main_file calls it for int, int, string
  // and int, which gives 1 2 1 3.
  applydefn *tally = l.with_parms(b.procedure(u"tally", {b.d({u"x"}, tt)}, {l.int_},
                                              {l.bump(u"calls"), b.ret({l.v(u"calls")})},
                                              {b.own({u"calls"}, l.int_, l.n(0))}),
                                  t_formal);
  // The parameter is a string value used in the body. main_file passes "[x], y" among others, so
  // the text of a parameter contains the brackets, comma and space that a written parameter list
  // also uses.
  applydefn *tagged = l.with_parms(b.procedure(u"tagged", {b.d({u"x"}, l.string_)}, {l.string_},
                                               {b.ret({l.cat({l.v(u"s", l.string_), l.v(u"x")})})}),
                                   {l.formal(u"s", l.string_)});
  typespec *pt = l.pile(tt);
  // Uses pile[t] with its own formal, so which pile is meant depends on the caller: filled[int]
  // needs pile[int], whose cluster is in the file before it in the case.
  applydefn *filled = l.with_parms(
      b.procedure(u"filled", {b.d({u"items"}, l.sequence(tt))}, {pt},
                  {b.declinit(u"p", pt, b.call(pt, u"create", {}, pt)),
                   b.for_({b.d({u"x"}, tt)}, b.call(l.sequence(tt), u"elements", {l.v(u"items")}),
                          {b.invoke(b.call(pt, u"push", {l.v(u"p"), l.v(u"x")}))}),
                   b.ret({l.v(u"p")})}),
      t_formal);
  // Runs i from the low bound to one below the high bound, so a[i + 1] stays inside. The string
  // abcd gives the pairs ab, bc, cd; an array with one element or none gives an empty range and no
  // pairs.
  applydefn *pairs = l.with_parms(
      b.iterator(u"pairs", {b.d({u"a"}, at)},
                 {b.for_({b.d({u"i"}, l.int_)},
                         b.call(l.int_, u"from_to",
                                {b.call(at, u"low", {a()}, l.int_),
                                 l.sub(b.call(at, u"high", {a()}, l.int_), l.n(1))}),
                         {b.yield({b.call(at, u"fetch", {a(), l.v(u"i")}, tt),
                                   b.call(at, u"fetch", {a(), l.add(l.v(u"i"), l.n(1))}, tt)})})}),
      t_formal);
  // The variable is given its type here because the conversion to any wraps it directly.
  applydefn *boxed = l.with_parms(
      b.procedure(u"boxed", {b.d({u"x"}, tt)}, {l.any_}, {b.ret({l.any_of(l.v(u"x", tt))})}),
      t_formal);
  // force[t] signals wrong_type when the any holds another type, and the resignal passes that on
  // under the same name for the caller to handle.
  applydefn *unboxed = l.with_parms(
      b.procedure(u"unboxed", {b.d({u"a"}, l.any_)}, {tt},
                  {b.resignal(b.ret({b.call(l.force(tt), {a()}, tt)}), {u"wrong_type"})}),
      t_formal);
  // Returns force[t] without calling it. The routine value has to keep the t of the instance it
  // came from, as main_file calls it only after getter[int] has returned.
  applydefn *getter = l.with_parms(
      b.procedure(u"getter", {}, {l.routine_type()}, {b.ret({l.force(tt)})}), t_formal);
  // The routine's name is the two-byte text defined above, so that such a name also goes through
  // instance references and linking. It adds x to itself with t's add, turning 21 into 42.
  applydefn *twice =
      l.with_parms(b.procedure(kanji, {b.d({u"x"}, tt)}, {tt},
                               {b.ret({b.call(tt, u"add", {l.v(u"x"), l.v(u"x")}, tt)})}),
                   t_formal);
  // Takes a char, a bool and a real as parameters, with no ordinary arguments. With 'x', true and
  // 2.5 the text is x+ followed by the real; with false the plus sign is left out.
  applydefn *stamp = l.with_parms(
      b.procedure(
          u"stamp", {}, {l.string_},
          {b.declinit(u"s", l.string_, b.call(l.string_, u"c2s", {l.v(u"c", l.char_)}, l.string_)),
           b.if_({{l.v(u"on", l.bool_), {b.assign({u"s"}, {l.cat({l.v(u"s"), b.str(u"+")})})}}}),
           b.ret({l.cat(
               {l.v(u"s"), b.call(t.real_(), u"unparse", {l.v(u"r", t.real_())}, l.string_)})})}),
      {l.formal(u"c", l.char_), l.formal(u"on", l.bool_), l.formal(u"r", t.real_())});
  typespec *small = l.ring(2, u"small");
  // Has no parameters itself but creates a ring[2, "small"]. The ring it returns must share the
  // own variables of those main_file creates.
  applydefn *small_ring =
      b.procedure(u"small_ring", {}, {small}, {b.ret({b.call(small, u"create", {}, small)})});
  generate_all(env, {as_definition(largest), as_definition(tally), as_definition(tagged),
                     as_definition(filled), as_definition(pairs), as_definition(boxed),
                     as_definition(unboxed), as_definition(getter), as_definition(twice),
                     as_definition(stamp), as_definition(small_ring)});
}

void main_file(g_env &env) {
  builtin_where_clauses where;
  types t;
  trees b(t);
  plib l(b);
  typespec *pi = l.pile(l.int_);
  typespec *ps = l.pile(l.string_);
  // An instance whose parameter is itself an instance, pile[pile[int]], which counts its creations
  // apart from both.
  typespec *ppi = l.pile(pi);
  typespec *ai = l.array(l.int_);
  typespec *si = l.sequence(l.int_);
  typespec *small = l.ring(2, u"small");
  typespec *big = l.ring(3, u"big");
  typespec *pt = b.selector(u"record", {{u"x", l.int_}, {u"y", l.int_}});
  // Calls the routine b2s defined below in the same program; bool results need it before they can
  // join a chain of strings.
  auto b2s = [&](expr *x) { return b.call(u"b2s", {x}, l.string_); };
  // The type decides what is built from the same numbers: a sequence for filled, an array for
  // largest and similar.
  auto ints = [&](std::initializer_list<int32_t> xs, typespec *type) {
    std::vector<expr *> e;
    for (int32_t x : xs) e.push_back(l.n(x));
    return b.acons(type, seq<expr *>(e));
  };
  // Creates a pile[int] each time it is evaluated and so raises that instance's count, which
  // matters to the line that prints made.
  auto filled = [&](std::initializer_list<int32_t> xs) {
    return b.call(l.inst(u"filled", {l.ty(l.int_)}), {ints(xs, si)}, pi);
  };
  auto v = [&](const char16_t *n) { return l.v(n); };
  auto i2s = [&](expr *x) { return l.str_of(x); };

  applydefn *to_text =
      b.procedure(u"b2s", {b.d({u"b"}, l.bool_)}, {l.string_},
                  {b.if_({{v(u"b"), {b.ret({b.str(u"true")})}}}), b.ret({b.str(u"false")})});
  // Order matters for the own variables. When made is printed, pile[int] has been created twice,
  // pile[string] and pile[pile[int]] once and pile[real] not at all: 2 1 1 0. The pile made for
  // same comes later and does not count. Both small rings exist before contents is called, so each
  // reports 22, while the big one reports 31. The total over piles is 1 + 2 + 3 + 4 = 10, the
  // second pile being empty. The two similar arrays hold equal elements, but the second pair
  // differs in its low bound, 1 against 0.
  seq<stmt *> main{
      l.po_decl(),
      b.declinit(u"ints", pi, filled({1, 2, 3})),
      b.invoke(b.call(pi, u"push", {v(u"ints"), l.n(4)})),
      l.put(
          l.cat({b.str(u"ints: size "), i2s(b.call(pi, u"size", {v(u"ints")}, l.int_)),
                 b.str(u", holds 3 "), b2s(b.call(pi, u"holds", {v(u"ints"), l.n(3)}, l.bool_)),
                 b.str(u", holds 7 "), b2s(b.call(pi, u"holds", {v(u"ints"), l.n(7)}, l.bool_))})),
      b.declinit(u"words", ps, b.call(ps, u"create", {}, ps)),
      b.invoke(b.call(ps, u"push", {v(u"words"), b.str(u"alpha")})),
      b.invoke(b.call(ps, u"push", {v(u"words"), b.str(u"beta")})),
      l.put(l.cat({b.str(u"words: pop "), b.call(ps, u"pop", {v(u"words")}, l.string_),
                   b.str(u", holds alpha "),
                   b2s(b.call(ps, u"holds", {v(u"words"), b.str(u"alpha")}, l.bool_))})),
      b.invoke(b.call(ps, u"pop", {v(u"words")}, l.string_)),
      b.except(b.invoke(b.call(ps, u"pop", {v(u"words")}, l.string_)),
               {b.when({u"empty"}, {l.put(u"pop of an empty pile: empty")})}),
      b.declinit(u"piles", ppi, b.call(ppi, u"create", {}, ppi)),
      b.invoke(b.call(ppi, u"push", {v(u"piles"), v(u"ints")})),
      b.invoke(b.call(ppi, u"push", {v(u"piles"), b.call(pi, u"create", {}, pi)})),
      b.declinit(u"total", l.int_, l.n(0)),
      b.for_({b.d({u"p"}, pi)}, b.call(ppi, u"elements", {v(u"piles")}),
             {b.for_({b.d({u"x"}, l.int_)}, b.call(pi, u"elements", {v(u"p")}),
                     {b.assign({u"total"}, {l.add(v(u"total"), v(u"x"))})})}),
      l.put(l.cat({b.str(u"piles: "), i2s(b.call(ppi, u"size", {v(u"piles")}, l.int_)),
                   b.str(u", total "), i2s(v(u"total"))})),
      l.put(l.cat({b.str(u"made: "), i2s(b.call(pi, u"made", {}, l.int_)), b.str(u" "),
                   i2s(b.call(ps, u"made", {}, l.int_)), b.str(u" "),
                   i2s(b.call(ppi, u"made", {}, l.int_)), b.str(u" "),
                   i2s(b.call(l.pile(t.real_()), u"made", {}, l.int_))})),
      l.put(l.cat({b.str(u"polls: "), i2s(b.call(pi, u"polls", {}, l.int_)), b.str(u" "),
                   i2s(b.call(pi, u"polls", {}, l.int_)), b.str(u" "),
                   i2s(b.call(ps, u"polls", {}, l.int_))})),
      l.put(l.cat({b.str(u"same: "),
                   b2s(b.call(pi, u"same", {v(u"ints"), filled({1, 2, 3, 4})}, l.bool_))})),
      b.declinit(u"small", small, b.call(small, u"create", {}, small)),
      b.for_({b.d({u"i"}, l.int_)}, b.call(l.int_, u"from_to", {l.n(1), l.n(5)}),
             {b.invoke(b.call(small, u"add", {v(u"small"), v(u"i")}))}),
      b.declinit(u"other", small, b.call(u"small_ring", {}, small)),
      b.invoke(b.call(small, u"add", {v(u"other"), l.n(9)})),
      b.declinit(u"big", big, b.call(big, u"create", {}, big)),
      b.invoke(b.call(big, u"add", {v(u"big"), l.n(1)})),
      l.put(l.cat({b.call(small, u"contents", {v(u"small")}, l.string_), b.str(u"; "),
                   b.call(small, u"contents", {v(u"other")}, l.string_), b.str(u"; "),
                   b.call(big, u"contents", {v(u"big")}, l.string_)})),
      l.put(l.cat(
          {b.str(u"largest: "),
           i2s(b.call(l.inst(u"largest", {l.ty(l.int_)}), {ints({3, 9, 2}, ai)}, l.int_)),
           b.str(u" "),
           b.call(l.inst(u"largest", {l.ty(l.string_)}),
                  {b.acons(l.array(l.string_), {b.str(u"pear"), b.str(u"apple"), b.str(u"zoo")})},
                  l.string_)})),
      b.except(l.put(l.cat({b.str(u"largest of nothing: "),
                            i2s(b.call(l.inst(u"largest", {l.ty(l.int_)}),
                                       {b.call(ai, u"new", {}, ai)}, l.int_))})),
               {b.when({u"empty"}, {l.put(u"largest of nothing: empty")})}),
      l.put(l.cat({b.str(u"tally: "),
                   i2s(b.call(l.inst(u"tally", {l.ty(l.int_)}), {l.n(1)}, l.int_)), b.str(u" "),
                   i2s(b.call(l.inst(u"tally", {l.ty(l.int_)}), {l.n(2)}, l.int_)), b.str(u" "),
                   i2s(b.call(l.inst(u"tally", {l.ty(l.string_)}), {b.str(u"x")}, l.int_)),
                   b.str(u" "), i2s(b.call(l.inst(u"tally", {l.ty(l.int_)}), {l.n(3)}, l.int_))})),
      l.put(l.cat({b.call(l.inst(u"tagged", {b.str(u"<")}), {b.str(u"a")}, l.string_),
                   b.call(l.inst(u"tagged", {b.str(u"[x], y")}), {b.str(u"b")}, l.string_),
                   b.call(l.inst(u"tagged", {b.str(u"<")}), {b.str(u"c")}, l.string_)})),
      l.put(l.cat(
          {b.call(l.inst(u"stamp", {b.chr(u'x'), b.boolean(true), b.real(2.5f)}), {}, l.string_),
           b.str(u" "),
           b.call(l.inst(u"stamp", {b.chr(u']'), b.boolean(false), b.real(-0.25f)}), {},
                  l.string_)})),
      b.declinit(u"line", l.string_, b.str(u"")),
      b.for_({b.d({u"a", u"b"}, l.char_)},
             b.call(l.inst(u"pairs", {l.ty(l.char_)}),
                    {b.call(l.string_, u"s2ac", {b.str(u"abcd")}, l.array(l.char_))}),
             {b.assign({u"line"}, {l.cat({v(u"line"), b.str(u" "),
                                          b.call(l.string_, u"c2s", {v(u"a")}, l.string_),
                                          b.call(l.string_, u"c2s", {v(u"b")}, l.string_)})})}),
      l.put(l.cat({b.str(u"pairs:"), v(u"line")})),
      b.declinit(u"a", l.any_, b.call(l.inst(u"boxed", {l.ty(l.int_)}), {l.n(7)}, l.any_)),
      l.put(l.cat({b.str(u"any: "), i2s(b.call(l.force(l.int_), {v(u"a")}, l.int_)), b.str(u" "),
                   i2s(b.call(l.inst(u"unboxed", {l.ty(l.int_)}), {v(u"a")}, l.int_)), b.str(u" "),
                   i2s(b.call(b.call(l.inst(u"getter", {l.ty(l.int_)}), {}, l.routine_type()),
                              {v(u"a")}, l.int_))})),
      b.except(l.put(l.cat({b.str(u"unboxed[string]: "),
                            b.call(l.inst(u"unboxed", {l.ty(l.string_)}), {v(u"a")}, l.string_)})),
               {b.when({u"wrong_type"}, {l.put(u"unboxed[string]: wrong_type")})}),
      b.declinit(u"s", l.any_,
                 b.call(l.inst(u"boxed", {l.ty(l.string_)}), {b.str(u"text")}, l.any_)),
      l.put(l.cat({b.str(u"force[string]: "), b.call(l.force(l.string_), {v(u"s")}, l.string_)})),
      b.declinit(u"f", l.routine_type(), l.force(l.int_)),
      l.put(l.cat({b.str(u"force[int] as a value: "),
                   i2s(b.call(l.v(u"f", l.routine_type()), {v(u"a")}, l.int_))})),
      b.declinit(u"getx", l.routine_type(), b.op(pt, u"get_x")),
      l.put(l.cat({b.str(u"get_x as a value: "),
                   i2s(b.call(l.v(u"getx", l.routine_type()),
                              {b.scons(pt, {{{u"x"}, l.n(5)}, {{u"y"}, l.n(6)}})}, l.int_))})),
      l.put(l.cat(
          {b.str(u"similar: "),
           b2s(b.call(ai, u"similar", {ints({1, 2}, ai), ints({1, 2}, ai)}, l.bool_)), b.str(u" "),
           b2s(b.call(ai, u"similar", {ints({1, 2}, ai), b.acons(ai, {l.n(1), l.n(2)}, l.n(0))},
                      l.bool_))})),
      l.put(l.cat({b.str(kanji + u"[int](21) = "),
                   i2s(b.call(l.inst(kanji, {l.ty(l.int_)}), {l.n(21)}, l.int_))}))};
  // Only b2s and start_up are defined here; pile, ring and the parameterized routines are
  // references to the other two files.
  generate_all(env, {as_definition(to_text), start_up(b, main)});
}

golden_case run_params() {
  // The first file bears the program's name and holds start_up. The three producers share no
  // trees, so only the names and parameters they write tie a use in one file to its definition in
  // another.
  return {"run_params", [](files &f) {
            f.file("run_params", main_file);
            f.file("run_params_pile", pile_file);
            f.file("run_params_procs", procs_file);
          }};
}

// ---- a program of two files: the generators' operations ----

// copied, printed, roundtrip, same_any.
void generic_file(g_env &env) {
  builtin_where_clauses where;
  types t;
  trees b(t);
  plib l(b);
  typespec *tt = l.param(u"t");
  typespec *at = l.array(tt);
  // These three are used by name alone, as types without parameters.
  typespec *pstream = t.instance(u"pstream");
  typespec *istream = t.instance(u"istream");
  typespec *file_name = t.instance(u"file_name");
  seq<decl *> t_formal{l.formal(u"t", l.type_)};
  // Reads the variable name of the routine it is placed in, so it only fits a body with such an
  // argument, as roundtrip has.
  auto open = [&](const char16_t *mode) {
    return b.call(istream, u"open", {l.v(u"name"), b.str(mode)}, istream);
  };
  auto close = [&] { return b.invoke(b.call(istream, u"close", {l.v(u"ist")})); };
  // Copies through array[t]$copy, which copies the elements with t's own copy; aggregates_file
  // contrasts this with copy1.
  applydefn *copied = l.with_parms(b.procedure(u"copied", {b.d({u"a"}, at)}, {at},
                                               {b.ret({b.call(at, u"copy", {l.v(u"a")}, at)})}),
                                   t_formal);
  applydefn *printed =
      l.with_parms(b.procedure(u"printed", {b.d({u"x"}, tt), b.d({u"ps"}, pstream)}, {},
                               {b.invoke(b.call(tt, u"print", {l.v(u"x"), l.v(u"ps")}))}),
                   t_formal);
  // Writes x to the file, closes it, opens it again for reading and decodes y. The first close has
  // to come before the reopening, so that what was encoded is in the file when decode starts. y is
  // kept in a variable so that the stream can be closed before returning.
  applydefn *roundtrip =
      l.with_parms(b.procedure(u"roundtrip", {b.d({u"x"}, tt), b.d({u"name"}, file_name)}, {tt},
                               {b.declinit(u"ist", istream, open(u"write")),
                                b.invoke(b.call(tt, u"encode", {l.v(u"x"), l.v(u"ist")})), close(),
                                b.assign({u"ist"}, {open(u"read")}),
                                b.declinit(u"y", tt, b.call(tt, u"decode", {l.v(u"ist")}, tt)),
                                close(), b.ret({l.v(u"y")})}),
                   t_formal);
  // The argument is given the type any explicitly, as force takes an any and returns a t.
  auto forced = [&](const char16_t *x) { return b.call(l.force(tt), {l.v(x, l.any_)}, tt); };
  // Both values are forced before t's equal is called, so a wrong type in either one ends in
  // wrong_type and not in false.
  applydefn *same_any = l.with_parms(
      b.procedure(u"same_any", {b.d({u"a", u"b"}, l.any_)}, {l.bool_},
                  {b.resignal(b.ret({b.call(tt, u"equal", {forced(u"a"), forced(u"b")}, l.bool_)}),
                              {u"wrong_type"})}),
      t_formal);
  generate_all(env, {as_definition(copied), as_definition(printed), as_definition(roundtrip),
                     as_definition(same_any)});
}

void aggregates_file(g_env &env) {
  builtin_where_clauses where;
  types t;
  trees b(t);
  plib l(b);
  // array[int] is also the element of aai, the items field of rec and the some case of var, so
  // copying and comparing those must go through the array's own operations.
  typespec *ai = l.array(l.int_);
  typespec *aai = l.array(ai);
  typespec *si = l.sequence(l.int_);
  typespec *pt = b.selector(u"struct", {{u"x", l.int_}, {u"y", l.int_}});
  typespec *rec = b.selector(u"record", {{u"items", ai}, {u"name", l.string_}});
  typespec *opt = b.selector(u"oneof", {{u"none", t.null_()}, {u"some", l.int_}});
  typespec *var = b.selector(u"variant", {{u"none", t.null_()}, {u"some", ai}});
  typespec *pstream = t.instance(u"pstream");
  typespec *file_name = t.instance(u"file_name");
  auto v = [&](const char16_t *n) { return l.v(n); };
  auto b2s = [&](expr *x) { return b.call(u"b2s", {x}, l.string_); };
  auto i2s = [&](expr *x) { return l.str_of(x); };
  // Leaving low out gives the usual array starting at 1. Only the array c passes 0, to get equal
  // elements at different indexes.
  auto nums = [&](typespec *type, std::initializer_list<int32_t> xs, expr *low = nullptr) {
    std::vector<expr *> e;
    for (int32_t x : xs) e.push_back(l.n(x));
    return b.acons(type, seq<expr *>(e), low);
  };
  auto point = [&](int32_t x, int32_t y) {
    return b.scons(pt, {{{u"x"}, l.n(x)}, {{u"y"}, l.n(y)}});
  };
  // Calls a comparison of the given type by its name and turns the bool into true or false for
  // printing.
  auto is = [&](typespec *type, const char16_t *op, expr *x, expr *y) {
    return b2s(b.call(type, op, {x, y}, l.bool_));
  };
  auto size = [&](expr *a) { return i2s(b.call(ai, u"size", {a}, l.int_)); };
  // Returns the inner array itself, not a copy, so an addh on the result changes the nested array
  // in place.
  auto fetch = [&](const char16_t *a, int32_t i) {
    return b.call(aai, u"fetch", {v(a), l.n(i)}, ai);
  };
  auto items = [&](const char16_t *r) { return b.call(rec, u"get_items", {v(r)}, ai); };
  // Names the instance same_any[type]; both arguments must already be of type any.
  auto same_any = [&](typespec *type, expr *x, expr *y) {
    return b2s(b.call(l.inst(u"same_any", {l.ty(type)}), {x, y}, l.bool_));
  };

  // Defined again here because this program is linked apart from run_params and has only the
  // generic file beside it.
  applydefn *to_text =
      b.procedure(u"b2s", {b.d({u"b"}, l.bool_)}, {l.string_},
                  {b.if_({{v(u"b"), {b.ret({b.str(u"true")})}}}), b.ret({b.str(u"false")})});
  // Changes are made after copying to tell the copies apart. Adding 4 to the second inner array of
  // nest leaves 2 elements in deep, made by copied, but shows 3 through shallow, which shares the
  // inner arrays. Adding 8 to the items of r likewise leaves 1 in r2, so the records are no longer
  // similar. The variants are similar but not equal, since equal on a variant asks for the same
  // object. The scratch file is deleted once roundtrip has read it, and the decoded record has
  // both items.
  seq<stmt *> main{
      l.po_decl(),
      l.put(l.cat({b.str(u"sequences: "), is(si, u"equal", nums(si, {1, 2}), nums(si, {1, 2})),
                   b.str(u" "), is(si, u"equal", nums(si, {1, 2}), nums(si, {1, 3}))})),
      l.put(l.cat({b.str(u"structs: "), is(pt, u"equal", point(1, 2), point(1, 2)), b.str(u" "),
                   is(pt, u"equal", point(1, 2), point(2, 1))})),
      l.put(l.cat({b.str(u"oneofs: "),
                   is(opt, u"equal", b.call(opt, u"make_some", {l.n(3)}, opt),
                      b.call(opt, u"make_some", {l.n(3)}, opt)),
                   b.str(u" "),
                   is(opt, u"equal", b.call(opt, u"make_some", {l.n(0)}, opt),
                      b.call(opt, u"make_none", {b.nil()}, opt))})),
      b.declinit(u"a", ai, nums(ai, {1, 2, 3})),
      b.declinit(u"c", ai, nums(ai, {1, 2, 3}, l.n(0))),
      l.put(l.cat({b.str(u"arrays: similar "), is(ai, u"similar", v(u"a"), nums(ai, {1, 2, 3})),
                   b.str(u" "), is(ai, u"similar", v(u"a"), v(u"c")), b.str(u", similar1 "),
                   is(ai, u"similar1", v(u"a"), v(u"a"))})),
      b.declinit(u"nest", aai, b.acons(aai, {nums(ai, {1}), nums(ai, {2, 3})})),
      b.declinit(u"deep", aai, b.call(l.inst(u"copied", {l.ty(ai)}), {v(u"nest")}, aai)),
      b.declinit(u"shallow", aai, b.call(aai, u"copy1", {v(u"nest")}, aai)),
      b.invoke(b.call(ai, u"addh", {fetch(u"nest", 2), l.n(4)})),
      l.put(l.cat({b.str(u"copies: deep "), size(fetch(u"deep", 2)), b.str(u", shallow "),
                   size(fetch(u"shallow", 2))})),
      b.declinit(u"r", rec, b.scons(rec, {{{u"name"}, b.str(u"r")}, {{u"items"}, nums(ai, {7})}})),
      b.declinit(u"r2", rec, b.call(rec, u"copy", {v(u"r")}, rec)),
      b.invoke(b.call(ai, u"addh", {items(u"r"), l.n(8)})),
      l.put(l.cat({b.str(u"records: similar "), is(rec, u"similar", v(u"r"), v(u"r2")),
                   b.str(u", copy size "), size(items(u"r2"))})),
      b.declinit(u"v1", var, b.call(var, u"make_some", {nums(ai, {1, 2})}, var)),
      b.declinit(u"v2", var, b.call(var, u"copy", {v(u"v1")}, var)),
      l.put(l.cat({b.str(u"variants: similar "), is(var, u"similar", v(u"v1"), v(u"v2")),
                   b.str(u", equal "), is(var, u"equal", v(u"v1"), v(u"v2"))})),
      b.declinit(u"out", l.stream, b.call(l.stream, u"create_output", {}, l.stream)),
      b.declinit(u"ps", pstream, b.call(pstream, u"create", {v(u"out"), l.n(4), l.n(4)}, pstream)),
      b.invoke(b.call(pstream, u"set_flat", {v(u"ps"), b.boolean(true)})),
      b.invoke(b.call(l.inst(u"printed", {l.ty(aai)}), {v(u"nest"), v(u"ps")})),
      b.invoke(b.call(rec, u"print", {v(u"r"), v(u"ps")})),
      l.put(l.cat({b.str(u"print: "), b.call(l.stream, u"get_contents", {v(u"out")}, l.string_)})),
      b.declinit(u"name", file_name,
                 b.call(file_name, u"parse", {b.str(u"run_aggregates_scratch.bin")}, file_name)),
      b.declinit(u"back", rec,
                 b.call(l.inst(u"roundtrip", {l.ty(rec)}), {v(u"r"), v(u"name")}, rec)),
      b.invoke(b.call(u"delete_file", {v(u"name")})),
      l.put(l.cat({b.str(u"decoded: "), b.call(rec, u"get_name", {v(u"back")}, l.string_),
                   b.str(u" "), size(items(u"back")), b.str(u" "),
                   is(rec, u"similar", v(u"back"), v(u"r"))})),
      b.declinit(u"x", l.any_, l.any_of(l.v(u"a", ai))),
      l.put(l.cat({b.str(u"any: "),
                   is(ai, u"equal", b.call(l.force(ai), {l.v(u"x", l.any_)}, ai), v(u"a")),
                   b.str(u" "), same_any(l.int_, l.any_of(l.n(3)), l.any_of(l.n(3))), b.str(u" "),
                   same_any(l.string_, l.any_of(b.str(u"p")), l.any_of(b.str(u"q")))})),
      b.except(l.put(l.cat({b.str(u"same_any of another type: "),
                            same_any(l.int_, l.v(u"x", l.any_), l.v(u"x", l.any_))})),
               {b.when({u"wrong_type"}, {l.put(u"same_any of another type: wrong_type")})})};
  generate_all(env, {as_definition(to_text), start_up(b, main)});
}

golden_case run_aggregates() {
  // run_aggregates holds start_up; the generic file supplies copied, printed, roundtrip and
  // same_any for the types it names.
  return {"run_aggregates", [](files &f) {
            f.file("run_aggregates", aggregates_file);
            f.file("run_aggregates_generic", generic_file);
          }};
}

// ---- the debug form ----

// With the debug setting: type descriptions of formals and of instances
// with value parameters, the type-id lines beside the pre-linker's, own
// variables of instances with their instance index.
golden_case param_debug() {
  return {"param_debug",
          [](files &f) {
            f.file("param_debug", [](g_env &env) {
              builtin_where_clauses where;
              types t;
              trees b(t);
              plib l(b);
              typespec *tt = l.param(u"t");
              // One parameter is the formal n of the routine below and the other a constant, so
              // the instance is only partly known when the file is generated.
              typespec *ring = t.instance(u"ring", {l.v(u"n", l.int_), b.str(u"r")});
              // Set before the three statements are built; it lies inside the source range 1 to 8
              // given to the routine further down.
              b.line = 4;
              // Converting a value of type t to any needs the type itself at run time, which for a
              // formal comes from the instance.
              stmt *box = b.declinit(u"a", l.any_, l.any_of(l.v(u"x", tt)));
              stmt *make = b.declinit(u"r", ring, b.call(ring, u"create", {}, ring));
              stmt *same = b.ret({b.call(tt, u"equal", {l.v(u"x"), l.v(u"x")}, l.bool_)});
              // The own variable seen has type t and no initial value, so both its type and its
              // storage depend on the instance. The second formal, n, is there for the type of r
              // to refer to.
              applydefn *p =
                  at_lines(l.with_parms(b.procedure(u"p", {b.d({u"x"}, tt)}, {l.bool_},
                                                    {box, make, same}, {b.own({u"seen"}, tt)}),
                                        {l.formal(u"t", l.type_), l.formal(u"n", l.int_)}),
                           1, 8);
              generate_all(env, {as_definition(p)});
            });
          },
          [] { cmpvar::set_debug(true); }};
}

} // namespace

// run_params and run_aggregates define start_up and can be run; param_debug has only the routine p
// and is compared as generated text.
std::vector<golden_case> gen_test::param_cases() {
  return {run_params(), run_aggregates(), param_debug()};
}
