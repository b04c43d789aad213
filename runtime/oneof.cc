// oneof and variant: a two-word cell {tag, value}, the tag numbered from 1
// in alphabetical order of the tag names.  A oneof never changes after it is
// made; a variant changes in place and is compared by identity.  Tag numbers
// come from the compiler and are not checked; `wrong_tag` is the only signal
// of the selector operations.
#include "oplist.h"

using namespace norva;

namespace {

oneof cell_make(object tag, object value) {
  oneof o = (oneof)gc_alloc(sizeof(*o));
  o->tag = tag;
  o->value = value;
  return o;
}

int value_of(object t, oneof o) {
  if (o->tag != t) return signal(SLWRONG_TAG);
  return ret(o->value);
}

// Different tags are unequal without calling any operation; otherwise the
// result of the tag type's operation on the two values.
int values_similar(const object *oplist, oneof x, oneof y) {
  object tag = x->tag;
  if (tag != y->tag) return ret_bool(false);
  if (op_call(oplist, tag - 1, x->value, y->value) == SIG) return op_failed();
  return ret_bool(retval_area[0] != 0);
}

int value_copied(const object *oplist, oneof o) {
  object tag = o->tag;
  if (op_call(oplist, tag - 1, o->value) == SIG) return op_failed();
  return ret(cell_make(tag, retval_area[0]));
}

} // namespace

extern "C" {

// ---- oneof ------------------------------------------------------------------

int OFoneof_Dmake(object t, object v) {
  return ret(cell_make(t, v));
}
int OFoneof_Dis(object t, oneof o) {
  return ret_bool(o->tag == t);
}
int OFoneof_Dvalue(object t, oneof o) {
  return value_of(t, o);
}
int OFoneof_Do2v(oneof o) {
  return ret(cell_make(o->tag, o->value));
}
int OFoneof_Dv2o(oneof v) {
  return ret(cell_make(v->tag, v->value));
}

// `equal` and `similar` differ only in the oplist entries they receive.
int OFoneof_Dequal(object *oplist, oneof o1, oneof o2) {
  return values_similar(oplist, o1, o2);
}
int OFoneof_Dsimilar(object *oplist, oneof o1, oneof o2) {
  return values_similar(oplist, o1, o2);
}
int OFoneof_Dcopy(object *oplist, oneof o) {
  return value_copied(oplist, o);
}

int OFoneof_D__gcd(object, object) {
  return fail("oneof$_gcd: not implemented");
}

// ---- variant ----------------------------------------------------------------

int OFvariant_Dmake(object t, object v) {
  return ret(cell_make(t, v));
}

int OFvariant_Dchange(object t, oneof v, object x) {
  v->tag = t;
  v->value = x;
  return RET;
}

int OFvariant_Dis(object t, oneof v) {
  return ret_bool(v->tag == t);
}
int OFvariant_Dvalue(object t, oneof v) {
  return value_of(t, v);
}

int OFvariant_Dv__gets__v(oneof va, oneof vb) {
  va->tag = vb->tag;
  va->value = vb->value;
  return RET;
}

int OFvariant_Dv__gets__o(oneof v, oneof o) {
  v->tag = o->tag;
  v->value = o->value;
  return RET;
}

int OFvariant_Dequal(oneof va, oneof vb) {
  return ret_bool(va == vb);
}

// `similar` and `similar1` differ only in the oplist entries they receive.
int OFvariant_Dsimilar(object *oplist, oneof va, oneof vb) {
  return values_similar(oplist, va, vb);
}
int OFvariant_Dsimilar1(object *oplist, oneof va, oneof vb) {
  return values_similar(oplist, va, vb);
}

int OFvariant_Dcopy(object *oplist, oneof v) {
  return value_copied(oplist, v);
}
int OFvariant_Dcopy1(oneof v) {
  return ret(cell_make(v->tag, v->value));
}

int OFvariant_D__gcd(object, object) {
  return fail("variant$_gcd: not implemented");
}

} // extern "C"
