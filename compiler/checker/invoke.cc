// Checking invocations and sends: the callee's type decides the kind of
// call; the arguments are counted and checked against the routine type's,
// the routine's signals are matched with the handlers around the call.
#include "expr.h"

#include "expr_forms.h"
#include "type_print.h"

#include "mismatch.h"

namespace compiler {

namespace {

// Callers pass the values before the signals, while the applytype node takes them the other way
// round; swapping either order here would mix up results and conditions.
typespec *routine_type(c_env &env, seq<typespec *> args, const seq<typespec *> &vals,
                       const seq<exception *> &signals) {
  return env.get_type(
      typeabs::make_apply(new_node<applytype>(std::move(args), env.get_proc_(), signals, vals)));
}

// f (args) of a user applytype value f becomes F$%call (f, sequence[any]$[args]),
// the arguments wrapped in anyize as the sequence's elements.
void rewrite_call(c_env &env, invocation *inv, typespec *f, const applytype *a) {
  typespec *any = env.get_any_type();
  typespec *s = sequence_of(env, any);
  // Only arguments for which mismatch asks for the conversion are wrapped; the others become
  // elements as they stand.
  std::vector<expr *> elts;
  for (expr *arg : inv->args) {
    elts.push_back(mismatch(any, arg->typespec) == mismatch_result::anyize ? anyize_of(env, arg)
                                                                           : arg);
  }
  expr *cons = make_expr(
      exprabs::make_acons(new_node<acons>(seq<expr *>(elts), low_bound::make_none(), s)), s);
  // The callee must be kept before inv->apply is replaced, since it becomes the first argument. A
  // call f (x, y) ends with two arguments, f and the sequence [x, y], however many it had.
  expr *callee = inv->apply;
  inv->args = seq<expr *>{callee, cons};
  inv->apply = make_expr(exprabs::make_op(new_node<clusterop>(u"%call", seq<expr *>(), f)),
                         routine_type(env, seq<typespec *>{f, s}, a->vals, a->signals));
}

} // namespace

seq<typespec *> c_invoke_from(c_env &env, invocation *inv, int32_t checked) {
  typespec *f = c_expr(env, inv->apply);
  // The first `checked` arguments are skipped because the caller has checked them already. With
  // checked = 1 and three arguments, indices 1 and 2 are checked here.
  for (int32_t k = checked; k < inv->args.size(); k++) c_expr(env, inv->args[k]);
  const typeabs *form = f->typeabs;
  switch (form->tag()) {
  case typeabs_tag::apply: {
    const applytype *a = form->as_apply();
    // The arguments are matched before the kind of routine is looked at, so an iterator or a user
    // applytype gets the same argument messages and handler matching as a procedure.
    seq<typespec *> results = c_call(env, a, inv);
    if (a->du == env.get_proc_()) return results;
    if (a->du == env.get_iter_()) {
      env.err(u"illegal iterator invocation: " + get_inv_print(inv));
      return results;
    }
    // This has to follow c_call: c_args counts the arguments as written, and after the rewriting
    // there are two, whatever the routine type lists.
    rewrite_call(env, inv, f, a);
    return a->vals;
  }
  case typeabs_tag::other:
    // A value of a module without specification may be called with anything.
    return seq<typespec *>{env.get_type(typeabs::make_other(othertype::make_result(f)))};
  case typeabs_tag::unknown:
    // The callee's error needs no second message. The single unknown type also satisfies the count
    // in c_xinvoke_from, which therefore stays silent too.
    return seq<typespec *>{env.get_unknown_type()};
  default:
    env.err(u"invocation of non-procedure: " + get_inv_print(inv));
    return seq<typespec *>{env.get_unknown_type()};
  }
}

typespec *c_xinvoke_from(c_env &env, invocation *inv, int32_t checked) {
  seq<typespec *> results = c_invoke_from(env, inv, checked);
  if (results.size() == 1) return results[0];
  env.err(u"'" + get_inv_print(inv) + u"' returns " + decimal(results.size()) +
          u" values, 1 expected");
  return env.get_unknown_type();
}

seq<typespec *> c_invoke(c_env &env, invocation *inv, bool first_checked) {
  return c_invoke_from(env, inv, first_checked ? 1 : 0);
}

typespec *c_xinvoke(c_env &env, invocation *inv, bool first_checked) {
  return c_xinvoke_from(env, inv, first_checked ? 1 : 0);
}

seq<typespec *> c_call(c_env &env, const applytype *a, invocation *inv) {
  // A failed argument check does not stop the call: the signals are still raised against the
  // handlers and the result types still returned.
  c_args(env, a->args, inv);
  for (const exception *s : a->signals) env.add_cond(s, false);
  return a->vals;
}

void c_args(c_env &env, const seq<typespec *> &formals, invocation *inv) {
  // With a wrong count no argument is compared with its formal, as the pairs by position would
  // mean nothing.
  if (inv->args.size() != formals.size()) {
    env.err(decimal(inv->args.size()) + u" arguments to '" + get_inv_print(inv) + u"', " +
            decimal(formals.size()) + u" expected");
    return;
  }
  // Conversions are collected in a copy, and inv->args is replaced only when at least one argument
  // was wrapped.
  std::vector<expr *> args(inv->args.begin(), inv->args.end());
  bool wrapped = false;
  for (std::size_t k = 0; k < args.size(); k++) {
    typespec *formal = formals[(int32_t)k];
    typespec *actual = args[k]->typespec;
    switch (mismatch(formal, actual)) {
    case mismatch_result::yes:
      env.errt(u"argument " + decimal((int64_t)k + 1) + u" to '" + get_inv_print(inv) + u"'",
               formal, actual);
      break;
    case mismatch_result::anyize:
      args[k] = anyize_of(env, args[k]);
      wrapped = true;
      break;
    case mismatch_result::no:
      break;
    }
  }
  if (wrapped) inv->args = seq<expr *>(args);
}

// The object is checked first because its type supplies T in T$sel_name. The callee keeps the
// unknown type until c_invoke_from checks it. The object becomes argument 0, so callers must pass
// first_checked as true or it would be checked twice.
invocation *c_sugarsend(c_env &env, send_call *s) {
  typespec *t = c_expr(env, s->object);
  expr *callee = make_expr(exprabs::make_op(new_node<clusterop>(s->sel_name, s->parms, t)),
                           env.get_unknown_type());
  std::vector<expr *> args{s->object};
  args.insert(args.end(), s->args.begin(), s->args.end());
  return new_node<invocation>(callee, seq<expr *>(args), env.get_line());
}

typespec *c_xsend(c_env &env, expr *node, send_call *s) {
  invocation *inv = c_sugarsend(env, s);
  // The node is turned into the invocation before the check, so it has the new form even when the
  // check reports errors.
  node->exprabs = exprabs::make_invoke(inv);
  return c_xinvoke(env, inv, true);
}

seq<typespec *> c_send(c_env &env, stmt *statement, send_call *s) {
  invocation *inv = c_sugarsend(env, s);
  statement->stmtabs = stmtabs::make_invoke(inv);
  return c_invoke(env, inv, true);
}

} // namespace compiler
