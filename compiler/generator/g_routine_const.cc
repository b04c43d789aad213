// Routine constants: procedures and iterators, operations of clusters, of
// the built-in types and type generators, of routine types and of type
// parameters, and force[T].
#include "g_expr.h"

#include "code_man.h"
#include "g_env.h"
#include "g_names.h"
#include "op_tables.h"
#include "param.h"

#include "cname.h"

#include "clu_call.h"

#include <algorithm>
#include <iterator>

namespace compiler {

namespace {

namespace cn = norva::cname;

text opfun(const text &type, const text &op) {
  return to_text(cn::conv_opfun(type, op));
}

// A routine of the program used as a value is named before the C compiler
// may have seen its definition.
void declare_routine(g_env &env, const text &cname) {
  env.get_co().extern_(u"int", u"", cname, u"()");
}

routine_const plain(bool can_signal, const text &cname, std::optional<text> lead = std::nullopt) {
  return routine_const{.can_signal = can_signal,
                       .cname = cname,
                       .guard = std::nullopt,
                       .kind = const_kind::plain,
                       .lead = std::move(lead)};
}

// A built-in operation called: inline when the policy says so, else its
// runtime entry.
routine_const builtin_call(g_env &env, const text &type, const text &op) {
  if (std::optional<routine_const> r = g_try_inline(env, type, op)) return *r;
  return plain(!no_exception_op(type, op), opfun(type, op));
}

callee_form apply_expr(g_env &env, expr *e, bool applied) {
  const clutype *c = e->exprabs->as_apply_ref();
  const text &name = c->du->get_unique();
  text cname = g_name_routine(name);
  // _cvt[T1, T2](x) is resolved into x by the call, parameters or not.
  if (!c->parms.empty() && name != u"_cvt") return param::entryp_apply(env, c, e->typespec);
  if (!applied) declare_routine(env, cname);
  return plain(true, cname);
}

// Whether the values of the type are never references: the collector need
// not scan an array of them.
bool holds_no_references(const expr *parm) {
  if (!parm->exprabs->is_type_expr()) return false;
  const typeabs *a = parm->exprabs->as_type_expr()->typeabs;
  if (a->tag() != typeabs_tag::cluster || !a->as_cluster()->parms.empty()) return false;
  const text &name = a->as_cluster()->du->get_unique();
  return name == u"int" || name == u"bool" || name == u"char" || name == u"null" || name == u"real";
}

// array create, new, predict and fill of an element type known to hold no
// references: the runtime's entry that allocates an atomic buffer.
std::optional<text> atomic_constructor(const clusterop *op, const text &type_name) {
  static const text ops[] = {u"create", u"new", u"predict", u"fill"};
  if (type_name != u"array" || std::find(std::begin(ops), std::end(ops), op->name) == std::end(ops))
    return std::nullopt;
  const clutype *c = op->type->typeabs->as_cluster();
  if (c->parms.size() != 1 || !holds_no_references(c->parms[0])) return std::nullopt;
  return opfun(type_name, op->name + u"_atomic");
}

callee_form array_op_expr(g_env &env, const clusterop *op, const text &type_name, const du *d,
                          bool applied) {
  if (g_has_where(d, op->name)) return param::entryp_op(env, op, op->type);
  if (applied) {
    if (std::optional<text> atomic = atomic_constructor(op, type_name))
      return plain(!no_exception_op(type_name, op->name), *atomic);
    return builtin_call(env, type_name, op->name);
  }
  text cname = opfun(type_name, op->name);
  declare_routine(env, cname);
  return cname;
}

callee_form cluop_expr(g_env &env, const clusterop *op, bool applied) {
  const clutype *c = op->type->typeabs->as_cluster();
  const text &name = c->du->get_unique();
  if (name == u"array" || name == u"sequence") return array_op_expr(env, op, name, c->du, applied);
  if (!c->parms.empty() || !op->parms.empty()) return param::entryp_op(env, op, op->type);
  if (applied) return builtin_call(env, name, op->name);
  text cname = opfun(name, op->name);
  declare_routine(env, cname);
  return cname;
}

// A selector operation (get_a, set_a, is_a, value_a, make_a, change_a,
// replace_a): its base name and field; not one for r_gets_r, v_gets_v and
// the names without "_" after their first character.
struct selector_op {
  text base;
  text field;
};
std::optional<selector_op> as_selector_op(const text &name) {
  std::size_t u = name.find(u'_');
  if (u == text::npos || u < 1) return std::nullopt;
  if (name.size() >= 2 && name.substr(1, name.size() - 2) == u"_gets_") return std::nullopt;
  return selector_op{name.substr(0, u), name.substr(u + 1)};
}

callee_form selop_expr(g_env &env, const clusterop *op, bool applied) {
  const seltype *s = op->type->typeabs->as_select();
  const text &name = s->du->get_unique();
  text cname = opfun(name, op->name);
  if (std::optional<selector_op> sel = as_selector_op(op->name)) {
    int32_t k = g_sel_id(s->sel_fields, sel->field);
    if (!applied) return param::entryp_selop(env, name, op->name, s->sel_fields);
    if (std::optional<routine_const> r = g_try_inline_selop(env, name, sel->base, k)) return *r;
    return plain(!no_exception_op(name, sel->base), cname, dec(k));
  }
  if (g_has_where(s->du, op->name)) return param::entryp_op(env, op, op->type);
  if (applied) return builtin_call(env, name, op->name);
  declare_routine(env, cname);
  return plain(!no_exception_op(name, op->name), cname);
}

// An operation of proctype or itertype (equal, similar, copy).
callee_form routine_type_op_expr(g_env &env, const clusterop *op, bool applied) {
  const text &name = op->type->typeabs->as_apply()->du->get_unique();
  if (applied) return builtin_call(env, name, op->name);
  return opfun(name, op->name);
}

callee_form op_expr(g_env &env, const clusterop *op, bool applied) {
  switch (op->type->typeabs->tag()) {
  case typeabs_tag::cluster:
    return cluop_expr(env, op, applied);
  case typeabs_tag::select:
    return selop_expr(env, op, applied);
  case typeabs_tag::apply:
    return routine_type_op_expr(env, op, applied);
  case typeabs_tag::idn:
    return param::entryp_op(env, op, op->type);
  case typeabs_tag::other:
  case typeabs_tag::unknown:
    // The checker lets an operation of a type it cannot know (the result of
    // an undefined module's operation, say) pass without a message of its
    // own: there is no routine to call, so the file cannot be compiled.
    g_refuse(env, u"operation " + op->name + u" of an unknown type");
  default:
    throw clu::failure(u"no return values");
  }
}

callee_form force_expr(g_env &env, typespec *t, bool applied) {
  if (!applied) return param::entryp_force(env, t);
  return plain(true, to_text(cn::conv_appfun(u"force")), param::tid(env, t));
}

} // namespace

callee_form g_routine_const(g_env &env, expr *e, bool applied) {
  const exprabs *a = e->exprabs;
  switch (a->tag()) {
  case exprabs_tag::apply_ref:
    return apply_expr(env, e, applied);
  case exprabs_tag::op:
    return op_expr(env, a->as_op(), applied);
  case exprabs_tag::force:
    return force_expr(env, a->as_force(), applied);
  default:
    throw clu::failure(u"no return values");
  }
}

bool g_has_where(const du *d, const text &opname) {
  const mspecs *m = d->get_mspecs();
  if (!m || !m->is_specs()) return false;
  const duspecs *s = m->as_specs();
  const typeinfo *info = s->is_cluster()    ? s->as_cluster()
                         : s->is_selector() ? s->as_selector()
                                            : nullptr;
  if (!info) return false;
  for (const opspec *o : info->opers) {
    if (o->name == opname) return !o->reqs.empty();
  }
  return false;
}

int32_t g_sel_id(const seq<fieldspec *> &fields, const text &name) {
  for (int32_t i = 0; i < fields.size(); i++) {
    if (fields[i]->sel == name) return i + 1;
  }
  throw bad_selector(name);
}

} // namespace compiler
