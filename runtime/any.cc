// any, proctype and itertype: the value word of a routine type is the
// address of its C routine; a value of type any is a collected cell that
// carries the type id of the value it holds.
#include "rt.h"

using namespace norva;

extern "C" {

// ---- any ---------------------------------------------------------------------

// The widening of generated code, anyize(tid, value).  The cell holds a
// value word, which may be a reference, so it is scanned.
object AF__anyize(object tid, object value) {
  any_rep *cell = (any_rep *)gc_alloc(sizeof(any_rep));
  cell->tid = tid;
  cell->value = value;
  return word(cell);
}

// force[T](a), called with T's type id first.  A zero word (a variable of
// type any that was never assigned) holds no type and is refused like a
// value of another type.
int AFforce(object tid, object a) {
  any_rep *cell = ptr<any_rep>(a);
  if (!cell || cell->tid != tid) return signal(SLWRONG_TYPE);
  return ret(cell->value);
}

// ---- proctype and itertype -------------------------------------------------------

int OFproctype_Dequal(object p1, object p2) {
  return ret_bool(p1 == p2);
}
int OFproctype_Dsimilar(object p1, object p2) {
  return ret_bool(p1 == p2);
}
int OFproctype_Dcopy(object p) {
  return ret(p);
}
int OFitertype_Dequal(object i1, object i2) {
  return ret_bool(i1 == i2);
}
int OFitertype_Dsimilar(object i1, object i2) {
  return ret_bool(i1 == i2);
}
int OFitertype_Dcopy(object i) {
  return ret(i);
}

} // extern "C"
