// The rules of mismatch, in the order they are tried.
#include "mismatch.h"

#include "tree_ops.h"

namespace compiler {

namespace {

using tag = typeabs_tag;

mismatch_result to_result(bool incompatible) {
  return incompatible ? mismatch_result::yes : mismatch_result::no;
}

bool same_elements(const seq<typespec *> &a, const seq<typespec *> &b) {
  if (a.size() != b.size()) return false;
  for (int32_t i = 0; i < a.size(); i++) {
    if (!equal(a[i], b[i])) return false;
  }
  return true;
}

// Every signal of the actual routine type has a similar one (same name,
// similar argument types) among the expected type's.
bool signals_covered(const seq<exception *> &expected, const seq<exception *> &actual) {
  for (const exception *s : actual) {
    bool partner = false;
    for (const exception *e : expected) {
      if (similar(s, e)) {
        partner = true;
        break;
      }
    }
    if (!partner) return false;
  }
  return true;
}

// Expected `other`: the result of invoking a loosely known value fits
// anything; an instance or an operation of a loosely known type fits the
// loose forms, and an instance fits `type` too.
bool other_mismatch(const othertype *e, const typeabs *a) {
  if (e->is_result()) return false;
  switch (a->tag()) {
  case tag::apply:
  case tag::other:
  case tag::unknown:
    return false;
  case tag::type:
    return e->is_op();
  default:
    return true;
  }
}

// Expected routine type.
bool apply_mismatch(const applytype *e, const typeabs *a) {
  if (a->is_unknown() || a->is_other()) return false;
  if (!a->is_apply()) return true;
  const applytype *act = a->as_apply();
  if (e->du != act->du || !same_elements(e->args, act->args) || !same_elements(e->vals, act->vals))
    return true;
  return !signals_covered(e->signals, act->signals);
}

// Expected cluster, cvt, idn, select, type, xname or xsel.
bool plain_mismatch(const typeabs *e, const typeabs *a) {
  if (a->is_unknown()) return false;
  if (!a->is_other()) return true;
  const othertype *o = a->as_other();
  if (o->is_result()) return false;
  if (o->is_instance()) return !e->is_type();
  return true;
}

} // namespace

mismatch_result mismatch(const typespec *expected, const typespec *actual) {
  if (expected->id == actual->id) return mismatch_result::no;
  const typeabs *e = expected->typeabs, *a = actual->typeabs;
  switch (e->tag()) {
  case tag::unknown:
    return mismatch_result::no;
  case tag::any:
    return a->is_unknown() ? mismatch_result::no : mismatch_result::anyize;
  case tag::other:
    return to_result(other_mismatch(e->as_other(), a));
  case tag::apply:
    return to_result(apply_mismatch(e->as_apply(), a));
  case tag::cluster:
  case tag::cvt:
  case tag::idn:
  case tag::select:
  case tag::type:
  case tag::xname:
  case tag::xsel:
    return to_result(plain_mismatch(e, a));
  }
  throw_wrong_tag("typeabs", "(none)");
}

bool mismatch_or_anyize(const typespec *expected, const typespec *actual) {
  return mismatch(expected, actual) != mismatch_result::no;
}

bool mismatch2(const typespec *p, const typespec *q) {
  return mismatch_or_anyize(p, q) || mismatch_or_anyize(q, p);
}

} // namespace compiler
