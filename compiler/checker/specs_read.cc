// Reading a unit's specification for the checker, and re-interning it in
// place in the current compilation environment.
#include "specs.h"

#include "depth.h"

namespace compiler {

// Fetches a unit's specification and makes its types usable in the current compilation. The first
// request reads it from the unit, re-interns it through the f_ procedures and caches it, while
// later requests return the cached one unchanged. The walk descends from the specification through
// formals, operations and expressions to f_type, which interns a type after its components. Nodes
// are shared and updated in place, so a caller of f_type or f_typelist must store the result where
// the old value was.
duspecs *c_get_duspecs(c_env &env, du *d) {
  mspecs *cached = d->get_mspecs();
  if (cached->is_specs()) return cached->as_specs();
  du::read_result read = d->read_specs();
  if (read.specs->is_none()) {
    env.add_undefined(d);
  } else {
    f_duspecs(env, read.specs, read.fixup);
  }
  d->set_mspecs(mspecs::make_specs(read.specs));
  return read.specs;
}

void f_duspecs(c_env &env, duspecs *s, bool force) {
  switch (s->tag()) {
  case duspecs_tag::apply: {
    applyinfo *a = s->as_apply();
    f_idnkinds(env, a->parms, force);
    a->type = f_type(env, a->type, force);
    return;
  }
  case duspecs_tag::applytype:
  case duspecs_tag::cluster:
  case duspecs_tag::selector: {
    typeinfo *ti = s->is_cluster()    ? s->as_cluster()
                   : s->is_selector() ? s->as_selector()
                                      : s->as_applytype();
    f_idnkinds(env, ti->parms, force);
    for (opspec *op : ti->opers) {
      // Requirements, formals and type are separate holders of types, so each is walked for each
      // operation.
      for (typeset_value *r : op->reqs) f_opspeclist(env, r->ops, force);
      f_idnkinds(env, op->info->parms, force);
      op->info->type = f_type(env, op->info->type, force);
    }
    return;
  }
  case duspecs_tag::none:
    return;
  }
}

// The operation lists of type_parm and type_local are updated inside the existing kind. A vparm
// kind holds the type itself, so it is replaced by a new kind around the interned type.
void f_idnkinds(c_env &env, const seq<idn *> &list, bool force) {
  for (idn *i : list) {
    idnkind *k = i->kind;
    if (k->is_type_parm()) {
      f_opspeclist(env, k->as_type_parm(), force);
    } else if (k->is_type_local()) {
      f_opspeclist(env, k->as_type_local(), force);
    } else if (k->is_vparm()) {
      i->kind = idnkind::make_vparm(f_type(env, k->as_vparm(), force));
    }
  }
}

void f_opspeclist(c_env &env, const seq<clusterop *> &list, bool force) {
  for (clusterop *op : list) {
    f_exprlist(env, op->parms, force);
    op->type = f_type(env, op->type, force);
  }
}

namespace {

void f_signals(c_env &env, const seq<exception *> &signals, bool force) {
  for (exception *s : signals) s->types = f_typelist(env, s->types, force);
}

// The structure to intern for t, its components interned in place.
typeabs *f_structure(c_env &env, typeabs *a, bool force) {
  switch (a->tag()) {
  case typeabs_tag::cluster:
    f_exprlist(env, a->as_cluster()->parms, force);
    return a;
  case typeabs_tag::select:
    for (fieldspec *f : a->as_select()->sel_fields) f->type = f_type(env, f->type, force);
    return a;
  case typeabs_tag::apply: {
    applytype *p = a->as_apply();
    p->args = f_typelist(env, p->args, force);
    p->vals = f_typelist(env, p->vals, force);
    f_signals(env, p->signals, force);
    return a;
  }
  case typeabs_tag::other: {
    othertype *o = a->as_other();
    switch (o->tag()) {
    case othertype_tag::instance:
      f_exprlist(env, o->as_instance()->parms, force);
      return a;
    case othertype_tag::op: {
      clusterop *op = o->as_op();
      op->type = f_type(env, op->type, force);
      f_exprlist(env, op->parms, force);
      return a;
    }
    case othertype_tag::result:
      // A result holds its type directly, with no record to update, so a new structure is made;
      // the other cases return the one they were given.
      return typeabs::make_other(othertype::make_result(f_type(env, o->as_result(), force)));
    }
    return a;
  }
  default:
    return a;
  }
}

} // namespace

typespec *f_type(c_env &env, typespec *t, bool force) {
  // An id other than 0 marks a type as interned, and its components are then not visited either.
  // Force ignores the ids and walks the whole tree.
  if (t->id != 0 && !force) return t;
  depth_guard level(check_depth);
  return env.get_type(f_structure(env, t->typeabs, force));
}

// The original list is returned when no element needed work. With ids 5, 0, 7 and no force, only
// the second element is interned and a new list is built; with ids 5, 6, 7 the same list comes
// back.
seq<typespec *> f_typelist(c_env &env, const seq<typespec *> &list, bool force) {
  bool changed = false;
  std::vector<typespec *> out(list.begin(), list.end());
  for (typespec *&t : out) {
    if (t->id != 0 && !force) continue;
    t = f_type(env, t, force);
    changed = true;
  }
  return changed ? seq<typespec *>(out) : list;
}

void f_expr(c_env &env, expr *e, bool force) {
  depth_guard level(check_depth);
  // The expression's own type is renewed apart from the types inside its structure, which the
  // switch handles.
  e->typespec = f_type(env, e->typespec, force);
  exprabs *a = e->exprabs;
  switch (a->tag()) {
  case exprabs_tag::apply_ref: {
    clutype *c = a->as_apply_ref();
    // The reference is redirected to the unit the current environment gives for it.
    c->du = env.get_du(c->du);
    f_exprlist(env, c->parms, force);
    return;
  }
  case exprabs_tag::force:
    e->exprabs = exprabs::make_force(f_type(env, a->as_force(), force));
    return;
  case exprabs_tag::invoke: {
    invocation *inv = a->as_invoke();
    f_expr(env, inv->apply, force);
    f_exprlist(env, inv->args, force);
    return;
  }
  case exprabs_tag::op: {
    clusterop *op = a->as_op();
    op->type = f_type(env, op->type, force);
    f_exprlist(env, op->parms, force);
    return;
  }
  case exprabs_tag::type_expr: {
    typespec *t = a->as_type_expr();
    if (t->id == 0 || force) e->exprabs = exprabs::make_type_expr(f_type(env, t, force));
    return;
  }
  default:
    return;
  }
}

void f_exprlist(c_env &env, const seq<expr *> &list, bool force) {
  for (expr *e : list) f_expr(env, e, force);
}

} // namespace compiler
