// Statements: the dispatch, blocks, declarations and assignments, while,
// if, return, yield, break and continue.
#include "g_stmt.h"

#include "code_man.h"
#include "dbinfo.h"
#include "g_env.h"
#include "g_expr.h"
#include "g_invoke.h"
#include "g_names.h"
#include "labels.h"
#include "lv.h"
#include "param.h"

#include "clu_call.h"

namespace compiler {

namespace {

text temp(g_env &env) {
  return lv::new_temp(env.get_rtype());
}

int32_t last_line(const seq<stmt *> &stmts, int32_t otherwise) {
  // The fallback covers an empty list, where back() would be undefined.
  return stmts.empty() ? otherwise : stmts.back()->line;
}

// The values into new temporaries first, then into the areas' words in
// order: a value read from retval_area must not be overwritten before it
// is stored.
void store_through_temps(g_env &env, const seq<expr *> &exprs) {
  code_man &co = env.get_co();
  // Each text is used once, in the copy to its temporary, so no_copy is true. An empty list writes
  // nothing.
  std::vector<text> texts = g_exprlist(env, exprs, true);
  std::vector<text> temps;
  for (const text &t : texts) {
    temps.push_back(temp(env));
    co.put_assign(temps.back(), t);
  }
  // For return(a, f(x)) the texts are a and retval_area[0]. Storing a into word 0 directly would
  // destroy the result of f, so both go to temporaries t1 and t2 first, and only then into words 0
  // and 1.
  for (std::size_t i = 0; i < temps.size(); i++) {
    co.put_assign(g_name_result(env, (int32_t)i + 1), temps[i]);
  }
}

// The declaration of the anyize list that names the target, if any.
const decl *anyized(const seq<decl *> &anyize_decls, const idn *target) {
  for (const decl *d : anyize_decls) {
    for (const idn *i : d->idns) {
      // Matching is by spelling, and the first declaration that lists the name wins.
      if (i->str == target->str) return d;
    }
  }
  return nullptr;
}

void g_stmt_form(g_env &env, const stmt *s, int32_t end_line) {
  code_man &co = env.get_co();
  dbinfo &db = env.get_db();
  // Most forms record their line before generating. A declaration hands its line on to lv, g_while
  // records it inside the loop, and an except statement leaves it to g_except. The end line goes
  // only to the forms that declare variables or handle signals: decl, declinit, except and
  // resignal.
  const stmtabs *a = s->stmtabs;
  switch (a->tag()) {
  case stmtabs_tag::assn:
    db.line_info(s->line);
    return g_assign(env, a->as_assn());
  case stmtabs_tag::body:
    db.line_info(s->line);
    return g_body(env, a->as_body());
  case stmtabs_tag::break_:
    db.line_info(s->line);
    return co.putl(u"break;");
  case stmtabs_tag::continue_:
    db.line_info(s->line);
    return co.putl(u"continue;");
  case stmtabs_tag::decl:
    return g_decl(env, a->as_decl(), s->line, end_line);
  case stmtabs_tag::declinit:
    db.line_info(s->line);
    return g_declinit(env, a->as_declinit(), s->line, end_line);
  case stmtabs_tag::except:
    return g_except(env, a->as_except(), end_line);
  case stmtabs_tag::exit:
    db.line_info(s->line);
    return g_exit(env, a->as_exit());
  case stmtabs_tag::for_:
    db.line_info(s->line);
    return g_for(env, a->as_for_());
  case stmtabs_tag::forcestmt:
    db.line_info(s->line);
    // Only an error is recorded; no code is written for the statement and generation carries on
    // with the next one.
    return env.err(u"FORCE statement is not implemented");
  case stmtabs_tag::if_:
    db.line_info(s->line);
    return g_if(env, a->as_if_());
  case stmtabs_tag::invoke:
    db.line_info(s->line);
    return g_invoke_stmt(env, a->as_invoke());
  case stmtabs_tag::resignal:
    db.line_info(s->line);
    return g_resignal(env, a->as_resignal(), end_line);
  case stmtabs_tag::return_:
    db.line_info(s->line);
    return g_return(env, a->as_return_());
  case stmtabs_tag::signal:
    db.line_info(s->line);
    return g_signal(env, a->as_signal());
  case stmtabs_tag::tagcase:
    db.line_info(s->line);
    return g_tagcase(env, a->as_tagcase());
  case stmtabs_tag::while_:
    return g_while(env, a->as_while_());
  case stmtabs_tag::yield:
    db.line_info(s->line);
    return g_yield(env, a->as_yield());
  case stmtabs_tag::bad:
  case stmtabs_tag::send:
  case stmtabs_tag::sugarassn:
    return; // they do not remain after checking
  }
}

} // namespace

void g_stmt(g_env &env, const stmt *s, int32_t end_line) {
  // Compound statements come back here through g_body, so these pairs nest; each begin_stmt needs
  // its end_stmt.
  lv::begin_stmt();
  g_stmt_form(env, s, end_line);
  lv::end_stmt();
}

void g_body(g_env &env, const body *b) {
  code_man &co = env.get_co();
  co.begin_block();
  lv::begin_scope();
  // Every statement of the block gets the line of the last one as its end line. The 0 for an empty
  // body is never handed on, since the loop does not run.
  int32_t end = last_line(b->stmts, 0);
  for (const stmt *s : b->stmts) g_stmt(env, s, end);
  // Generating the statements adds variables and temporaries to the scope, so the declarations can
  // be put only after the loop, and before end_scope closes the scope they belong to.
  lv::put_local_decls(env);
  lv::end_scope();
  co.end_block();
}

// ---- declarations and assignments ----

int32_t g_nr_vars(const seq<decl *> &decls) {
  return g_nr_idns(decls);
}

std::vector<const idn *> g_idns_in_decllist(const seq<decl *> &decls) {
  // Flattened in source order, which inv_assign relies on to pair names with results: "a, b: int,
  // c: real" gives a, b, c for results 1, 2, 3. The pointers refer to the tree's own nodes.
  std::vector<const idn *> out;
  for (const decl *d : decls) {
    for (const idn *i : d->idns) out.push_back(i);
  }
  return out;
}

void g_decl(g_env &env, const decl *d, int32_t line, int32_t end_line) {
  for (const idn *i : d->idns) {
    // No initial value is given here; g_declinit writes the assignment after declaring.
    lv::decl(i, d->type, lv::var_kind::local, env.get_rtype(), line, end_line);
  }
}

namespace {

void inv_assign(g_env &env, const std::vector<const idn *> &targets, const invocation *inv,
                const seq<decl *> &anyize_decls) {
  // The call and its signal test come first, so when the call signals the jump skips the
  // assignments and the targets keep their old values.
  g_invoke_stmt(env, inv);
  for (std::size_t b = 0; b < targets.size(); b++) {
    text value = g_name_result(env, (int32_t)b + 1);
    // A result of another type stored into a variable of type any.
    if (const decl *d = anyized(anyize_decls, targets[b])) {
      value = u"anyize(" + param::tid(env, d->type) + u", " + value + u")";
    }
    env.get_co().put_assign(vname(env, targets[b]->str), value);
  }
}

const invocation *the_invocation(const seq<expr *> &right) {
  // Several targets with a single right side make sense only for one call that returns several
  // results; any other shape is an internal fault.
  if (right.size() != 1 || !right[0]->exprabs->is_invoke()) throw clu::failure(u"no return values");
  return right[0]->exprabs->as_invoke();
}

} // namespace

void g_declinit(g_env &env, const assn *a, int32_t line, int32_t end_line) {
  const seq<decl *> &decls = a->left->as_decls();
  // All names are declared before the right side is generated, so that vname can find them when
  // the assignment is written.
  for (const decl *d : decls) g_decl(env, d, line, end_line);
  std::vector<const idn *> names = g_idns_in_decllist(decls);
  if (names.size() == 1) {
    g_simple_assign(env, names[0], a->right[0]);
  } else {
    inv_assign(env, names, the_invocation(a->right), a->anyize_decls);
  }
}

void g_assign(g_env &env, const assn *a) {
  const seq<idn *> &names = a->left->as_idns();
  // Three shapes are told apart: one target; several targets with as many expressions, as in "a, b
  // := b, a"; and several targets fed by one call, as in "a, b := f()".
  if (names.size() == 1) {
    // Listed for conversion only when the tagcase of extend mode assigns a
    // value_ operation's result to an arm variable of type any.
    if (const decl *d = anyized(a->anyize_decls, names[0])) {
      text value = g_expr(env, a->right[0]);
      value = u"anyize(" + param::tid(env, d->type) + u", " + value + u")";
      return env.get_co().put_assign(vname(env, names[0]->str), value);
    }
    g_simple_assign(env, names[0], a->right[0]);
  } else if (a->right.size() != 1) {
    g_multi_assign(env, names, a->right);
  } else {
    std::vector<const idn *> targets(names.begin(), names.end());
    inv_assign(env, targets, the_invocation(a->right), a->anyize_decls);
  }
}

void g_simple_assign(g_env &env, const idn *target, expr *e) {
  // Generated first, because the expression may write statements of its own that must precede the
  // assignment.
  text value = g_expr(env, e);
  env.get_co().put_assign(vname(env, target->str), value);
}

void g_multi_assign(g_env &env, const seq<idn *> &targets, const seq<expr *> &exprs) {
  code_man &co = env.get_co();
  std::vector<text> texts = g_exprlist(env, exprs, true);
  // Every value is read before a target changes. For "x, y := y, x" this writes t1 = y, t2 = x, x
  // = t1, y = t2; assigning directly would give both variables the old y.
  std::vector<text> temps;
  for (const text &t : texts) {
    temps.push_back(temp(env));
    co.put_assign(temps.back(), t);
  }
  for (int32_t i = 0; i < targets.size() && i < (int32_t)temps.size(); i++) {
    co.put_assign(vname(env, targets[i]->str), temps[i]);
  }
}

void g_inv_assign(g_env &env, const std::vector<const idn *> &targets, const invocation *inv) {
  // With an empty anyize list, the results are stored just as the call left them.
  inv_assign(env, targets, inv, {});
}

// ---- while, if ----

void g_while(g_env &env, const whilestmt *w) {
  code_man &co = env.get_co();
  dbinfo &db = env.get_db();
  // The C loop is endless and the test sits inside it, because a test may need statements, such as
  // a call with its jump to a handler, that do not fit in a C condition.
  co.put_while(u"TRUE");
  co.begin_block();
  db.line_info(w->line);
  const exprabs *test = w->test->exprabs;
  // A literal true needs no exit test; with debugging on, a nop still gives the line a statement.
  if (test->is_bool_lit() && test->as_bool_lit()) {
    if (db.on()) co.putl(u"nop();");
  } else {
    // Computed here, inside the loop, on every pass.
    text x = g_expr(env, w->test);
    // The text is not put in parentheses, so it must be one that "!" applies to as a whole.
    co.put_if(u"!" + x);
    co.begin_block();
    co.putl(u"break;");
    co.end_block();
  }
  g_body(env, w->body);
  db.line_info(w->end_line);
  if (db.on()) co.putl(u"nop();");
  co.end_block();
}

void g_if(g_env &env, const ifstmt *i) {
  code_man &co = env.get_co();
  // Counts the else blocks left open. With three arms the second and third tests each sit inside
  // the else of the one before, so opened ends at 2 and the last loop closes both.
  int32_t opened = 0;
  for (int32_t k = 0; k < i->arms.size(); k++) {
    const ifarm *arm = i->arms[k];
    if (k > 0) {
      // The test's statements run only when the earlier tests failed.
      co.putl(u"else");
      co.begin_block();
      opened++;
      env.get_db().line_info(arm->line);
    }
    text x = g_expr(env, arm->test);
    co.put_if(x);
    g_body(env, arm->body);
  }
  // Written before the open blocks are closed, so that this else belongs to the if of the last
  // arm.
  if (i->else_body->is_body()) {
    co.putl(u"else");
    g_body(env, i->else_body->as_body());
  }
  for (; opened > 0; opened--) co.end_block();
}

// ---- return, yield ----

void g_return(g_env &env, const seq<expr *> &exprs) {
  if (exprs.size() == 1) {
    text value = g_expr(env, exprs[0]);
    // One value needs no temporary: it is read in the same assignment that overwrites word 0. With
    // no values, only the return is written.
    env.get_co().put_assign(g_name_result(env, 1), value);
  } else if (exprs.size() > 1) {
    store_through_temps(env, exprs);
  }
  env.get_co().putl(u"return RET;");
}

void g_yield(g_env &env, const seq<expr *> &exprs) {
  code_man &co = env.get_co();
  if (exprs.size() == 1) {
    text value = g_expr(env, exprs[0]);
    co.put_assign(g_name_result(env, 1), value);
  } else {
    // Also taken by a yield without values, for which it writes nothing.
    store_through_temps(env, exprs);
  }
  int32_t n = lb::add(lb::kind::yield);
  // Leaves the number of this yield in the iterator's work array, so that the resume switch can
  // find the way back. For n = 3 the code stores 3, returns YIELD, and continues at label yield3
  // on the next call.
  co.put_assign(u"(*ivarp)[0]", dec(n));
  co.putl(u"return YIELD;");
  co.put_label(u"yield" + dec(n));
  // A C label has to be followed by a statement, and the yield may be the last thing in its block.
  co.putl(u"NO_OPERATION;");
}

} // namespace compiler
