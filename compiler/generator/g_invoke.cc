/*
 * Turns a checked invocation into C text, first writing through the environment's code_man the
 * statements that text depends on. invoke_body picks the form of the call from what g_callee
 * returns and generates the arguments through g_exprlist; g_invoke then hands back an inline text
 * or writes the call, with a jump to the current handler when it can signal. g_invoke_stmt and
 * invoke_expr build on it for a call used as a statement and one used as a value. Calls share the
 * one retval_area, so the order in which texts are generated, saved and used decides which value
 * the C code reads.
 */
#include "g_invoke.h"

#include "code_man.h"
#include "dbinfo.h"
#include "g_env.h"
#include "g_names.h"
#include "inline_loops.h"
#include "literals.h"
#include "lv.h"
#include "own_vars.h"
#include "param.h"

#include "cmpvar.h"
#include "cname.h"

#include "clu_call.h"

namespace compiler {

namespace {

namespace cn = norva::cname;

// Must stay spelled exactly as g_name_result spells position 1: g_exprlist recognises a result
// still in the area by comparing texts.
const text result_0 = u"retval_area[0]";

text temp(g_env &env) {
  return lv::new_temp(env.get_rtype());
}

// The assignment is written at the current point of the output, so the value is read there, ahead
// of any statement generated later.
text saved(g_env &env, const text &value) {
  text t = temp(env);
  env.get_co().put_assign(t, value);
  return t;
}

// Whether the value's text reads an own variable when it is used: a later
// call in the same argument list may change the variable first.
bool reads_own(const expr *e) {
  const exprabs *a = e->exprabs;
  switch (a->tag()) {
  case exprabs_tag::idn: {
    const text &name = a->as_idn()->str;
    if (param::vparm(name)) return false;
    // When lv knows the name, its kind decides; the two tables of own variables are asked only
    // about a name lv does not know.
    if (std::optional<lv::var_kind> k = lv::kind_of_name(name)) return *k == lv::var_kind::own;
    return cluster_own::lookup(name) || routine_own::lookup(name);
  }
  case exprabs_tag::anyize:
    return reads_own(a->as_anyize());
  case exprabs_tag::down:
    return reads_own(a->as_down());
  case exprabs_tag::up:
    return reads_own(a->as_up());
  default:
    return false;
  }
}

// The arguments of a call, generated outside any callee.
std::vector<text> call_args(g_env &env, const invocation *inv, bool no_copy) {
  // suspend_invoke returns the depth that resume_invoke puts back, so calls nested in the
  // arguments each restore their own.
  int32_t depth = env.suspend_invoke();
  std::vector<text> args = g_exprlist(env, inv->args, no_copy);
  env.resume_invoke(depth);
  return args;
}

// The jump of a call or check that found a signal pending.
void jump_to_handler(g_env &env, const invocation *inv) {
  code_man &co = env.get_co();
  // The caller has just written the if, so this block becomes its body and the jump is taken only
  // when the condition holds.
  co.begin_block();
  env.get_db().invoke_info(env, inv->apply, inv->line);
  co.putl(u"goto " + env.get_current_handler() + u";");
  co.end_block();
}

} // namespace

text g_fold_as(const std::vector<text> &texts) {
  text out;
  for (std::size_t i = 0; i < texts.size(); i++) {
    if (i > 0) out += u", ";
    out += texts[i];
  }
  return out;
}

bool has_invoke(const expr *e) {
  // Naming a routine does not run it, so op, force and apply_ref count as no call. An unlisted
  // form throws instead of answering false, because a missed call would leave a value unsaved in
  // g_exprlist.
  const exprabs *a = e->exprabs;
  switch (a->tag()) {
  case exprabs_tag::invoke:
    return true;
  case exprabs_tag::acons: {
    const acons *c = a->as_acons();
    if (c->low->is_value() && has_invoke(c->low->as_value())) return true;
    for (const expr *x : c->elts) {
      if (has_invoke(x)) return true;
    }
    return false;
  }
  case exprabs_tag::scons:
    for (const scons_field *f : a->as_scons()->fields) {
      if (has_invoke(f->value)) return true;
    }
    return false;
  case exprabs_tag::anyize:
    return has_invoke(a->as_anyize());
  case exprabs_tag::down:
    return has_invoke(a->as_down());
  case exprabs_tag::up:
    return has_invoke(a->as_up());
  case exprabs_tag::cand:
    return has_invoke(a->as_cand()->left) || has_invoke(a->as_cand()->right);
  case exprabs_tag::cor:
    return has_invoke(a->as_cor()->left) || has_invoke(a->as_cor()->right);
  case exprabs_tag::apply_ref:
  case exprabs_tag::assigned_lv:
  case exprabs_tag::bool_lit:
  case exprabs_tag::char_lit:
  case exprabs_tag::force:
  case exprabs_tag::idn:
  case exprabs_tag::int_lit:
  case exprabs_tag::null_lit:
  case exprabs_tag::op:
  case exprabs_tag::real_lit:
  case exprabs_tag::string_lit:
    return false;
  default:
    throw clu::failure(u"no return values");
  }
}

std::vector<text> g_exprlist(g_env &env, const seq<expr *> &exprs, bool no_copy) {
  int32_t n = exprs.size();
  int32_t last = n; // the last argument with a call inside
  for (int32_t j = n - 1; j >= 0; j--) {
    if (has_invoke(exprs[j])) {
      last = j;
      break;
    }
  }
  std::vector<text> out;
  for (int32_t j = 0; j < n; j++) {
    text t = g_expr(env, exprs[j]);
    // For f(g(x), y, h(z)) last is 2: the result of g is copied to a temporary before h overwrites
    // retval_area[0], a local y stays as it is, and the result of h is used in place. With no call
    // in the list last stays n, so j < last holds throughout and arguments that read an own
    // variable are still copied.
    if (j < last && (has_invoke(exprs[j]) || reads_own(exprs[j]))) {
      t = saved(env, t);
    } else if (j == last && !no_copy && t != result_0) {
      t = saved(env, t);
    }
    out.push_back(t);
  }
  return out;
}

text g_callee_value(g_env &env, const invocation *inv, const text &value) {
  for (const expr *a : inv->args) {
    if (has_invoke(a)) return reads_own(inv->apply) ? saved(env, value) : value;
  }
  return value;
}

call_text invoke_body(g_env &env, const invocation *inv) {
  callee_form callee = g_callee(env, inv->apply);
  if (const text *value = std::get_if<text>(&callee)) {
    // Comes before call_args because the copy g_callee_value may make has to be written ahead of
    // the statements the arguments generate.
    text routine = g_callee_value(env, inv, *value);
    text args = g_fold_as(call_args(env, inv, true));
    return {u"(*((proctype)" + routine + u"))(" + args + u")", true, false};
  }
  const routine_const &rc = std::get<routine_const>(callee);
  switch (rc.kind) {
  case const_kind::value:
  case const_kind::plain: {
    if (rc.cname == to_text(cn::conv_appfun(u"_cvt"))) {
      // A conversion is its argument.
      return {g_fold_as(call_args(env, inv, true)), false, true};
    }
    if (cmpvar::optimize_time() && rc.cname == to_text(cn::conv_opfun(u"string", u"concat")))
      return {opt_strcat(env, inv), false, true};
    std::vector<text> args = call_args(env, inv, true);
    // The lead is an operand the source does not show, such as the field number of a selector
    // operation: for field 2 and argument x the call is cname(2, x).
    if (rc.lead) args.insert(args.begin(), *rc.lead);
    return {rc.cname + u"(" + g_fold_as(args) + u")", rc.can_signal, false};
  }
  case const_kind::macro:
    // A macro that yields a return code is tested as a call is.
    return {g_invoke_macro(env, inv, rc), rc.yields_code, !rc.yields_code};
  case const_kind::iter:
    break;
  }
  // An inline loop has no call text: only a for statement can use it, and
  // the checker reports an iterator called as a procedure.
  env.err(u"iterator invocation outside a for statement");
  // The error is on record and generation goes on, so the caller gets a well-formed text; marked
  // inline, it draws no signal test.
  return {u"0", false, true};
}

std::optional<text> g_invoke(g_env &env, const invocation *inv) {
  call_text c = invoke_body(env, inv);
  if (c.inline_form) return c.code;
  code_man &co = env.get_co();
  if (c.can_signal) {
    // By now invoke_body has written the statements of the arguments, so the test can follow
    // directly: for f(x), the condition is "f(x) == SIG".
    co.put_if(c.code + u" == SIG");
    jump_to_handler(env, inv);
  } else {
    co.putl(c.code + u";");
  }
  return std::nullopt;
}

void g_invoke_stmt(g_env &env, const invocation *inv) {
  if (std::optional<text> t = g_invoke(env, inv)) env.get_co().putl(*t + u";");
}

text invoke_expr(g_env &env, const invocation *inv) {
  // Inside a callee, the enclosing call's arguments may call again, and so
  // change what an inline form reads (retval_area[0] among it).
  if (std::optional<text> t = g_invoke(env, inv)) return env.get_applied() ? saved(env, *t) : *t;
  // This names the area's first word, not a copy: it holds the result only until the next call, so
  // the user of the text must read or save it before then.
  text result = g_name_result(env, 1);
  if (env.get_applied()) return saved(env, result);
  return result;
}

text g_invoke_macro(g_env &env, const invocation *inv, const routine_const &rc) {
  std::vector<text> list;
  if (rc.lead) list.push_back(*rc.lead);
  // With a guard, an argument's text appears in the checks and again in the macro, so no_copy is
  // false and a call inside it is not run twice.
  std::vector<text> args = call_args(env, inv, !rc.guard);
  list.insert(list.end(), args.begin(), args.end());
  if (rc.guard) {
    // Temporaries go after the lead and the arguments. The checks count positions in this list
    // from 1, so with a lead and two arguments the first temporary is number 4.
    for (int32_t i = 0; i < rc.guard->temps; i++) list.push_back(temp(env));
    code_man &co = env.get_co();
    for (const raise_check &c : rc.guard->checks) {
      std::vector<text> checked;
      for (int32_t k : c.args) checked.push_back(list.at(k - 1));
      co.put_if(c.macro + u"(" + g_fold_as(checked) + u")");
      co.begin_block();
      // No routine has been called that could have set signame, so the check sets it itself before
      // jumping.
      co.put_assign(u"signame", string_expr(env, c.signal));
      env.get_db().invoke_info(env, inv->apply, inv->line);
      co.putl(u"goto " + env.get_current_handler() + u";");
      co.end_block();
    }
  }
  return rc.cname + u"(" + g_fold_as(list) + u")";
}

} // namespace compiler
