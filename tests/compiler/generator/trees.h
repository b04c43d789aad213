// trees.h: checked trees built by hand, in the forms the checker leaves
// them: calls are invocations of apply_ref (procedures) and op (T$name)
// callees, names are idn expressions of variables, sugar is gone, values
// going into any are wrapped.  The generator reads few types: those of
// constructors, tagcase objects, declarations and operation references;
// the others are the unknown type here.  Statements get the lines 1, 2, ...
// in the order they are made, unless a test sets `line` first; C++ does
// not fix the order in which it evaluates arguments, so a case whose lines
// show (the debug form) makes its statements one at a time.
#pragma once

#include "generator_fixtures.h"

#include <vector>

namespace gen_test {

class trees {
public:
  explicit trees(types &t) : t(t) {}
  types &t;
  int32_t line = 1; // the line of the next statement

  // ---- types ----

  typespec *stream() { return t.instance(u"stream"); }
  typespec *sequence_of(typespec *e) { return t.instance(u"sequence", {type_arg(e, t.type_())}); }
  typespec *selector(const char16_t *unit,
                     std::initializer_list<std::pair<const char16_t *, typespec *>> fields) {
    std::vector<fieldspec *> f;
    for (auto [sel, type] : fields) f.push_back(new_node<fieldspec>(text(sel), type));
    return t.env()
        .get_type(typeabs::make_select(new_node<seltype>(xlib::get_du(unit), seq<fieldspec *>(f))))
        .type;
  }
  // A routine type: proctype (args) returns (vals), or itertype.
  typespec *routine_type(const char16_t *gen, seq<typespec *> args, seq<typespec *> vals) {
    return t.env()
        .get_type(typeabs::make_apply(
            new_node<applytype>(args, xlib::lookup(gen), seq<exception *>{}, vals)))
        .type;
  }

  // ---- expressions ----

  expr *e(exprabs *form, typespec *type = nullptr) {
    return make_expr(form, type ? type : t.unknown_());
  }
  expr *num(int32_t v) { return e(exprabs::make_int_lit(v), t.int_()); }
  expr *str(const text &s) { return e(exprabs::make_string_lit(s), t.string_()); }
  expr *chr(char16_t c) { return e(exprabs::make_char_lit(c), t.char_()); }
  expr *boolean(bool b) { return e(exprabs::make_bool_lit(b), t.bool_()); }
  expr *nil() { return e(exprabs::make_null_lit(), t.null_()); }
  expr *real(float r) { return e(exprabs::make_real_lit(r), t.real_()); }
  // A variable (or an own variable: the generator tells them apart by
  // what it declared).
  expr *var(const text &n, typespec *type = nullptr) {
    typespec *ty = type ? type : t.unknown_();
    return e(exprabs::make_idn(new_node<idn>(idnkind::make_var(ty), n)), ty);
  }
  // T$name
  expr *op(typespec *type, const text &name) {
    return e(exprabs::make_op(new_node<clusterop>(name, seq<expr *>{}, type)));
  }
  // A procedure or iterator named n.
  expr *proc(const text &n) {
    return e(exprabs::make_apply_ref(new_node<clutype>(xlib::get_du(n), seq<expr *>{})));
  }
  invocation *invoke_of(expr *callee, seq<expr *> args) {
    return new_node<invocation>(callee, args, line);
  }
  expr *call(expr *callee, seq<expr *> args, typespec *result = nullptr) {
    return e(exprabs::make_invoke(invoke_of(callee, args)), result);
  }
  // T$name(args)
  expr *call(typespec *type, const text &name, seq<expr *> args, typespec *result = nullptr) {
    return call(op(type, name), args, result);
  }
  // p(args)
  expr *call(const text &p, seq<expr *> args, typespec *result = nullptr) {
    return call(proc(p), args, result);
  }
  expr *cand(expr *a, expr *b) { return e(exprabs::make_cand(new_node<condop>(a, b)), t.bool_()); }
  expr *cor(expr *a, expr *b) { return e(exprabs::make_cor(new_node<condop>(a, b)), t.bool_()); }
  expr *up(expr *x, typespec *abstract) { return e(exprabs::make_up(x), abstract); }
  expr *down(expr *x, typespec *rep) { return e(exprabs::make_down(x), rep); }
  // T$[low: elts] (no low bound when low is null).
  expr *acons(typespec *type, seq<expr *> elts, expr *low = nullptr) {
    low_bound *l = low ? low_bound::make_value(low) : low_bound::make_none();
    return e(exprabs::make_acons(new_node<compiler::acons>(elts, l, type)), type);
  }
  struct field_value {
    std::vector<text> names;
    expr *value;
  };
  // T${a: e1, b, c: e2}
  expr *scons(typespec *type, std::vector<field_value> fields) {
    std::vector<scons_field *> f;
    for (auto &fv : fields) f.push_back(new_node<scons_field>(line, seq<text>(fv.names), fv.value));
    return e(exprabs::make_scons(new_node<compiler::scons>(seq<scons_field *>(f), type)), type);
  }

