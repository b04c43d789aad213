// Statements: the dispatch, blocks, declarations, assignments and loops.
#include "stmt.h"

#include "expr.h"
#include "type_print.h"
#include "types.h"

#include "mismatch.h"

namespace compiler {

namespace {

// Checks the statements of a body against the types of their variables and expressions, and writes
// the rewritten forms back into the tree. c_stmt picks a checker by tag; blocks, loops and
// conditionals come back to it through c_body. Assignments get the value types first and then ask
// mismatch about each pair: no lets it pass, yes is reported, anyize means that the value must be
// converted to any. The c_env holds the shared state, namely the current line, the scopes and the
// loop stack, so a begin call here needs its end call after the body.
bool is_variable(const idn *i) {
  return i->kind->is_var() || i->kind->is_own_var();
}

typespec *variable_type(const idn *i) {
  return i->kind->is_var() ? i->kind->as_var() : i->kind->as_own_var();
}

// The wrapper has type any, while the wrapped expression keeps its own type, which still tells
// what is converted.
expr *anyized(c_env &env, expr *value) {
  return make_expr(exprabs::make_anyize(value), env.get_any_type());
}

// {[v], the type of the value assigned to it}: v is of type any.
decl *anyize_entry(idn *v, typespec *value_type) {
  return new_node<decl>(seq<idn *>{v}, value_type);
}

// Counts names, not declarations: "a, b: int, c: any" is two declarations and gives 3.
int32_t variable_count(const seq<decl *> &decls) {
  int32_t n = 0;
  for (const decl *d : decls) n += d->idns.size();
  return n;
}

// The invocation a right side names, a send made one; null for any other
// expression.  first_checked tells that the send's object was checked.
invocation *right_invocation(c_env &env, expr *e, bool &first_checked) {
  // Callers pass this flag uninitialised, so it is set before the first return.
  first_checked = false;
  if (e->exprabs->is_invoke()) return e->exprabs->as_invoke();
  if (!e->exprabs->is_send()) return nullptr;
  invocation *inv = c_sugarsend(env, e->exprabs->as_send());
  // The expression itself is changed, so the tree holds the invocation and the send is not
  // translated a second time.
  e->exprabs = exprabs::make_invoke(inv);
  first_checked = true;
  return inv;
}

// The result types of an invocation used as a statement's right side; one
// result is the expression's type too.
seq<typespec *> invoked_types(c_env &env, expr *e, invocation *inv, bool first_checked) {
  seq<typespec *> types = c_invoke(env, inv, first_checked);
  // With no result or several, no single type fits the expression, and its typespec is left alone.
  if (types.size() == 1) e->typespec = types[0];
  return types;
}

void report_not_invocation(c_env &env) {
  env.err(u"right side of multiple assignment not an invocation");
}

void report_counts(c_env &env, int32_t variables, int32_t values) {
  env.err(decimal(variables) + u" variables to assign to, " + decimal(values) +
          u" values to assign");
}

void report_wrong_object(c_env &env, const idn *v, const typespec *declared,
                         const typespec *value) {
  env.errt(u"object assigned to '" + v->str + u"'", declared, value);
}

} // namespace

// ---- blocks and the dispatch ----

void c_body(c_env &env, body *b) {
  env.begin_scope();
  // The equates are entered inside the new scope and ahead of the statements, which may use their
  // names.
  env.equates(b->equates);
  for (stmt *s : b->stmts) c_stmt(env, s);
  env.end_scope();
}

void c_stmt(c_env &env, stmt *s) {
  // Messages take their line from the environment, so it has to be set before any checker runs.
  env.set_line(s->line);
  stmtabs *a = s->stmtabs;
  switch (a->tag()) {
  case stmtabs_tag::assn:
    return c_assn(env, a->as_assn());
  case stmtabs_tag::bad:
    return;
  case stmtabs_tag::body:
    return c_body(env, a->as_body());
  case stmtabs_tag::break_:
    // Legality depends on the loop stack that c_while and c_for push around their bodies.
    if (env.break_illegal()) env.err(u"break statement not inside a loop");
    return;
  case stmtabs_tag::continue_:
    if (env.continue_illegal()) env.err(u"continue statement not inside a loop");
    return;
  case stmtabs_tag::decl:
    return c_decl(env, a->as_decl());
  case stmtabs_tag::declinit:
    return c_declinit(env, a->as_declinit(), false);
  case stmtabs_tag::except:
    return c_except(env, a->as_except());
  case stmtabs_tag::exit:
    return c_exit(env, a->as_exit());
  case stmtabs_tag::for_:
    return c_for(env, a->as_for_());
  case stmtabs_tag::forcestmt:
    return c_forcestmt(env, a->as_forcestmt());
  case stmtabs_tag::if_:
    return c_if(env, a->as_if_());
  case stmtabs_tag::invoke:
    // The false says that no argument has been checked yet, unlike the call made at the end of
    // c_sugarassn.
    c_invoke(env, a->as_invoke(), false);
    return;
  case stmtabs_tag::resignal:
    return c_resignal(env, a->as_resignal());
  case stmtabs_tag::return_:
    // c_return gives back the sequence to keep, in which values may be wrapped, so the statement
    // gets a new form around it.
    s->stmtabs = stmtabs::make_return_(c_return(env, a->as_return_()));
    return;
  case stmtabs_tag::send:
    c_send(env, s, a->as_send());
    return;
  case stmtabs_tag::signal:
    return c_signal(env, a->as_signal());
  case stmtabs_tag::sugarassn:
    // The statement goes along with its form because c_sugarassn replaces the form in it.
    return c_sugarassn(env, s, a->as_sugarassn());
  case stmtabs_tag::tagcase:
    return c_tagcase(env, a->as_tagcase());
  case stmtabs_tag::while_:
    return c_while(env, a->as_while_());
  case stmtabs_tag::yield:
    s->stmtabs = stmtabs::make_yield(c_yield(env, a->as_yield()));
    return;
  }
}

// ---- declarations ----

void c_decl(c_env &env, decl *d) {
  // The type is resolved before the names are added, since the variables are registered with the
  // checked type and share it.
  d->type = c_type(env, d->type);
  for (idn *i : d->idns) env.add_var(i, d->type);
}

void c_decllist(c_env &env, const seq<decl *> &decls) {
  for (decl *d : decls) c_decl(env, d);
}

void c_own_decls(c_env &env, const seq<decl *> &decls) {
  for (decl *d : decls) {
    d->type = c_type(env, d->type);
    for (idn *i : d->idns) env.add_ownvar(i, d->type);
  }
}

void c_declinit(c_env &env, assn *a, bool own) {
  const seq<decl *> &decls = a->left->as_decls();
  if (own) {
    c_own_decls(env, decls);
  } else {
    c_decllist(env, decls);
  }
  // The names are declared by now, so the right side is checked with them in scope. One right
  // expression is required; no other is looked at.
  expr *right = a->right[0];
  bool first_checked;
  seq<typespec *> types;
  if (invocation *inv = right_invocation(env, right, first_checked)) {
    types = invoked_types(env, right, inv, first_checked);
  } else {
    // A plain expression yields one value and cannot fill two variables. It is still checked, for
    // its own errors and for the type of the first variable.
    if (variable_count(decls) > 1) report_not_invocation(env);
    types = seq<typespec *>{c_expr(env, right)};
  }
  a->anyize_decls = c_decl_assn(env, decls, types);
  // One variable of type any given one value of another type: the value
  // is converted where it stands.
  if (a->anyize_decls.size() == 1 && types.size() == 1) {
    right->typespec = types[0];
    a->right = seq<expr *>{anyized(env, right)};
    // For "x: any := 3" the list had one entry for x. It is emptied because the value is now
    // wrapped, and keeping both would ask for the conversion twice.
    a->anyize_decls = seq<decl *>();
  }
}

bool c_return_type(const seq<typespec *> &types) {
  // Two or more types are compared as usual, even if one of them is unknown.
  if (types.size() != 1) return false;
  const typeabs *t = types[0]->typeabs;
  return t->is_unknown() || (t->is_other() && t->as_other()->is_result());
}

seq<decl *> c_decl_assn(c_env &env, const seq<decl *> &decls, const seq<typespec *> &types) {
  if (c_return_type(types)) return seq<decl *>();
  std::vector<decl *> list;
  // i is the 1-based number of the value the next variable takes. It runs on across declarations,
  // so "a: int, b, c: any" takes values 1, 2 and 3.
  int32_t n = types.size(), i = 1;
  for (const decl *d : decls) {
    for (idn *v : d->idns) {
      // With three variables and two values, i is 3 at the third variable and 3 > 2 is reported.
      // The entries found for the first two are still returned.
      if (i > n) {
        env.err(u"more variables than values (" + decimal(n) + u") for assignment");
        return seq<decl *>(list);
      }
      typespec *value = types[i - 1];
      switch (mismatch(d->type, value)) {
      case mismatch_result::yes:
        report_wrong_object(env, v, d->type, value);
        break;
      case mismatch_result::anyize:
        list.push_back(anyize_entry(v, value));
        break;
      case mismatch_result::no:
        break;
      }
      i++;
    }
  }
  // After two variables i is 3: three values give 3 >= 3 and the message, two values give 2 >= 3
  // and silence.
  if (n >= i) env.err(u"more values (" + decimal(n) + u") than variables for assignment");
  return seq<decl *>(list);
}

// ---- assignments ----

void c_variables(c_env &env, const seq<idn *> &idns) {
  // This only reports. Callers test is_variable again before they ask for a variable's type.
  for (const idn *i : idns) {
    if (!is_variable(i)) env.err(u"identifier '" + i->str + u"' not a variable");
  }
}

seq<decl *> c_mult_assn(c_env &env, const seq<idn *> &idns, const seq<typespec *> &types) {
  // Done ahead of the early returns, so a name that is no variable is reported even when the value
  // types are unknown.
  c_variables(env, idns);
  if (c_return_type(types)) return seq<decl *>();
  // With unequal counts there is no telling which value belongs to which variable, so no types are
  // compared. Past this point one index serves both sequences.
  if (idns.size() != types.size()) {
    report_counts(env, idns.size(), types.size());
    return seq<decl *>();
  }
  std::vector<decl *> list;
  for (int32_t j = 0; j < idns.size(); j++) {
    idn *v = idns[j];
    // Already reported by c_variables. variable_type must not see such a name, as it would read it
    // as an own variable.
    if (!is_variable(v)) continue;
    switch (mismatch(variable_type(v), types[j])) {
    case mismatch_result::yes:
      report_wrong_object(env, v, variable_type(v), types[j]);
      break;
    case mismatch_result::anyize:
      list.push_back(anyize_entry(v, types[j]));
      break;
    case mismatch_result::no:
      break;
    }
  }
  return seq<decl *>(list);
}

namespace {

// x, y := f(...): the results of one call.
void c_assn_from_call(c_env &env, assn *a, const seq<idn *> &left) {
  expr *right = a->right[0];
  bool first_checked;
  invocation *inv = right_invocation(env, right, first_checked);
  if (!inv) {
    // This path does not reach c_mult_assn, which otherwise checks the names.
    c_variables(env, left);
    report_not_invocation(env);
    c_expr(env, right);
    return;
  }
  // The results of one call have no expressions of their own to wrap, so the variables to convert
  // are listed instead.
  a->anyize_decls = c_mult_assn(env, left, invoked_types(env, right, inv, first_checked));
}

} // namespace

void c_assn(c_env &env, assn *a) {
  const seq<idn *> &left = a->left->as_idns();
  // "x, y := f()" goes this way. "x := f()" does not: its single value is an expression that can
  // be wrapped in place.
  if (left.size() >= 2 && a->right.size() == 1) return c_assn_from_call(env, a, left);
  c_variables(env, left);
  for (expr *e : a->right) c_expr(env, e);
  // The right sides are checked before the counts are compared, so their own errors are reported
  // either way.
  if (left.size() != a->right.size()) return report_counts(env, left.size(), a->right.size());
  // Wrapped values go into a copy, and a->right is replaced after the loop only if something was
  // wrapped.
  std::vector<expr *> right(a->right.begin(), a->right.end());
  bool wrapped = false;
  for (int32_t j = 0; j < left.size(); j++) {
    const idn *v = left[j];
    if (!is_variable(v)) continue;
    switch (mismatch(variable_type(v), right[j]->typespec)) {
    case mismatch_result::yes:
      report_wrong_object(env, v, variable_type(v), right[j]->typespec);
      break;
    case mismatch_result::anyize:
      right[j] = anyized(env, right[j]);
      wrapped = true;
      break;
    case mismatch_result::no:
      break;
    }
  }
  if (wrapped) a->right = seq<expr *>(right);
}

seq<expr *> c_idn_store(c_env &env, named_ref *r, expr *value) {
  // The type stays unknown until c_sugarassn checks this object as the first argument.
  expr *object = make_expr(exprabs::make_idn(r->idn), env.get_unknown_type());
  int32_t n = r->parms.size();
  if (n != 1) {
    env.err(decimal(n) + u" expressions in square brackets of store sugar, 1 expected");
  }
  // Written name[] := e: the index is missing and was reported.
  expr *index = n > 0 ? r->parms[0] : env.get_bad_expr();
  // The order is that of the arguments of store. With two or more expressions in the brackets the
  // first serves as index, after the message.
  return seq<expr *>{object, index, value};
}

// Builds the invocation that the assignment stands for: "x.f := 3" gives set_f with arguments x
// and 3, "a[i] := 3" gives store with a, i and 3. An illegal form leaves the statement as it was.
void c_sugarassn(c_env &env, stmt *s, sugarassn *a) {
  exprabs *left = a->left->exprabs;
  seq<expr *> args;
  text name;
  switch (left->tag()) {
  case exprabs_tag::get:
    args = seq<expr *>{left->as_get()->object, a->right};
    name = u"set_" + left->as_get()->sel_name;
    break;
  case exprabs_tag::fetch:
    args = seq<expr *>{left->as_fetch()->object, left->as_fetch()->index, a->right};
    name = u"store";
    break;
  case exprabs_tag::ref_bracket:
    args = c_idn_store(env, left->as_ref_bracket(), a->right);
    name = u"store";
    break;
  default:
    env.err(u"illegal form of assignment");
    return;
  }
  // The object comes first because its type t is needed to name the operation, t$store or t$set_f.
  typespec *t = c_expr(env, args[0]);
  expr *op = make_expr(exprabs::make_op(new_node<clusterop>(name, seq<expr *>(), t)),
                       env.get_unknown_type());
  invocation *inv = new_node<invocation>(op, args, env.get_line());
  s->stmtabs = stmtabs::make_invoke(inv);
  // The true keeps c_invoke from checking args[0] again, which would repeat its messages.
  c_invoke(env, inv, true);
}

// ---- loops and conditionals ----

namespace {

void check_test(c_env &env, expr *test, const char16_t *what) {
  typespec *t = c_expr(env, test);
  // Any answer but a plain match is an error, since a test value is not converted.
  if (mismatch(env.get_bool_type(), t) != mismatch_result::no) {
    env.errt(what, env.get_bool_type(), t);
  }
}

} // namespace

void c_while(c_env &env, whilestmt *w) {
  // The test is checked before the loop is pushed, so only the body counts as inside it.
  check_test(env, w->test, u"result of loop test");
  env.begin_while();
  c_body(env, w->body);
  env.end_loop();
}

void c_if(c_env &env, ifstmt *i) {
  for (ifarm *arm : i->arms) {
    // Arms lie on different lines, so messages about a test need the line of its arm.
    env.set_line(arm->line);
    check_test(env, arm->test, u"result of conditional test");
    c_body(env, arm->body);
  }
  if (i->else_body->is_body()) c_body(env, i->else_body->as_body());
}

void c_unknown_assn(c_env &env, idns_or_decls *vars) {
  // Declared loop variables need nothing here, because c_for has declared them already.
  if (vars->is_idns()) c_variables(env, vars->as_idns());
}

namespace {

// The loop variables against the yielded types.
seq<decl *> loop_assn(c_env &env, idns_or_decls *vars, const seq<typespec *> &types) {
  if (vars->is_decls()) return c_decl_assn(env, vars->as_decls(), types);
  return c_mult_assn(env, vars->as_idns(), types);
}

void c_for_call(c_env &env, forstmt *f) {
  invocation *inv = f->call;
  bool first_checked = false;
  if (f->invoke_form->is_send()) {
    inv = c_sugarsend(env, f->invoke_form->as_send());
    f->call = inv;
    first_checked = true;
  }
  typespec *callee = c_expr(env, inv->apply);
  // After a send, args[0] is the object c_sugarsend has checked, so the loop starts at 1: for
  // arguments o, x, y it checks x and y.
  for (int32_t k = first_checked ? 1 : 0; k < inv->args.size(); k++) c_expr(env, inv->args[k]);
  const typeabs *form = callee->typeabs;
  if (form->is_apply()) {
    applytype *a = form->as_apply();
    // A procedure is reported, yet its arguments and results are still compared to find further
    // errors.
    if (a->du != env.get_iter_()) env.err(u"invocation of non-iterator: " + get_inv_print(inv));
    f->anyize_decls = loop_assn(env, f->loop_vars, c_call(env, a, inv));
    return;
  }
  // An unknown or other type cannot tell whether the callee is an iterator, so these two pass
  // without a message.
  if (!form->is_unknown() && !form->is_other()) {
    env.err(u"invocation of non-iterator: " + get_inv_print(inv));
  }
  f->anyize_decls = seq<decl *>();
  c_unknown_assn(env, f->loop_vars);
}

} // namespace

void c_for(c_env &env, forstmt *f) {
  // This scope holds the loop variables and encloses the one that c_body opens.
  env.begin_scope();
  if (f->loop_vars->is_decls()) c_decllist(env, f->loop_vars->as_decls());
  c_for_call(env, f);
  // Pushed after the call is checked, because the call is not part of the loop body.
  env.begin_for();
  c_body(env, f->body);
  // The answer of end_loop is kept on the statement, and the loop is closed before the scope that
  // was opened ahead of it.
  f->marked = env.end_loop();
  env.end_scope();
}

} // namespace compiler
