// The free-format digit generator.  With x = f * 2^e (2^23 <= f < 2^24),
// R/S is the value still to print and M/S the distance to the next larger
// single; digits are produced until the printed prefix is closer to x than
// half the distance to either neighbour.  The five numbers are made on the
// first call and reused.
#include "free_format.h"
#include "bignum.h"

#include <cmath>
#include <cstdint>
#include <cstring>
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

int shortest_digits_exact(double x, char *digits, int *exponent) {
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

namespace {

// ---- the same digits in fixed-size arithmetic --------------------------------
//
// For every normal single the digits above can be found without the
// multi-precision numbers.  The rule they follow: with u = 2^e the gap
// between x and the next larger single (half of it below x at a power of
// two), the digit count m is the least one for which some m-digit decimal
// lies strictly between x - u/2 (x - u/4) and x + u/2; of the m-digit
// decimals there, the result is the one nearest to x, the lower on an exact
// tie.  The loop above stops at the first m where U or U+1 is such a
// decimal, and no other can be nearer; it never ends on a zero digit.
//
// Here x is scaled by 2^e2 / 10^q to integers: vr = floor(x), vp the largest
// integer below the upper bound and vm = floor(lower bound), computed by a
// 32 x 64-bit multiplication with 10^-q or 5^i rounded to 59 or 61 bits, a
// precision at which the floors come out exact for every 24-bit significand
// (the method of Adams' Ryu).  Then trailing digits are dropped while a
// shorter decimal still lies between the bounds, keeping the last digit
// dropped and whether everything below it was zero, which settles the
// rounding.  Every normal single gives the same digits and exponent as the
// loop above (checked for all of them by bench/shortest_check).

constexpr int POW5_INVERSE_BITS = 59;
constexpr int POW5_BITS = 61;

// floor(2^(pow5_bits(q) - 1 + 59) / 5^q) + 1 and 5^i scaled to 61 bits.
const uint64_t pow5_inverse[31] = {
    576460752303423489u, 461168601842738791u, 368934881474191033u, 295147905179352826u,
    472236648286964522u, 377789318629571618u, 302231454903657294u, 483570327845851670u,
    386856262276681336u, 309485009821345069u, 495176015714152110u, 396140812571321688u,
    316912650057057351u, 507060240091291761u, 405648192073033409u, 324518553658426727u,
    519229685853482763u, 415383748682786211u, 332306998946228969u, 531691198313966350u,
    425352958651173080u, 340282366920938464u, 544451787073501542u, 435561429658801234u,
    348449143727040987u, 557518629963265579u, 446014903970612463u, 356811923176489971u,
    570899077082383953u, 456719261665907162u, 365375409332725730u,
};
const uint64_t pow5[48] = {
    1152921504606846976u, 1441151880758558720u, 1801439850948198400u, 2251799813685248000u,
    1407374883553280000u, 1759218604441600000u, 2199023255552000000u, 1374389534720000000u,
    1717986918400000000u, 2147483648000000000u, 1342177280000000000u, 1677721600000000000u,
    2097152000000000000u, 1310720000000000000u, 1638400000000000000u, 2048000000000000000u,
    1280000000000000000u, 1600000000000000000u, 2000000000000000000u, 1250000000000000000u,
    1562500000000000000u, 1953125000000000000u, 1220703125000000000u, 1525878906250000000u,
    1907348632812500000u, 1192092895507812500u, 1490116119384765625u, 1862645149230957031u,
    1164153218269348144u, 1455191522836685180u, 1818989403545856475u, 2273736754432320594u,
    1421085471520200371u, 1776356839400250464u, 2220446049250313080u, 1387778780781445675u,
    1734723475976807094u, 2168404344971008868u, 1355252715606880542u, 1694065894508600678u,
    2117582368135750847u, 1323488980084844279u, 1654361225106055349u, 2067951531382569187u,
    1292469707114105741u, 1615587133892632177u, 2019483917365790221u, 1262177448353618888u,
};

// ceil(log2(5^e)) (1 for e = 0), floor(log10(2^e)), floor(log10(5^e)).
inline int pow5_bits(int e) {
  return (int)(((uint32_t)e * 1217359) >> 19) + 1;
}
inline int log10_pow2(int e) {
  return (int)(((uint32_t)e * 78913) >> 18);
}
inline int log10_pow5(int e) {
  return (int)(((uint32_t)e * 732923) >> 20);
}

inline bool divisible_by_5_to(uint32_t v, int p) {
  int count = 0;
  while (v % 5 == 0) {
    v /= 5;
    count++;
  }
  return count >= p;
}

inline bool divisible_by_2_to(uint32_t v, int p) {
  return (v & ((1u << p) - 1)) == 0;
}

// floor(m * factor / 2^shift) for 32 < shift.
inline uint32_t multiply_shift(uint32_t m, uint64_t factor, int shift) {
  uint64_t low = (uint64_t)m * (uint32_t)factor;
  uint64_t high = (uint64_t)m * (uint32_t)(factor >> 32);
  return (uint32_t)(((low >> 32) + high) >> (shift - 32));
}

// The digits of the normal single with the given exponent and fraction
// fields; the digit count.
int fixed_digits(uint32_t exponent_field, uint32_t fraction, char *digits, int *exponent) {
  int e2 = (int)exponent_field - 127 - 23 - 2;
  uint32_t m2 = (1u << 23) | fraction;
  // x, the upper and the lower bound times 4, in units of 2^e2.
  uint32_t mv = 4 * m2, mp = 4 * m2 + 2, mm = 4 * m2 - 1 - (fraction != 0 ? 1 : 0);

  uint32_t vr, vp, vm;
  int e10;
  bool vr_exact = false; // nothing below the last removed digit
  uint32_t last_removed = 0;
  if (e2 >= 0) {
    int q = log10_pow2(e2);
    e10 = q;
    int k = POW5_INVERSE_BITS + pow5_bits(q) - 1;
    int i = -e2 + q + k;
    vr = multiply_shift(mv, pow5_inverse[q], i);
    vp = multiply_shift(mp, pow5_inverse[q], i);
    vm = multiply_shift(mm, pow5_inverse[q], i);
    if (q != 0 && (vp - 1) / 10 <= vm / 10) {
      // The loop below may drop nothing: the digit below vr is needed.
      int l = POW5_INVERSE_BITS + pow5_bits(q - 1) - 1;
      last_removed = multiply_shift(mv, pow5_inverse[q - 1], -e2 + q - 1 + l) % 10;
    }
    // A 26-bit mv or mp holds at most 5^10; at most one of the three is a
    // multiple of 5.
    if (q <= 10) {
      if (mv % 5 == 0) {
        vr_exact = divisible_by_5_to(mv, q);
      } else if (divisible_by_5_to(mp, q)) {
        vp--; // the upper bound itself is excluded
      }
    }
  } else {
    int q = log10_pow5(-e2);
    e10 = q + e2;
    int i = -e2 - q;
    int k = pow5_bits(i) - POW5_BITS;
    int j = q - k;
    vr = multiply_shift(mv, pow5[i], j);
    vp = multiply_shift(mp, pow5[i], j);
    vm = multiply_shift(mm, pow5[i], j);
    if (q != 0 && (vp - 1) / 10 <= vm / 10) {
      j = q - 1 - (pow5_bits(i + 1) - POW5_BITS);
      last_removed = multiply_shift(mv, pow5[i + 1], j) % 10;
    }
    if (q <= 1) {
      // mv has two factors of 2 and mp one: both scale to integers.
      vr_exact = true;
      vp--;
    } else if (q < 31) {
      vr_exact = divisible_by_2_to(mv, q - 1);
    }
  }

  int removed = 0;
  while (vp / 10 > vm / 10) {
    vr_exact &= last_removed == 0;
    last_removed = vr % 10;
    vr /= 10;
    vp /= 10;
    vm /= 10;
    removed++;
  }
  // An exact tie keeps the lower digit.
  if (vr_exact && last_removed == 5) last_removed = 4;
  // vr + 1 when vr is not above the lower bound or x is nearer to it.
  uint32_t output = vr + (vr == vm || last_removed >= 5 ? 1 : 0);

  int count = 1;
  for (uint32_t t = output; t >= 10; t /= 10) count++;
  for (int at = count - 1; at >= 0; at--) {
    digits[at] = (char)('0' + output % 10);
    output /= 10;
  }
  digits[count] = 0;
  *exponent = e10 + removed + count - 1;
  return count;
}

} // namespace

int shortest_digits(double x, char *digits, int *exponent) {
  float single = (float)x;
  uint32_t bits;
  memcpy(&bits, &single, sizeof bits);
  uint32_t exponent_field = (bits >> 23) & 0xFF;
  if (x > 0 && (double)single == x && exponent_field != 0 && exponent_field != 0xFF)
    return fixed_digits(exponent_field, bits & 0x7FFFFF, digits, exponent);
  return shortest_digits_exact(x, digits, exponent);
}

} // namespace norva
