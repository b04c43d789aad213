// Checking constructors: T$[low: e1, ...] of arrays and sequences and
// T${a: e1, ...} of records and structs, and in extend mode their sugar
// for abstract types (T$cons, T$cons2, T$create, T$new).
#include "expr.h"

#include "expr_forms.h"
#include "type_print.h"
#include "types.h"

#include "mismatch.h"

#include <algorithm>

namespace compiler {

namespace {

// The constructor's type is an abstract type in extend mode: the
// constructor is sugar for an invocation of one of its operations.
struct abstract_type {};

struct element_type {
  typespec *type;
  bool low_allowed;
};

typespec *illegal_constructor(c_env &env, const typespec *t) {
  env.err(u"constructor has illegal type_spec: " + get_type_print(t));
  return env.get_unknown_type();
}

// The elements' type of an array or sequence type; signals abstract_type.
element_type c_element_type(c_env &env, typespec *t) {
  const typeabs *a = t->typeabs;
  if (a->is_unknown()) return {t, true};
  if (a->is_cluster()) {
    const clutype *c = a->as_cluster();
    bool array = c->du == env.get_array_();
    if (array || c->du == env.get_seq_()) {
      // Without its type parameter the instance was reported when it was
      // interned.
      if (c->parms.empty() || !c->parms[0]->exprabs->is_type_expr()) {
        return {env.get_unknown_type(), true};
      }
      return {c->parms[0]->exprabs->as_type_expr(), array};
    }
  }
  if (env.is_hacked()) throw abstract_type();
  return {illegal_constructor(env, t), true};
}

// Elements from `from` on checked against t; one going into any is
// wrapped.
void c_elements(c_env &env, acons *a, typespec *t, int32_t from) {
  std::vector<expr *> elts(a->elts.begin(), a->elts.end());
  bool wrapped = false;
  for (int32_t k = from; k < (int32_t)elts.size(); k++) {
    typespec *actual = c_expr(env, elts[k]);
    switch (mismatch(t, actual)) {
    case mismatch_result::yes:
      env.errt(u"element " + decimal(k + 1) + u" of array/sequence constructor", t, actual);
      break;
    case mismatch_result::anyize:
      elts[k] = anyize_of(env, elts[k]);
      wrapped = true;
      break;
    case mismatch_result::no:
      break;
    }
  }
  if (wrapped) a->elts = seq<expr *>(elts);
}

// T$[...] of an abstract T: T$cons (sequence[E]$[elts]), T$cons2 (low,
// sequence[E]$[elts]), T$create (low) or T$new (), E the first element's
// type.  The new constructor is checked here, so that no element is
// checked twice.
typespec *c_acons_sugar(c_env &env, expr *node, acons *a) {
  typespec *t = a->type;
  std::vector<expr *> args;
  text name;
  if (!a->elts.empty()) {
    typespec *e = c_expr(env, a->elts[0]);
    if (a->low->is_value()) {
      expr *low = a->low->as_value();
      c_expr(env, low);
      args.push_back(low);
      name = u"cons2";
    } else {
      name = u"cons";
    }
    c_elements(env, a, e, 1);
    typespec *s = sequence_of(env, e);
    args.push_back(
        make_expr(exprabs::make_acons(new_node<acons>(a->elts, low_bound::make_none(), s)), s));
  } else if (a->low->is_value()) {
    args.push_back(a->low->as_value());
    name = u"create";
  } else {
    name = u"new";
  }
  int32_t checked = name == u"create" ? 0 : (int32_t)args.size();
  expr *callee = make_expr(exprabs::make_op(new_node<clusterop>(name, seq<expr *>(), t)),
                           env.get_unknown_type());
  invocation *inv = new_node<invocation>(callee, seq<expr *>(args), env.get_line());
  node->exprabs = exprabs::make_invoke(inv);
  return c_xinvoke_from(env, inv, checked);
}

// The fields of a record or struct type; signals abstract_type.
seq<fieldspec *> c_select_specs(c_env &env, typespec *t) {
  const typeabs *a = t->typeabs;
  if (a->is_select()) {
    const seltype *s = a->as_select();
    if (s->du == env.get_record_() || s->du == env.get_struct_()) return s->sel_fields;
    if (s->du == env.get_oneof_() || s->du == env.get_variant_()) {
      illegal_constructor(env, t);
      return {};
    }
    throw abstract_type(); // a user selector
  }
  if (a->is_unknown()) return {};
  if (env.is_hacked()) throw abstract_type();
  illegal_constructor(env, t);
  return {};
}

// T${...} of an abstract T: T$create (struct[names: value types]${...}).
typespec *c_scons_sugar(c_env &env, expr *node, scons *s) {
  std::vector<fieldspec *> fields;
  for (scons_field *f : s->fields) {
    typespec *t = c_expr(env, f->value);
    for (const text &name : f->names) fields.push_back(new_node<fieldspec>(name, t));
  }
  std::stable_sort(fields.begin(), fields.end(),
                   [](const fieldspec *x, const fieldspec *y) { return x->sel < y->sel; });
  typespec *st = env.get_type(
      typeabs::make_select(new_node<seltype>(env.get_struct_(), seq<fieldspec *>(fields))));
  typespec *abstract = s->type;
  s->type = st;
  expr *cons = make_expr(node->exprabs, st);
  expr *callee =
      make_expr(exprabs::make_op(new_node<clusterop>(u"create", seq<expr *>(), abstract)),
                env.get_unknown_type());
  invocation *inv = new_node<invocation>(callee, seq<expr *>{cons}, env.get_line());
  node->exprabs = exprabs::make_invoke(inv);
  return c_xinvoke(env, inv, true);
}

text missing_fields(const seq<fieldspec *> &fields, const std::vector<bool> &seen) {
  text names;
  for (int32_t k = 0; k < fields.size(); k++) {
    if (seen[(std::size_t)k]) continue;
    if (!names.empty()) names += u", ";
    names += fields[k]->sel;
  }
  return names;
}

} // namespace

typespec *c_arraycons(c_env &env, expr *node, acons *a) {
  a->type = c_type(env, a->type);
  element_type e;
  try {
    e = c_element_type(env, a->type);
  } catch (const abstract_type &) {
    return c_acons_sugar(env, node, a);
  }
  if (a->low->is_value()) {
    if (e.low_allowed) {
      typespec *i = env.get_int_type();
      typespec *t = c_expr(env, a->low->as_value());
      if (mismatch(i, t) == mismatch_result::yes) {
        env.errt(u"low bound of array constructor", i, t);
      }
    } else {
      env.err(u"sequence constructor cannot have low bound");
    }
  }
  c_elements(env, a, e.type, 0);
  return a->type;
}

typespec *c_selectcons(c_env &env, expr *node, scons *s) {
  s->type = c_type(env, s->type);
  seq<fieldspec *> fields;
  try {
    fields = c_select_specs(env, s->type);
  } catch (const abstract_type &) {
    return c_scons_sugar(env, node, s);
  }
  std::vector<bool> seen((std::size_t)fields.size(), false);
  std::vector<scons_field *> checked;
  bool split = false;
  for (scons_field *f : s->fields) {
    env.set_line(f->line);
    typespec *actual = c_expr(env, f->value);
    std::vector<bool> wrap;
    for (const text &name : f->names) {
      typespec *expected = c_sel(env, fields, seen, name);
      mismatch_result m = mismatch(expected, actual);
      if (m == mismatch_result::yes) env.errt(u"value of '" + name + u"' field", expected, actual);
      wrap.push_back(m == mismatch_result::anyize);
    }
    if (std::find(wrap.begin(), wrap.end(), true) == wrap.end()) {
      checked.push_back(f);
    } else if (std::find(wrap.begin(), wrap.end(), false) == wrap.end()) {
      f->value = anyize_of(env, f->value);
      checked.push_back(f);
    } else {
      // One value for fields of type any and fields of its own type: only
      // the former take it converted, so each name gets a field of its own
      // (in order: the value is computed once for each name anyway).
      for (std::size_t k = 0; k < wrap.size(); k++) {
        expr *v = wrap[k] ? anyize_of(env, f->value) : f->value;
        checked.push_back(new_node<scons_field>(f->line, seq<text>{f->names[(int32_t)k]}, v));
      }
      split = true;
    }
  }
  if (split) s->fields = seq<scons_field *>(checked);
  if (std::find(seen.begin(), seen.end(), false) != seen.end()) {
    env.err(u"fields missing in record/struct constructor: " + missing_fields(fields, seen));
  }
  return s->type;
}

typespec *c_sel(c_env &env, const seq<fieldspec *> &fields, std::vector<bool> &seen,
                const text &name) {
  for (int32_t k = 0; k < fields.size(); k++) {
    if (fields[k]->sel != name) continue;
    if (seen.size() < (std::size_t)fields.size()) seen.resize((std::size_t)fields.size(), false);
    if (seen[(std::size_t)k]) {
      env.err(u"duplicate selector '" + name + u"'");
    } else {
      seen[(std::size_t)k] = true;
    }
    return fields[k]->type;
  }
  if (!fields.empty()) env.err(u"'" + name + u"' not a legal selector");
  return env.get_unknown_type();
}

typespec *sequence_of(c_env &env, typespec *t) {
  return env.get_type(
      typeabs::make_cluster(new_node<clutype>(env.get_seq_(), seq<expr *>{type_expr_of(env, t)})));
}

} // namespace compiler
