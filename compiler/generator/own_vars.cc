/*
 * Declares own variables and writes the guard that runs their initialisations once. each_own walks
 * the declarations, reports every name to a callback that declares it and records its C reference,
 * and returns the initialisations as assignments. A cluster wraps these in a synthesized operation
 * that its guard invokes, while a routine generates them directly inside its guard. The state sits
 * in two statics, one for the cluster and one for the routine; declare clears and refills it, so
 * it must come before put_init, initializer and lookup.
 */
#include "own_vars.h"

#include "ce.h"
#include "cmpvar.h"
#include "code_man.h"
#include "dbinfo.h"
#include "g_env.h"
#include "g_names.h"
#include "g_stmt.h"
#include "lv.h"
#include "stuffs.h"
#include "xlib.h"

#include "cname.h"

#include <utility>
#include <vector>

namespace compiler {

namespace {

// (CLU name, C reference) in declaration order.
using owns = std::vector<std::pair<text, text>>;

std::optional<text> find(const owns &o, const text &name) {
  for (const auto &[clu_name, cref] : o) {
    if (clu_name == name) return cref;
  }
  return std::nullopt;
}

// flag is the complete C reference, index included, so put_init can both test it and assign to it
// without knowing whether the cluster has formals.
struct cluster_init {
  text flag;
  applydefn *initializer;
  stmt *invoke;
};
struct cluster_state {
  // Empty means that the cluster has no initialisations; put_init and initializer both decide by
  // it.
  std::optional<cluster_init> init;
  owns vars;
};
cluster_state &cluster_owns() {
  static cluster_state s;
  return s;
}

struct routine_state {
  std::vector<stmt *> stmts; // the initialisations, as assignments
  // Set only when stmts is not empty, which is what put_init tests.
  text flag;
  owns vars;
};
routine_state &routine_owns() {
  static routine_state s;
  return s;
}

// Calls f(name, type) for every name an own declaration declares, and
// collects the initialisations as assignments.
template <class F> std::vector<stmt *> each_own(const seq<init *> &inits, F &&f) {
  std::vector<stmt *> assignments;
  for (const init *i : inits) {
    const owninit *o = i->own_init;
    if (o->is_decl()) {
      // A declaration without a value reports its names but adds no assignment.
      for (const idn *n : o->as_decl()->idns) f(n, o->as_decl()->type, i->line);
      continue;
    }
    const assn *a = o->as_declinit();
    for (const decl *d : a->left->as_decls()) {
      for (const idn *n : d->idns) f(n, d->type, i->line);
    }
    // One assignment is made per initialised declaration, however many names it has, so its right
    // side is evaluated once. They keep source order, which lets a later initialisation use an
    // earlier variable.
    assignments.push_back(g_make_assign(a, i->line));
  }
  return assignments;
}

// proctype (), interned in the run's compilation environment when there is
// one (the generator reads no type of a callee; the debugger's names do not
// need it either).
typespec *routine_type_without_values(du *proc) {
  ::stuffs *record = cmpvar::stuffs();
  typeabs *form = typeabs::make_apply(
      new_node<applytype>(seq<typespec *>{}, proc, seq<exception *>{}, seq<typespec *>{}));
  // Interning gives equal forms one shared typespec; the fallback node is a fresh one with id 0.
  if (record && record->ce) return record->ce->get_type(form).type;
  return new_node<typespec>(0, form);
}

// The operation #initown of the current cluster, whose body is the
// assignments, and the statement that calls it.
cluster_init make_initializer(g_env &env, std::vector<stmt *> assignments) {
  // At least one assignment is required, since the line range is read from the first and last of
  // them; declare returns before calling this when there are none.
  typespec *t = env.get_up_type();
  du *proc = xlib::lookup(u"proctype");
  text name(norva::cname::INITOWN);
  applydefn *d = new_node<applydefn>(applydefn{
      .body = seq<stmt *>(assignments),
      .end_line = assignments.back()->line,
      .gen = proc,
      .idn = new_node<idn>(idnkind::make_op(name), name),
      .start_line = assignments.front()->line,
  });
  typespec *type = routine_type_without_values(proc);
  d->type = type;
  // The call names the operation as a member of the cluster's abstract type and passes no
  // arguments.
  expr *op = new_node<expr>(exprabs::make_op(new_node<clusterop>(name, seq<expr *>{}, t)), type);
  invocation *call = new_node<invocation>(op, seq<expr *>{}, 0);
  stmt *s = new_node<stmt>(0, stmtabs::make_invoke(call));
  return cluster_init{g_name_own_flag_clu(env), d, s};
}

} // namespace

// ---- clusters ----

void cluster_own::declare(g_env &env, const seq<init *> &inits) {
  code_man &co = env.get_co();
  dbinfo &db = env.get_db();
  const text &cluster = env.get_cluster_name();
  bool parmed = env.get_cluster_parmed();
  const text param = parmed ? u"param" : u"noparam";
  // Cleared before the walk, because the callback enters each variable into this same state.
  cluster_owns() = cluster_state();
  std::vector<stmt *> assignments = each_own(inits, [&](const idn *n, typespec *t, int32_t) {
    text cname = g_name_own_var_clu(env, n->str);
    // One element per cluster instance, defined by the pre-linker.
    if (parmed) co.info(u" own_var," + cluster + u",object " + cname);
    db.type_info(env, t);
    text comment =
        db.own_var_info(u"clus", param, n->str, cname, t ? t->id : 0, cluster).value_or(text());
    if (parmed) {
      co.extern_(u"object", u"", cname, u"[]" + comment);
      // The bare name is used to announce and declare the array, the indexed one is recorded for
      // lookup, so code that uses the variable reaches its own instance's element.
      return enter(n->str, cname + u"[pi->clus_own_id]");
    }
    co.static_(u"object", u"", cname, comment);
    enter(n->str, cname);
  });
  // Leaves init empty, so no flag is declared and put_init writes nothing.
  if (assignments.empty()) return;
  cluster_init init = make_initializer(env, std::move(assignments));
  if (parmed) {
    co.info(u" own_var," + cluster + u",bool " + init.flag);
    co.extern_(u"bool", u"", init.flag, u"[]");
    // The index is added only now, after the announcement and the extern declaration have used the
    // bare name.
    init.flag += u"[pi->clus_own_id]";
  } else {
    co.static_(u"bool", u"", init.flag, u" = FALSE");
  }
  cluster_owns().init = init;
}

bool cluster_own::put_init(g_env &env) {
  const std::optional<cluster_init> &init = cluster_owns().init;
  if (!init) return false;
  code_man &co = env.get_co();
  co.put_if(init->flag + u" == FALSE");
  co.begin_block();
  // The flag is set before the call. #initown may itself call operations of the cluster that begin
  // with this guard; they find TRUE and go on, where otherwise they would start the initialisation
  // again without end.
  co.put_assign(init->flag, u"TRUE");
  g_stmt(env, init->invoke, 0);
  co.end_block();
  return true;
}

std::optional<applydefn *> cluster_own::initializer() {
  if (!cluster_owns().init) return std::nullopt;
  return cluster_owns().init->initializer;
}

// Appends without looking for duplicates; find scans from the front, so a repeated name keeps
// resolving to its first entry.
void cluster_own::enter(const text &clu_name, const text &cref) {
  cluster_owns().vars.emplace_back(clu_name, cref);
}
std::optional<text> cluster_own::lookup(const text &clu_name) {
  return find(cluster_owns().vars, clu_name);
}
void cluster_own::undeclare() {
  cluster_owns() = cluster_state();
}

// ---- routines ----

namespace {

// An own variable of a routine with formals: one element per routine
// instance, defined by the pre-linker.
text declare_instance_own(g_env &env, const idn *n, typespec *t) {
  // Unlike a plain routine's own variable, this one is never handed to lv, so its extern
  // declaration is written here at once.
  const text &routine = env.get_rname();
  dbinfo &db = env.get_db();
  text cname = g_name_own_var_apply(env, n->str);
  env.get_co().info(u" own_var," + routine + u",object " + cname);
  text comment =
      db.own_var_info(u"apply", u"param", n->str, cname, t ? t->id : 0, routine).value_or(text());
  db.type_info(env, t);
  env.get_co().extern_(u"object", u"", cname, u"[] " + comment);
  return cname + u"[pi->local_own_id]";
}

} // namespace

void routine_own::declare(g_env &env, const seq<init *> &inits, int32_t end_line) {
  // The reference stays valid through the reset below, which assigns to the same static object;
  // the callback's enter then adds to it while each_own is still running.
  routine_state &s = routine_owns();
  s = routine_state();
  bool parmed = env.get_routine_parmed();
  s.stmts = each_own(inits, [&](const idn *n, typespec *t, int32_t line) {
    if (parmed) return enter(n->str, declare_instance_own(env, n, t));
    // lv::decl only records the variable and returns its C name; the static declaration itself is
    // written later by lv::put_all_decls.
    enter(n->str, lv::decl(n, t, lv::var_kind::own, env.get_rtype(), line, end_line));
  });
  // Without initialisations the flag stays empty and nothing is declared for it.
  if (s.stmts.empty()) return;
  s.flag = g_name_own_flag(env);
  code_man &co = env.get_co();
  if (parmed) {
    co.info(u" own_var," + env.get_rname() + u",bool " + s.flag);
    co.extern_(u"bool", u"", s.flag, u"[]");
    s.flag += u"[pi->local_own_id]";
  } else {
    // The first line of the routine's declarations.
    co.declare(u"static bool " + s.flag + u" = FALSE;");
  }
}

bool routine_own::put_init(g_env &env, int32_t end_line) {
  routine_state &s = routine_owns();
  if (s.stmts.empty()) return false;
  code_man &co = env.get_co();
  co.put_if(s.flag + u" == FALSE");
  co.begin_block();
  // Set first, as for a cluster: if an initialisation calls this routine again, the inner call
  // skips the block instead of recursing into it.
  co.put_assign(s.flag, u"TRUE");
  // The assignments are generated in place, in source order, so they belong to the routine's own
  // body and need no separate operation.
  for (const stmt *x : s.stmts) g_stmt(env, x, end_line);
  co.end_block();
  return true;
}

void routine_own::enter(const text &clu_name, const text &cref) {
  routine_owns().vars.emplace_back(clu_name, cref);
}
std::optional<text> routine_own::lookup(const text &clu_name) {
  return find(routine_owns().vars, clu_name);
}
// Until this or the next declare, lookup still finds the last routine's variables.
void routine_own::undeclare() {
  routine_owns() = routine_state();
}

// Flattens the declarations into one list of names in order: a, b: int and c: bool become a, b, c,
// matched with the right side by position. The types can be dropped because each_own has already
// reported them. The name nodes and the right side are shared with the original tree, not copied.
stmt *g_make_assign(const assn *a, int32_t line) {
  std::vector<idn *> names;
  for (const decl *d : a->left->as_decls()) {
    for (idn *n : d->idns) names.push_back(n);
  }
  assn *plain =
      new_node<assn>(a->anyize_decls, idns_or_decls::make_idns(seq<idn *>(names)), a->right);
  return new_node<stmt>(line, stmtabs::make_assn(plain));
}

} // namespace compiler
