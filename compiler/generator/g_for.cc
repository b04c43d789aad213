// for loops over iterators.  The iterator is called with TRUE and the
// address of a state pointer S, then with FALSE and zeros for its
// arguments, as long as it returns YIELD; its values are in retval_area.
// A break leaves the C loop with YIELD in R, so the state is freed and no
// handler is entered; a signal ends the loop with SIG in R.
#include "g_stmt.h"

#include "code_man.h"
#include "dbinfo.h"
#include "g_env.h"
#include "g_expr.h"
#include "g_invoke.h"
#include "g_names.h"
#include "lv.h"
#include "param.h"

namespace compiler {

namespace {

text temp(g_env &env) {
  return lv::new_temp(env.get_rtype());
}

// The value stored into a loop variable: a yielded value of another type
// going into a variable of type any is converted.
text loop_value(g_env &env, const forstmt *f, const idn *var, const text &value) {
  for (const decl *d : f->anyize_decls) {
    for (const idn *i : d->idns) {
      if (i->str == var->str) return u"anyize(" + param::tid(env, d->type) + u", " + value + u")";
    }
  }
  return value;
}

void g_for_body(g_env &env, const forstmt *f, const std::vector<const idn *> &vars,
                const std::vector<text> &values) {
  code_man &co = env.get_co();
  dbinfo &db = env.get_db();
  co.begin_block();
  lv::begin_scope();
  for (std::size_t i = 0; i < vars.size() && i < values.size(); i++) {
    co.put_assign(vname(env, vars[i]->str), loop_value(env, f, vars[i], values[i]));
  }
  g_body(env, f->body);
  db.line_info(f->end_line);
  if (db.on()) co.putl(u"nop();");
  lv::put_local_decls(env);
  lv::end_scope();
  co.end_block();
}

void g_for_idns(g_env &env, forstmt *f, const std::vector<const idn *> &vars) {
  code_man &co = env.get_co();
  const invocation *call = f->call;
  callee_form callee = g_callee(env, call->apply);
  text iter;
  if (const text *value = std::get_if<text>(&callee)) {
    text started;
    if (call->apply->exprabs->is_idn()) {
      // Read once: the loop calls the iterator it started with, even when
      // the body assigns another one to the variable that named it.
      started = temp(env);
      co.put_assign(started, *value);
    } else {
      started = g_callee_value(env, call, *value);
    }
    iter = u"(*((itertype) " + started + u"))";
  } else {
    const routine_const &rc = std::get<routine_const>(callee);
    if (rc.kind == const_kind::iter) {
      // An inline loop: its writer writes the C loop's header.
      text element = rc.iter(env, f);
      return g_for_body(env, f, vars, {element});
    }
    if (rc.kind == const_kind::macro) {
      // Only a definition generated despite checker errors calls a
      // procedure where an iterator belongs.
      env.err(u"for statement over a procedure");
      return;
    }
    iter = rc.cname;
  }
  text r = temp(env);
  text s = temp(env);
  int32_t depth = env.suspend_invoke();
  std::vector<text> args = g_exprlist(env, call->args, true);
  env.resume_invoke(depth);
  text first = u"TRUE, &" + s, next = u"FALSE, &" + s;
  for (const text &a : args) {
    first += u", " + a;
    next += u", 0";
  }
  co.putl(u"for (" + r + u" = " + iter + u"(" + first + u");");
  co.putl(u"     " + r + u" == YIELD;");
  co.putl(u"     " + r + u" = " + iter + u"(" + next + u"))");
  std::vector<text> values;
  for (std::size_t i = 1; i <= vars.size(); i++) values.push_back(g_name_result(env, (int32_t)i));
  g_for_body(env, f, vars, values);
  co.putl(u"free(" + s + u");");
  co.put_if(r + u" == SIG");
  co.begin_block();
  env.get_db().invoke_info(env, call->apply, call->line);
  co.putl(u"goto " + env.get_current_handler() + u";");
  co.end_block();
}

} // namespace

void g_for(g_env &env, forstmt *f) {
  if (!f->loop_vars->is_decls()) {
    const seq<idn *> &names = f->loop_vars->as_idns();
    return g_for_idns(env, f, std::vector<const idn *>(names.begin(), names.end()));
  }
  code_man &co = env.get_co();
  const seq<decl *> &decls = f->loop_vars->as_decls();
  co.begin_block();
  lv::begin_scope();
  for (const decl *d : decls) g_decl(env, d, f->line, f->end_line);
  g_for_idns(env, f, g_idns_in_decllist(decls));
  lv::put_local_decls(env);
  lv::end_scope();
  co.end_block();
}

} // namespace compiler