  // ---- statements ----

  stmt *s(stmtabs *form) { return new_node<stmt>(line++, form); }
  body *block_of(seq<stmt *> stmts) { return new_node<body>(seq<equate *>{}, stmts); }
  stmt *block(seq<stmt *> stmts) { return s(stmtabs::make_body(block_of(stmts))); }

  decl *d(std::initializer_list<const char16_t *> names, typespec *type) {
    return declared(names, type);
  }
  stmt *declare(std::initializer_list<const char16_t *> names, typespec *type) {
    return s(stmtabs::make_decl(d(names, type)));
  }
  // n: T := value
  stmt *declinit(const char16_t *n, typespec *type, expr *value) {
    return declinit({d({n}, type)}, value);
  }
  // x: T, y: U := call
  stmt *declinit(seq<decl *> decls, expr *value, seq<decl *> anyize = {}) {
    return s(stmtabs::make_declinit(
        new_node<assn>(anyize, idns_or_decls::make_decls(decls), seq<expr *>{value})));
  }
  seq<idn *> idns(std::initializer_list<const char16_t *> names) {
    std::vector<idn *> out;
    for (const char16_t *n : names) out.push_back(name(n));
    return seq<idn *>(out);
  }
  stmt *assign(std::initializer_list<const char16_t *> names, seq<expr *> values,
               seq<decl *> anyize = {}) {
    return s(
        stmtabs::make_assn(new_node<assn>(anyize, idns_or_decls::make_idns(idns(names)), values)));
  }
  stmt *invoke(expr *call) { return s(stmtabs::make_invoke(call->exprabs->as_invoke())); }
  stmt *ret(seq<expr *> values = {}) { return s(stmtabs::make_return_(values)); }
  stmt *yield(seq<expr *> values) { return s(stmtabs::make_yield(values)); }
  stmt *brk() { return s(stmtabs::make_break_()); }
  stmt *cont() { return s(stmtabs::make_continue_()); }
  stmt *signal(const text &n, seq<expr *> args = {}) {
    return s(stmtabs::make_signal(new_node<condition>(args, n)));
  }
  stmt *exit(const text &n, seq<expr *> args = {}) {
    return s(stmtabs::make_exit(new_node<condition>(args, n)));
  }

  // when n1, n2 (x: T): body; when n: body (none); when n(*): body (star).
  whenarm *when(seq<text> names, seq<stmt *> stmts, seq<decl *> vars = {}, bool star = false) {
    whendecl *w = !vars.empty() ? whendecl::make_decls(vars)
                  : star        ? whendecl::make_star()
                                : whendecl::make_none();
    return new_node<whenarm>(block_of(stmts), line, names, w);
  }
  // others (v: string): body; without a variable when v is null.
  mothers *others(seq<stmt *> stmts, decl *v = nullptr) {
    mdecl *m = v ? mdecl::make_decl(v) : mdecl::make_none();
    return mothers::make_arm(new_node<othersarm>(block_of(stmts), m, line));
  }
  stmt *except(stmt *guarded, seq<whenarm *> arms, mothers *other = nullptr) {
    return s(stmtabs::make_except(
        new_node<compiler::except>(arms, other ? other : mothers::make_none(), guarded)));
  }
  stmt *resignal(stmt *guarded, seq<text> names) {
    return s(stmtabs::make_resignal(new_node<compiler::resignal>(names, guarded)));
  }

