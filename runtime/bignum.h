// bignum.h: the small multi-precision package of the shortest-digit
// formatter: unsigned numbers as little-endian vectors of 32-bit words in
// the collected heap, grown on demand and never shrunk.
//
// The formatter knows before it starts how many words its numbers can
// need (at most six for a single), so the arithmetic works on exactly n
// words of each vector: with n a compile-time constant the loops unroll,
// and no operation has to scan for the significant size.  Every value must
// fit in the n words it is computed in.
#pragma once

#include <cstdint>

namespace norva {

struct bignum {
  int count;       // words in the vector
  uint32_t *words; // least significant first; an atomic collected cell

  // A number of `count` words (at least one), all zero.
  static bignum *make(int count);
  // Grows the vector to at least n words, keeping the value; the old vector
  // is released at once.
  void resize(int n);
};

#define NORVA_MP_INLINE inline __attribute__((always_inline))

NORVA_MP_INLINE void mp_clear(uint32_t *w, int n) {
  for (int i = 0; i < n; i++) w[i] = 0;
}

NORVA_MP_INLINE void mp_copy(uint32_t *w, const uint32_t *a, int n) {
  for (int i = 0; i < n; i++) w[i] = a[i];
}

// Words without the leading zeros (0 for the value 0).
NORVA_MP_INLINE int mp_size(const uint32_t *w, int n) {
  while (n > 0 && w[n - 1] == 0) n--;
  return n;
}

// w = x * 2^k for an integral double 0 <= x < 2^64: x split into words,
// then shifted k places (the doublings in one step).
NORVA_MP_INLINE void mp_init(uint32_t *w, int n, double x, int k) {
  mp_clear(w, n);
  uint64_t v = (uint64_t)x;
  int at = k / 32, bits = k % 32;
  uint32_t lo = (uint32_t)v, hi = (uint32_t)(v >> 32);
  uint32_t part[3] = {lo << bits, bits ? (hi << bits) | (lo >> (32 - bits)) : hi,
                      bits ? hi >> (32 - bits) : 0};
  for (int i = 0; i < 3; i++) {
    if (at + i < n) w[at + i] = part[i];
  }
}

// w += a.
NORVA_MP_INLINE void mp_add(uint32_t *w, const uint32_t *a, int n) {
  uint32_t carry = 0;
  for (int i = 0; i < n; i++) {
    uint64_t s = (uint64_t)w[i] + a[i] + carry;
    w[i] = (uint32_t)s;
    carry = (uint32_t)(s >> 32);
  }
}

// w = a - b; a must not be smaller than b (w may be a).
NORVA_MP_INLINE void mp_difference(uint32_t *w, const uint32_t *a, const uint32_t *b, int n) {
  uint32_t borrow = 0;
  for (int i = 0; i < n; i++) {
    uint32_t x = a[i], y = b[i];
    w[i] = x - y - borrow;
    borrow = (x < y) | ((x == y) & borrow);
  }
}

// w *= k for a small factor (2, 10, a power of ten); 0 clears and 1 leaves
// the value.
NORVA_MP_INLINE void mp_multiply(uint32_t *w, int n, uint32_t k) {
  uint32_t carry = 0;
  for (int i = 0; i < n; i++) {
    uint64_t p = (uint64_t)w[i] * k + carry;
    w[i] = (uint32_t)p;
    carry = (uint32_t)(p >> 32);
  }
}

// w = ceil(a / 10), by long division in 16-bit halves so that every step
// is a 32-bit division by a constant.
NORVA_MP_INLINE void mp_divide10_up(uint32_t *w, const uint32_t *a, int n) {
  uint32_t rest = 0;
  for (int i = n - 1; i >= 0; i--) {
    uint32_t x = a[i];
    uint32_t hi = (rest << 16) | (x >> 16);
    uint32_t lo = ((hi % 10) << 16) | (x & 0xFFFF);
    w[i] = ((hi / 10) << 16) | (lo / 10);
    rest = lo % 10;
  }
  for (int i = 0; rest && i < n; i++) rest = ++w[i] == 0;
}

// -1, 0 or 1, word by word from the top (leading zeros compare equal, so
// this orders by significant size first).
NORVA_MP_INLINE int mp_compare(const uint32_t *a, const uint32_t *b, int n) {
  for (int i = n - 1; i >= 0; i--) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

// compare(a * 2^shift, b) for shift 1 or 2, without forming the product.
NORVA_MP_INLINE int mp_compare_shifted(const uint32_t *a, int shift, const uint32_t *b, int n) {
  for (int i = n - 1; i >= 0; i--) {
    uint32_t x = (a[i] << shift) | (i > 0 ? a[i - 1] >> (32 - shift) : 0);
    if (x != b[i]) return x < b[i] ? -1 : 1;
  }
  return 0;
}

// a -= q * b, which must not be more than a.
NORVA_MP_INLINE void mp_subtract_multiple(uint32_t *a, const uint32_t *b, uint32_t q, int n) {
  uint32_t carry = 0, borrow = 0;
  for (int i = 0; i < n; i++) {
    uint64_t p = (uint64_t)b[i] * q + carry;
    carry = (uint32_t)(p >> 32);
    uint32_t x = a[i], y = (uint32_t)p;
    a[i] = x - y - borrow;
    borrow = (x < y) | ((x == y) & borrow);
  }
}

// The leading 32 bits of a divisor b whose top word is h (b[h] != 0), made
// once for a run of divisions by the same b.
struct mp_divisor {
  int h, shift;
  uint32_t top;
};

NORVA_MP_INLINE mp_divisor mp_prepare_divisor(const uint32_t *b, int h) {
  int sh = __builtin_clz(b[h]);
  uint32_t top = sh ? (b[h] << sh) | (h > 0 ? b[h - 1] >> (32 - sh) : 0) : b[h];
  return {h, sh, top};
}

// How many times b fits in a, when that is at most 15 (the formatter's is
// a digit); a keeps the remainder.  The count is estimated from
// the leading bits of both (never too big, and at most one too small) and
// finished by repeated subtraction.
NORVA_MP_INLINE uint32_t mp_divmod(uint32_t *a, const uint32_t *b, mp_divisor d, int n) {
  int h = d.h;
  uint64_t a_top = ((uint64_t)(h + 1 < n ? a[h + 1] : 0) << 32) | a[h];
  if (d.shift) a_top = (a_top << d.shift) | (h > 0 ? a[h - 1] >> (32 - d.shift) : 0);
  // a_top < 16 * 2^32, so both sides fit in 32 bits after a shift by 4.
  uint32_t q = (uint32_t)(a_top >> 4) / ((d.top >> 4) + 1);
  if (q) mp_subtract_multiple(a, b, q, n);
  while (mp_compare(a, b, n) >= 0) {
    mp_difference(a, a, b, n);
    q++;
  }
  return q;
}

#undef NORVA_MP_INLINE

} // namespace norva
