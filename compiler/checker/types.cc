// Type specifications: resolving the written forms into interned types,
// and what module names denote.
#include "types.h"

#include "oplookup.h"
#include "specs.h"

#include "depth.h"

namespace compiler {

namespace {

// Resolves written types into interned ones and decides what a module name denotes. c_type is the
// entry: it lets resolved_form check the components first, then has the environment intern the
// result, and id 0 marks a type that has not been through this. Names go through c_idn_type,
// c_idn_gen or c_xsel_type, which look up an unbound name and then examine its kind again. c_type1
// walks types that are already interned and repeats only the checks of generator parameters.
typeabs *unknown_form() {
  return typeabs::make_unknown();
}

// The form of a constant used as a type.  A constant kept from before
// ce::reset1 (the specification reader's second pass) is interned again
// first, so that no structure with a component of id 0 is interned.
typeabs *constant_form(c_env &env, idn *i, expr *e) {
  f_expr(env, e, false);
  const exprabs *a = e->exprabs;
  if (a->is_type_expr()) return a->as_type_expr()->typeabs;
  if (a->is_bad()) return unknown_form();
  // A module without specifications used as a type.
  if (a->is_apply_ref() && e->typespec->typeabs->is_other()) {
    // c_get_idnkind makes such a constant when the name is met as a value, so the same name can
    // still serve as a type afterwards.
    return typeabs::make_cluster(a->as_apply_ref());
  }
  env.err(u"'" + i->str + u"' does not name a type");
  return unknown_form();
}

// The written form of t resolved part by part: its components checked in
// place, a name replaced by what it stands for.  `checked` tells that the
// parameters of the generator instance it became were checked on the way.
typeabs *resolved_form(c_env &env, typeabs *a, bool &checked) {
  switch (a->tag()) {
  case typeabs_tag::apply: {
    applytype *p = a->as_apply();
    p->args = c_typelist(env, p->args);
    p->vals = c_typelist(env, p->vals);
    // The signals are updated in place, so nothing is assigned back here.
    c_exceptionlist(env, p->signals);
    return a;
  }
  case typeabs_tag::cluster:
    // checked stays false, which leaves the test of these parameters against the generator to
    // c_type.
    a->as_cluster()->parms = c_constlist(env, a->as_cluster()->parms);
    return a;
  case typeabs_tag::idn:
    return c_idn_type(env, a->as_idn());
  case typeabs_tag::select:
    for (fieldspec *f : a->as_select()->sel_fields) f->type = c_type(env, f->type);
    return a;
  case typeabs_tag::xname: {
    named_ref *r = a->as_xname();
    if (r->parms.empty()) return c_idn_type(env, r->idn);
    r->parms = c_constlist(env, r->parms);
    // c_idn_gen runs c_gen_parms on these parameters itself.
    checked = true;
    return c_idn_gen(env, r);
  }
  case typeabs_tag::xsel: {
    xseltype *x = a->as_xsel();
    for (fieldspec *f : x->sel_fields) f->type = c_type(env, f->type);
    return c_xsel_type(env, x);
  }
  case typeabs_tag::any:
  case typeabs_tag::cvt:
  case typeabs_tag::other:
  case typeabs_tag::type:
  case typeabs_tag::unknown:
    return a;
  }
  return a;
}

// Selector and routine type generators answer false here; c_get_idnkind treats them as generators
// without asking.
bool has_formals(const duspecs *s) {
  if (s->is_apply()) return !s->as_apply()->parms.empty();
  if (s->is_cluster()) return !s->as_cluster()->parms.empty();
  return false;
}

} // namespace

typespec *c_type(c_env &env, typespec *t) {
  // A type with an id has been resolved. What remains is to test whether cvt or type may stand
  // here, and while specifications are checked both pass without a message.
  if (t->id != 0) {
    if (env.checking_specs()) {
      if (env.rechecking_types()) c_type1(env, t);
      return t;
    }
    if (t->typeabs->is_cvt()) {
      env.err(u"illegal use of 'cvt'");
    } else if (t->typeabs->is_type() && env.types_illegal()) {
      env.err(u"illegal use of type 'type'");
    }
    return t;
  }
  // Held until the return, because component types come back through c_type and nest one level
  // deeper.
  depth_guard level(check_depth);
  bool checked = false;
  // The resolved form is stored in t, but callers must go on with the returned type, which can be
  // another node for the same form.
  t->typeabs = resolved_form(env, t->typeabs, checked);
  interned_type r = env.fix_type(t->typeabs);
  // A form that was interned before needs no second parameter check, except when types are being
  // rechecked.
  if (r.existed && !env.rechecking_types()) return r.type;
  // A name with parameters had them checked to tell a cluster instance
  // from a routine's: once is enough, so each message comes once.
  if (r.type->typeabs->is_cluster() && !checked) c_gen_parms(env, r.type->typeabs->as_cluster());
  return r.type;
}

seq<typespec *> c_typelist(c_env &env, const seq<typespec *> &types) {
  std::vector<typespec *> out;
  out.reserve((std::size_t)types.size());
  for (typespec *t : types) out.push_back(c_type(env, t));
  return seq<typespec *>(out);
}

void c_exceptionlist(c_env &env, const seq<exception *> &signals) {
  for (exception *s : signals) {
    // The message does not end the check: the types listed with the signal are still resolved.
    if (s->name == u"failure") env.err(u"'failure' listed in signals clause");
    s->types = c_typelist(env, s->types);
  }
}

void c_type1(c_env &env, typespec *t) {
  depth_guard level(check_depth);
  typeabs *a = t->typeabs;
  switch (a->tag()) {
  case typeabs_tag::cluster: {
    clutype *c = a->as_cluster();
    if (c->parms.empty()) return;
    // Inner types come before the generator that uses them: for array[array[int]] the inner
    // array[int] is checked first, then the outer one. Parameters that are not types are passed
    // over.
    for (expr *p : c->parms) {
      if (p->exprabs->is_type_expr()) c_type1(env, p->exprabs->as_type_expr());
    }
    c_gen_parms(env, c);
    return;
  }
  case typeabs_tag::select:
    for (fieldspec *f : a->as_select()->sel_fields) c_type1(env, f->type);
    return;
  case typeabs_tag::apply: {
    applytype *p = a->as_apply();
    for (typespec *x : p->args) c_type1(env, x);
    for (typespec *x : p->vals) c_type1(env, x);
    for (exception *s : p->signals) {
      for (typespec *x : s->types) c_type1(env, x);
    }
    return;
  }
  default:
    return;
  }
}

typeabs *c_idn_type(c_env &env, idn *i) {
  // The loop serves the unknown kind: lookup binds the name, and the next turn acts on the kind it
  // was given.
  for (;;) {
    idnkind *k = i->kind;
    switch (k->tag()) {
    case idnkind_tag::constant:
      return constant_form(env, i, k->as_constant());
    case idnkind_tag::type_local:
    case idnkind_tag::type_parm:
      // A local type or a type parameter stands for itself, so the name is its own form.
      return typeabs::make_idn(i);
    case idnkind_tag::unknown:
      env.lookup(i, lookup_context::type);
      if (i->kind->is_unknown()) return unknown_form(); // never: lookup binds it
      continue;
    case idnkind_tag::du:
      // A generator needs parameters before it is a type: "array" alone is reported, array[int]
      // arrives through c_idn_gen.
      env.err(u"use of generator '" + i->str + u"' as a type");
      return unknown_form();
    case idnkind_tag::own_var:
    case idnkind_tag::var:
      env.err(u"use of variable '" + i->str + u"' as a type constant");
      return unknown_form();
    case idnkind_tag::op:
    case idnkind_tag::typeset:
    case idnkind_tag::vparm:
      env.err(u"'" + i->str + u"' does not name a type");
      return unknown_form();
    }
    return unknown_form();
  }
}

typeabs *c_idn_gen(c_env &env, named_ref *r) {
  for (;;) {
    idnkind *k = r->idn->kind;
    if (k->is_du()) {
      clutype *c = new_node<clutype>(k->as_du(), r->parms);
      typespec *t = c_gen_parms(env, c);
      // The type c_gen_parms returns tells the two cases apart. For type or other the name with
      // its parameters is a cluster instance; otherwise it is a routine, and the routine's type is
      // the answer.
      if (t->typeabs->is_type() || t->typeabs->is_other()) return typeabs::make_cluster(c);
      return t->typeabs;
    }
    if (k->is_unknown()) {
      env.lookup(r->idn, lookup_context::generator);
      if (r->idn->kind->is_unknown()) return unknown_form();
      continue;
    }
    env.err(u"'" + r->idn->str + u"' does not name a type generator");
    return unknown_form();
  }
}

typeabs *c_xsel_type(c_env &env, xseltype *x) {
  for (;;) {
    idnkind *k = x->idn->kind;
    if (k->is_du()) {
      du *d = k->as_du();
      duspecs *s = c_get_duspecs(env, d);
      // A module without specifications is accepted too, as nothing contradicts its use as a
      // selector generator. Other specifications fall through to the message.
      if (s->is_selector() || s->is_none()) {
        return typeabs::make_select(new_node<seltype>(d, x->sel_fields));
      }
    } else if (k->is_unknown()) {
      env.lookup(x->idn, lookup_context::generator);
      if (x->idn->kind->is_unknown()) return unknown_form();
      continue;
    }
    env.err(u"'" + x->idn->str + u"' does not name a selector type generator");
    return unknown_form();
  }
}

// Specifications settle the matter when there are any; otherwise the context in which the name was
// met decides.
idnkind *c_get_idnkind(c_env &env, du *d, lookup_context context) {
  clutype *c = new_node<clutype>(d, seq<expr *>());
  duspecs *s = c_get_duspecs(env, d);
  switch (s->tag()) {
  case duspecs_tag::apply:
    // With formals the name denotes nothing complete until parameters are given, so it stays a
    // generator.
    if (has_formals(s)) return idnkind::make_du(d);
    return idnkind::make_constant(make_expr(exprabs::make_apply_ref(c), s->as_apply()->type));
  case duspecs_tag::cluster:
    if (has_formals(s)) return idnkind::make_du(d);
    return idnkind::make_constant(type_expr_of(env, env.get_type(typeabs::make_cluster(c))));
  case duspecs_tag::selector:
  case duspecs_tag::applytype:
    return idnkind::make_du(d);
  case duspecs_tag::none:
    break;
  }
  switch (context) {
  case lookup_context::generator:
    return idnkind::make_du(d);
  case lookup_context::value:
    // The other type records that nothing is known about the module's results or arguments, and
    // constant_form recognises the constant by it.
    return idnkind::make_constant(
        make_expr(exprabs::make_apply_ref(c),
                  env.get_type(typeabs::make_other(othertype::make_instance(c)))));
  case lookup_context::type:
    break;
  }
  // Met as a type, the module is taken for a cluster without parameters.
  return idnkind::make_constant(type_expr_of(env, env.get_type(typeabs::make_cluster(c))));
}

} // namespace compiler
