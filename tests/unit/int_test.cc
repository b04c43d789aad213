// int: the overflow boundaries of every checked operation, floor-style
// div and mod, power, decimal/octal/hex text, and the iterators at the int
// edges; the inline macros of optimized code against the checked forms.
#include "support.h"
#include "int.h"

#include <cinttypes>
#include <cstdio>
#include <random>
#include <sstream>

using namespace norva_test;

namespace {

// The range is not symmetric: -MAX fits in an int32_t, but -MIN would be 2147483648 and does not.
// Many of the rows below turn on that single missing value.
constexpr int32_t MAX = INT32_MAX, MIN = INT32_MIN;
constexpr const char *OVF = "overflow";

// One row: operands and either a value or the signal.
struct Row {
  // The operands are passed to the operation in this order, so for sub, div and power the order
  // matters.
  int32_t a, b;
  int64_t value; // ignored when sig is set
  const char *sig = nullptr;
};

Row ok(int32_t a, int32_t b, int64_t v) {
  return {a, b, v, nullptr};
}
Row bad(int32_t a, int32_t b, const char *sig) {
  return {a, b, 0, sig};
}

// Runs the operation once per row and checks the return code before anything else, because only
// the code tells whether retval_area or the pending signal holds the outcome. A wrong code ends
// this call through ASSERT, skipping its remaining rows, but the calling test goes on to its next
// check_rows.
void check_rows(const char *what, int (*op)(object, object), std::initializer_list<Row> rows) {
  for (const Row &r : rows) {
    int rc = op(r.a, r.b);
    if (r.sig) {
      ASSERT_EQ(rc, SIG) << what << "(" << r.a << ", " << r.b << ") gave " << retval_area[0];
      EXPECT_EQ(pending(), r.sig) << what << "(" << r.a << ", " << r.b << ")";
    } else {
      ASSERT_EQ(rc, RET) << what << "(" << r.a << ", " << r.b << ") signalled " << pending();
      EXPECT_EQ(retval_area[0], r.value) << what << "(" << r.a << ", " << r.b << ")";
    }
  }
}

TEST(IntArithmetic, AddAndSubOnBothSidesOfEachEdge) {
  check_rows("add", OFint_Dadd,
             {ok(MAX, 0, MAX), bad(MAX, 1, OVF), ok(MAX - 1, 1, MAX), ok(1, MAX - 1, MAX),
              bad(1, MAX, OVF), ok(MIN, 0, MIN), bad(MIN, -1, OVF), bad(-1, MIN, OVF),
              ok(MIN + 1, -1, MIN), ok(MAX, MIN, -1), bad(MAX, MAX, OVF), bad(MIN, MIN, OVF),
              ok(-5, 3, -2)});
  // Subtracting MIN cannot be treated as adding its negation, which does not exist. The rows pin
  // both sides: 0 - MIN is 2147483648 and overflows, while -1 - MIN is 2147483647 and fits.
  check_rows("sub", OFint_Dsub,
             {ok(MIN, 0, MIN), bad(MIN, 1, OVF), ok(MIN + 1, 1, MIN), bad(0, MIN, OVF),
              ok(-1, MIN, MAX), ok(MAX, 0, MAX), bad(MAX, -1, OVF), ok(MAX - 1, -1, MAX),
              ok(MIN, MIN, 0), bad(MAX, MIN, OVF), bad(MIN, MAX, OVF), ok(-1, MAX, MIN)});
}

TEST(IntArithmetic, MulOverflowsExactlyOutsideTheRange) {
  // The rows come in pairs around the limit. 46340 squared is 2147395600 and fits, 46341 squared
  // is 2147488281 and does not. A product of magnitude 2^31 is legal only when negative, so -65536
  // * 32768 gives MIN while 65536 * 32768 signals.
  check_rows("mul", OFint_Dmul,
             {bad(65536, 32768, OVF),
              ok(-65536, 32768, MIN),
              ok(65536, -32768, MIN),
              bad(-65536, -32768, OVF),
              ok(MIN, 1, MIN),
              ok(1, MIN, MIN),
              ok(MIN, 0, 0),
              ok(0, MIN, 0),
              bad(MIN, -1, OVF),
              bad(-1, MIN, OVF),
              bad(MIN, 2, OVF),
              bad(MIN, MIN, OVF),
              ok(46340, 46340, 2147395600),
              bad(46341, 46341, OVF),
              ok(-46341, 46340, -2147441940),
              ok(MAX, -1, -MAX),
              ok(MAX, 1, MAX),
              bad(MAX, 2, OVF),
              bad(2, 1073741824, OVF),
              ok(-2, 1073741824, MIN),
              ok(2, -1073741824, MIN),
              bad(-2, -1073741824, OVF),
              ok(3, 715827882, 2147483646),
              bad(3, 715827883, OVF),
              ok(-3, 715827882, -2147483646),
              bad(-3, 715827883, OVF),
              ok(-4, 536870912, MIN),
              bad(-4, 536870913, OVF),
              ok(-7, -9, 63)});
}

TEST(IntArithmetic, MinusAndAbsOfTheMostNegativeValue) {
  struct Case {
    int32_t a;
    // INT64_MIN can serve as the overflow mark because no 32-bit result can equal it.
    int64_t minus, abs; // INT64_MIN: overflow
  } cases[] = {
      {MIN, INT64_MIN, INT64_MIN}, {MIN + 1, MAX, MAX}, {MAX, -MAX, MAX}, {0, 0, 0}, {-7, 7, 7}};
  for (const Case &c : cases) {
    // Pass 0 checks minus and pass 1 checks abs, each against its own column.
    for (int which = 0; which < 2; which++) {
      int64_t expected = which ? c.abs : c.minus;
      int rc = which ? OFint_Dabs(c.a) : OFint_Dminus(c.a);
      if (expected == INT64_MIN) {
        EXPECT_EQ(rc, SIG) << c.a;
        EXPECT_EQ(pending(), OVF);
      } else {
        ASSERT_RET(rc);
        EXPECT_EQ(retval_area[0], expected) << (which ? "abs " : "minus ") << c.a;
      }
    }
  }
}

// The remainder is never negative, whatever the sign of the divisor, and the quotient follows from
// that. It rounds down for a positive divisor (-7 div 2 is -4, remainder 1) and up for a negative
// one (7 div -2 is -3, remainder 1, since -3 * -2 + 1 = 7).
TEST(IntArithmetic, DivAndModAreFloorStyleWithRemainderBelowTheMagnitude) {
  struct Case {
    int32_t a, b;
    int64_t q, r;
    // The two signals are separate because MIN by -1 splits them: the quotient 2147483648
    // overflows, yet the remainder is simply 0. A zero divisor signals from both operations.
    const char *div_sig = nullptr, *mod_sig = nullptr;
  } cases[] = {
      {7, -2, -3, 1},
      {-7, 2, -4, 1},
      {7, 2, 3, 1},
      {-7, -2, 4, 1},
      {-6, 3, -2, 0},
      {0, -5, 0, 0},
      {MIN, 3, -715827883, 1},
      {MIN, 2, -1073741824, 0},
      {MIN, 1, MIN, 0},
      {MIN, -1, 0, 0, OVF, nullptr},
      {MIN, MIN, 1, 0},
      {-1, MIN, 1, MAX},
      {1, MIN, 0, 1},
      {MAX, MIN, 0, MAX},
      {MIN + 1, MIN, 1, 1},
      {MAX, -1, -MAX, 0},
      {MAX, MAX, 1, 0},
      {-1, MAX, -1, MAX - 1},
      {5, 0, 0, 0, "zero_divide", "zero_divide"},
      {MIN, 0, 0, 0, "zero_divide", "zero_divide"},
  };
  for (const Case &c : cases) {
    // The div outcome is checked in full before mod runs, since both operations report through the
    // same retval_area and pending signal.
    int rc = OFint_Ddiv(c.a, c.b);
    if (c.div_sig) {
      ASSERT_EQ(rc, SIG) << c.a << " div " << c.b;
      EXPECT_EQ(pending(), c.div_sig);
    } else {
      ASSERT_RET(rc);
      EXPECT_EQ(retval_area[0], c.q) << c.a << " div " << c.b;
    }
    rc = OFint_Dmod(c.a, c.b);
    if (c.mod_sig) {
      ASSERT_EQ(rc, SIG) << c.a << " mod " << c.b;
      EXPECT_EQ(pending(), c.mod_sig);
    } else {
      ASSERT_RET(rc);
      EXPECT_EQ(retval_area[0], c.r) << c.a << " mod " << c.b;
    }
  }
}

// The defining identity a = q*b + r, 0 <= r < |b|, over edge and random
// operands, for the checked operations and the inline macros alike.
TEST(IntArithmetic, DivModIdentityAndInlineMacrosAgree) {
  // The listed values put the edges, small numbers of both signs and zero on either side of the
  // operator. With the 300 random ones they give 314 values, and the loops try each ordered pair.
  std::vector<int32_t> values = {MIN, MIN + 1, -65536, -7, -2,    -1,      0,
                                 1,   2,       3,      7,  65536, MAX - 1, MAX};
  // A fixed seed gives the same operands on each run, so a failure can be repeated.
  std::mt19937 rng(4);
  // Shifting right by 0 to 30 bits spreads the magnitudes. Unshifted random words would nearly all
  // be huge, and most quotients would then be close to zero.
  for (int i = 0; i < 300; i++) values.push_back((int32_t)rng() >> (rng() % 31));
  for (int32_t a : values) {
    for (int32_t b : values) {
      // For a zero divisor only the macro's test for it is checked. Division by zero is undefined
      // in C++, so the div and mod macros are not evaluated with it.
      if (b == 0) {
        EXPECT_TRUE(OMint_Dzero__divide(b));
        continue;
      }
      EXPECT_FALSE(OMint_Dzero__divide(b));
      int t1 = 0, t2 = 0;
      int qm = OMint_Ddiv(a, b, t1, t2);
      int rm = OMint_Dmod(a, b, t1, t2);
      ASSERT_RET(OFint_Dmod(a, b));
      // Copied out at once, because the later call of OFint_Ddiv overwrites retval_area[0].
      int64_t r = retval_area[0];
      EXPECT_EQ(rm, r) << a << " mod " << b;
      ASSERT_GE(r, 0);
      // The divisor is widened before it is negated: for b = MIN the bound is 2147483648, which
      // has no 32-bit form.
      ASSERT_LT(r, b < 0 ? -(int64_t)b : (int64_t)b) << a << " mod " << b;
      // The one pair whose quotient does not fit. Its remainder has been checked above, but there
      // is no checked quotient to put into the identity, so the pair ends here.
      if (a == MIN && b == -1) {
        EXPECT_EQ(OFint_Ddiv(a, b), SIG);
        EXPECT_EQ(qm, MIN) << "the macro wraps instead of trapping";
        continue;
      }
      ASSERT_RET(OFint_Ddiv(a, b));
      int64_t q = retval_area[0];
      EXPECT_EQ(qm, q) << a << " div " << b;
      // q is 64 bits wide, so the product cannot overflow on the way. For MIN div 3, q * b is
      // -2147483649, just below the 32-bit range, and adding the remainder 1 brings it back to
      // MIN.
      EXPECT_EQ(q * b + r, a) << a << " div/mod " << b;
    }
  }
}

TEST(IntArithmetic, InlineMacrosWrapWhereTheOperationsSignal) {
  EXPECT_EQ(OMint_Dadd(MAX, 1), MIN);
  EXPECT_EQ(OFint_Dadd(MAX, 1), SIG);
  EXPECT_EQ(OMint_Dsub(MIN, 1), MAX);
  // The true product is 2^31, whose low 32 bits read as MIN.
  EXPECT_EQ(OMint_Dmul(65536, 32768), MIN);
  EXPECT_EQ(OMint_Dminus(MIN), MIN);
  EXPECT_EQ(OMint_Dabs(MIN), MIN);
  EXPECT_EQ(OMint_Dabs(-5), 5);
  EXPECT_EQ(OMint_Dmax(-3, 2), 2);
  EXPECT_EQ(OMint_Dmin(-3, 2), -3);
  EXPECT_TRUE(OMint_Dlt(MIN, MAX));
  EXPECT_TRUE(OMchar_Dillegal__char(-1));
  // The upper limit is tested on both sides: 32382 is the last code accepted and 32383 the first
  // one refused.
  EXPECT_TRUE(OMchar_Dillegal__char(32383));
  EXPECT_FALSE(OMchar_Dillegal__char(32382));
  EXPECT_FALSE(OMchar_Dillegal__char(0));
}

TEST(IntArithmetic, PowerBoundariesAndTrivialBases) {
  // A negative exponent signals whatever the base, even for 1, and 0 to the power 0 is 1. The
  // limit is again lopsided: -2 to the 31st is MIN, but 2 to the 31st overflows. Bases 1 and -1
  // must still return for an exponent of MAX, where -1 gives -1 because MAX is odd.
  check_rows("power", OFint_Dpower,
             {ok(0, 0, 1),
              ok(0, 5, 0),
              bad(0, -1, "negative_exponent"),
              bad(5, -1, "negative_exponent"),
              bad(1, MIN, "negative_exponent"),
              ok(-2, 31, MIN),
              bad(2, 31, OVF),
              ok(2, 30, 1 << 30),
              bad(-2, 32, OVF),
              ok(3, 19, 1162261467),
              bad(3, 20, OVF),
              ok(MIN, 1, MIN),
              bad(MIN, 2, OVF),
              ok(MAX, 1, MAX),
              ok(7, 0, 1),
              ok(-7, 3, -343),
              ok(46340, 2, 2147395600),
              bad(46341, 2, OVF),
              ok(1, MAX, 1),
              ok(-1, MAX, -1),
              ok(-1, MAX - 1, 1),
              bad(MAX, MAX, OVF),
              bad(-3, MAX, OVF)});
}

TEST(IntCompare, OrderMaxMinAndCopy) {
  struct Case {
    // Comparisons and max/min share this signature, so one table serves them; a comparison leaves
    // 1 or 0 in retval_area[0].
    int (*op)(object, object);
    int32_t a, b, expected;
  } cases[] = {
      {OFint_Dlt, MIN, MAX, 1},  {OFint_Dlt, 3, 3, 0},        {OFint_Dle, 3, 3, 1},
      {OFint_Dge, -1, 0, 0},     {OFint_Dgt, 0, -1, 1},       {OFint_Dequal, 5, 5, 1},
      {OFint_Dsimilar, 5, 6, 0}, {OFint_Dmax, MIN, MAX, MAX}, {OFint_Dmin, MIN, MAX, MIN},
      {OFint_Dmax, -4, -9, -4},
  };
  for (const Case &c : cases) {
    ASSERT_RET(c.op(c.a, c.b));
    EXPECT_EQ(retval_area[0], c.expected) << c.a << ", " << c.b;
  }
  ASSERT_RET(OFint_Dcopy(MIN));
  EXPECT_EQ(retval_area[0], MIN);
  EXPECT_SIGNAL(OFint_D__gcd(1, 0), "failure");
  EXPECT_EQ(ascii(sigarg_area[0]), "int$_gcd: not implemented");
}

// ---- text ------------------------------------------------------------------

struct ParseCase {
  const char *text;
  int64_t value;
  // Null means the text must parse to value; otherwise value is ignored.
  const char *sig;
};

// The counterpart of check_rows for operations that take a text, with the same rule: the return
// code is checked first, and a wrong one ends this call.
void check_parse(const char *what, int (*op)(string), std::initializer_list<ParseCase> cases) {
  for (const ParseCase &c : cases) {
    int rc = op(S(c.text));
    if (c.sig) {
      ASSERT_EQ(rc, SIG) << what << " \"" << c.text << "\" gave " << retval_area[0];
      EXPECT_EQ(pending(), c.sig) << what << " \"" << c.text << "\"";
    } else {
      ASSERT_EQ(rc, RET) << what << " \"" << c.text << "\" signalled " << pending();
      EXPECT_EQ(retval_area[0], c.value) << what << " \"" << c.text << "\"";
    }
  }
}

TEST(IntText, ParseExtremesSignsAndBadTexts) {
  const char *BF = "bad_format";
  // A lone sign parses as 0 here, while an empty text is a bad format. Leading zeros do not count
  // towards overflow, so a long text of small value is accepted.
  check_parse("parse", OFint_Dparse,
              {{"0", 0, nullptr},
               {"-0", 0, nullptr},
               {"+", 0, nullptr},
               {"-", 0, nullptr},
               {"123", 123, nullptr},
               {"+123", 123, nullptr},
               {"-123", -123, nullptr},
               {"007", 7, nullptr},
               {"2147483647", MAX, nullptr},
               {"-2147483648", MIN, nullptr},
               {"+0000000000002147483647", MAX, nullptr},
               {"2147483648", 0, OVF},
               {"-2147483649", 0, OVF},
               {"99999999999", 0, OVF},
               {"", 0, BF},
               {" 1", 0, BF},
               {"1 ", 0, BF},
               {"--1", 0, BF},
               {"+-1", 0, BF},
               {"1-", 0, BF},
               {"1e3", 0, BF},
               {"0x10", 0, BF},
               {"12a", 0, BF}});
  // The first fault met decides: a bad character before the overflow, or
  // the overflow before a later bad character.
  check_parse("parse", OFint_Dparse, {{"1x99999999999", 0, BF}, {"99999999999x", 0, OVF}});
  // Codes outside ASCII are not digits, even those whose low byte is one.
  EXPECT_SIGNAL(OFint_Dparse(S(u"1\u0132")), BF);
  // U+FF11 is the fullwidth digit one, a decimal digit to Unicode but not to parse.
  EXPECT_SIGNAL(OFint_Dparse(S(u"\uff11")), BF);
}

TEST(IntText, UnparseMatchesPrintfDecimal) {
  std::vector<int32_t> values = {0, 1, -1, 9, 10, -10, 99, 100, MAX, MIN, MIN + 1};
  // p is 64 bits wide so that the last step, to 10000000000, ends the loop instead of overflowing.
  // Each power of ten is tried with both neighbours, where the digit count changes: 99, 100, 101.
  for (int64_t p = 1; p <= 1000000000; p *= 10) {
    for (int64_t d : {-1, 0, 1}) {
      values.push_back((int32_t)(p + d));
      values.push_back((int32_t)(-p - d));
    }
  }
  // Where the bit length changes (the digit count is found from it).
  for (int k = 1; k < 32; k++) {
    for (int64_t d : {-1, 0}) {
      // For k = 31 and d = 0 the sum is 2147483648, which the cast turns into MIN; the other sums
      // fit.
      values.push_back((int32_t)((int64_t(1) << k) + d));
      values.push_back((int32_t)(-(int64_t(1) << k) - d));
    }
  }
  std::mt19937 rng(7);
  // The shift goes up to 31 here, which leaves only 0 or -1, so texts of each length get their
  // share of the values.
  for (int i = 0; i < 2000; i++) values.push_back((int32_t)rng() >> (rng() % 32));
  for (int32_t v : values) {
    char expected[16];
    snprintf(expected, sizeof expected, "%" PRId32, v);
    ASSERT_RET(OFint_Dunparse(v));
    ASSERT_EQ(ascii(retval_area[0]), expected);
    char text[norva::INT_TEXT_SIZE];
    // The length returned leaves out the terminating null; the string comparison that follows also
    // needs that null to be in place.
    ASSERT_EQ(norva::int_format(v, text), (int)strlen(expected));
    ASSERT_STREQ(text, expected);
    // And back.
    ASSERT_RET(OFint_Dparse(norva::as_string(retval_area[0])));
    // The parse took its text straight from retval_area[0], where unparse had left it, and has now
    // replaced it with the number.
    ASSERT_EQ(retval_area[0], v);
  }
}

TEST(IntText, OctalAndHexadecimalProcedures) {
  const char *BF = "bad_format";
  // Octal 20000000000 is 2^31, so it is accepted only with a minus sign. Unlike OFint_Dparse, this
  // procedure refuses a sign with no digits.
  check_parse("i_oparse", AFi__oparse,
              {{"17", 15, nullptr},
               {"-20000000000", MIN, nullptr},
               {"+20000000000", 0, OVF},
               {"20000000000", 0, OVF},
               {"17777777777", MAX, nullptr},
               {"-17777777777", -MAX, nullptr},
               {"-0", 0, nullptr},
               {"777777777777", 0, OVF},
               {"8", 0, BF},
               {"-", 0, BF},
               {"+", 0, BF},
               {"", 0, BF},
               {" 1", 0, BF},
               {"1 ", 0, BF}});
  // Digits of either case are accepted, but a 0x prefix is not. 100000000 is 2^32, whose low 32
  // bits are all zero, so the overflow has to be noticed before the value wraps.
  check_parse("i_hparse", AFi__hparse,
              {{"ff", 255, nullptr},
               {"FF", 255, nullptr},
               {"+7fffffff", MAX, nullptr},
               {"-80000000", MIN, nullptr},
               {"80000000", 0, OVF},
               {"-80000001", 0, OVF},
               {"100000000", 0, OVF},
               {"aBcD", 0xabcd, nullptr},
               {"g", 0, BF},
               {"0x1f", 0, BF},
               {"-", 0, BF},
               {"", 0, BF}});

  struct Case {
    int32_t v;
    // Negative numbers are written as a minus sign and a magnitude, not as their two's complement
    // bits: -1 gives "-1", not "FFFFFFFF". Hexadecimal letters come out in upper case.
    const char *octal, *hex;
  } cases[] = {
      {0, "0", "0"},
      {255, "377", "FF"},
      {-1, "-1", "-1"},
      {MIN, "-20000000000", "-80000000"},
      {MAX, "17777777777", "7FFFFFFF"},
      {-0xabcdef, "-52746757", "-ABCDEF"},
      {8, "10", "8"},
  };
  for (const Case &c : cases) {
    ASSERT_RET(AFi__ounparse(c.v));
    EXPECT_EQ(ascii(retval_area[0]), c.octal) << c.v;
    ASSERT_RET(AFi__hunparse(c.v));
    EXPECT_EQ(ascii(retval_area[0]), c.hex) << c.v;
  }
}

// The core that the compiler and other modules call directly.
TEST(IntText, CoreFormatsIntoABufferAndParsesEveryTextType) {
  // The octal text of MIN, a sign and 11 digits, is the longest written here, so the buffer needs
  // at least 13 bytes with the terminating null.
  char buf[norva::INT_TEXT_SIZE];
  EXPECT_EQ(norva::int_format(MIN, buf), 11);
  EXPECT_STREQ(buf, "-2147483648");
  EXPECT_EQ(norva::int_format_base(MIN, 8, buf), 12);
  EXPECT_STREQ(buf, "-20000000000");
  EXPECT_EQ(norva::int_parse(std::string_view("-2147483648")).value, MIN);
  EXPECT_EQ(norva::int_parse(std::u16string_view(u"2147483648")).sig, norva::num_sig::overflow);
  string s = S("x-42y");
  // Parses a slice given by pointer and length: three codes from the second one are "-42", and the
  // letters on either side must not be looked at.
  EXPECT_EQ(norva::int_parse(s->chars + 1, 3).value, -42);
  EXPECT_EQ(norva::int_parse_base(std::string_view("-80000000"), 16).value, MIN);
  EXPECT_STREQ(norva::sig_name(norva::int_mul(MIN, -1).sig), "overflow");
  EXPECT_EQ(norva::sig_string(norva::num_sig::zero_divide), SLZERO_DIVIDE);
}

// ---- iterators ---------------------------------------------------------------

// The values an iterator yields (at most `limit`), and whether it ended.
struct Yields {
  std::vector<int64_t> values;
  // Stays false when the loop was cut off at the limit or the iterator signalled.
  bool finished = false;
};

// Plays the part of a for loop. The first call passes TRUE and a null state pointer, later calls
// pass FALSE and the same pointer, and each value is read before the iterator is resumed. With a
// limit of 5 the sixth call is still made: if it yields, the loop stops unfinished, and if it
// returns, the iterator counts as finished.
template <class Call> Yields drive(Call call, size_t limit = 100) {
  Yields y;
  object *state = nullptr;
  int rc = call(TRUE, &state);
  while (rc == YIELD && y.values.size() < limit) {
    y.values.push_back(retval_area[0]);
    rc = call(FALSE, &state);
  }
  y.finished = rc == RET;
  EXPECT_NE(state, nullptr) << "the state record exists even after an empty loop";
  return y;
}

TEST(IntIterators, FromToEndsBeforeLeavingTheRange) {
  struct Case {
    int32_t from, to;
    std::vector<int64_t> expected;
  } cases[] = {
      {1, 3, {1, 2, 3}}, {3, 3, {3}},
      {4, 3, {}},        {MAX - 1, MAX, {MAX - 1, MAX}},
      {MAX, MAX, {MAX}}, {MIN, MIN + 1, {MIN, MIN + 1}},
      {MAX, MIN, {}},
  };
  for (const Case &c : cases) {
    Yields y = drive([&](int init, object **sp) {
      // The bounds are passed only on the first call and are zero afterwards, so the iterator must
      // resume from its state record and not from its arguments.
      return OFint_Dfrom__to(init, sp, init ? c.from : 0, init ? c.to : 0);
    });
    EXPECT_TRUE(y.finished);
    EXPECT_EQ(y.values, c.expected) << c.from << " to " << c.to;
  }
}

TEST(IntIterators, FromToByStepsBothWaysAndStopsAtTheEdges) {
  struct Case {
    int32_t from, to, by;
    std::vector<int64_t> expected;
    // Set for a step of 0, which yields the same value without end; such a row is cut off after
    // five values.
    bool endless = false;
  } cases[] = {
      {1, 10, 3, {1, 4, 7, 10}},
      {1, 9, 3, {1, 4, 7}},
      {10, 1, -2, {10, 8, 6, 4, 2}},
      {1, 10, -1, {}},
      {10, 1, 1, {}},
      {MAX - 5, MAX, 4, {MAX - 5, MAX - 1}},
      {MAX - 1, MAX, 1, {MAX - 1, MAX}},
      {MIN + 5, MIN, -4, {MIN + 5, MIN + 1}},
      {MIN + 1, MIN, -1, {MIN + 1, MIN}},
      {0, MAX, MAX, {0, MAX}},
      {-1, MAX, MAX, {-1, MAX - 1}},
      {0, MIN, MIN, {0, MIN}},
      {MAX, MIN, MIN, {MAX, -1}},
      {MIN, MAX, MAX, {MIN, -1, MAX - 1}},
      {5, 0, 0, {5, 5, 5, 5, 5}, true},
  };
  // The step must not wrap past an edge. From MAX - 5 by 4 the values are MAX - 5 and MAX - 1; the
  // next would be MAX + 3, which wrapped to a negative number would look as if it were still below
  // the limit.
  for (const Case &c : cases) {
    Yields y = drive(
        [&](int init, object **sp) {
          return OFint_Dfrom__to__by(init, sp, init ? c.from : 0, init ? c.to : 0, init ? c.by : 0);
        },
        c.endless ? 5 : 100);
    EXPECT_EQ(y.finished, !c.endless) << c.from << " to " << c.to << " by " << c.by;
    EXPECT_EQ(y.values, c.expected) << c.from << " to " << c.to << " by " << c.by;
  }
}

} // namespace

