// real: unparse on a table and the round-trip property, parse, the range
// checks of every result, power, r2i and trunc, exponent and mantissa, and
// the C-level routines.
#include "support.h"
#include "free_format.h"
#include "real.h"

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>

using namespace norva_test;
using norva::real_of;
using norva::word_of;

namespace {

// Takes the single's word through the routine under test and returns the text left in the first
// result slot. It returns a value, so it can only use the non-fatal form of the check, since a
// fatal gtest assertion needs a void function.
std::string unparse(float f) {
  EXPECT_RET(OFreal_Dunparse(word_of(f)));
  return ascii(retval_area[0]);
}

TEST(RealUnparse, TableOfFormsAndTies) {
  struct Case {
    float value;
    const char *text;
  } cases[] = {
      {FLT_MAX, "3.4028235e+38"},
      {-FLT_MAX, "-3.4028235e+38"},
      {FLT_MIN, "1.1754944e-38"},
      {0.0f, "0."},
      {-0.0f, "0."},
      {1.0f, "1."},
      {100.0f, "100."},
      {1.5f, "1.5"},
      {0.5f, ".5"},
      {0.25f, ".25"},
      {-2.5f, "-2.5"},
      {1.0f / 3, ".33333334"},
      {0.1f, ".1"},
      {16777215.0f, "16777215."},
      {16777216.0f, "16777216."},
      {1e8f, "100000000."},
      {1e9f, "1.e+09"},
      {0.01f, "1.e-02"},
      {1.5e-5f, "1.5e-05"},
      {1234.5f, "1234.5"},
      {0x1.5c87fap-84f, "7.038531e-26"},
      {123456789.0f, "123456790."},
      {0.123456789f, ".12345679"},
      // Ties: the digits stay inside the open interval between the
      // neighbours' midpoints, where a round-half-even routine may stop
      // one digit earlier on the midpoint itself.
      {62244632.0f, "62244632."},
      {131766544.0f, "131766544."},
      {2136760064.0f, "2.1367601e+09"},
  };
  // Singles near 62244632 are 4 apart, so the midpoints are 62244630 and 62244634. The seven
  // digits 6224463 would land exactly on the lower midpoint, which lies outside the open interval,
  // so the eighth digit has to stay.
  for (const Case &c : cases) EXPECT_EQ(unparse(c.value), c.text) << c.value;
}

// The range starts at -37 because 1e-38 is below FLT_MIN and so is not a real. From 0 to 8 the
// text is a 1 with k zeros and a bare point, and -1 is the one negative power without an exponent.
TEST(RealUnparse, PowersOfTenUseBothForms) {
  for (int k = -37; k <= 38; k++) {
    float f = std::strtof(("1e" + std::to_string(k)).c_str(), nullptr);
    std::string expected;
    if (k < -1 || k >= 9) {
      char buf[16];
      // The format gives a sign and at least two exponent digits, so k = 9 yields "1.e+09" and k =
      // -37 yields "1.e-37".
      snprintf(buf, sizeof buf, "1.e%+03d", k);
      expected = buf;
    } else if (k == -1) {
      expected = ".1";
    } else {
      expected = "1" + std::string(k, '0') + ".";
    }
    EXPECT_EQ(unparse(f), expected) << k;
  }
}

// The digits of a shortest scientific to_chars text ("1.2345e+03" ->
// "12345").
std::string to_chars_digits(float f, std::string *text) {
  char buf[64];
  // Without a precision argument to_chars gives the shortest text that reads back as f, which
  // makes it an independent reference for the digit count.
  auto r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific);
  *text = std::string(buf, r.ptr);
  std::string d;
  for (char c : *text) {
    // Stops at the exponent mark so that the exponent's digits are not taken for significant ones.
    if (c == 'e') break;
    if (c >= '0' && c <= '9') d += c;
  }
  return d;
}

