// The expression forms of constants.
#include "expr.h"

#include "oplookup.h"
#include "specs.h"
#include "type_print.h"
#include "types.h"

#include "clu_call.h"
#include "depth.h"

namespace compiler {

namespace {

[[noreturn]] void not_checked_yet(const exprabs *a) {
  std::string tag = tag_spelling(exprabs::tag_names[(int)a->tag()]);
  throw clu::failure(u"expression form not checked yet: " + text(tag.begin(), tag.end()));
}

typespec *c_idn(c_env &env, expr *node, idn *i) {
  for (;;) {
    idnkind *k = i->kind;
    switch (k->tag()) {
    case idnkind_tag::constant: {
      expr *value = k->as_constant();
      f_expr(env, value, false); // a constant kept from before ce::reset1
      node->exprabs = value->exprabs;
      node->typespec = value->typespec;
      if (node->typespec == env.get_type_type() && env.types_illegal()) {
        env.err(u"'" + i->str + u"' names a type");
      }
      return node->typespec;
    }
    case idnkind_tag::du:
      env.err(u"use of generator '" + i->str + u"' as expression");
      return env.get_unknown_type();
    case idnkind_tag::op: {
      clusterop *op = new_node<clusterop>(k->as_op(), seq<expr *>(), env.get_up_type());
      node->exprabs = exprabs::make_op(op);
      return c_clusterop1(env, op);
    }
    case idnkind_tag::own_var:
      return k->as_own_var();
    case idnkind_tag::var:
      return k->as_var();
    case idnkind_tag::vparm:
      return k->as_vparm();
    case idnkind_tag::type_local:
    case idnkind_tag::type_parm:
      if (env.types_illegal()) env.err(u"use of type parameter '" + i->str + u"' as expression");
      node->exprabs = exprabs::make_type_expr(idn_type(env, i));
      return env.get_type_type();
    case idnkind_tag::typeset:
      env.err(u"'" + i->str + u"' names a type_set");
      return env.get_unknown_type();
    case idnkind_tag::unknown:
      env.lookup(i, lookup_context::value);
      if (i->kind->is_unknown()) return env.get_unknown_type();
      continue;
    }
    return env.get_unknown_type();
  }
}

typespec *c_expr_type(c_env &env, expr *node, typespec *t) {
  typespec *checked = c_type(env, t);
  node->exprabs = exprabs::make_type_expr(checked);
  if (env.types_illegal()) env.err(u"use of type as expression: " + get_type_print(checked));
  return env.get_type_type();
}

// A generator instance used as a value: a type, or a routine instance.
typespec *c_gen_expr(c_env &env, expr *node, clutype *c) {
  c->parms = c_constlist(env, c->parms);
  typespec *t = c_gen_parms(env, c);
  if (t == env.get_type_type()) {
    typespec *instance = env.get_type(typeabs::make_cluster(c));
    node->exprabs = exprabs::make_type_expr(instance);
    if (env.types_illegal()) env.err(u"use of type as expression: " + get_type_print(instance));
  } else {
    node->exprabs = exprabs::make_apply_ref(c);
  }
  return t;
}

typespec *c_bracketref(c_env &env, expr *node, named_ref *r) {
  for (;;) {
    idnkind *k = r->idn->kind;
    if (k->is_du()) return c_gen_expr(env, node, new_node<clutype>(k->as_du(), r->parms));
    if (k->is_op()) {
      clusterop *op =
          new_node<clusterop>(k->as_op(), c_constlist(env, r->parms), env.get_up_type());
      node->exprabs = exprabs::make_op(op);
      return c_clusterop1(env, op);
    }
    if (k->is_unknown()) {
      env.lookup(r->idn, lookup_context::generator);
      if (r->idn->kind->is_unknown()) return env.get_unknown_type();
      continue;
    }
    if (r->parms.size() == 1) not_checked_yet(node->exprabs); // indexing: fetch sugar
    env.err(u"'" + r->idn->str + u"' does not name a DU");
    return env.get_unknown_type();
  }
}

typespec *c_force(c_env &env, expr *node, typespec *t) {
  typespec *checked = c_type(env, t);
  node->exprabs = exprabs::make_force(checked);
  seq<exception *> wrong_type{new_node<exception>(u"wrong_type", seq<typespec *>())};
  return env.get_type(typeabs::make_apply(new_node<applytype>(
      seq<typespec *>{env.get_any_type()}, env.get_proc_(), wrong_type, seq<typespec *>{checked})));
}

typespec *c_form(c_env &env, expr *e) {
  exprabs *a = e->exprabs;
  switch (a->tag()) {
  case exprabs_tag::bool_lit:
    return env.get_bool_type();
  case exprabs_tag::char_lit:
    return env.get_char_type();
  case exprabs_tag::int_lit:
    return env.get_int_type();
  case exprabs_tag::null_lit:
    return env.get_null_type();
  case exprabs_tag::real_lit:
    return env.get_real_type();
  case exprabs_tag::string_lit:
    return env.get_str_type();
  case exprabs_tag::idn:
    return c_idn(env, e, a->as_idn());
  case exprabs_tag::type_expr:
    return c_expr_type(env, e, a->as_type_expr());
  case exprabs_tag::ref_bracket:
    return c_bracketref(env, e, a->as_ref_bracket());
  case exprabs_tag::apply_ref:
    return c_gen_expr(env, e, a->as_apply_ref());
  case exprabs_tag::op:
    return c_clusterop(env, a->as_op());
  case exprabs_tag::force:
    return c_force(env, e, a->as_force());
  case exprabs_tag::anyize:
    c_expr(env, a->as_anyize());
    return env.get_any_type();
  case exprabs_tag::type_of:
    c_expr(env, a->as_type_of());
    return env.get_type_type();
  case exprabs_tag::assigned_lv:
  case exprabs_tag::bad:
    return env.get_unknown_type();
  default:
    not_checked_yet(a);
  }
}

// ---- folding ----

expr *e_idn(c_env &env, const idn *i) {
  const idnkind *k = i->kind;
  if (k->is_var() || k->is_own_var()) {
    env.err(u"use of variable '" + i->str + u"' as constant");
  } else if (k->is_type_local() || k->is_type_parm() || k->is_vparm()) {
    env.err(u"use of parameter '" + i->str + u"' as argument in constant expression");
  }
  return env.get_bad_expr();
}

expr *e_expr1(c_env &env, expr *e) {
  if (is_unknown(e->typespec)) return e; // its error was reported
  const exprabs *a = e->exprabs;
  switch (a->tag()) {
  case exprabs_tag::apply_ref:
  case exprabs_tag::bool_lit:
  case exprabs_tag::char_lit:
  case exprabs_tag::force:
  case exprabs_tag::int_lit:
  case exprabs_tag::null_lit:
  case exprabs_tag::op:
  case exprabs_tag::real_lit:
  case exprabs_tag::string_lit:
  case exprabs_tag::type_expr:
    return e;
  case exprabs_tag::anyize:
    env.err(u"ANY expression not a legal constant");
    return env.get_bad_expr();
  case exprabs_tag::down:
    env.err(u"DOWN expression not a legal constant");
    return env.get_bad_expr();
  case exprabs_tag::up:
    env.err(u"UP expression not a legal constant");
    return env.get_bad_expr();
  case exprabs_tag::idn:
    return e_idn(env, a->as_idn());
  case exprabs_tag::acons:
  case exprabs_tag::cand:
  case exprabs_tag::cor:
  case exprabs_tag::invoke:
  case exprabs_tag::scons:
    not_checked_yet(a);
  default:
    return env.get_bad_expr();
  }
}

} // namespace

typespec *c_expr(c_env &env, expr *e) {
  depth_guard level(check_depth);
  typespec *t = c_form(env, e);
  e->typespec = t;
  return t;
}

expr *e_expr(c_env &env, expr *e) {
  if (e->exprabs->is_idn()) {
    const idnkind *k = e->exprabs->as_idn()->kind;
    if (k->is_type_local() || k->is_type_parm() || k->is_vparm()) return e;
  }
  return e_expr1(env, e);
}

} // namespace compiler
