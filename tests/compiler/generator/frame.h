// frame.h: the module and routine frames around a body, written with the
// generator's foundations in the order the generator's frames write them,
// for tests that generate whole files before the frames and the checker
// exist.  The body is a callback that writes the routine's statements;
// own variables of modules and parameterized modules are not framed here.
// Once the generator's own g_definition exists, the cases call it instead.
#pragma once

#include "code_man.h"
#include "dbinfo.h"
#include "g_env.h"
#include "g_names.h"
#include "labels.h"
#include "literals.h"
#include "lv.h"

#include "cmpvar.h"
#include "cname.h"

#include <functional>

namespace gen_test {

using namespace compiler;

inline text lv_name(const idn *i) {
  return to_text(norva::cname::conv_localvar(i->str));
}

// The head: pi, init and ivarp as the routine needs them, then each
// argument, declared to lv.
inline void frame_args(g_env &env, const applydefn *d) {
  code_man &co = env.get_co();
  dbinfo &db = env.get_db();
  if (env.get_routine_parmed()) co.add_arg(u"param_info", u"*", u"pi", u"", u"");
  if (env.get_rtype() == u"itertype") {
    co.add_arg(u"bool", u"", u"init", u"", u"");
    co.add_arg(u"int", u"**", u"ivarp", u"", u"");
  }
  for (const decl *dl : d->args) {
    typespec *t = g_normalize_type(env, dl->type, cvt_as::rep_type);
    for (const idn *i : dl->idns) {
      text comment;
      if (db.on()) {
        db.type_info(env, t);
        comment = db.local_var_info(i->str, lv_name(i), t->id, d->start_line, d->end_line)
                      .value_or(text());
      }
      co.add_arg(g_name_type(t), u"", lv_name(i), u"", comment);
      lv::decl(i, t, lv::var_kind::argument, env.get_rtype(), d->start_line, d->end_line);
    }
  }
  co.flush_arg();
}

inline void frame_iter_prologue(g_env &env, const applydefn *d) {
  code_man &co = env.get_co();
  co.iter_top(u"if (init)");
  co.iter_top(u"  {");
  co.iter_top(u"    *ivarp = (int*) malloc(WORK_SIZE*sizeof(int));");
  int32_t k = 0;
  for (const decl *dl : d->args) {
    for (const idn *i : dl->idns)
      co.iter_top(u"    (*ivarp)[" + dec(++k) + u"] = " + lv_name(i) + u";");
  }
  co.iter_top(u"  }");
  if (int32_t n = lb::get(lb::kind::yield); n > 0) {
    co.iter_top(u"else");
    co.iter_top(u"  {");
    co.iter_top(u"    switch ((*ivarp)[0])");
    co.iter_top(u"\t{");
    for (int32_t i = 1; i <= n; i++)
      co.iter_top(u"\t  case " + dec(i) + u": goto yield" + dec(i) + u";");
    co.iter_top(u"\t}");
    co.iter_top(u"  }");
  }
  for (const auto &[name, value] : lv::iter_defs()) co.iter_def(u"#define " + name + u" " + value);
}

// One routine around body(); ends_with_return: the body's last statement
// is a return (a procedure with results then needs no noretval).
inline void routine_frame(g_env &env, const applydefn *d, const std::function<void()> &body,
                          bool ends_with_return = false) {
  code_man &co = env.get_co();
  dbinfo &db = env.get_db();
  env.begin_apply(d);
  lv::begin_scope();
  text cname = g_name_routine(env.get_rname());
  db.begin_routine(d->idn->str, env.get_rtype(), d->start_line, d->end_line);
  co.putl(u"/* c_function_name, " + cname + u" */");
  co.putl(u"/* clu_operation_name, " + env.get_rname() + u" */");
  co.begin_func(cname);
  frame_args(env, d);
  co.begin_block();
  co.putl(u"/* begin body */");
  if (db.on()) co.putl(u"nop();");
  body();
  co.putl(u"/* end body */");
  db.line_info(d->end_line);
  text n = string_expr(env, cmpvar::optimize() ? text() : env.get_rname());
  bool iterator = env.get_rtype() == u"itertype";
  if (iterator || d->vals.empty()) {
    co.putl(u"return(RET);");
  } else if (!ends_with_return) {
    co.putl(u"noretval(" + n + u");");
    co.putl(u"return(SIG);");
  }
  lv::put_all_decls(env);
  if (iterator) frame_iter_prologue(env, d);
  co.put_label(env.get_current_handler());
  if (db.on()) co.putl(u"catch_failure(ivk_name, ivk_line);");
  co.putl(u"out_handler(" + n + u");");
  co.putl(u"return(SIG);");
  lv::end_scope();
  co.end_block();
  if (iterator) {
    for (const auto &def : lv::iter_defs()) co.putl(u"#undef " + def.first);
  }
  env.end_apply();
  db.end_routine();
}

// A procedure or iterator as a module.
inline void module_frame(g_env &env, const applydefn *d, const std::function<void()> &body,
                         bool ends_with_return = false) {
  env.get_co().putl(u"\n/* begin module */");
  routine_frame(env, d, body, ends_with_return);
  env.get_co().putl(u"/* end module */");
  if (env.get_err() > 0) env.err(u"\n** generator failed ** module name is " + env.get_rname());
}

// A statement: its temporaries are released at its end.
inline void statement(const std::function<void()> &body) {
  lv::begin_stmt();
  body();
  lv::end_stmt();
}

} // namespace gen_test