// parse(unparse(x)) = x, and no shorter digit string lies strictly between
// the midpoints to x's neighbours: where round-half-even to_chars is
// shorter, its digits must be exactly such a midpoint.
void check_round_trip(float x) {
  char text[norva::REAL_TEXT_SIZE];
  norva::real_format(x, text);
  norva::checked<float> back = norva::real_parse(std::string_view(text));
  ASSERT_TRUE(back.ok()) << text;
  // Comparing the words demands the same bits, so a text that reads back as a neighbouring single
  // fails.
  ASSERT_EQ(word_of(back.value), word_of(x)) << std::hexfloat << x << " " << text;

  char digits[norva::SHORTEST_DIGITS_SIZE];
  int exponent;
  // The digits are made from the magnitude, as in the reference below; the sign was already
  // covered by the round trip above.
  int m = norva::shortest_digits(std::fabs((double)x), digits, &exponent);
  std::string ref_text;
  std::string ref = to_chars_digits(std::fabs(x), &ref_text);
  // The reference is as short as a text can be and still read back, so fewer digits than that
  // would mean a wrong result. More digits are allowed only in the midpoint case checked next.
  ASSERT_GE(m, (int)ref.size()) << std::hexfloat << x << " " << text << " vs " << ref_text;
  if (m > (int)ref.size()) {
    // The midpoint of two adjacent finite singles needs one bit more than a single has, so a
    // double holds it exactly and plain equality works. For 62244632 the reference reads as
    // 62244630, which equals the midpoint below.
    double ref_value = std::strtod(ref_text.c_str(), nullptr);
    float ax = std::fabs(x);
    // Each side is computed from its own neighbour because the gaps differ at a power of two,
    // where the one below is half as wide as the one above.
    double below = ((double)ax + (double)std::nextafterf(ax, 0)) / 2;
    double above = ((double)ax + (double)std::nextafterf(ax, INFINITY)) / 2;
    ASSERT_TRUE(ref_value == below || ref_value == above)
        << std::hexfloat << x << " " << text << " vs " << ref_text;
  }
}

TEST(RealUnparse, RoundTripsAMillionSinglesAndAllPowersOfTwo) {
  // These are all the exponents of normal singles, from FLT_MIN = 2^-126 up to 2^127.
  for (int e = -126; e <= 127; e++) {
    check_round_trip(std::ldexp(1.0f, e));
    check_round_trip(-std::ldexp(1.0f, e));
    // A fatal assertion in the helper leaves only the helper, so the loop must ask for failures
    // itself to stop at the first bad value.
    if (HasFatalFailure()) return;
  }
  // The fixed seed makes the same values come up in each run, so a failure can be repeated.
  std::mt19937 rng(20240521);
  int done = 0;
  while (done < 1000000) {
    uint32_t w = rng();
    float f;
    memcpy(&f, &w, sizeof f);
    // Random bits also give infinities, NaNs and denormals, which parse does not return as reals.
    // They are skipped without being counted, so the million covers only values that were checked.
    if (!std::isfinite(f) || (f != 0 && std::fabs(f) < FLT_MIN)) continue;
    check_round_trip(f);
    if (HasFatalFailure()) return;
    done++;
  }
}

