// Checking expressions: the dispatch on the form, names, the operator and
// selection sugar, cand and cor, up and down, bracketed names, generator
// instances, types as values and force.  Constructors are in
// constructors.cc, invocations and sends in invoke.cc.
#include "expr.h"

#include "expr_forms.h"
#include "oplookup.h"
#include "specs.h"
#include "type_print.h"
#include "types.h"

#include "depth.h"
#include "mismatch.h"

namespace compiler {

namespace {

// Returns the type of a name and, unless it is a variable, rewrites the node into what the name
// stands for. The switch sits in a loop because an unknown name is looked up and its new kind is
// then dispatched on. The kinds other than unknown return, so the loop ends once the lookup has
// settled the name. A failed use gives the unknown type and leaves the idn form in place.
typespec *c_idn(c_env &env, expr *node, idn *i) {
  for (;;) {
    idnkind *k = i->kind;
    switch (k->tag()) {
    case idnkind_tag::constant: {
      expr *value = k->as_constant();
      f_expr(env, value, false); // a constant kept from before ce::reset1
      // The node takes over the value's exprabs pointer, so the constant and this use share one
      // form record. This is what lets is_literal see a named constant as a literal: with n
      // equated to 3, n + 1 is folded.
      node->exprabs = value->exprabs;
      node->typespec = value->typespec;
      if (node->typespec == env.get_type_type() && env.types_illegal()) {
        env.err(u"'" + i->str + u"' names a type");
      }
      return node->typespec;
    }
    case idnkind_tag::du:
      env.err(u"use of generator '" + i->str + u"' as expression");
      return env.get_unknown_type();
    case idnkind_tag::op: {
      // A bare operation name is an instance with no parameters on the cluster's own abstract
      // type. c_bracketref builds the same record when parameters are given.
      clusterop *op = new_node<clusterop>(k->as_op(), seq<expr *>(), env.get_up_type());
      node->exprabs = exprabs::make_op(op);
      return c_clusterop1(env, op);
    }
    case idnkind_tag::own_var:
      return k->as_own_var();
    case idnkind_tag::var:
      return k->as_var();
    case idnkind_tag::vparm:
      return k->as_vparm();
    case idnkind_tag::type_local:
    case idnkind_tag::type_parm:
      if (env.types_illegal()) env.err(u"use of type parameter '" + i->str + u"' as expression");
      // The node is rewritten even after the error above, so what follows finds a type expression
      // here.
      node->exprabs = exprabs::make_type_expr(idn_type(env, i));
      return env.get_type_type();
    case idnkind_tag::typeset:
      env.err(u"'" + i->str + u"' names a type_set");
      return env.get_unknown_type();
    case idnkind_tag::unknown:
      env.lookup(i, lookup_context::value);
      if (i->kind->is_unknown()) return env.get_unknown_type();
      continue;
    }
    return env.get_unknown_type();
  }
}

// Looks at the form alone, so it is meaningful once the expression has been checked: names of
// constants and operators over literals have been rewritten to their values by then. In 1 + 2 * 3
// the right operand is already the literal 6 when the sum is tested.
bool is_literal(const expr *e) {
  switch (e->exprabs->tag()) {
  case exprabs_tag::bool_lit:
  case exprabs_tag::char_lit:
  case exprabs_tag::int_lit:
  case exprabs_tag::null_lit:
  case exprabs_tag::real_lit:
  case exprabs_tag::string_lit:
    return true;
  default:
    return false;
  }
}

// True for an empty list too, though c_sugar_form needs a first argument before it gets here.
bool all_literals(const seq<expr *> &args) {
  for (const expr *a : args) {
    if (!is_literal(a)) return false;
  }
  return true;
}

// The node becomes T$name (args), T the first argument's type; with
// `fold`, an invocation of literals is folded into its value.
typespec *c_sugar_form(c_env &env, expr *node, const text &name, seq<expr *> args, bool fold) {
  // The object comes first because its type decides which operation is called. c_xinvoke below is
  // told that it has been checked and goes on from the second argument. An empty args would fail
  // here.
  typespec *t = c_expr(env, args[0]);
  expr *callee = make_expr(exprabs::make_op(new_node<clusterop>(name, seq<expr *>(), t)),
                           env.get_unknown_type());
  // args is moved from here on; later steps must read inv->args.
  invocation *inv = new_node<invocation>(callee, std::move(args), env.get_line());
  node->exprabs = exprabs::make_invoke(inv);
  typespec *result = c_xinvoke(env, inv, true);
  if (!fold || !all_literals(inv->args)) return result;
  // c_expr stores the type after c_form has returned, which is too late for the folder. It is set
  // here so that e_expr gets a node whose form and type are both filled in.
  node->typespec = result;
  expr *folded = e_expr(env, node);
  node->exprabs = folded->exprabs;
  // The folded value's own type is returned, and c_expr then stores it in the node over the one
  // set above.
  return folded->typespec;
}

// Selection and indexing: never folded here (an equate folds them).
typespec *c_sugar(c_env &env, expr *node, const text &name, seq<expr *> args) {
  return c_sugar_form(env, node, name, std::move(args), false);
}

// Operators: folded when every operand is a literal.
typespec *c_xsugar(c_env &env, expr *node, const text &name, seq<expr *> args) {
  return c_sugar_form(env, node, name, std::move(args), true);
}

// a ~op b is not (a op b).
typespec *c_infix(c_env &env, expr *node, infix *x) {
  // The flag is cleared before the infix record is hung under a new inner node. When c_sugar_form
  // checks that node it comes back here with neg false and becomes the plain comparison; with the
  // flag still set it would wrap itself in not without end. For 1 ~= 2 the inner comparison folds
  // to false and the not around it to true.
  if (x->neg) {
    x->neg = false;
    expr *inner = make_expr(node->exprabs, env.get_unknown_type());
    return c_xsugar(env, node, u"not", seq<expr *>{inner});
  }
  return c_xsugar(env, node, x->op, seq<expr *>{x->left, x->right});
}

// Both operands are checked even if the first is wrong, so one pass can report two errors,
// numbered from 1. The result is bool in either case. The form stays cand or cor and does not
// become an invocation, because the right operand must not be evaluated when the left one decides.
typespec *c_condop(c_env &env, condop *c, const char16_t *name) {
  typespec *b = env.get_bool_type();
  expr *operands[] = {c->left, c->right};
  for (int k = 0; k < 2; k++) {
    typespec *t = c_expr(env, operands[k]);
    if (mismatch(b, t) == mismatch_result::yes) {
      env.errt(u"argument " + decimal(k + 1) + u" to " + name + u" operator", b, t);
    }
  }
  return b;
}

// The operand is checked before the cluster test, so its own errors are reported outside a cluster
// as well. The abstract type is returned after an error too, and checking goes on with it.
typespec *c_up(c_env &env, expr *inner) {
  typespec *t = c_expr(env, inner);
  if (!env.in_cluster()) {
    env.err(u"use of UP operation outside of a cluster");
    return env.get_up_type();
  }
  switch (mismatch(env.get_down_type(), t)) {
  case mismatch_result::yes:
    env.errt(u"argument to UP", env.get_down_type(), t);
    break;
  case mismatch_result::anyize:
    // The value fits the representation type only by going into any, so the operand node is
    // wrapped in place and the up form above it needs no change.
    anyize_in_place(env, inner);
    break;
  case mismatch_result::no:
    break;
  }
  return env.get_up_type();
}

// The mirror of c_up: the operand must have the abstract type and the result is the representation
// type. Just a definite mismatch is reported, and there is no wrapping in anyize.
typespec *c_down(c_env &env, expr *inner) {
  typespec *t = c_expr(env, inner);
  if (!env.in_cluster()) {
    env.err(u"use of DOWN operation outside of a cluster");
  } else if (mismatch(env.get_up_type(), t) == mismatch_result::yes) {
    env.errt(u"argument to DOWN", env.get_up_type(), t);
  }
  return env.get_down_type();
}

typespec *c_expr_type(c_env &env, expr *node, typespec *t) {
  typespec *checked = c_type(env, t);
  node->exprabs = exprabs::make_type_expr(checked);
  if (env.types_illegal()) env.err(u"use of type as expression: " + get_type_print(checked));
  return env.get_type_type();
}

// A generator instance used as a value: a type, or a routine instance.
typespec *c_gen_expr(c_env &env, expr *node, clutype *c) {
  // The checked parameters are put back into the record before c_gen_parms reads it, and the
  // instance made below is built from the same record.
  c->parms = c_constlist(env, c->parms);
  typespec *t = c_gen_parms(env, c);
  // Types are compared by pointer. The type type marks a cluster instance, which becomes a type
  // expression; with another result the node refers to a routine instance and t is its type.
  if (t == env.get_type_type()) {
    typespec *instance = env.get_type(typeabs::make_cluster(c));
    node->exprabs = exprabs::make_type_expr(instance);
    if (env.types_illegal()) env.err(u"use of type as expression: " + get_type_print(instance));
  } else {
    node->exprabs = exprabs::make_apply_ref(c);
  }
  return t;
}

typespec *c_apply_ref(c_env &env, expr *node, clutype *c) {
  return c_gen_expr(env, node, c);
}

// The meaning of name[...] depends on what the name is: a generator instance, an operation of the
// cluster with parameters, or indexing. An unknown name is looked up as a generator and the tests
// are run again; if it is still unknown, the unknown type is returned.
typespec *c_bracketref(c_env &env, expr *node, named_ref *r) {
  for (;;) {
    idnkind *k = r->idn->kind;
    if (k->is_du()) return c_gen_expr(env, node, new_node<clutype>(k->as_du(), r->parms));
    if (k->is_op()) {
      clusterop *op =
          new_node<clusterop>(k->as_op(), c_constlist(env, r->parms), env.get_up_type());
      node->exprabs = exprabs::make_op(op);
      return c_clusterop1(env, op);
    }
    if (k->is_unknown()) {
      env.lookup(r->idn, lookup_context::generator);
      if (r->idn->kind->is_unknown()) return env.get_unknown_type();
      continue;
    }
    // A name of another kind followed by one bracketed expression is indexing, so a[i] becomes
    // T$fetch (a, i). With two or more expressions it can't be that, and the error below is given.
    if (r->parms.size() == 1) {
      expr *object = make_expr(exprabs::make_idn(r->idn), env.get_unknown_type());
      return c_sugar(env, node, u"fetch", seq<expr *>{object, r->parms[0]});
    }
    env.err(u"'" + r->idn->str + u"' does not name a DU");
    return env.get_unknown_type();
  }
}

// The value of force[T] is a procedure, so its type is built here: for force[int] it is proctype
// (any) returns (int) signals (wrong_type).
typespec *c_force(c_env &env, expr *node, typespec *t) {
  typespec *checked = c_type(env, t);
  node->exprabs = exprabs::make_force(checked);
  seq<exception *> wrong_type{new_node<exception>(u"wrong_type", seq<typespec *>())};
  return env.get_type(typeabs::make_apply(new_node<applytype>(
      seq<typespec *>{env.get_any_type()}, env.get_proc_(), wrong_type, seq<typespec *>{checked})));
}

// The operand is checked for its errors and rewrites, but its type does not matter to the result.
typespec *c_anyize(c_env &env, expr *inner) {
  c_expr(env, inner);
  return env.get_any_type();
}

typespec *c_type_of(c_env &env, expr *inner) {
  c_expr(env, inner);
  return env.get_type_type();
}

typespec *c_form(c_env &env, expr *e) {
  // The form is read once, before the dispatch. Functions that are passed e may replace
  // e->exprabs, while those given just a part of the form leave the node's form as it is.
  exprabs *a = e->exprabs;
  switch (a->tag()) {
  case exprabs_tag::acons:
    return c_arraycons(env, e, a->as_acons());
  case exprabs_tag::anyize:
    return c_anyize(env, a->as_anyize());
  case exprabs_tag::apply_ref:
    return c_apply_ref(env, e, a->as_apply_ref());
  case exprabs_tag::bool_lit:
    return env.get_bool_type();
  case exprabs_tag::char_lit:
    return env.get_char_type();
  case exprabs_tag::int_lit:
    return env.get_int_type();
  case exprabs_tag::null_lit:
    return env.get_null_type();
  case exprabs_tag::real_lit:
    return env.get_real_type();
  case exprabs_tag::string_lit:
    return env.get_str_type();
  case exprabs_tag::cand:
    return c_condop(env, a->as_cand(), u"cand");
  case exprabs_tag::cor:
    return c_condop(env, a->as_cor(), u"cor");
  case exprabs_tag::down:
    return c_down(env, a->as_down());
  case exprabs_tag::fetch: {
    const fetch_ref *f = a->as_fetch();
    return c_sugar(env, e, u"fetch", seq<expr *>{f->object, f->index});
  }
  case exprabs_tag::force:
    return c_force(env, e, a->as_force());
  case exprabs_tag::get: {
    const get_ref *g = a->as_get();
    return c_sugar(env, e, u"get_" + g->sel_name, seq<expr *>{g->object});
  }
  case exprabs_tag::idn:
    return c_idn(env, e, a->as_idn());
  case exprabs_tag::infix:
    return c_infix(env, e, a->as_infix());
  case exprabs_tag::invoke:
    return c_xinvoke(env, a->as_invoke(), false);
  case exprabs_tag::minus:
    return c_xsugar(env, e, u"minus", seq<expr *>{a->as_minus()});
  case exprabs_tag::not_:
    return c_xsugar(env, e, u"not", seq<expr *>{a->as_not_()});
  case exprabs_tag::op:
    return c_clusterop(env, a->as_op());
  case exprabs_tag::ref_bracket:
    return c_bracketref(env, e, a->as_ref_bracket());
  case exprabs_tag::scons:
    return c_selectcons(env, e, a->as_scons());
  case exprabs_tag::send:
    return c_xsend(env, e, a->as_send());
  case exprabs_tag::type_expr:
    return c_expr_type(env, e, a->as_type_expr());
  case exprabs_tag::type_of:
    return c_type_of(env, a->as_type_of());
  case exprabs_tag::up:
    return c_up(env, a->as_up());
  case exprabs_tag::assigned_lv:
  case exprabs_tag::bad:
    return env.get_unknown_type();
  }
  return env.get_unknown_type();
}

} // namespace

typespec *c_expr(c_env &env, expr *e) {
  // Held until this node and the expressions below it are done, so the guards count the nesting of
  // the recursion and not the number of expressions.
  expression_levels level;
  typespec *t = c_form(env, e);
  e->typespec = t;
  return t;
}

seq<typespec *> c_exprlist(c_env &env, const seq<expr *> &exprs) {
  std::vector<typespec *> types;
  types.reserve((std::size_t)exprs.size());
  for (expr *e : exprs) types.push_back(c_expr(env, e));
  return seq<typespec *>(types);
}

expr *anyize_of(c_env &env, expr *e) {
  return make_expr(exprabs::make_anyize(e), env.get_any_type());
}

// The old form moves to a new node because an anyize of e itself would contain itself. Since e
// stays the same object, whoever points to it, such as an argument list, sees the wrapped value
// without being updated. anyize_of leaves e alone, and its caller has to use the new node.
void anyize_in_place(c_env &env, expr *e) {
  expr *former = make_expr(e->exprabs, e->typespec);
  e->exprabs = exprabs::make_anyize(former);
  e->typespec = env.get_any_type();
}

} // namespace compiler
