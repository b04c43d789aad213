// bignum.h: the small multi-precision package of the shortest-digit
// formatter: unsigned numbers as little-endian vectors of 32-bit words in
// the collected heap, grown on demand and never shrunk.
#pragma once

#include <cstdint>

namespace norva {

struct bignum {
  int count;       // words in the vector
  uint32_t *words; // least significant first; an atomic collected cell

  // A number of `count` words, all zero (at least one word).
  static bignum *make(int count);

  void clear();
  // Grows the vector to at least n words, keeping the value; the old
  // vector is released at once.
  void resize(int n);
  // The integral double x (0 <= x < 2^64) times 2^n.
  void init(double x, int n);
  // Words without the leading zeros (0 for the value 0).
  int size() const;

  void add(const bignum &b);      // this += b
  void subtract(const bignum &b); // this -= b; this must not be smaller
  // this *= k for a small factor (the formatter uses 2 and 10); 0 clears
  // and 1 leaves the value.
  void multiply(uint32_t k);
  // this = ceil(b / 10).
  void divide10_up(const bignum &b);
  // How many times b fits in this (by repeated subtraction); this keeps the
  // remainder.  The quotient must be small (the formatter's is a digit).
  int divmod(const bignum &b);
  void copy(const bignum &b);
};

// -1, 0 or 1: by significant size first, then word by word from the top.
int compare(const bignum &a, const bignum &b);

} // namespace norva
