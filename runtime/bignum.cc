// The multi-precision package: making and growing numbers (the arithmetic
// is inline in bignum.h).
#include "bignum.h"
#include "rt.h"

#include <gc.h>

#include <cstring>

namespace norva {

bignum *bignum::make(int count) {
  if (count < 1) count = 1;
  bignum *b = (bignum *)gc_alloc(sizeof(bignum));
  b->count = count;
  b->words = (uint32_t *)gc_alloc_atomic(4 * (uint64_t)count);
  memset(b->words, 0, 4 * (size_t)count);
  return b;
}

void bignum::resize(int n) {
  if (n <= count) return;
  uint32_t *w = (uint32_t *)gc_alloc_atomic(4 * (uint64_t)n);
  memcpy(w, words, 4 * (size_t)count);
  memset(w + count, 0, 4 * (size_t)(n - count));
  gc_free(words);
  words = w;
  count = n;
}

} // namespace norva