// The fixed-size path of shortest_digits against the loop on the
// multi-precision numbers: exact ties between two last digits (which keep
// the lower), values next to the gap bounds of every power of ten and two,
// the significands whose bounds are multiples of 5^10, and random singles.
TEST(RealUnparse, FixedSizePathGivesTheDigitsOfTheLoop) {
  // Runs both algorithms on a non-negative value and compares digits and exponent. The strings are
  // built from the returned counts, so the buffers need no terminator. An assertion here leaves
  // only the lambda, hence the failure checks in the loops that call it.
  auto agree = [](float x) {
    char fast[norva::SHORTEST_DIGITS_SIZE], loop[norva::SHORTEST_DIGITS_SIZE];
    int fast_exponent, loop_exponent;
    int m = norva::shortest_digits(x, fast, &fast_exponent);
    int n = norva::shortest_digits_exact(x, loop, &loop_exponent);
    ASSERT_EQ(std::string(fast, m), std::string(loop, n)) << std::hexfloat << x;
    ASSERT_EQ(fast_exponent, loop_exponent) << std::hexfloat << x;
  };
  // Exact ties: 2097159.75 lies halfway between 2097159.7 and .8, both
  // within the gap; so do its neighbours with three quarters.
  for (float tie : {2097159.75f, 2097160.75f, 2097161.75f}) {
    // The cast drops the fraction, so 2097159.75 must print as "2097159.7". Singles are 0.25 apart
    // here, which puts the midpoints at .625 and .875, with both .7 and .8 between them.
    ASSERT_EQ(unparse(tie), std::to_string((long)tie) + ".7");
    agree(tie);
  }
  for (int e = -126; e <= 127; e++) {
    float p = std::ldexp(1.0f, e);
    // The gap is lopsided at the power itself and even on both sides of its neighbours, so the
    // three values cover both shapes. At e = -126 the lower neighbour is a denormal, and the two
    // paths must agree on that as well.
    for (float x : {p, std::nextafterf(p, 0), std::nextafterf(p, INFINITY)}) agree(x);
    if (HasFatalFailure()) return;
  }
  for (int k = -37; k <= 38; k++) {
    float p = std::strtof(("1e" + std::to_string(k)).c_str(), nullptr);
    float x = p;
    // Compares the single nearest to the power of ten and the two below it; the next loop does the
    // same upwards.
    for (int i = 0; i < 3; i++, x = std::nextafterf(x, 0)) agree(x);
    x = p;
    for (int i = 0; i < 3; i++, x = std::nextafterf(x, INFINITY)) agree(x);
    if (HasFatalFailure()) return;
  }
  // 4 * 9765625 = 4 * 5^10 and 4 * 14648437 + 2 = 6 * 5^10, with exponent
  // fields 186..188 where x is scaled by 10^-10.
  for (uint32_t field = 186; field <= 188; field++) {
    for (uint32_t m : {9765625u, 14648437u}) {
      // Both significands are at least 2^23, so their top bit is the implicit one. The mask drops
      // it and the field stands in for it, giving m * 2^(field - 150), which is m * 2^36 for field
      // 186.
      uint32_t bits = field << 23 | (m & 0x7FFFFF);
      float x;
      memcpy(&x, &bits, sizeof x);
      agree(x);
    }
  }
  for (float x : {FLT_MIN, FLT_MAX, 1.0f, 0.1f, 1.0f / 3, 62244632.0f, 131766544.0f}) agree(x);
  std::mt19937 rng(77);
  for (int done = 0; done < 300000;) {
    // Clearing the top bit keeps the value non-negative. The filter below then drops infinities,
    // NaNs, denormals and zero.
    uint32_t w = rng() & 0x7FFFFFFF;
    float f;
    memcpy(&f, &w, sizeof f);
    if (!std::isfinite(f) || f < FLT_MIN) continue;
    agree(f);
    if (HasFatalFailure()) return;
    done++;
  }
}

// Words that are no reals (made by lit or decode from any bits) print
// without hanging and never read back as reals.
TEST(RealUnparse, WordsThatAreNoRealsStillPrint) {
  EXPECT_EQ(unparse(real_of(OFreal_Dlit(1e39))), "inf");
  EXPECT_EQ(unparse(-INFINITY), "-inf");
  EXPECT_EQ(unparse(NAN), "nan");
  EXPECT_SIGNAL(OFreal_Dexponent(word_of(INFINITY)), "undefined");
  for (float denormal : {std::ldexp(1.0f, -149), std::ldexp(1.0f, -133), FLT_MIN / 3}) {
    std::string text = unparse(denormal);
    // A denormal prints as an ordinary number, but its text lies below the least real, so reading
    // it signals instead of giving the denormal back.
    EXPECT_SIGNAL(OFreal_Dparse(S(text.c_str())), "underflow");
  }
  EXPECT_SIGNAL(OFreal_Dparse(S("inf")), "bad_format");
}

// The routine returns two results: the digits without sign or point, and the decimal exponent of
// the first digit. 1234.5 is 1.2345e3, hence "12345" and 3. Zero has the single digit 0 and
// exponent 0.
TEST(RealUnparse, ShortestDigitsAndExponent) {
  struct Case {
    float value;
    const char *digits;
    int exponent;
  } cases[] = {
      {1234.5f, "12345", 3}, {0.0f, "0", 0}, {-0.001f, "1", -3}, {FLT_MAX, "34028235", 38}};
  for (const Case &c : cases) {
    ASSERT_RET(OFreal_D__unparse(word_of(c.value)));
    EXPECT_EQ(ascii(retval_area[0]), c.digits) << c.value;
    EXPECT_EQ(retval_area[1], c.exponent) << c.value;
  }
}

// ---- parse ----------------------------------------------------------------

