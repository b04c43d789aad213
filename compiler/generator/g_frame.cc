/*
 * Generates the C function of each routine and the module text around it. g_definition sends a
 * routine to g_applydefn and a cluster to g_typedefn, and both reach g_apply, which writes one
 * function. g_apply generates the body before the declarations and the iterator prologue, because
 * temporaries and yield labels are known only once the body has been walked. The environment's
 * cluster and routine brackets must enclose this work, since names, handler labels and variable
 * scopes depend on them.
 */
#include "g_frame.h"

#include "cmpvar.h"
#include "code_man.h"
#include "dbinfo.h"
#include "g_env.h"
#include "g_names.h"
#include "g_stmt.h"
#include "labels.h"
#include "literals.h"
#include "lv.h"
#include "own_vars.h"
#include "param.h"

#include "cname.h"

#include "clu_call.h"

namespace compiler {

namespace {

bool is_iterator(const g_env &env) {
  return env.get_rtype() == u"itertype";
}

text local_name(const idn *i) {
  return to_text(norva::cname::conv_localvar(i->str));
}

// The head: pi, init and ivarp as the routine needs them, then each
// argument, declared to lv (a cvt argument with the rep type).
void g_args(g_env &env, const seq<decl *> &args, int32_t start, int32_t end) {
  code_man &co = env.get_co();
  dbinfo &db = env.get_db();
  if (env.get_routine_parmed()) co.add_arg(u"param_info", u"*", u"pi", u"", u"");
  // g_for passes TRUE or FALSE and the address of its state pointer ahead of the user's arguments,
  // so these two parameters must keep this order and place.
  if (is_iterator(env)) {
    co.add_arg(u"bool", u"", u"init", u"", u"");
    co.add_arg(u"int", u"**", u"ivarp", u"", u"");
  }
  for (const decl *d : args) {
    typespec *t = g_normalize_type(env, d->type, cvt_as::rep_type);
    for (const idn *i : d->idns) {
      text comment;
      if (db.on()) {
        // The type is described before the variable's entry, which refers to it by t->id.
        db.type_info(env, t);
        comment = db.local_var_info(i->str, local_name(i), t->id, start, end).value_or(text());
      }
      co.add_arg(g_name_type(t), u"", local_name(i), u"", comment);
      lv::decl(i, t, lv::var_kind::argument, env.get_rtype(), start, end);
    }
  }
  co.flush_arg();
}

// After the routine's declarations: the work array on the first call, the
// jump to the yield to resume after on the others; the sizes stand before
// the function.
void g_iter_prologue(g_env &env, const seq<decl *> &args) {
  code_man &co = env.get_co();
  co.iter_top(u"if (init)");
  co.iter_top(u"  {");
  co.iter_top(u"    *ivarp = (int*) malloc(WORK_SIZE*sizeof(int));");
  // Slot 0 holds the number of the yield to resume after, so arguments start at slot 1: for
  // arguments a and b, slot 1 gets a and slot 2 gets b. They must be saved on the first call,
  // because g_for passes zeros on later ones.
  int32_t k = 0;
  for (const decl *d : args) {
    for (const idn *i : d->idns) {
      co.iter_top(u"    (*ivarp)[" + dec(++k) + u"] = " + local_name(i) + u";");
    }
  }
  co.iter_top(u"  }");
  // The yield count is final only after the body is generated. Two yields give case 1 going to
  // yield1 and case 2 to yield2; with none there is nothing to resume and no switch is written.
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

// Looks at the last statement only: a body ending in an if whose arms all return still counts as
// not ending with a return.
bool ends_with_return(const applydefn *d) {
  return !d->body.empty() && d->body.back()->stmtabs->is_return_();
}

bool is_initown(const applydefn *d) {
  return d->idn->str == norva::cname::INITOWN;
}

} // namespace

void g_apply(g_env &env, const applydefn *d) {
  code_man &co = env.get_co();
  dbinfo &db = env.get_db();
  env.begin_apply(d);
  lv::begin_scope();
  text cname = g_name_routine(env.get_rname());
  db.begin_routine(d->idn->str, env.get_rtype(), d->start_line, d->end_line);
  co.putl(u"/* c_function_name, " + cname + u" */");
  co.putl(u"/* clu_operation_name, " + env.get_rname() + u" */");
  co.begin_func(cname);
  g_args(env, d->args, d->start_line, d->end_line);
  co.begin_block();
  routine_own::declare(env, d->inits, d->end_line);
  // The routine named INITOWN is left out, since it is the initializer itself and not an operation
  // that depends on it.
  if (env.in_cluster() && !is_initown(d)) cluster_own::put_init(env);
  routine_own::put_init(env, d->end_line);
  co.putl(u"/* begin body */");
  if (db.on()) co.putl(u"nop();");
  int32_t end = d->body.empty() ? d->end_line : d->body.back()->line;
  for (const stmt *s : d->body) g_stmt(env, s, end);
  co.putl(u"/* end body */");
  db.line_info(d->end_line);
  text n = string_expr(env, cmpvar::optimize() ? text() : env.get_rname());
  // Falling off the end is a normal return for an iterator or a routine without results. A routine
  // that owes values gets a noretval call and SIG instead, unless its last statement is a return.
  if (is_iterator(env) || d->vals.empty()) {
    co.putl(u"return(RET);");
  } else if (!ends_with_return(d)) {
    co.putl(u"noretval(" + n + u");");
    co.putl(u"return(SIG);");
  }
  // Placed after the body so that the temporaries made while generating it are declared too.
  lv::put_all_decls(env);
  if (is_iterator(env)) g_iter_prologue(env, d->args);
  // Handlers opened in the body have been popped, so this is the routine-level label, where
  // signals that no inner handler took arrive by goto.
  co.put_label(env.get_current_handler());
  if (db.on()) co.putl(u"catch_failure(ivk_name, ivk_line);");
  co.putl(u"out_handler(" + n + u");");
  co.putl(u"return(SIG);");
  lv::end_scope();
  co.end_block();
  if (is_iterator(env)) {
    // Removing the macros after the function lets the next iterator define the same names with its
    // own values. lv must still hold the definitions here, after end_scope.
    for (const auto &def : lv::iter_defs()) co.putl(u"#undef " + def.first);
  }
  routine_own::undeclare();
  env.end_apply();
  db.end_routine();
}

void g_applydefn(g_env &env, const applydefn *d) {
  code_man &co = env.get_co();
  co.putl(u"\n/* begin module */");
  g_apply(env, d);
  co.putl(u"/* end module */");
  // The flag is still set from any error inside g_apply, as generation carries on after err; this
  // adds the module's name to the messages.
  if (env.get_err() > 0) env.err(u"\n** generator failed ** module name is " + env.get_rname());
}

void g_typedefn(g_env &env, const typedefn *t) {
  code_man &co = env.get_co();
  co.putl(u"\n/* begin module */");
  env.begin_cluster(t);
  // Own variables are declared before any operation is generated, so that the operations can refer
  // to them, and stay declared until the last one is done.
  cluster_own::declare(env, t->inits);
  env.get_db().cluster_info(env, t->up_type, t->down_type);
  for (const applydefn *op : t->defns) g_apply(env, op);
  // The initializer, if there is one, is generated like another operation and inside the cluster
  // bracket, so begin_apply gives it the cluster's name as prefix.
  if (std::optional<applydefn *> init = cluster_own::initializer()) g_apply(env, *init);
  if (env.get_err() > 0) env.err(u"\n** generate failed ** module name is " + env.get_rname());
  cluster_own::undeclare();
  env.end_cluster();
  co.putl(u"/* end module */");
}

void g_definition(g_env &env, const definition *d) {
  try {
    switch (d->tag()) {
    case definition_tag::apply:
      return g_applydefn(env, d->as_apply());
    case definition_tag::cluster:
      return g_typedefn(env, d->as_cluster());
    // These kinds of definition produce no C text.
    case definition_tag::applytype:
    case definition_tag::equates:
    case definition_tag::selector:
      return;
    }
  } catch (const compiler_signal &s) {
    // A signal of the generator's own modules (a name no variable has, a
    // tag or field the type lacks) does not occur with a checked tree: like
    // any signal a routine does not handle, it becomes failure.
    std::string name = s.what();
    throw clu::failure(u"unhandled exception: " + text(name.begin(), name.end()));
  }
}

} // namespace compiler
