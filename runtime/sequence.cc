// sequence: CLU's immutable sequence of value words.
#include "rt.h"

using namespace norva;

extern "C" {

// A fresh cell of n elements that the caller fills.
sequence_rep *OFsequence_D__alloc(object n) {
  uint64_t count = n < 0 ? 0 : (uint64_t)n;
  sequence_rep *q = (sequence_rep *)gc_alloc(4 * count + 4);
  q->size = (int)count;
  return q;
}

} // extern "C"