TEST(RealParse, DecimalSyntaxOnlyAndRangeChecks) {
  // A null sig means that the text must read as value; otherwise value is unused and the named
  // signal is expected.
  struct Case {
    const char *text;
    float value;
    const char *sig;
  } cases[] = {
      {"1.5", 1.5f, nullptr},
      {"-.5", -0.5f, nullptr},
      {".5", 0.5f, nullptr},
      {"5.", 5.0f, nullptr},
      {"+5", 5.0f, nullptr},
      {"1.e+09", 1e9f, nullptr},
      {"1E-2", 0.01f, nullptr},
      {"3.4028235e+38", FLT_MAX, nullptr},
      {"340282356779733661637539395458142568448", FLT_MAX, nullptr},
      {"-340282356779733661637539395458142568448", -FLT_MAX, nullptr},
      {"3.4028236e38", 0, "overflow"},
      {"1e39", 0, "overflow"},
      {"-1e39", 0, "overflow"},
      {"1e400", 0, "overflow"},
      {"1e-50", 0, "underflow"},
      {"1e-400", 0, "underflow"},
      {"1.1754944e-38", FLT_MIN, nullptr},
      {"1.17549432e-38", FLT_MIN, nullptr},
      {"1.1754943e-38", 0, "underflow"},
      {"0e99999", 0.0f, nullptr},
      {"000.000", 0.0f, nullptr},
      // The nearest double is the midpoint between this single and the
      // next: the text must still read as this single.
      {"7.038531e-26", 0x1.5c87fap-84f, nullptr},
      {"-7.038531e-26", -0x1.5c87fap-84f, nullptr},
      // A text that is the exact midpoint rounds to even.
      {"16777217", 16777216.0f, nullptr},
      {"16777219", 16777220.0f, nullptr},
      {"", 0, "bad_format"},
      {" 1.5", 0, "bad_format"},
      {"1.5 ", 0, "bad_format"},
      {"\t1", 0, "bad_format"},
      {"nan", 0, "bad_format"},
      {"inf", 0, "bad_format"},
      {"-infinity", 0, "bad_format"},
      {"0x1p3", 0, "bad_format"},
      {"1e", 0, "bad_format"},
      {"1e+", 0, "bad_format"},
      {"e5", 0, "bad_format"},
      {".", 0, "bad_format"},
      {"+", 0, "bad_format"},
      {"-.e1", 0, "bad_format"},
      {"1.2.3", 0, "bad_format"},
      {"--1", 0, "bad_format"},
      {"1,5", 0, "bad_format"},
  };
  // The 39-digit text is FLT_MAX + 2^103, halfway to 2^128, and still reads as FLT_MAX although
  // ties to even would leave the range. At the other end the limit is FLT_MIN - 2^-151, about
  // 1.17549432e-38, so 1.1754943e-38 falls just short and signals. A zero mantissa gives zero
  // whatever the exponent.
  for (const Case &c : cases) {
    int rc = OFreal_Dparse(S(c.text));
    if (c.sig) {
      ASSERT_EQ(rc, SIG) << "\"" << c.text << "\" gave " << real_of(retval_area[0]);
      EXPECT_EQ(pending(), c.sig) << c.text;
    } else {
      ASSERT_EQ(rc, RET) << "\"" << c.text << "\" signalled " << pending();
      EXPECT_EQ(retval_area[0], word_of(c.value)) << c.text;
    }
  }
  // Zero of either sign reads as the word 0.
  ASSERT_RET(OFreal_Dparse(S("-0")));
  EXPECT_EQ(retval_area[0], 0);
  EXPECT_SIGNAL(OFreal_Dparse(S(u"1\uff15")), "bad_format");
  // The low byte of this character is 0x31, the code of the digit 1, so a parser that cut
  // characters down to bytes would accept it.
  EXPECT_SIGNAL(OFreal_Dparse(S(u"\u0131")), "bad_format");
  // A long text is read whole.
  std::string longer = "0." + std::string(500, '0') + "1e501";
  ASSERT_RET(OFreal_Dparse(S(longer.c_str())));
  EXPECT_EQ(real_of(retval_area[0]), 1.0f);
}

// ---- arithmetic ---------------------------------------------------------------

const float TWO_103 = std::ldexp(1.0f, 103), TWO_104 = std::ldexp(1.0f, 104);

