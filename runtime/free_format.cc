// The free-format digit generator.  With x = f * 2^e (2^23 <= f < 2^24),
// R/S is the value still to print and M/S the distance to the next larger
// single; digits are produced until the printed prefix is closer to x than
// half the distance to either neighbour.  The five numbers are made on the
// first call and reused.
#include "free_format.h"
#include "bignum.h"

#include <cmath>
#include <initializer_list>

namespace norva {

namespace {

bignum *R, *S, *M, *T1, *T2; // remainder, scale, error, temporaries

constexpr int WORDS_MAX = 6; // enough for every single

inline int floor_int(double v) {
  int i = (int)v;
  return i > v ? i - 1 : i;
}

const uint32_t powers_of_ten[10] = {1,      10,      100,      1000,      10000,
                                    100000, 1000000, 10000000, 100000000, 1000000000};

// a and b times 10^t, nine decimal places at a time.
inline __attribute__((always_inline)) void times_ten_to(int t, uint32_t *a, uint32_t *b, int n) {
  for (; t > 0; t -= 9) {
    uint32_t k = powers_of_ten[t < 9 ? t : 9];
    mp_multiply(a, n, k);
    mp_multiply(b, n, k);
  }
}

// The whole generation with every number held in n words.
inline __attribute__((always_inline)) int generate(int n, double f, int e, int e2, char *digits,
                                                   int *exponent) {
  uint32_t *r = R->words, *s = S->words, *m = M->words, *t1 = T1->words, *t2 = T2->words;
  // At a power of two the gap below is half the gap above.
  bool unequal = f == 8388608.0;
  mp_init(r, n, f, e > 0 ? e : 0);
  mp_init(s, n, 1, e < 0 ? -e : 0);
  mp_init(m, n, 1, e > 0 ? e : 0);

  // Both scaling loops step by one decimal place and stop at an exact
  // comparison.  The steps that the binary exponent shows must be taken
  // (log10 x lies within 0.31 of e2 log10 2, inside the margin of two) are
  // taken in one multiplication first; the loops then finish one place at
  // a time, so k comes out exactly as with single steps.
  double magnitude = e2 * 0.30102999566398120;
  int k = 0;
  // Scale up until the first digit is not zero: R >= ceil(S/10).
  mp_divide10_up(t1, s, n);
  int up = floor_int(-magnitude) - 2;
  if (up > 0) {
    times_ten_to(up, r, m, n);
    k -= up;
  }
  while (mp_compare(r, t1, n) < 0) {
    k--;
    mp_multiply(r, n, 10);
    mp_multiply(m, n, 10);
  }
  // Scale down until x rounded up by half the gap is below S: 2R + M < 2S.
  mp_copy(t1, r, n);
  mp_multiply(t1, n, 2);
  mp_add(t1, m, n);
  mp_copy(t2, s, n);
  mp_multiply(t2, n, 2);
  int down = floor_int(magnitude) - 1;
  if (down > 0) {
    times_ten_to(down, s, t2, n);
    k += down;
  }
  while (mp_compare(t1, t2, n) >= 0) {
    mp_multiply(s, n, 10);
    mp_multiply(t2, n, 10);
    k++;
  }
  *exponent = k - 1;

  // One digit per pass until the digits so far are within half a gap of x
  // on either side.
  mp_divisor divisor = mp_prepare_divisor(s, mp_size(s, n) - 1);
  int count = 0;
  for (;;) {
    mp_multiply(r, n, 10);
    uint32_t u = mp_divmod(r, s, divisor, n);
    mp_multiply(m, n, 10);
    // low: 2R < M (4R < M at a power of two); high: 2R + M > 2S, that is
    // 2(S - R) < M, with R < S after the division.
    bool low = mp_compare_shifted(r, unequal ? 2 : 1, m, n) < 0;
    mp_difference(t1, s, r, n);
    bool high = mp_compare_shifted(t1, 1, m, n) < 0;
    if (!low && !high) {
      digits[count++] = (char)('0' + u);
      continue;
    }
    // Both neighbours would do: the nearer, and U on an exact tie
    // (2R <= S).
    if (high && (!low || mp_compare_shifted(r, 1, s, n) > 0)) u++;
    digits[count++] = (char)('0' + u);
    break;
  }
  digits[count] = 0;
  return count;
}

template <int N> int generate_in(double f, int e, int e2, char *digits, int *exponent) {
  return generate(N, f, e, e2, digits, exponent);
}

} // namespace

int shortest_digits(double x, char *digits, int *exponent) {
  if (!std::isfinite(x)) {
    // Not a real (a word made by lit or decode): its C name, no digits.
    const char *name = std::isnan(x) ? "nan" : "inf";
    for (int i = 0; i < 4; i++) digits[i] = name[i];
    *exponent = 0;
    return 3;
  }
  if (x == 0) {
    digits[0] = '0';
    digits[1] = 0;
    *exponent = 0;
    return 1;
  }
  if (!R) {
    R = bignum::make(WORDS_MAX);
    S = bignum::make(WORDS_MAX);
    M = bignum::make(WORDS_MAX);
    T1 = bignum::make(WORDS_MAX);
    T2 = bignum::make(WORDS_MAX);
  }
  int e2;
  double f = std::ldexp(std::frexp(x, &e2), 24);
  int e = e2 - 24;
  // The largest number of the run (2S, 10R, 20S, R before scaling) has at
  // most this many bits: R starts below 2^(24+e), S ends below 10 (2R + M),
  // and the scale never grows past the larger of 2^-e and 2^24 by more than
  // a factor of 2^12.
  int bits = (e >= 0 ? e + 24 : (-e > 24 ? -e : 24)) + 12;
  int n = bits / 32 + 1;
  if (R->count < n) {
    for (bignum *b : {R, S, M, T1, T2}) b->resize(n);
  }
  switch (n) {
  case 1:
  case 2:
    return generate_in<2>(f, e, e2, digits, exponent);
  case 3:
    return generate_in<3>(f, e, e2, digits, exponent);
  case 4:
    return generate_in<4>(f, e, e2, digits, exponent);
  case 5:
    return generate_in<5>(f, e, e2, digits, exponent);
  case 6:
    return generate_in<6>(f, e, e2, digits, exponent);
  default:
    return generate(n, f, e, e2, digits, exponent);
  }
}

} // namespace norva