  stmt *while_(expr *test, seq<stmt *> stmts) {
    return s(stmtabs::make_while_(new_node<whilestmt>(block_of(stmts), line, line, test)));
  }
  struct arm {
    expr *test;
    seq<stmt *> stmts;
  };
  stmt *if_(std::vector<arm> arms, std::optional<seq<stmt *>> otherwise = std::nullopt) {
    std::vector<ifarm *> a;
    for (auto &x : arms) a.push_back(new_node<ifarm>(block_of(x.stmts), line, x.test));
    mbody *m = otherwise ? mbody::make_body(block_of(*otherwise)) : mbody::make_none();
    return s(stmtabs::make_if_(new_node<ifstmt>(seq<ifarm *>(a), m)));
  }
  // for x: T, ... in call do stmts end
  stmt *for_(seq<decl *> vars, expr *call, seq<stmt *> stmts, seq<decl *> anyize = {}) {
    return for_form(idns_or_decls::make_decls(vars), call, stmts, anyize);
  }
  // for x, ... in call do stmts end (declared variables)
  stmt *for_names(std::initializer_list<const char16_t *> names, expr *call, seq<stmt *> stmts) {
    return for_form(idns_or_decls::make_idns(idns(names)), call, stmts, {});
  }
  // tag t1, t2 (v: T): stmts
  tagarm *tag(seq<text> tags, seq<stmt *> stmts, decl *v = nullptr) {
    return new_node<tagarm>(block_of(stmts), line, tags,
                            v ? mdecl::make_decl(v) : mdecl::make_none());
  }
  stmt *tagcase(expr *object, seq<tagarm *> arms,
                std::optional<seq<stmt *>> otherwise = std::nullopt) {
    mbody *m = otherwise ? mbody::make_body(block_of(*otherwise)) : mbody::make_none();
    return s(stmtabs::make_tagcase(new_node<compiler::tagcase>(arms, object, m)));
  }

  // ---- definitions ----

  // A procedure or iterator with its statements and own declarations.
  applydefn *routine(const char16_t *gen, const text &n, seq<decl *> args, seq<typespec *> vals,
                     seq<stmt *> body, seq<init *> inits = {}) {
    applydefn *d = gen_test::routine(n, gen, args, vals, first_line(body), line);
    d->body = body;
    d->inits = inits;
    line++;
    return d;
  }
  applydefn *procedure(const text &n, seq<decl *> args, seq<typespec *> vals, seq<stmt *> body,
                       seq<init *> inits = {}) {
    return routine(u"proctype", n, args, vals, body, inits);
  }
  applydefn *iterator(const text &n, seq<decl *> args, seq<stmt *> body, seq<init *> inits = {}) {
    return routine(u"itertype", n, args, {}, body, inits);
  }
  // own x: T, own x: T := e
  init *own(std::initializer_list<const char16_t *> names, typespec *type, expr *value = nullptr) {
    decl *dl = d(names, type);
    owninit *o = value ? owninit::make_declinit(new_node<assn>(
                             seq<decl *>{}, idns_or_decls::make_decls({dl}), seq<expr *>{value}))
                       : owninit::make_decl(dl);
    return new_node<init>(line++, o);
  }
  typedefn *cluster_def(const text &n, typespec *up, typespec *down, seq<applydefn *> ops,
                        seq<init *> inits = {}) {
    typedefn *c = gen_test::cluster(n, up, down);
    c->defns = ops;
    c->inits = inits;
    return c;
  }

private:
  stmt *for_form(idns_or_decls *vars, expr *call, seq<stmt *> stmts, seq<decl *> anyize) {
    forstmt *f = new_node<forstmt>(forstmt{.anyize_decls = anyize,
                                           .body = block_of(stmts),
                                           .call = call->exprabs->as_invoke(),
                                           .end_line = line,
                                           .invoke_form = invoke_form::make_invoke(),
                                           .line = line,
                                           .loop_vars = vars});
    return s(stmtabs::make_for_(f));
  }
  int32_t first_line(const seq<stmt *> &body) { return body.empty() ? line : body[0]->line; }
};

inline definition *as_definition(applydefn *d) {
  return definition::make_apply(d);
}
inline definition *as_definition(typedefn *t) {
  return definition::make_cluster(t);
}

} // namespace gen_test