// Underflow means a nonzero result below the range: 1.5 * FLT_MIN - FLT_MIN signals although a
// denormal could hold it exactly, while FLT_MIN * 0 and 1 - 1 are plain zeros. A divisor of zero
// signals zero_divide for either sign of the zero, and also when the dividend is zero.
TEST(RealArithmetic, EveryResultIsRangeCheckedBeforeRounding) {
  struct Case {
    int (*op)(object, object);
    float a, b;
    float value;
    const char *sig;
  } cases[] = {
      {OFreal_Dadd, 1.5f, 2.25f, 3.75f, nullptr},
      {OFreal_Dadd, FLT_MAX, FLT_MAX, 0, "overflow"},
      {OFreal_Dadd, FLT_MAX, TWO_103, FLT_MAX, nullptr},
      {OFreal_Dadd, -FLT_MAX, -TWO_103, -FLT_MAX, nullptr},
      {OFreal_Dadd, FLT_MAX, TWO_104, 0, "overflow"},
      {OFreal_Dadd, 1.0f, -1.0f, 0.0f, nullptr},
      {OFreal_Dsub, -FLT_MAX, FLT_MAX, 0, "overflow"},
      {OFreal_Dsub, 1.5f * FLT_MIN, FLT_MIN, 0, "underflow"},
      {OFreal_Dsub, 2 * FLT_MIN, FLT_MIN, FLT_MIN, nullptr},
      {OFreal_Dmul, 1e-30f, 1e-30f, 0, "underflow"},
      {OFreal_Dmul, 1e30f, 1e30f, 0, "overflow"},
      {OFreal_Dmul, -1e30f, 1e30f, 0, "overflow"},
      {OFreal_Dmul, FLT_MIN, 0.5f, 0, "underflow"},
      {OFreal_Dmul, FLT_MIN, 0.0f, 0.0f, nullptr},
      {OFreal_Dmul, 3.0f, -0.5f, -1.5f, nullptr},
      {OFreal_Ddiv, 1.0f, 0.0f, 0, "zero_divide"},
      {OFreal_Ddiv, 0.0f, 0.0f, 0, "zero_divide"},
      {OFreal_Ddiv, 1.0f, -0.0f, 0, "zero_divide"},
      {OFreal_Ddiv, FLT_MAX, 0.5f, 0, "overflow"},
      {OFreal_Ddiv, FLT_MIN, 2.0f, 0, "underflow"},
      {OFreal_Ddiv, 1.0f, 3.0f, 1.0f / 3, nullptr},
      {OFreal_Ddiv, 0.0f, 5.0f, 0.0f, nullptr},
  };
  for (const Case &c : cases) {
    int rc = c.op(word_of(c.a), word_of(c.b));
    if (c.sig) {
      ASSERT_EQ(rc, SIG) << c.a << ", " << c.b << " gave " << real_of(retval_area[0]);
      EXPECT_EQ(pending(), c.sig) << c.a << ", " << c.b;
    } else {
      ASSERT_EQ(rc, RET) << c.a << ", " << c.b << " signalled " << pending();
      EXPECT_EQ(retval_area[0], word_of(c.value)) << c.a << ", " << c.b;
    }
  }
}

// Both limits belong to the accepted range, and the next double outside each one signals. A NaN
// counts as overflow, and a negative zero comes out as the word of plain zero.
TEST(RealArithmetic, ApproxLimitsAndNonFiniteDoubles) {
  // Both limits fit a double exactly, so the cases sit on the boundary itself. The lower one is
  // half a step below FLT_MIN, with steps of 2^-150 as if the exponent could go on falling.
  double upper = (double)FLT_MAX + std::ldexp(1.0, 103);
  double lower = (double)FLT_MIN - std::ldexp(1.0, -151);
  struct Case {
    double x;
    float value;
    const char *sig;
  } cases[] = {
      {upper, FLT_MAX, nullptr},
      {-upper, -FLT_MAX, nullptr},
      {std::nextafter(upper, HUGE_VAL), 0, "overflow"},
      {std::nextafter(lower, 0.0), 0, "underflow"},
      {lower, FLT_MIN, nullptr},
      {-lower, -FLT_MIN, nullptr},
      {(double)FLT_MIN - std::ldexp(1.0, -150), 0, "underflow"},
      {std::ldexp(1.0, -149), 0, "underflow"},
      {-0.0, 0.0f, nullptr},
      {HUGE_VAL, 0, "overflow"},
      {-HUGE_VAL, 0, "overflow"},
      {NAN, 0, "overflow"},
      {16777217.0, 16777216.0f, nullptr},
      {0.1, 0.1f, nullptr},
  };
  // FLT_MIN - 2^-150 shows why the check must come before the conversion to single: it lies midway
  // between the largest denormal and FLT_MIN, and would round to the even FLT_MIN and then look
  // valid.
  for (const Case &c : cases) {
    int rc = OFreal_D__approx(c.x);
    if (c.sig) {
      ASSERT_EQ(rc, SIG) << c.x;
      EXPECT_EQ(pending(), c.sig) << c.x;
    } else {
      ASSERT_RET(rc) << c.x;
      EXPECT_EQ(retval_area[0], word_of(c.value)) << c.x;
    }
  }
}

