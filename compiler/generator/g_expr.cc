/*
 * Generates C text by walking the expression tree and switching on each node's tag. An operand's
 * statements go into the code buffer while g_expr runs on it, so the order of the g_expr calls is
 * the order of evaluation in the generated C. Callees come in through g_callee, which raises the
 * invoke depth. Routine constants go to g_routine_const, whether they are called or used as
 * values.
 */
#include "g_expr.h"

#include "code_man.h"
#include "g_env.h"
#include "g_invoke.h"
#include "literals.h"
#include "lv.h"
#include "param.h"

#include "clu_call.h"

namespace compiler {

void g_refuse(g_env &env, const text &message) {
  env.err(message);
  throw clu::failure(u"no return values");
}

namespace {

text temp(g_env &env) {
  return lv::new_temp(env.get_rtype());
}

// With applied false, g_routine_const also sees to the file-level declaration. An instance
// reference comes back as text and is used as it is; otherwise the C function's name is the value.
text routine_value(g_env &env, expr *e) {
  callee_form f = g_routine_const(env, e, false);
  if (const text *t = std::get_if<text>(&f)) return *t;
  return std::get<routine_const>(f).cname;
}

} // namespace

text g_expr(g_env &env, expr *e) {
  const exprabs *a = e->exprabs;
  switch (a->tag()) {
  case exprabs_tag::acons:
    return g_arraycons(env, a->as_acons());
  case exprabs_tag::anyize:
    return g_anyize_expr(env, a->as_anyize());
  case exprabs_tag::apply_ref:
  case exprabs_tag::force:
  case exprabs_tag::op:
    return routine_value(env, e);
  case exprabs_tag::assigned_lv:
    return a->as_assigned_lv();
  case exprabs_tag::bool_lit:
    return bool_expr(a->as_bool_lit());
  case exprabs_tag::char_lit:
    return char_expr(env, a->as_char_lit());
  case exprabs_tag::int_lit:
    return int_expr(a->as_int_lit());
  case exprabs_tag::null_lit:
    return null_expr();
  case exprabs_tag::real_lit:
    return real_expr(a->as_real_lit());
  case exprabs_tag::string_lit:
    return string_expr(env, a->as_string_lit());
  case exprabs_tag::cand:
    return cand_expr(env, a->as_cand());
  case exprabs_tag::cor:
    return cor_expr(env, a->as_cor());
  case exprabs_tag::down:
    // Converting between abstract and rep type costs nothing at run time: the operand's text is
    // the result.
    return g_expr(env, a->as_down());
  case exprabs_tag::up:
    return g_expr(env, a->as_up());
  case exprabs_tag::idn:
    return idn_expr(env, a->as_idn());
  case exprabs_tag::invoke:
    return invoke_expr(env, a->as_invoke());
  case exprabs_tag::scons:
    return g_selectcons(env, a->as_scons());
  case exprabs_tag::type_expr:
    g_refuse(env, u"type expression is not implemented");
  case exprabs_tag::type_of:
    g_refuse(env, u"type_of operator is not implemented");
  case exprabs_tag::bad:
  case exprabs_tag::fetch:
  case exprabs_tag::get:
  case exprabs_tag::infix:
  case exprabs_tag::minus:
  case exprabs_tag::not_:
  case exprabs_tag::ref_bracket:
  case exprabs_tag::send:
    break;
  }
  g_refuse(env, u"internal error: unknown expression");
}

callee_form g_callee(g_env &env, expr *callee) {
  // The destructor lowers the depth on every way out, including the throw from g_refuse.
  struct invoking {
    g_env &env;
    explicit invoking(g_env &e) : env(e) { env.begin_invoke(); }
    ~invoking() { env.end_invoke(); }
  } bracket(env);
  switch (callee->exprabs->tag()) {
  case exprabs_tag::apply_ref:
  case exprabs_tag::force:
  case exprabs_tag::op:
    return g_routine_const(env, callee, true);
  default:
    return g_expr(env, callee);
  }
}

text idn_expr(g_env &env, const idn *i) {
  // Value parameters are looked up first, so one of them wins over a variable of the same name.
  if (std::optional<text> v = param::vparm(i->str)) return *v;
  return vname(env, i->str);
}

text cand_expr(g_env &env, const condop *c) {
  code_man &co = env.get_co();
  text t = temp(env);
  // FALSE stands unless both tests pass, so neither if needs an else. For x cand y: t = FALSE,
  // then if x, then if y, t = TRUE.
  co.put_assign(t, u"FALSE");
  text left = g_expr(env, c->left);
  co.put_if(left);
  co.begin_block();
  // Generated inside the open block, so calls in the right operand run only when the left one is
  // true.
  text right = g_expr(env, c->right);
  co.put_if(right);
  co.begin_block();
  co.put_assign(t, u"TRUE");
  co.end_block();
  co.end_block();
  return t;
}

text cor_expr(g_env &env, const condop *c) {
  code_man &co = env.get_co();
  // No starting value is needed, because both branches assign t: TRUE when the left operand holds,
  // otherwise the right operand's value.
  text t = temp(env);
  text left = g_expr(env, c->left);
  co.put_if(left);
  co.begin_block();
  co.put_assign(t, u"TRUE");
  co.end_block();
  co.putl(u"else");
  co.begin_block();
  text right = g_expr(env, c->right);
  co.put_assign(t, right);
  co.end_block();
  return t;
}

text g_anyize_expr(g_env &env, expr *inner) {
  text value = g_expr(env, inner);
  // The type id is that of the operand's own type, which the any object carries beside the value.
  text tid = param::tid(env, inner->typespec);
  return u"anyize(" + tid + u", " + value + u")";
}

} // namespace compiler
