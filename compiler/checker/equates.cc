// Formal parameters, equates and constant parameters.
#include "types.h"

#include "expr.h"
#include "restrict.h"

#include "xlib.h"

namespace compiler {

namespace {

bool legal_value_parameter(c_env &env, const typespec *t) {
  // Types are interned, so comparing pointers is enough to tell whether t is one of these six.
  const typespec *legal[] = {env.get_null_type(), env.get_bool_type(), env.get_int_type(),
                             env.get_real_type(), env.get_char_type(), env.get_str_type()};
  for (const typespec *l : legal) {
    if (t == l) return true;
  }
  return false;
}

} // namespace

parm_result c_parm_type(c_env &env, idn *name, typespec *declared) {
  typespec *t = c_type(env, declared);
  if (t == env.get_type_type()) {
    // The formal is a node apart from the declared name, with no required operations yet; where
    // clauses add them later. The name is bound to a constant that refers to this formal.
    idn *formal = new_idn(name->str, idnkind::make_type_parm(seq<clusterop *>()));
    return {t, idnkind::make_constant(type_expr_of(env, idn_type(env, formal)))};
  }
  if (!legal_value_parameter(env, t)) {
    env.err(u"parameter '" + name->str + u"' declared with illegal type");
  }
  // Made even after the error above, so that checking can go on with a bound name.
  idn *formal = new_idn(name->str, idnkind::make_vparm(t));
  return {t, idnkind::make_constant(make_expr(exprabs::make_idn(formal), t))};
}

idnkind *c_equateval(c_env &env, equateval *value) {
  switch (value->tag()) {
  case equateval_tag::expr:
    return c_equate_expr(env, value->as_expr());
  case equateval_tag::typeset:
    return idnkind::make_typeset(c_xtypeset(env, value->as_typeset()));
  case equateval_tag::du_pathname:
    return c_pathname(env, value->as_du_pathname());
  }
  return idnkind::make_constant(env.get_bad_expr());
}

idnkind *c_equate_expr(c_env &env, expr *e) {
  // An alias of a type set already evaluated.
  if (e->exprabs->is_idn() && e->exprabs->as_idn()->kind->is_typeset()) {
    return e->exprabs->as_idn()->kind;
  }
  c_expr(env, e);
  expr *f = e_expr(env, e);
  // The folded value is copied into the original node, so whatever already points to e sees the
  // constant.
  e->exprabs = f->exprabs;
  e->typespec = f->typespec;
  return idnkind::make_constant(e);
}

idnkind *c_pathname(c_env &env, const text &name) {
  try {
    // The name is first tried as a library path. If that finds nothing, it is taken as a unit name
    // and looked up in value context.
    return c_get_idnkind(env, env.get_du(xlib::lookup(name)), lookup_context::generator);
  } catch (const not_found &) {
    return c_get_idnkind(env, env.get_du(xlib::get_du(name)), lookup_context::value);
  }
}

expr *c_const(c_env &env, expr *e) {
  c_expr(env, e);
  if (e->exprabs->is_apply_ref() && e->typespec->typeabs->is_other()) {
    // A module without specifications used as a parameter is a type.
    typespec *t = env.get_type(typeabs::make_cluster(e->exprabs->as_apply_ref()));
    e->exprabs = exprabs::make_type_expr(t);
    e->typespec = env.get_type_type();
  }
  // The result may be a different node from e, so callers must use what is returned.
  return e_expr(env, e);
}

seq<expr *> c_constlist(c_env &env, const seq<expr *> &list) {
  env.begin_type_scope();
  std::vector<expr *> out(list.begin(), list.end());
  bool changed = false;
  for (expr *&e : out) {
    expr *f = c_const(env, e);
    if (f != e) {
      e = f;
      changed = true;
    }
  }
  env.end_type_scope();
  // The original sequence is returned when no element was replaced, which spares building an equal
  // one.
  return changed ? seq<expr *>(out) : list;
}

} // namespace compiler