// A zero base with a negative exponent is tested before a fractional exponent, so 0 ** -0.5 gives
// zero_divide. A negative base needs a whole exponent, and an odd one keeps the sign, as in (-2)
// ** 3 = -8. Range depends on the result and not on the size of the exponent: 1 ** 1e30 is 1.
TEST(RealArithmetic, PowerSignalsInOrder) {
  struct Case {
    float a, b;
    float value;
    const char *sig;
  } cases[] = {
      {0.0f, -1.0f, 0, "zero_divide"},
      {0.0f, -0.5f, 0, "zero_divide"},
      {-8.0f, 0.5f, 0, "complex_result"},
      {-8.0f, -0.5f, 0, "complex_result"},
      {-8.0f, 0.0f, 1.0f, nullptr},
      {0.0f, 0.0f, 1.0f, nullptr},
      {0.0f, 2.0f, 0.0f, nullptr},
      {-2.0f, 3.0f, -8.0f, nullptr},
      {-2.0f, 127.0f, -std::ldexp(1.0f, 127), nullptr},
      {2.0f, 127.0f, std::ldexp(1.0f, 127), nullptr},
      {2.0f, 128.0f, 0, "overflow"},
      {2.0f, 200.0f, 0, "overflow"},
      {2.0f, 1e30f, 0, "overflow"},
      {2.0f, -126.0f, FLT_MIN, nullptr},
      {2.0f, -127.0f, 0, "underflow"},
      {2.0f, -2000.0f, 0, "underflow"},
      {1e-20f, 2.0f, 0, "underflow"},
      {4.0f, 0.5f, 2.0f, nullptr},
      {1.0f, 1e30f, 1.0f, nullptr},
  };
  for (const Case &c : cases) {
    int rc = OFreal_Dpower(word_of(c.a), word_of(c.b));
    if (c.sig) {
      ASSERT_EQ(rc, SIG) << c.a << " ** " << c.b << " gave " << real_of(retval_area[0]);
      EXPECT_EQ(pending(), c.sig) << c.a << " ** " << c.b;
    } else {
      ASSERT_EQ(rc, RET) << c.a << " ** " << c.b << " signalled " << pending();
      EXPECT_EQ(retval_area[0], word_of(c.value)) << c.a << " ** " << c.b;
    }
  }
}

// 3.5 tells the rounding rule apart from ties to even, which would give 4. 0.49999997 catches a
// version that adds 0.5 in single precision, since that sum rounds up to 1.
TEST(RealConversion, R2iRoundsHalvesTowardsZeroAndTruncChecksRange) {
  struct Case {
    float a;
    // The results are 32-bit integers, so INT64_MIN can never be a genuine expectation.
    int64_t r2i, trunc; // INT64_MIN: overflow
  } cases[] = {
      {2.5f, 2, 2},
      {-2.5f, -2, -2},
      {2.6f, 3, 2},
      {-2.6f, -3, -2},
      {3.5f, 3, 3},
      {-3.5f, -3, -3},
      {0.5f, 0, 0},
      {-0.5f, 0, 0},
      {0.49999997f, 0, 0},
      {1.7f, 2, 1},
      {-1.7f, -2, -1},
      {0.0f, 0, 0},
      {2147483520.0f, 2147483520, 2147483520},
      {2147483648.0f, INT64_MIN, INT64_MIN},
      {-2147483648.0f, INT32_MIN, INT32_MIN},
      {-2147483904.0f, INT64_MIN, INT64_MIN},
      {1e10f, INT64_MIN, INT64_MIN},
      {-FLT_MAX, INT64_MIN, INT64_MIN},
  };
  // The bounds are tested at neighbouring singles: 2147483520 is the last one below 2^31, and
  // -2147483904 the first one below -2^31. The range is not symmetric, so -2^31 converts and 2^31
  // signals.
  for (const Case &c : cases) {
    for (int which = 0; which < 2; which++) {
      int64_t expected = which ? c.trunc : c.r2i;
      int rc = which ? OFreal_Dtrunc(word_of(c.a)) : OFreal_Dr2i(word_of(c.a));
      const char *what = which ? "trunc " : "r2i ";
      if (expected == INT64_MIN) {
        ASSERT_EQ(rc, SIG) << what << c.a;
        EXPECT_EQ(pending(), "overflow");
      } else {
        ASSERT_RET(rc) << what << c.a;
        EXPECT_EQ(retval_area[0], expected) << what << c.a;
      }
    }
  }
  // Integers with more than 24 significant bits round to the nearest single, ties to even.
  // INT32_MAX becomes 2^31, a value that the opposite conversion refuses, so the two do not always
  // undo each other.
  struct I2r {
    int32_t i;
    float value;
  } i2r[] = {{16777217, 16777216.0f},
             {16777219, 16777220.0f},
             {INT32_MAX, 2147483648.0f},
             {INT32_MIN, -2147483648.0f},
             {-3, -3.0f},
             {0, 0.0f}};
  for (const I2r &c : i2r) {
    ASSERT_RET(OFreal_Di2r(c.i));
    EXPECT_EQ(retval_area[0], word_of(c.value)) << c.i;
  }
}

