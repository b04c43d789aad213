// Exception handlers, resignal, signal and exit.
#include "g_stmt.h"

#include "code_man.h"
#include "dbinfo.h"
#include "g_env.h"
#include "g_expr.h"
#include "g_invoke.h"
#include "g_names.h"
#include "literals.h"
#include "lv.h"

#include "cname.h"

namespace compiler {

namespace {

void goto_handler(g_env &env, const text &label) {
  env.get_co().putl(u"goto " + label + u";");
}

int32_t arm_end_line(const body *b, int32_t arm_line) {
  return b->stmts.empty() ? arm_line : b->stmts.back()->line;
}

// The debug line of an arm and the no-op a debugger stops on.
void arm_line_info(g_env &env, int32_t line) {
  dbinfo &db = env.get_db();
  db.line_info(line);
  if (db.on()) env.get_co().putl(u"nop();");
}

// An arm without variables: in debug mode its line comes first, in a
// block of its own.
void plain_arm(g_env &env, const body *b, int32_t line) {
  code_man &co = env.get_co();
  if (!env.get_db().on()) return g_body(env, b);
  co.begin_block();
  arm_line_info(env, line);
  g_body(env, b);
  co.end_block();
}

// An arm with variables: a block and a scope in which the variables are
// declared and, before anything else can call, given their values.
template <class Assign>
void arm_with_vars(g_env &env, const seq<decl *> &decls, const body *b, int32_t line,
                   Assign assign_values) {
  code_man &co = env.get_co();
  co.begin_block();
  lv::begin_scope();
  int32_t end = arm_end_line(b, line);
  for (const decl *d : decls) g_decl(env, d, line, end);
  assign_values();
  arm_line_info(env, line);
  g_body(env, b);
  lv::put_local_decls(env);
  lv::end_scope();
  co.end_block();
}

void g_handler(g_env &env, const whenarm *arm, int32_t i) {
  code_man &co = env.get_co();
  text check = g_except_check(env, arm->names);
  if (i == 1) {
    co.put_if(check);
  } else {
    co.put_else_if(check);
  }
  if (!arm->vars->is_decls()) return plain_arm(env, arm->body, arm->line);
  const seq<decl *> &decls = arm->vars->as_decls();
  arm_with_vars(env, decls, arm->body, arm->line, [&] {
    int32_t e = 0;
    for (const idn *v : g_idns_in_decllist(decls)) {
      co.put_assign(vname(env, v->str), g_name_xresult(env, ++e));
    }
  });
}

void g_othersarm(g_env &env, const othersarm *arm) {
  if (!arm->decl->is_decl()) return plain_arm(env, arm->body, arm->line);
  const decl *d = arm->decl->as_decl();
  arm_with_vars(env, seq<decl *>{const_cast<decl *>(d)}, arm->body, arm->line, [&] {
    // The variable receives the signal's name.
    for (const idn *v : d->idns) env.get_co().put_assign(vname(env, v->str), u"signame");
  });
}

void g_mothersarm(g_env &env, const mothers *m) {
  code_man &co = env.get_co();
  co.putl(u"else");
  if (m->is_arm()) return g_othersarm(env, m->as_arm());
  // An uncaught signal travels outward with signame and sigarg_area unchanged.
  co.begin_block();
  goto_handler(env, env.get_current_handler());
  co.end_block();
}

void g_except_handlers(g_env &env, const except *x, const text &label) {
  code_man &co = env.get_co();
  co.put_if(u"FALSE");
  co.begin_block();
  co.put_label(label);
  for (int32_t i = 0; i < x->arms.size(); i++) g_handler(env, x->arms[i], i + 1);
  if (!x->arms.empty()) {
    g_mothersarm(env, x->others);
  } else if (x->others->is_arm()) {
    g_othersarm(env, x->others->as_arm());
  } else {
    goto_handler(env, env.get_current_handler());
  }
  co.end_block();
}

// The values of a signal or exit, then its name.  Every value is computed
// before any is stored: a call in a later value may signal inside and
// overwrite sigarg_area.
void g_condition(g_env &env, const condition *c) {
  code_man &co = env.get_co();
  std::vector<text> values = g_exprlist(env, c->args, true);
  for (std::size_t i = 0; i < values.size(); i++) {
    co.put_assign(g_name_xresult(env, (int32_t)i + 1), values[i]);
  }
  co.put_assign(u"signame", string_expr(env, c->name));
}

} // namespace

text g_except_check(g_env &env, const seq<text> &names) {
  static const text equal = to_text(norva::cname::conv_opmac(u"string", u"equal"));
  text out;
  for (int32_t i = 0; i < names.size(); i++) {
    if (i > 0) out += u" || ";
    out += equal + u"(signame, " + string_expr(env, names[i]) + u")";
  }
  return out;
}

text g_attached_stmt(g_env &env, const stmt *s, int32_t end_line) {
  env.begin_except();
  text label = env.get_current_handler();
  g_stmt(env, s, end_line);
  env.end_except();
  return label;
}

void g_except(g_env &env, const except *x, int32_t end_line) {
  text label = g_attached_stmt(env, x->stmt, end_line);
  g_except_handlers(env, x, label);
}

void g_resignal(g_env &env, const resignal *r, int32_t end_line) {
  code_man &co = env.get_co();
  text label = g_attached_stmt(env, r->stmt, end_line);
  co.put_if(u"FALSE");
  co.begin_block();
  co.put_label(label);
  co.put_if(g_except_check(env, r->names));
  co.begin_block();
  co.putl(u"return(SIG);");
  co.end_block();
  co.putl(u"else");
  co.begin_block();
  goto_handler(env, env.get_current_handler());
  co.end_block();
  co.end_block();
}

void g_signal(g_env &env, const condition *c) {
  g_condition(env, c);
  env.get_co().putl(u"return(SIG);");
}

void g_exit(g_env &env, const condition *c) {
  g_condition(env, c);
  goto_handler(env, env.get_current_handler());
}

} // namespace compiler
