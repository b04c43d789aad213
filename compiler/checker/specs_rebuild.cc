// Rebuilding specifications, types and expressions under the identifier
// bindings of the checker environment.  Every b_ procedure makes new
// records (the shallow copies of b_typeinfo and b_duspecs aside); types come
// out interned.
#include "specs.h"

#include "depth.h"
#include "mismatch.h"
#include "tree_ops.h"

namespace compiler {

namespace {

// The constant an identifier is bound to, or null.
expr *bound_constant(const idn *i) {
  // Copies specifications, types and expressions while replacing bound identifiers by what they
  // stand for. A binding lives in the identifier itself, as a constant kind, and bound_constant is
  // where b_type, b_expr and b_get_idn look for it. Procedures that copy formals make fresh
  // identifiers, open a scope, bind the old ones to them, rebuild everything that mentions them
  // and close the scope. Rebuilt types pass through interned, so an unchanged type comes back as
  // the same node.
  return i->kind->is_constant() ? i->kind->as_constant() : nullptr;
}

seq<exception *> b_signals(c_env &env, const seq<exception *> &signals) {
  std::vector<exception *> out;
  out.reserve((std::size_t)signals.size());
  for (const exception *s : signals) {
    out.push_back(new_node<exception>(s->name, b_typelist(env, s->types)));
  }
  return seq<exception *>(out);
}

// The interned type of a rebuilt structure.  When the structure is that
// of the type it was rebuilt from, and that type is interned, the type is
// the table's one type of the structure: no lookup is needed.
typespec *interned(c_env &env, typespec *from, typeabs *rebuilt) {
  if (from && from->id != 0 && similar(static_cast<const typeabs *>(rebuilt), from->typeabs)) {
    return from;
  }
  return env.get_type(rebuilt);
}

// Keeps the unit and rebuilds only the parameters, unlike the apply_ref case of b_expr, which also
// looks the unit up in the environment.
clutype *b_clutype(c_env &env, const clutype *c) {
  return new_node<clutype>(c->du, b_exprlist(env, c->parms));
}

typespec *b_other(c_env &env, typespec *from, const othertype *o) {
  othertype *rebuilt = nullptr;
  switch (o->tag()) {
  case othertype_tag::instance:
    rebuilt = othertype::make_instance(b_clutype(env, o->as_instance()));
    break;
  case othertype_tag::op: {
    const clusterop *op = o->as_op();
    rebuilt = othertype::make_op(
        new_node<clusterop>(op->name, b_exprlist(env, op->parms), b_type(env, op->type)));
    break;
  }
  case othertype_tag::result:
    rebuilt = othertype::make_result(b_type(env, o->as_result()));
    break;
  }
  return interned(env, from, typeabs::make_other(rebuilt));
}

// The caller must already know that s is a cluster, a selector or an applytype, since whatever is
// not one of the first two is read as the third.
typeinfo *typeinfo_of(duspecs *s) {
  if (s->is_cluster()) return s->as_cluster();
  if (s->is_selector()) return s->as_selector();
  return s->as_applytype();
}

} // namespace

// ---- specifications ----

seq<idn *> b_parameters(const seq<idn *> &list) {
  std::vector<idn *> out;
  out.reserve((std::size_t)list.size());
  // The new identifier takes the kind the old one has at this moment, so this must run before
  // push_parms; afterwards it would copy the binding in place of the formal's own kind.
  for (const idn *i : list) out.push_back(new_idn(i->str, i->kind));
  return seq<idn *>(out);
}

applyinfo *b_applyinfo(c_env &env, const applyinfo *a) {
  seq<idn *> p = b_parameters(a->parms);
  env.begin_scope();
  // The formals are bound before b_idnkinds runs, because a requirement may mention a formal of
  // the same list. With t bound to a fresh t1, a requirement on t that takes a t becomes one on t1
  // that takes a t1, and the routine type is then rewritten the same way.
  env.push_parms(a->parms, p);
  b_idnkinds(env, p);
  typespec *t = b_type(env, a->type);
  env.end_scope();
  return new_node<applyinfo>(p, t);
}

typeinfo *b_typeinfo(c_env &env, const typeinfo *ti) {
  seq<idn *> p = b_parameters(ti->parms);
  env.begin_scope();
  env.push_parms(ti->parms, p);
  b_idnkinds(env, p);
  std::vector<opspec *> opers;
  opers.reserve((std::size_t)ti->opers.size());
  for (const opspec *o : ti->opers) {
    // With no formals on the type or on the operation there is nothing to rename, so the copied
    // record shares its type and requirements with the old one. An operation without formals still
    // takes the full path when the type has some, because its type may mention them.
    if (ti->parms.empty() && o->info->parms.empty()) {
      opers.push_back(new_node<opspec>(new_node<applyinfo>(*o->info), o->name, o->reqs));
      continue;
    }
    // A statement of its own fixes the order, which C++ leaves open among the arguments of one
    // call.
    seq<typeset_value *> reqs = b_typesetlist(env, o->reqs); // before the info
    opers.push_back(new_node<opspec>(b_applyinfo(env, o->info), o->name, reqs));
  }
  env.end_scope();
  return new_node<typeinfo>(seq<opspec *>(opers), p);
}

duspecs *b_duspecs(c_env &env, duspecs *s) {
  switch (s->tag()) {
  case duspecs_tag::apply: {
    const applyinfo *a = s->as_apply();
    // Without formals a new applyinfo record is enough; it shares the routine type with the old
    // one.
    if (a->parms.empty()) return duspecs::make_apply(new_node<applyinfo>(*a));
    return duspecs::make_apply(b_applyinfo(env, a));
  }
  case duspecs_tag::cluster:
    return duspecs::make_cluster(b_typeinfo(env, typeinfo_of(s)));
  case duspecs_tag::selector:
    return duspecs::make_selector(b_typeinfo(env, typeinfo_of(s)));
  case duspecs_tag::applytype:
    return duspecs::make_applytype(b_typeinfo(env, typeinfo_of(s)));
  case duspecs_tag::none:
    return s;
  }
  return s;
}

// Replaces the kinds of the listed identifiers, so the list should hold fresh ones from
// b_parameters. The old kind and its operation list are not modified, and the identifiers they
// were copied from keep them. Kinds other than these three stay as they are.
void b_idnkinds(c_env &env, const seq<idn *> &list) {
  for (idn *i : list) {
    idnkind *k = i->kind;
    if (k->is_type_parm()) {
      i->kind = idnkind::make_type_parm(b_opspeclist(env, k->as_type_parm()));
    } else if (k->is_type_local()) {
      i->kind = idnkind::make_type_local(b_opspeclist(env, k->as_type_local()));
    } else if (k->is_vparm()) {
      i->kind = idnkind::make_vparm(b_type(env, k->as_vparm()));
    }
  }
}

seq<typeset_value *> b_typesetlist(c_env &env, const seq<typeset_value *> &list) {
  std::vector<typeset_value *> out;
  out.reserve((std::size_t)list.size());
  for (const typeset_value *ts : list) {
    // The set's variable must follow the same renaming as its operations, or it would no longer
    // name the identifier they mention.
    out.push_back(new_node<typeset_value>(b_opspeclist(env, ts->ops), b_get_idn(ts->var)));
  }
  return seq<typeset_value *>(out);
}

seq<operdecl *> b_operdecllist(c_env &env, idn *fresh, const typeset_value *ts) {
  env.begin_scope();
  // The set's variable is bound only while its operations are rebuilt, so the same type set can be
  // written out again for another identifier.
  env.push_parm(ts->var, fresh);
  operdecl *d = new_node<operdecl>(0, b_opspeclist(env, ts->ops));
  env.end_scope();
  return seq<operdecl *>{d};
}

idn *b_get_idn(idn *i) {
  expr *x = bound_constant(i);
  if (!x) return i;
  // A formal can be bound to another one in two forms: as an identifier expression, or as a type
  // expression whose type is an identifier. If it is bound to something else, such as a concrete
  // type, there is no identifier to return and i itself is the answer.
  if (x->exprabs->is_idn()) return x->exprabs->as_idn();
  if (x->exprabs->is_type_expr()) {
    const typeabs *a = x->exprabs->as_type_expr()->typeabs;
    if (a->is_idn()) return a->as_idn();
  }
  return i;
}

seq<clusterop *> b_opspeclist(c_env &env, const seq<clusterop *> &list) {
  std::vector<clusterop *> out;
  out.reserve((std::size_t)list.size());
  for (const clusterop *op : list) {
    out.push_back(new_node<clusterop>(op->name, b_exprlist(env, op->parms), b_type(env, op->type)));
  }
  return seq<clusterop *>(out);
}

// ---- types and expressions ----

typespec *b_type(c_env &env, typespec *t) {
  depth_guard level(check_depth);
  const typeabs *a = t->typeabs;
  switch (a->tag()) {
  case typeabs_tag::apply: {
    const applytype *p = a->as_apply();
    // With t bound to int, a routine type taking t and returning t is rebuilt as one taking int
    // and returning int, then interned. With t unbound, the lists come out alike and interned can
    // hand back the original type.
    return interned(env, t,
                    typeabs::make_apply(new_node<applytype>(b_typelist(env, p->args), p->du,
                                                            b_signals(env, p->signals),
                                                            b_typelist(env, p->vals))));
  }
  case typeabs_tag::cluster:
    // An interned cluster type without parameters contains nothing to replace, so no copy is made.
    if (t->id != 0 && a->as_cluster()->parms.empty()) return t;
    return interned(env, t, typeabs::make_cluster(b_clutype(env, a->as_cluster())));
  case typeabs_tag::idn: {
    expr *x = bound_constant(a->as_idn());
    if (!x) return t;
    // The bound type is returned as it stands, without being rebuilt in turn. An identifier bound
    // to a constant that is not a type yields the unknown type here.
    if (x->exprabs->is_type_expr()) return x->exprabs->as_type_expr();
    return env.get_unknown_type();
  }
  case typeabs_tag::other:
    return b_other(env, t, a->as_other());
  case typeabs_tag::select: {
    const seltype *s = a->as_select();
    std::vector<fieldspec *> fields;
    fields.reserve((std::size_t)s->sel_fields.size());
    for (const fieldspec *f : s->sel_fields) {
      fields.push_back(new_node<fieldspec>(f->sel, b_type(env, f->type)));
    }
    return interned(env, t,
                    typeabs::make_select(new_node<seltype>(s->du, seq<fieldspec *>(fields))));
  }
  default:
    return t;
  }
}

seq<typespec *> b_typelist(c_env &env, const seq<typespec *> &list) {
  std::vector<typespec *> out;
  out.reserve((std::size_t)list.size());
  for (typespec *t : list) out.push_back(b_type(env, t));
  return seq<typespec *>(out);
}

expr *b_expr(c_env &env, expr *e) {
  depth_guard level(check_depth);
  // Done before the switch because the new node at the end takes its type from e.
  e->typespec = b_type(env, e->typespec);
  const exprabs *a = e->exprabs;
  exprabs *rebuilt = nullptr;
  switch (a->tag()) {
  case exprabs_tag::apply_ref: {
    const clutype *c = a->as_apply_ref();
    rebuilt =
        exprabs::make_apply_ref(new_node<clutype>(env.get_du(c->du), b_exprlist(env, c->parms)));
    break;
  }
  case exprabs_tag::force:
    rebuilt = exprabs::make_force(b_type(env, a->as_force()));
    break;
  case exprabs_tag::idn:
    // The bound expression itself is returned, not a copy, so several uses of one formal share a
    // node.
    if (expr *x = bound_constant(a->as_idn())) return x;
    return e;
  case exprabs_tag::invoke: {
    const invocation *inv = a->as_invoke();
    rebuilt = exprabs::make_invoke(
        new_node<invocation>(b_expr(env, inv->apply), b_exprlist(env, inv->args), inv->line));
    break;
  }
  case exprabs_tag::op: {
    const clusterop *op = a->as_op();
    rebuilt = exprabs::make_op(
        new_node<clusterop>(op->name, b_exprlist(env, op->parms), b_type(env, op->type)));
    break;
  }
  case exprabs_tag::type_expr:
    rebuilt = exprabs::make_type_expr(b_type(env, a->as_type_expr()));
    break;
  default:
    // Expressions with no parts to replace are returned as the same node, so a rebuilt list may
    // share elements with the old one.
    return e;
  }
  return make_expr(rebuilt, e->typespec);
}

seq<expr *> b_exprlist(c_env &env, const seq<expr *> &list) {
  std::vector<expr *> out;
  out.reserve((std::size_t)list.size());
  for (expr *e : list) out.push_back(b_expr(env, e));
  return seq<expr *>(out);
}

bool types_mismatch(const seq<typespec *> &a, const seq<typespec *> &b) {
  // Comparing lengths first keeps the index valid in both lists: two types against three differ at
  // once, without a call to mismatch2. Two empty lists match.
  if (a.size() != b.size()) return true;
  for (int32_t i = 0; i < a.size(); i++) {
    if (mismatch2(a[i], b[i])) return true;
  }
  return false;
}

} // namespace compiler