// Both values are decimal and follow the printed digits: 1/3 prints as .33333334, hence exponent
// -1 and mantissa 3.3333334. The mantissa carries the sign. Zero has a mantissa but no exponent.
TEST(RealConversion, ExponentAndMantissaOfTheShortestDigits) {
  EXPECT_SIGNAL(OFreal_Dexponent(word_of(0.0f)), "undefined");
  ASSERT_RET(OFreal_Dmantissa(word_of(0.0f)));
  EXPECT_EQ(retval_area[0], word_of(0.0f));
  struct Case {
    float a;
    int exponent;
    float mantissa;
  } cases[] = {{1234.5f, 3, 1.2345f},      {-0.001f, -3, -1.0f},       {FLT_MAX, 38, 3.4028235f},
               {FLT_MIN, -38, 1.1754944f}, {1.0f / 3, -1, 3.3333334f}, {7.0f, 0, 7.0f}};
  for (const Case &c : cases) {
    ASSERT_RET(OFreal_Dexponent(word_of(c.a)));
    EXPECT_EQ(retval_area[0], c.exponent) << c.a;
    ASSERT_RET(OFreal_Dmantissa(word_of(c.a)));
    EXPECT_EQ(retval_area[0], word_of(c.mantissa)) << c.a;
  }
}

TEST(RealCompare, NumericOrderAndNegativeZero) {
  ASSERT_RET(OFreal_Dminus(word_of(0.0f)));
  object negative_zero = retval_area[0];
  // Negating zero sets just the sign bit, so this word differs from that of plain zero although
  // the two print alike and compare equal below.
  EXPECT_EQ((uint32_t)negative_zero, 0x80000000u);
  EXPECT_EQ(unparse(real_of(negative_zero)), "0.");
  struct Case {
    int (*op)(object, object);
    float a, b;
    int expected;
  } cases[] = {{OFreal_Dlt, 1.0f, 2.0f, 1},      {OFreal_Dlt, 2.0f, 2.0f, 0},
               {OFreal_Dle, 2.0f, 2.0f, 1},      {OFreal_Dgt, -1.0f, -2.0f, 1},
               {OFreal_Dge, -3.0f, 1.0f, 0},     {OFreal_Dequal, 0.5f, 0.5f, 1},
               {OFreal_Dsimilar, 0.5f, 0.25f, 0}};
  // The order must come from the numbers and not from the words: taken as signed integers, the
  // word of -1 is less than the word of -2.
  for (const Case &c : cases) {
    ASSERT_RET(c.op(word_of(c.a), word_of(c.b)));
    EXPECT_EQ(retval_area[0], c.expected) << c.a << ", " << c.b;
  }
  ASSERT_RET(OFreal_Dequal(negative_zero, word_of(0.0f)));
  EXPECT_EQ(retval_area[0], 1);
  ASSERT_RET(OFreal_Dmax(word_of(-1.0f), word_of(2.0f)));
  EXPECT_EQ(retval_area[0], word_of(2.0f));
  ASSERT_RET(OFreal_Dmin(word_of(-1.0f), word_of(2.0f)));
  EXPECT_EQ(retval_area[0], word_of(-1.0f));
  ASSERT_RET(OFreal_Dabs(word_of(-FLT_MAX)));
  EXPECT_EQ(retval_area[0], word_of(FLT_MAX));
  ASSERT_RET(OFreal_Dcopy(word_of(1.5f)));
  EXPECT_EQ(retval_area[0], word_of(1.5f));
}

