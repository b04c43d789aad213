// Folding constant expressions: the forms, and the invocations dispatched
// to the operation folders (fold_ops.cc).
#include "const_eval.h"

#include "expr_forms.h"
#include "fold_ops.h"
#include "specs.h"
#include "type_print.h"

#include "depth.h"
#include "tree_ops.h"

namespace compiler {

namespace {

// Tells e_invoke that an operand was bad before the folder saw it, so that a second message can be
// left out.
bool erroneous(const expr *e) {
  return e->exprabs->is_bad() || is_unknown(e->typespec);
}

// Gives a bad expression for every kind that reaches it. Variables and parameters are reported
// first; any other kind adds no message here.
expr *e_idn(c_env &env, const idn *i) {
  const idnkind *k = i->kind;
  if (k->is_var() || k->is_own_var()) {
    env.err(u"use of variable '" + i->str + u"' as constant");
  } else if (k->is_type_local() || k->is_type_parm() || k->is_vparm()) {
    env.err(u"use of parameter '" + i->str + u"' as argument in constant expression");
  }
  return env.get_bad_expr();
}

expr *not_constant(c_env &env, const char16_t *message) {
  env.err(message);
  return env.get_bad_expr();
}

// Folded in order; the same sequence when nothing changed.
seq<expr *> folded_list(c_env &env, const seq<expr *> &exprs, bool &changed) {
  std::vector<expr *> out;
  out.reserve((std::size_t)exprs.size());
  changed = false;
  for (expr *x : exprs) {
    // Folding hands back the same node when there was nothing to do, so comparing pointers is
    // enough to detect a change, and the caller can then keep its own node as well.
    out.push_back(e_expr1(env, x));
    if (out.back() != x) changed = true;
  }
  return changed ? seq<expr *>(out) : exprs;
}

// Only a sequence constructor can be constant. When an element changed, a new node is built with
// no low bound and the old type, and the expression passed in is left as it was.
expr *e_arraycons(c_env &env, expr *e, const acons *a) {
  const typeabs *t = a->type->typeabs;
  if (!t->is_cluster() || t->as_cluster()->du != env.get_seq_()) {
    return not_constant(env, u"constructor not a legal constant");
  }
  bool changed;
  seq<expr *> elts = folded_list(env, a->elts, changed);
  if (!changed) return e;
  return make_expr(exprabs::make_acons(new_node<acons>(elts, low_bound::make_none(), a->type)),
                   e->typespec);
}

expr *e_selectcons(c_env &env, expr *e, const scons *s) {
  const typeabs *t = s->type->typeabs;
  if (!t->is_select() || t->as_select()->du != env.get_struct_()) {
    return not_constant(env, u"constructor not a legal constant");
  }
  // The field nodes are built before it is known whether any value changed, and are dropped when
  // none did. Each copy keeps the field's line and names.
  std::vector<scons_field *> fields;
  bool changed = false;
  for (scons_field *f : s->fields) {
    expr *v = e_expr1(env, f->value);
    if (v != f->value) changed = true;
    fields.push_back(new_node<scons_field>(f->line, f->names, v));
  }
  if (!changed) return e;
  return make_expr(exprabs::make_scons(new_node<scons>(seq<scons_field *>(fields), s->type)),
                   e->typespec);
}

// Folds the left side first and stops when it decides the result: false cand x returns the left
// literal, as does true cor x, so x is not folded and errors in it are not reported. Otherwise the
// result is the right side. A side that does not fold to a bool literal gives a bad expression
// with no message of its own.
expr *e_condop(c_env &env, const condop *c, bool is_cand) {
  expr *left = e_expr1(env, c->left);
  if (!left->exprabs->is_bool_lit()) return env.get_bad_expr();
  if (left->exprabs->as_bool_lit() != is_cand) return left; // false cand, true cor
  expr *right = e_expr1(env, c->right);
  if (!right->exprabs->is_bool_lit()) return env.get_bad_expr();
  return right;
}

using folder = expr *(*)(c_env &, const fold_call &);

// The folder of T's operations; fold_illegal for a type without one.
folder folder_of(c_env &env, const clusterop *op) {
  const typespec *t = op->type;
  const typeabs *a = t->typeabs;
  switch (a->tag()) {
  case typeabs_tag::cluster: {
    const text &n = op->name;
    // This test comes before the type tests, so these three operations are refused even for the
    // basic types that have a folder.
    if (n == u"encode" || n == u"decode" || n == u"print") throw fold_illegal();
    // The basic types are recognised by pointer, which relies on each being represented by the one
    // interned node that the environment returns.
    if (t == env.get_null_type()) return e_nullop;
    if (t == env.get_bool_type()) return e_boolop;
    if (t == env.get_int_type()) return e_intop;
    if (t == env.get_real_type()) return e_realop;
    if (t == env.get_char_type()) return e_charop;
    if (t == env.get_str_type()) return e_strop;
    if (a->as_cluster()->du == env.get_seq_()) return e_seqop;
    throw fold_illegal();
  }
  case typeabs_tag::select: {
    const du *d = a->as_select()->du;
    if (d == env.get_oneof_()) return e_oneofop;
    if (d == env.get_struct_()) return e_structop;
    throw fold_illegal();
  }
  case typeabs_tag::apply: {
    const du *d = a->as_apply()->du;
    if (d == env.get_proc_() || d == env.get_iter_()) return e_applyop;
    throw fold_illegal();
  }
  default:
    throw fold_illegal();
  }
}

// Operands are folded first, then the folder of the operation's type does the work. It reports
// failure by throwing: fold_illegal for an operation that may not be used in a constant,
// fold_error for one that would signal, fold_bad for operands it cannot read. Each path that does
// not return a folded value ends in a bad expression.
expr *e_invoke(c_env &env, expr *e, const invocation *inv) {
  expr *callee = e_expr1(env, inv->apply);
  bool changed;
  seq<expr *> args = folded_list(env, inv->args, changed);
  std::vector<expr *> arg_list(args.begin(), args.end());
  try {
    const exprabs *a = callee->exprabs;
    // e_expr1 returns these two forms unchanged and without a message, so they have to be refused
    // here, where they are called.
    if (a->is_apply_ref() || a->is_force()) throw fold_illegal();
    if (!a->is_op()) return env.get_bad_expr(); // reported where it was folded
    folder fold = folder_of(env, a->as_op());
    // The folder is given the invocation as it stands after folding: e itself when nothing
    // changed, otherwise a new node holding the folded callee and arguments with the same line and
    // type. A result that keeps the invocation, as a oneof constant does, thus holds folded
    // operands.
    expr *self = e;
    if (changed || callee != inv->apply) {
      self = make_expr(exprabs::make_invoke(new_node<invocation>(callee, args, inv->line)),
                       e->typespec);
    }
    return fold(env, fold_call{a->as_op()->name, a->as_op()->type, arg_list, self});
  } catch (const fold_illegal &) {
    env.err(u"invocation of '" + get_inv_print(inv) + u"' illegal in constant");
  } catch (const fold_error &x) {
    env.err(u"invocation of '" + get_inv_print(inv) + u"' evaluates to '" + x.signal +
            u"' exception");
  } catch (const fold_bad &) {
    // Silent only after the error that made an operand bad: an operation
    // that cannot use constants it was given is not foldable.
    bool reported = env.get_err() >= 2 || erroneous(callee);
    for (const expr *x : arg_list) reported = reported || erroneous(x);
    if (!reported) env.err(u"invocation of '" + get_inv_print(inv) + u"' illegal in constant");
  }
  return env.get_bad_expr();
}

} // namespace

// A local type or a parameter is accepted only as the whole expression. Operands and elements are
// folded through e_expr1, where the same name is reported by e_idn: a value parameter n passes
// alone, but not as an argument of an invocation.
expr *e_expr(c_env &env, expr *e) {
  if (e->exprabs->is_idn()) {
    const idnkind *k = e->exprabs->as_idn()->kind;
    if (k->is_type_local() || k->is_type_parm() || k->is_vparm()) return e;
  }
  return e_expr1(env, e);
}

// Returns e itself when it is already in constant form, a new expression when folding changed it,
// or a bad expression. Callers compare the result with e by pointer, so an unchanged expression
// must not be copied.
expr *e_expr1(c_env &env, expr *e) {
  if (is_unknown(e->typespec)) return e; // its error was reported
  expression_levels level;
  const exprabs *a = e->exprabs;
  switch (a->tag()) {
  case exprabs_tag::acons:
    return e_arraycons(env, e, a->as_acons());
  case exprabs_tag::anyize:
    return not_constant(env, u"ANY expression not a legal constant");
  case exprabs_tag::apply_ref:
  case exprabs_tag::bool_lit:
  case exprabs_tag::char_lit:
  case exprabs_tag::force:
  case exprabs_tag::int_lit:
  case exprabs_tag::null_lit:
  case exprabs_tag::op:
  case exprabs_tag::real_lit:
  case exprabs_tag::string_lit:
  case exprabs_tag::type_expr:
    return e;
  case exprabs_tag::cand:
    return e_condop(env, a->as_cand(), true);
  case exprabs_tag::cor:
    return e_condop(env, a->as_cor(), false);
  case exprabs_tag::down:
    return not_constant(env, u"DOWN expression not a legal constant");
  case exprabs_tag::up:
    return not_constant(env, u"UP expression not a legal constant");
  case exprabs_tag::idn:
    return e_idn(env, a->as_idn());
  case exprabs_tag::invoke:
    return e_invoke(env, e, a->as_invoke());
  case exprabs_tag::scons:
    return e_selectcons(env, e, a->as_scons());
  case exprabs_tag::type_of:
    // Not a constant; without this message it would be a bad constant
    // that no message explains.
    return not_constant(env, u"TYPE_OF expression not a legal constant");
  // The remaining forms become a bad expression with no message here.
  default:
    return env.get_bad_expr();
  }
}

seq<expr *> e_exprlist(c_env &env, const seq<expr *> &exprs) {
  bool changed;
  return folded_list(env, exprs, changed);
}

// ---- literals ----

expr *e_n2e(c_env &env) {
  // Each of these constructors pairs a literal form with its interned type, which is what
  // folder_of compares when the result's type is used again.
  return make_expr(exprabs::make_null_lit(), env.get_null_type());
}
expr *e_b2e(c_env &env, bool b) {
  return make_expr(exprabs::make_bool_lit(b), env.get_bool_type());
}
expr *e_i2e(c_env &env, int32_t i) {
  return make_expr(exprabs::make_int_lit(i), env.get_int_type());
}
expr *e_r2e(c_env &env, float r) {
  return make_expr(exprabs::make_real_lit(r), env.get_real_type());
}
expr *e_h2e(c_env &env, char16_t c) {
  return make_expr(exprabs::make_char_lit(c), env.get_char_type());
}
expr *e_s2e(c_env &env, const text &s) {
  return make_expr(exprabs::make_string_lit(s), env.get_str_type());
}

// This reader and those below accept just one constant form and throw fold_bad for anything else.
// They belong inside a folder called by e_invoke, whose handler turns the exception into a bad
// expression.
void e_e2n(const expr *e) {
  if (!e->exprabs->is_null_lit()) throw fold_bad();
}
bool e_e2b(const expr *e) {
  if (!e->exprabs->is_bool_lit()) throw fold_bad();
  return e->exprabs->as_bool_lit();
}
int32_t e_e2i(const expr *e) {
  if (!e->exprabs->is_int_lit()) throw fold_bad();
  return e->exprabs->as_int_lit();
}
float e_e2r(const expr *e) {
  if (!e->exprabs->is_real_lit()) throw fold_bad();
  return e->exprabs->as_real_lit();
}
char16_t e_e2h(const expr *e) {
  if (!e->exprabs->is_char_lit()) throw fold_bad();
  return e->exprabs->as_char_lit();
}
const text &e_e2s(const expr *e) {
  if (!e->exprabs->is_string_lit()) throw fold_bad();
  return e->exprabs->as_string_lit();
}
// The node returned is the one inside the expression, not a copy, so a folder that needs different
// fields should build a new node, as e_selectcons does.
scons *e_e2sc(const expr *e) {
  if (!e->exprabs->is_scons()) throw fold_bad();
  return e->exprabs->as_scons();
}
acons *e_e2qc(const expr *e) {
  if (!e->exprabs->is_acons()) throw fold_bad();
  return e->exprabs->as_acons();
}
// A oneof constant has no literal form; it stays an invocation of a make_ operation. With the
// operation make_red and the argument 3, the five characters of the prefix are cut off and the
// result is the value 3 with the tag red. The operation's type is not examined here.
oneof_constant e_e2o(const expr *e) {
  if (!e->exprabs->is_invoke()) throw fold_bad();
  const invocation *inv = e->exprabs->as_invoke();
  const exprabs *callee = inv->apply->exprabs;
  if (!callee->is_op()) throw fold_bad();
  const text &name = callee->as_op()->name;
  if (!name.starts_with(u"make_") || inv->args.empty()) throw fold_bad();
  return {inv->args[0], name.substr(5)};
}

} // namespace compiler
