// char, bool and null: the i2c range, ordering and width, the print texts,
// and the trivial operations of bool and null.
#include "support.h"
#include "int.h"

using namespace norva_test;

namespace {

// Exercises the char, bool and null operations through their calling convention: a call returns a
// status, and the test checks that status before reading the result from the shared retval_area
// or, after a signal, the message from sigarg_area. Later calls reuse those areas, so each result
// is read before the next call. Table-driven cases concentrate on the boundaries of each
// operation.
TEST(Char, I2cRangeIsOneUnsignedComparison) {
  struct Case {
    int32_t i;
    bool ok;
  } cases[] = {{0, true},   {255, true},    {32382, true},      {32383, false},
               {-1, false}, {65536, false}, {INT32_MIN, false}, {INT32_MAX, false}};
  for (const Case &c : cases) {
    int rc = OFchar_Di2c(c.i);
    if (c.ok) {
      ASSERT_RET(rc);
      EXPECT_EQ(retval_area[0], c.i);
    } else {
      EXPECT_SIGNAL(rc, "illegal_char");
    }
  }
}

TEST(Char, OrderWidthAndCodes) {
  struct Case {
    int (*op)(object, object);
    int a, b, expected;
  } cases[] = {{OFchar_Dlt, 'a', 'b', 1},     {OFchar_Dlt, 'b', 'b', 0},
               {OFchar_Dle, 'b', 'b', 1},     {OFchar_Dgt, 0x2422, 'z', 1},
               {OFchar_Dge, 'a', 'b', 0},     {OFchar_Dequal, 'q', 'q', 1},
               {OFchar_Dsimilar, 'q', 'Q', 0}};
  for (const Case &c : cases) {
    ASSERT_RET(c.op(c.a, c.b));
    EXPECT_EQ(retval_area[0], c.expected) << c.a << ", " << c.b;
  }
  struct Width {
    int ch, width;
  } widths[] = {{0, 1}, {'A', 1}, {0xB1, 1}, {255, 1}, {256, 2}, {0x2422, 2}, {32382, 2}};
  for (const Width &w : widths) {
    ASSERT_RET(OFchar_Dwidth(w.ch));
    EXPECT_EQ(retval_area[0], w.width) << w.ch;
  }
  ASSERT_RET(OFchar_Dc2i(0x2422));
  EXPECT_EQ(retval_area[0], 0x2422);
  ASSERT_RET(OFchar_Dcopy('x'));
  EXPECT_EQ(retval_area[0], 'x');
  EXPECT_SIGNAL(OFchar_D__gcd(0, 0), "failure");
  EXPECT_EQ(ascii(sigarg_area[0]), "char$_gcd: not implemented");
}

// Codes 32 to 127 appear as themselves, including the quote, the backslash and 127. Others become
// a backslash and octal digits, padded to at least three: tab gives \011, and 0x2422 gives \22042
// because it needs five.
TEST(Char, PrintTextEscapesOutsidePrintableAscii) {
  struct Case {
    int ch;
    const char *text;
  } cases[] = {
      {'A', "'A'"},     {'\t', "'\\011'"}, {'\n', "'\\012'"},     {0, "'\\000'"},
      {' ', "' '"},     {'\'', "'''"},     {'\\', "'\\'"},        {127, "'\x7f'"},
      {128, "'\\200'"}, {255, "'\\377'"},  {0x2422, "'\\22042'"}, {32382, "'\\77176'"},
  };
  for (const Case &c : cases) EXPECT_EQ(ascii(norva::char_print_text(c.ch)), c.text) << c.ch;
  EXPECT_EQ(ascii(norva::bool_print_text(true)), "true");
  EXPECT_EQ(ascii(norva::bool_print_text(false)), "false");
  EXPECT_EQ(ascii(norva::null_print_text()), "nil");
  EXPECT_EQ(norva::null_print_text(), norva::null_print_text()) << "made once";
}

// Operands such as 2 and 5 share no bits, so a bitwise and would give 0 where 1 is expected.
// Likewise, or of 0 and 7 must give 1, not 7: results are normalized to 0 or 1.
TEST(Bool, LogicTreatsEveryNonZeroWordAsTrue) {
  struct Case {
    int (*op)(object, object);
    object a, b, expected;
  } cases[] = {{OFbool_Dand, 1, 1, 1},    {OFbool_Dand, 1, 0, 0},     {OFbool_Dand, 2, 5, 1},
               {OFbool_Dor, 0, 0, 0},     {OFbool_Dor, 0, 7, 1},      {OFbool_Dequal, 1, 1, 1},
               {OFbool_Dequal, 0, 1, 0},  {OFbool_Dsimilar, 0, 0, 1}, {OFnull_Dequal, 0, 0, 1},
               {OFnull_Dsimilar, 0, 0, 1}};
  for (const Case &c : cases) {
    ASSERT_RET(c.op(c.a, c.b));
    EXPECT_EQ(retval_area[0], c.expected) << c.a << ", " << c.b;
  }
  ASSERT_RET(OFbool_Dnot(0));
  EXPECT_EQ(retval_area[0], 1);
  ASSERT_RET(OFbool_Dnot(3));
  EXPECT_EQ(retval_area[0], 0);
  ASSERT_RET(OFnull_Dcopy(0));
  EXPECT_EQ(retval_area[0], NIL);
  // The OM forms hand back the result as the return value, so there is no status to check and
  // retval_area is not read.
  EXPECT_EQ(OMbool_Dnot(0), 1);
  EXPECT_EQ(OMbool_Dand(2, 5), 1);
  EXPECT_SIGNAL(OFbool_D__gcd(0, 0), "failure");
  EXPECT_EQ(ascii(sigarg_area[0]), "bool$_gcd: not implemented");
  EXPECT_SIGNAL(OFnull_D__gcd(0, 0), "failure");
  EXPECT_EQ(ascii(sigarg_area[0]), "null$_gcd: not implemented");
}

} // namespace