TEST(RealRoutines, ConstantsLiteralsAndTheCLevelRoutines) {
  ASSERT_RET(OFreal_D__real__max());
  EXPECT_EQ(retval_area[0], word_of(FLT_MAX));
  ASSERT_RET(OFreal_D__real__min());
  EXPECT_EQ(retval_area[0], word_of(FLT_MIN));
  ASSERT_RET(OFreal_D__max__width());
  EXPECT_EQ(retval_area[0], 9);
  ASSERT_RET(OFreal_D__exp__width());
  EXPECT_EQ(retval_area[0], 2);

  // These routines hand back their result directly instead of through the result area. Converting
  // to a word rounds ties to even, while widening to double is exact.
  EXPECT_EQ(OFreal_Dlit(0.1), word_of(0.1f));
  EXPECT_EQ(OFreal_D__d2r(16777217.0), word_of(16777216.0f));
  EXPECT_EQ(OFreal_Dlit(1e39), word_of(INFINITY)) << "lit does no range check";
  EXPECT_EQ(OFreal_D__r2d(word_of(0.1f)), (double)0.1f);
  EXPECT_EQ(OFreal_D__huge__val(), HUGE_VAL);

  // Only a range error of the call just made counts.
  struct Case {
    // Here err is what errno holds when the range check runs, standing for the outcome of an
    // earlier maths call.
    double x;
    int err;
    const char *sig;
  } cases[] = {{HUGE_VAL, ERANGE, "overflow"},
               {-HUGE_VAL, ERANGE, "overflow"},
               {0.0, ERANGE, "underflow"},
               {HUGE_VAL, 0, nullptr},
               {0.0, 0, nullptr},
               {1e-310, ERANGE, nullptr}};
  // An infinity or a zero signals only together with ERANGE, so either one passes as an ordinary
  // result when errno is 0. 1e-310 passes even with ERANGE, because a tiny nonzero result is not
  // treated as underflow here.
  for (const Case &c : cases) {
    // Must be set right before the call, since any library call in between could change errno.
    errno = c.err;
    int rc = OFreal_D__checkrange(c.x);
    if (c.sig) {
      ASSERT_EQ(rc, SIG) << c.x;
      EXPECT_EQ(pending(), c.sig);
    } else {
      EXPECT_EQ(rc, RET) << c.x;
    }
  }
  EXPECT_SIGNAL(OFreal_D__gcd(0, 0), "failure");
  // The text that goes with the signal is left in the first slot of the signal argument area.
  EXPECT_EQ(ascii(sigarg_area[0]), "real$_gcd: not implemented");
}

} // namespace

namespace {

// The unparse texts are C floating literals that read back as the same
// single in generated C, and the double-returning routines are declared
// with their real type there.
TEST(RealLiterals, UnparseTextsCompileAsGeneratedC) {
  // Entry i here belongs to entry i of the texts, and the program's output is compared in the same
  // order. A change to either array needs the same change in the fixture.
  const float values[] = {0.0f, 1.0f, 0.5f, -2.5f, 1.0f / 3, 16777215.0f, 1e9f, FLT_MAX, FLT_MIN};
  const char *texts[] = {"0.",           "1.",        ".5",     "-2.5",
                         ".33333334",    "16777215.", "1.e+09", "3.4028235e+38",
                         "1.1754944e-38"};
  std::string expected;
  for (size_t i = 0; i < std::size(values); i++) {
    // Ties the two halves together: the routine must still produce the texts that the fixture
    // holds, and the program's output then shows what the C compiler makes of them.
    EXPECT_EQ(unparse(values[i]), texts[i]) << "the fixture holds this text";
    char line[16];
    // Eight hex digits show the exact bits, so a literal that is off by one single is caught where
    // a rounded decimal might hide it.
    snprintf(line, sizeof line, "%08x\n", (unsigned)word_of(values[i]));
    expected += line;
  }
  // The r2d line is 0.1f widened to double with 17 significant digits, enough to tell it from the
  // double 0.1.
  expected += "r2d 0.10000000149011612\nhuge inf\nmul 1\n";
  RunResult r = run_program({NORVA_FIXTURE_DIR "/real_literals"});
  // Stops before comparing the output if the program failed, and shows its error text instead.
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, expected);
}

} // namespace
