// oneof and variant: a two-word cell {tag, value}, the tag numbered from 1
// in alphabetical order of the tag names.  A oneof never changes after it is
// made; a variant changes in place and is compared by identity.  Tag numbers
// come from the compiler and are not checked; `wrong_tag` is the only signal
// of the selector operations.
#include "oplist.h"
#include "int.h"
#include "istream.h"
#include "pstream.h"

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

// The identifier, and for a first appearance the tag and the value.
int value_encoded(const object *oplist, oneof x, object ist) {
  istream_rep *s = istream_of(ist);
  bool done;
  if (ist_put_ref(s, word(x), &done) == SIG) return SIG;
  if (done) return RET;
  if (ist_puti(s, x->tag) == SIG) return SIG;
  return op_call(oplist, x->tag - 1, x->value, ist);
}

// A tag outside 1..the number of tags (the oplist's length) is damage.  The
// cell is recorded before its value is read.
int value_decoded(const object *oplist, object ist, istream_kind kind) {
  istream_rep *s = istream_of(ist);
  bool found;
  object earlier;
  if (ist_get_ref(s, kind, oplist, &found, &earlier) == SIG) return SIG;
  if (found) return ret(earlier);
  int32_t tag;
  if (ist_geti(s, &tag) == SIG) return SIG;
  if (tag < 1 || tag > oplist_length(oplist)) return ist_bad_format();
  oneof x = cell_make(tag, 0);
  ist_add_decoded(s, word(x), kind, oplist);
  if (op_call(oplist, tag - 1, ist) == SIG) return SIG;
  x->value = retval_area[0];
  return ret(x);
}

// "<", the tag number, ": ", the value, ">"; any signal becomes `failure`.
int value_printed(const object *oplist, oneof x, object psw) {
  pstream_rep *ps = pstream_of(psw);
  object tag = x->tag;
  if (ps_start(ps, str_ascii("<")) == SIG) return SIG;
  // Nothing of a level cut off by the depth limit is printed, so that a
  // cell that refers to itself ends.
  if (retval_area[0]) {
    if (ps_text(ps, int_unparse(tag)) == SIG || ps_text(ps, ": ") == SIG) return SIG;
    if (op_call(oplist, tag - 1, x->value, psw) == SIG) return op_failed();
  }
  return ps_stop(ps, str_ascii(">")) == SIG ? SIG : RET;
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

int OFoneof_Dprint(object *oplist, oneof o, object ps) {
  return value_printed(oplist, o, ps);
}
int OFoneof_Dencode(object *oplist, oneof o, object ist) {
  return value_encoded(oplist, o, ist);
}
int OFoneof_Ddecode(object *oplist, object ist) {
  return value_decoded(oplist, ist, ISTREAM_ONEOF);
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

int OFvariant_Dprint(object *oplist, oneof v, object ps) {
  return value_printed(oplist, v, ps);
}
int OFvariant_Dencode(object *oplist, oneof v, object ist) {
  return value_encoded(oplist, v, ist);
}
int OFvariant_Ddecode(object *oplist, object ist) {
  return value_decoded(oplist, ist, ISTREAM_VARIANT);
}

} // extern "C"
