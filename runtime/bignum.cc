// The multi-precision package of the shortest-digit formatter.  Its numbers
// stay small (a single's remainder, scale and error fit in six words), so
// every operation is a plain loop over the significant words.
#include "bignum.h"
#include "rt.h"

#include <gc.h>

#include <cmath>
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

void bignum::clear() { memset(words, 0, 4 * (size_t)count); }

void bignum::resize(int n) {
  if (n <= count) return;
  uint32_t *w = (uint32_t *)gc_alloc_atomic(4 * (uint64_t)n);
  memcpy(w, words, 4 * (size_t)count);
  memset(w + count, 0, 4 * (size_t)(n - count));
  GC_free(words);
  words = w;
  count = n;
}

int bignum::size() const {
  int n = count;
  while (n > 0 && words[n - 1] == 0) n--;
  return n;
}

void bignum::init(double x, int n) {
  uint64_t v = (uint64_t)x;
  int shift_words = n / 32, shift_bits = n % 32;
  resize(shift_words + 3);
  clear();
  // v * 2^shift_bits spans at most three words.
  uint32_t lo = (uint32_t)v, hi = (uint32_t)(v >> 32);
  uint32_t w0 = lo << shift_bits;
  uint32_t w1 = shift_bits ? (hi << shift_bits) | (lo >> (32 - shift_bits)) : hi;
  uint32_t w2 = shift_bits ? hi >> (32 - shift_bits) : 0;
  words[shift_words] = w0;
  words[shift_words + 1] = w1;
  words[shift_words + 2] = w2;
}

void bignum::add(const bignum &b) {
  int n = b.size();
  int m = size();
  int top = n > m ? n : m;
  resize(top + 1);
  uint64_t carry = 0;
  int i = 0;
  for (; i < n; i++) {
    carry += (uint64_t)words[i] + b.words[i];
    words[i] = (uint32_t)carry;
    carry >>= 32;
  }
  for (; carry && i < count; i++) {
    carry += words[i];
    words[i] = (uint32_t)carry;
    carry >>= 32;
  }
}

void bignum::subtract(const bignum &b) {
  int n = b.size();
  uint32_t borrow = 0;
  int i = 0;
  for (; i < n; i++) {
    uint64_t d = (uint64_t)words[i] - b.words[i] - borrow;
    words[i] = (uint32_t)d;
    borrow = (uint32_t)(d >> 63);
  }
  for (; borrow && i < count; i++) {
    borrow = words[i] == 0;
    words[i]--;
  }
}

void bignum::multiply(uint32_t k) {
  if (k == 1) return;
  if (k == 0) {
    clear();
    return;
  }
  int n = size();
  uint64_t carry = 0;
  for (int i = 0; i < n; i++) {
    carry += (uint64_t)words[i] * k;
    words[i] = (uint32_t)carry;
    carry >>= 32;
  }
  if (carry) {
    resize(n + 1);
    words[n] = (uint32_t)carry;
  }
}

void bignum::divide10_up(const bignum &b) {
  int n = b.size();
  resize(n > 0 ? n : 1);
  clear();
  uint64_t rest = 0;
  for (int i = n - 1; i >= 0; i--) {
    uint64_t cur = (rest << 32) | b.words[i];
    words[i] = (uint32_t)(cur / 10);
    rest = cur % 10;
  }
  if (rest) {
    uint32_t one[1] = {1};
    bignum inc{1, one};
    add(inc);
  }
}

int bignum::divmod(const bignum &b) {
  int q = 0;
  while (compare(*this, b) >= 0) {
    subtract(b);
    q++;
  }
  return q;
}

void bignum::copy(const bignum &b) {
  int n = b.size();
  resize(n > 0 ? n : 1);
  memcpy(words, b.words, 4 * (size_t)n);
  memset(words + n, 0, 4 * (size_t)(count - n));
}

int compare(const bignum &a, const bignum &b) {
  int n = a.size(), m = b.size();
  if (n != m) return n < m ? -1 : 1;
  for (int i = n - 1; i >= 0; i--) {
    if (a.words[i] != b.words[i]) return a.words[i] < b.words[i] ? -1 : 1;
  }
  return 0;
}

} // namespace norva
