// The shortest-digit formatter's multi-precision package, against 64-bit
// arithmetic on values of up to three words.
#include "support.h"
#include "bignum.h"

#include <random>

namespace {

using norva::bignum;

// Checks the mp_ word-array routines by loading 64-bit values into four little-endian 32-bit
// words, running a routine in place or into a second array, and comparing the words with native
// arithmetic. The two upper words start at zero, so carries past bit 63 have somewhere to land and
// can be read directly.
struct Num {
  uint32_t w[4] = {0, 0, 0, 0};
  explicit Num(uint64_t v = 0) {
    w[0] = (uint32_t)v;
    w[1] = (uint32_t)(v >> 32);
  }
  uint64_t low64() const { return w[0] | (uint64_t)w[1] << 32; }
};

TEST(Bignum, InitShiftsAcrossWordsAndResizeKeepsTheValue) {
  Num a;
  norva::mp_init(a.w, 4, 16777215.0, 40);
  EXPECT_EQ(a.w[0], 0u);
  EXPECT_EQ(a.w[1], 0xFFFFFFu << 8);
  EXPECT_EQ(a.w[2], 0u);
  // The array still holds the previous result, so this passes only if init overwrites stale words:
  // word 1 must drop from 0xFFFFFF00 to 0xFFF.
  norva::mp_init(a.w, 4, 16777215.0, 20);
  EXPECT_EQ(a.low64(), 16777215ull << 20);
  norva::mp_init(a.w, 4, 1.0, 96);
  EXPECT_EQ(a.w[3], 1u);
  EXPECT_EQ(norva::mp_size(a.w, 4), 4);

  bignum *b = bignum::make(2);
  b->words[0] = 7;
  b->words[1] = 9;
  b->resize(5);
  EXPECT_EQ(b->count, 5);
  EXPECT_EQ(b->words[0], 7u);
  EXPECT_EQ(b->words[1], 9u);
  EXPECT_EQ(b->words[4], 0u);
}

TEST(Bignum, DivideByTenRoundsUpWithCarry) {
  uint64_t cases[] = {0,
                      1,
                      9,
                      10,
                      11,
                      99,
                      100,
                      0xFFFFFFFFull,
                      0x100000000ull,
                      0xFFFFFFFFFFFFFFF6ull,
                      0xFFFFFFFFFFFFFFFFull};
  for (uint64_t v : cases) {
    Num a(v), q;
    norva::mp_divide10_up(q.w, a.w, 3);
    // The expected quotient is the ceiling: 11 gives 2, while 10 gives exactly 1.
    EXPECT_EQ(q.low64(), v / 10 + (v % 10 != 0)) << v;
  }
}

TEST(Bignum, DivmodCompareAndShiftedCompareMatch64BitArithmetic) {
  std::mt19937_64 rng(9);
  for (int i = 0; i < 20000; i++) {
    // b of one or two words, a below 16 b.
    uint64_t b = rng() >> (rng() % 64);
    if (b == 0) b = 1;
    uint64_t q = rng() % 16;
    uint64_t r = rng() % b;
    // Skips triples where q * b + r would wrap past 64 bits, since the expected quotient and
    // remainder would then be wrong.
    if (q > (UINT64_MAX - r) / b) continue;
    uint64_t a = q * b + r;
    Num A(a), B(b);
    // mp_size counts words up to the highest non-zero one, so the top index is one less; b is at
    // least 1, which keeps h from being -1.
    int h = norva::mp_size(B.w, 4) - 1;
    uint32_t got = norva::mp_divmod(A.w, B.w, norva::mp_prepare_divisor(B.w, h), 4);
    ASSERT_EQ(got, q) << a << " / " << b;
    // The division leaves the remainder in the dividend's own words.
    ASSERT_EQ(A.low64(), r) << a << " % " << b;

    // Dropping two bits keeps x << 2 within 64 bits for the native comparison below.
    Num X(rng() >> 2), Y(rng() >> (rng() % 64));
    uint64_t x = X.low64(), y = Y.low64();
    for (int shift : {1, 2}) {
      int expected = (x << shift) < y ? -1 : (x << shift) > y ? 1 : 0;
      ASSERT_EQ(norva::mp_compare_shifted(X.w, shift, Y.w, 4), expected) << x << " " << y;
    }
    ASSERT_EQ(norva::mp_compare(X.w, Y.w, 4), x < y ? -1 : x > y ? 1 : 0);
  }
}

TEST(Bignum, AddSubtractAndMultiplyCarryIntoTheNextWord) {
  Num a(0xFFFFFFFFFFFFFFFFull), one(1);
  norva::mp_add(a.w, one.w, 4);
  EXPECT_EQ(a.w[0], 0u);
  EXPECT_EQ(a.w[1], 0u);
  EXPECT_EQ(a.w[2], 1u);
  // The destination is also the first operand, so the subtraction must work in place while
  // borrowing through two zero words.
  norva::mp_difference(a.w, a.w, one.w, 4);
  EXPECT_EQ(a.low64(), 0xFFFFFFFFFFFFFFFFull);
  EXPECT_EQ(a.w[2], 0u);
  norva::mp_multiply(a.w, 4, 10);
  // (2^64 - 1) * 10 = 9 * 2^64 + (2^64 - 10)
  EXPECT_EQ(a.w[2], 9u);
  EXPECT_EQ(a.low64(), 0xFFFFFFFFFFFFFFF6ull);
}

} // namespace
