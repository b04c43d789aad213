// The free-format digit generator.  With x = f * 2^e (2^23 <= f < 2^24),
// R/S is the value still to print and M/S the distance to the next larger
// single; digits are produced until the printed prefix is closer to x than
// half the distance to either neighbour.  The five numbers are made on the
// first call and reused.
#include "free_format.h"
#include "bignum.h"

#include <cmath>

namespace norva {

namespace {

bignum *R, *S, *M, *T1, *T2; // remainder, scale, error, temporaries

void make_numbers() {
  R = bignum::make(6);
  S = bignum::make(6);
  M = bignum::make(6);
  T1 = bignum::make(6);
  T2 = bignum::make(6);
}

} // namespace

int shortest_digits(double x, char *digits, int *exponent) {
  if (x == 0) {
    digits[0] = '0';
    digits[1] = 0;
    *exponent = 0;
    return 1;
  }
  if (!R) make_numbers();
  int e2;
  double f = std::ldexp(std::frexp(x, &e2), 24);
  int e = e2 - 24;
  // At a power of two the gap below is half the gap above.
  bool unequal = f == 8388608.0;
  R->init(f, e > 0 ? e : 0);
  S->init(1, e < 0 ? -e : 0);
  M->init(1, e > 0 ? e : 0);

  int k = 0;
  // Scale up until the first digit is not zero: R >= ceil(S/10).
  T1->divide10_up(*S);
  while (compare(*R, *T1) < 0) {
    k--;
    R->multiply(10);
    M->multiply(10);
  }
  // Scale down until x rounded up by half the gap is below S: 2R + M < 2S.
  T1->copy(*R);
  T1->multiply(2);
  T1->add(*M);
  T2->copy(*S);
  T2->multiply(2);
  while (compare(*T1, *T2) >= 0) {
    S->multiply(10);
    T2->multiply(10);
    k++;
  }
  *exponent = k - 1;

  // T2 stays 2S through the digit loop.
  int n = 0;
  for (;;) {
    R->multiply(10);
    int u = R->divmod(*S);
    M->multiply(10);
    T1->copy(*R);
    T1->multiply(2);
    T1->add(*M);
    bool high = compare(*T1, *T2) > 0; // 2R + M > 2S
    T1->subtract(*M);                  // 2R
    if (unequal) T1->multiply(2);      // 4R
    bool low = compare(*T1, *M) < 0;   // 2R < M (4R < M at a power of two)
    if (!low && !high) {
      digits[n++] = (char)('0' + u);
      continue;
    }
    if (low && high) {
      // Both neighbours would do: the nearer, and U on an exact tie
      // (2R <= S, compared as 4R <= 2S at a power of two).
      if (unequal) {
        if (compare(*T1, *T2) > 0) u++;
      } else {
        T1->multiply(2); // 4R
        if (compare(*T1, *T2) > 0) u++;
      }
    } else if (high) {
      u++;
    }
    digits[n++] = (char)('0' + u);
    break;
  }
  digits[n] = 0;
  return n;
}

} // namespace norva