namespace {

// The macros compiled as generated C: div and mod agree with the checked
// operations wherever those return, and nothing traps.
TEST(IntInline, MacrosInGeneratedCAgreeWithTheOperations) {
  // The macros run in a separate program, so a trap there shows up as a non-zero status with its
  // error output instead of ending this test run.
  RunResult r = run_program({NORVA_FIXTURE_DIR "/int_inline"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream in(r.out);
  std::string line;
  int pairs = 0;
  while (std::getline(in, line)) {
    long a, b, qm, rm;
    char q[16], m[16];
    // A table line has six fields: the operands, the macros' quotient and remainder, then the
    // checked results as text. The first line of another shape ends the table. The widths of 15
    // leave room for the null in the 16-byte buffers.
    if (sscanf(line.c_str(), "%ld %ld %ld %ld %15s %15s", &a, &b, &qm, &rm, q, m) != 6) break;
    pairs++;
    EXPECT_EQ(std::to_string(rm), m) << line;
    // A dash stands in place of a checked quotient, and is accepted only for MIN by -1.
    if (std::string(q) == "-") {
      EXPECT_TRUE(a == INT32_MIN && b == -1) << line;
    } else {
      EXPECT_EQ(std::to_string(qm), q) << line;
    }
  }
  // Without this count, a program that printed nothing, or whose table broke off early, would pass
  // the loop unnoticed.
  EXPECT_EQ(pairs, 9 * 8);
  // These lines must follow one another exactly as written; the first three show add, mul and abs
  // wrapping to MIN.
  EXPECT_NE(r.out.find("add -2147483648\nmul -2147483648\nabs -2147483648\ni2c 1 1\nnot 1\n"),
            std::string::npos)
      << r.out;
}

} // namespace
