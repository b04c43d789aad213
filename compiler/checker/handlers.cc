// Statements that leave with values or catch conditions: return, yield,
// signal, exit, except with its when and others arms, resignal; and force.
#include "stmt.h"

#include "expr.h"
#include "restrict.h"
#include "types.h"

#include "mismatch.h"

#include <algorithm>

namespace compiler {

namespace {

void check_all(c_env &env, const seq<expr *> &exprs) {
  for (expr *e : exprs) c_expr(env, e);
}

const exception *routine_signal(c_env &env, const text &name) {
  for (const exception *s : env.get_xsignals()) {
    if (s->name == name) return s;
  }
  return nullptr;
}

} // namespace

// ---- return, yield, signal, exit ----

seq<expr *> c_values(c_env &env, const seq<typespec *> &types, const seq<expr *> &exprs,
                     const text &what) {
  int32_t k = exprs.size(), m = types.size();
  if (k != m) {
    env.err(decimal(k) + u" expressions in " + what + u" statement, " + decimal(m) +
            u" expected");
    return exprs;
  }
  std::vector<expr *> out(exprs.begin(), exprs.end());
  for (int32_t i = 0; i < m; i++) {
    typespec *t = types[i];
    bool cvt = equal(t, env.get_cvt_type());
    if (cvt) t = env.get_down_type();
    expr *value = out[i];
    switch (mismatch(t, value->typespec)) {
    case mismatch_result::yes:
      env.errt(u"expression " + decimal(i + 1) + u" of " + what + u" statement", t,
               value->typespec);
      break;
    case mismatch_result::anyize:
      value = make_expr(exprabs::make_anyize(value), env.get_any_type());
      break;
    case mismatch_result::no:
      break;
    }
    if (cvt) value = make_expr(exprabs::make_up(value), env.get_up_type());
    out[i] = value;
  }
  return seq<expr *>(out);
}

seq<expr *> c_return(c_env &env, const seq<expr *> &exprs) {
  check_all(env, exprs);
  if (env.in_proc()) return c_values(env, env.get_values(), exprs, u"return");
  if (!exprs.empty()) env.err(u"iterator cannot return values");
  return exprs;
}

seq<expr *> c_yield(c_env &env, const seq<expr *> &exprs) {
  check_all(env, exprs);
  if (!env.in_proc()) return c_values(env, env.get_values(), exprs, u"yield");
  env.err(u"yield statement within procedure");
  return exprs;
}

void c_signal(c_env &env, condition *c) {
  check_all(env, c->args);
  seq<typespec *> types;
  if (const exception *s = routine_signal(env, c->name)) {
    types = s->types;
  } else if (c->name == u"failure") {
    types = seq<typespec *>{env.get_str_type()}; // any routine may signal failure(string)
  } else {
    env.err(u"signal '" + c->name + u"' not listed in header");
    return;
  }
  c->args = c_values(env, types, c->args, u"signal");
}

void c_exit(c_env &env, condition *c) {
  seq<typespec *> types = c_exprlist(env, c->args);
  env.add_cond(new_node<exception>(c->name, types), true);
}

// ---- except ----

namespace {

// The types of the when arms' variables, checked before the guarded
// statement raises conditions against them.
void c_when_decls(c_env &env, except *x) {
  for (whenarm *arm : x->arms) {
    env.set_line(arm->line);
    if (!arm->vars->is_decls()) continue;
    for (decl *d : arm->vars->as_decls()) d->type = c_type(env, d->type);
  }
}

void report_repeated_names(c_env &env, const seq<whenarm *> &arms, int32_t i) {
  const seq<text> &names = arms[i]->names;
  for (int32_t j = 0; j < names.size(); j++) {
    const text &name = names[j];
    for (int32_t k = j + 1; k < names.size(); k++) {
      if (names[k] == name) env.err(u"condition '" + name + u"' listed twice");
    }
    for (int32_t later = i + 1; later < arms.size(); later++) {
      for (const text &other : arms[later]->names) {
        if (other == name) env.err(u"multiple handlers for condition '" + name + u"'");
      }
    }
  }
}

// The arms' variables were checked by c_when_decls: declaring them here
// does not check (and report) their types a second time.
void declare_when_vars(c_env &env, whendecl *vars) {
  if (!vars->is_decls()) return;
  for (decl *d : vars->as_decls()) {
    for (idn *i : d->idns) env.add_var(i, d->type);
  }
}

void c_whenarms(c_env &env, const seq<whenarm *> &arms) {
  for (int32_t i = 0; i < arms.size(); i++) {
    whenarm *arm = arms[i];
    env.set_line(arm->line);
    report_repeated_names(env, arms, i);
    env.begin_scope();
    declare_when_vars(env, arm->vars);
    c_body(env, arm->body);
    env.end_scope();
  }
}

void c_othersarm(c_env &env, othersarm *arm) {
  env.set_line(arm->line);
  env.begin_scope();
  typespec *v = c_mdecl(env, arm->decl);
  if (mismatch(env.get_str_type(), v) != mismatch_result::no) {
    env.errt(u"others arms variable", env.get_str_type(), v);
  }
  c_body(env, arm->body);
  env.end_scope();
}

} // namespace

void c_except(c_env &env, except *x) {
  c_when_decls(env, x);
  env.push_handlers(x);
  c_stmt(env, x->stmt);
  env.pop_handlers();
  c_whenarms(env, x->arms);
  if (x->others->is_arm()) c_othersarm(env, x->others->as_arm());
}

// ---- resignal ----

void c_resignal(c_env &env, resignal *r) {
  int32_t line = env.get_line();
  env.push_resigs(r->names);
  c_stmt(env, r->stmt);
  env.pop_handlers();
  // The list is the statement's, reported at its line.
  env.set_line(line);
  for (const text &name : r->names) {
    if (std::count(r->names.begin(), r->names.end(), name) > 1) {
      env.err(u"duplicate resignal '" + name + u"'");
    }
    if (!routine_signal(env, name) && name != u"failure") {
      env.err(u"resignal '" + name + u"' not listed in header");
    }
  }
}

// ---- force ----

void c_forcestmt(c_env &env, forcestmt *f) {
  typespec *t = c_expr(env, f->expr);
  // Only a value of type any can be forced: any other type counts as a
  // mismatch, although it would fit after a conversion.
  if (mismatch_or_anyize(env.get_any_type(), t)) {
    env.errt(u"FORCE expression", env.get_any_type(), t);
  }
  idn *local = new_idn(f->type_idn->str, idnkind::make_type_local(seq<clusterop *>()));
  typespec *forced = idn_type(env, local);
  env.declare(f->type_idn, idnkind::make_constant(type_expr_of(env, forced)));
  env.begin_specs();
  c_restrictlist(env, f->where);
  env.end_specs();
  c_add_restricts(env, f->where);
  // The clause again in body mode; what it reported the first time is not
  // reported again.
  env.begin_repeat();
  c_restrictlist(env, f->where);
  env.end_repeat();
  env.add_var(f->var_idn, forced);
}

} // namespace compiler
