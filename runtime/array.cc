// array: CLU's mutable array with a movable low bound, growing at both ends.
#include "array.h"

using namespace norva;

extern "C" {

// A new array of n elements (slots not set) with low bound `low`: capacity
// 2n but at least 20, the first element at slot cap/4.
array_rep *OFarray_D__alloc(object low, object n) {
  uint64_t count = n < 0 ? 0 : (uint64_t)n;
  uint64_t cap = 2 * count < 20 ? 20 : 2 * count;
  object *buffer = (object *)gc_alloc(cap * sizeof(object));
  array_rep *a = (array_rep *)gc_alloc(sizeof(array_rep));
  a->first_slot = buffer;
  a->last_slot = buffer + (cap - 1);
  a->low_elt = buffer + cap / 4;
  a->high_elt = a->low_elt + count - 1;
  a->origin = (object *)((uintptr_t)a->low_elt - (uintptr_t)low * sizeof(object));
  return a;
}

} // extern "C"
