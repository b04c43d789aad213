// Literals: the simple forms, character escapes in both versions (a code
// above 255 is hexadecimal in both), the runtime's constants for the empty
// string and the signal names, and string constants written once per file
// in versions 3 and 2, referred to by their address.
#include "generator_fixtures.h"

#include "literals.h"

#include <bit>
#include <cmath>
#include <cstdlib>

using namespace gen_test;

namespace {

using Literals = env_fixture;

std::vector<std::string> constants(g_env &env) {
  std::vector<std::string> out;
  env.get_co().for_each_line([&](const text &line) {
    std::string l = narrow(line);
    if (l.find(" str") != std::string::npos || l.find(" sl") != std::string::npos) out.push_back(l);
  });
  return out;
}

TEST(SimpleLiterals, AreTheRuntimesConstantsAndDecimalTexts) {
  EXPECT_EQ(null_expr(), u"NIL");
  EXPECT_EQ(bool_expr(true), u"TRUE");
  EXPECT_EQ(bool_expr(false), u"FALSE");
  struct {
    int32_t i;
    const char16_t *text;
  } ints[] = {
      {0, u"0"}, {-1, u"-1"}, {2147483647, u"2147483647"}, {-2147483647 - 1, u"-2147483648"}};
  for (const auto &c : ints) EXPECT_EQ(int_expr(c.i), c.text);
  struct {
    float r;
    const char16_t *text;
  } reals[] = {{0.0f, u"OFreal_Dlit(0.)"},
               {1.5f, u"OFreal_Dlit(1.5)"},
               {0.25f, u"OFreal_Dlit(.25)"},
               {-2.5f, u"OFreal_Dlit(-2.5)"},
               {1e9f, u"OFreal_Dlit(1.e+09)"},
               {1.0f / 3, u"OFreal_Dlit(.33333334)"},
               {3.4028235e38f, u"OFreal_Dlit(3.4028235e+38)"}};
  for (const auto &c : reals) EXPECT_EQ(real_expr(c.r), c.text) << c.r;
}

// The C compiler reads a real literal's digits as a double, which
// OFreal_Dlit rounds to a single: the text must give back the real that
// way.  The shortest digits of 0x15ae43fd, 7.038531e-26, read as a double
// land on the midpoint to the next single, which rounds away from it; it is
// the only such real.
TEST(SimpleLiterals, RealsReadBackThroughADouble) {
  const uint32_t words[] = {0x15ae43fd, 0x95ae43fd, 0x7f7fffff /* FLT_MAX */,
                            0x00800000 /* the smallest normal */, 0x3dcccccd /* 0.1 */};
  for (uint32_t w : words) {
    float r = std::bit_cast<float>(w);
    std::string t = narrow(real_expr(r));
    ASSERT_TRUE(t.starts_with("OFreal_Dlit(") && t.ends_with(")")) << t;
    std::string digits = t.substr(12, t.size() - 13);
    EXPECT_EQ(std::bit_cast<uint32_t>((float)std::strtod(digits.c_str(), nullptr)), w) << t;
  }
  EXPECT_EQ(real_expr(std::bit_cast<float>(0x15ae43fdu)), u"OFreal_Dlit(7.03853069e-26)");
}

TEST(CharacterLiterals, EscapeTheSpecialCharactersAndWriteWideCodesInHex) {
  struct {
    char16_t code;
    const char16_t *v1, *v2;
  } cases[] = {
      {u'a', u"'a'", u"'a'"},         {u' ', u"' '", u"' '"},
      {u'~', u"'~'", u"'~'"},         {u'\'', u"'\\''", u"'\\''"},
      {u'"', u"'\\\"'", u"'\\\"'"},   {u'\\', u"'\\\\'", u"'\\\\'"},
      {u'\n', u"'\\n'", u"'\\n'"},    {u'\t', u"'\\t'", u"'\\t'"},
      {u'\f', u"'\\f'", u"'\\f'"},    {u'\b', u"'\\b'", u"'\\b'"},
      {u'\r', u"'\\r'", u"'\\r'"},    {u'\v', u"'\\v'", u"'\\v'"},
      {0, u"'\\000'", u"'\\000'"},    {7, u"'\\007'", u"'\\007'"},
      {127, u"'\\177'", u"'\\177'"},  {0xe9, u"'\\351'", u"'\\351'"},
      {255, u"'\\377'", u"'\\377'"},  {256, u"0x0100", u"0x0100"},
      {300, u"0x012c", u"0x012c"},    {0x2422, u"0x2422", u"0x2422"},
      {0x7e7e, u"0x7e7e", u"0x7e7e"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(char_expr_1(c.code), c.v1) << (int)c.code;
    EXPECT_EQ(char_expr_2(c.code), c.v2) << (int)c.code;
  }
}

TEST(CharacterLiterals, HexFormPadsToItsWidth) {
  struct {
    int32_t n, width;
    bool upper;
    const char16_t *text;
  } cases[] = {{0, 4, false, u"0000"},       {0, 0, false, u""},     {-5, 2, false, u"00"},
               {300, 4, false, u"012c"},     {300, 2, true, u"12C"}, {0x7e7e, 4, false, u"7e7e"},
               {0x12345, 4, false, u"12345"}};
  for (const auto &c : cases) EXPECT_EQ(x_form(c.n, c.width, c.upper), c.text) << c.n;
}

TEST_F(Literals, CharExprFollowsTheVersion) {
  EXPECT_EQ(char_expr(env_, 300), u"0x012c");
  env_.set_char_version(1);
  EXPECT_EQ(char_expr(env_, 300), u"0x012c");
  EXPECT_EQ(char_expr(env_, 0xe9), u"'\\351'");
}

TEST_F(Literals, TheEmptyStringAndSignalNamesAreTheRuntimesConstants) {
  struct {
    const char16_t *s, *c;
  } cases[] = {
      {u"", u"SLNULL"},
      {u"bad_format", u"SLBAD_FORMAT"},
      {u"bounds", u"SLBOUNDS"},
      {u"complex_result", u"SLCOMPLEX_RESULT"},
      {u"end_of_file", u"SLEND_OF_FILE"},
      {u"failure", u"SLFAILURE"},
      {u"illegal_char", u"SLILLEGAL_CHAR"},
      {u"negative_exponent", u"SLNEGATIVE_EXPONENT"},
      {u"negative_field_width", u"SLNEGATIVE_FIELD_WIDTH"},
      {u"negative_size", u"SLNEGATIVE_SIZE"},
      {u"no_limit", u"SLNO_LIMIT"},
      {u"not_found", u"SLNOT_FOUND"},
      {u"not_possible", u"SLNOT_POSSIBLE"},
      {u"overflow", u"SLOVERFLOW"},
      {u"undefined", u"SLUNDEFINED"},
      {u"underflow", u"SLUNDERFLOW"},
      {u"wrong_tag", u"SLWRONG_TAG"},
      {u"wrong_type", u"SLWRONG_TYPE"},
      {u"zero_divide", u"SLZERO_DIVIDE"},
  };
  for (int32_t version : {3, 2}) {
    env_.set_string_version(version);
    for (const auto &c : cases) EXPECT_EQ(string_expr(env_, c.s), c.c) << version;
  }
  EXPECT_EQ(constants(env_), std::vector<std::string>{});
  // Case matters: "Bounds" is a string of its own.
  EXPECT_EQ(string_expr(env_, u"Bounds"), u"((string) &sl1)");
}

TEST_F(Literals, Version3DefinesEachStringOnceAsAStaticRepresentation) {
  EXPECT_EQ(string_expr(env_, u"ok"), u"((string) &str1)");
  EXPECT_EQ(string_expr(env_, u"x"), u"((string) &str2)");
  EXPECT_EQ(string_expr(env_, u"ok"), u"((string) &str1)");
  EXPECT_EQ(string_expr1(env_, u"ok", false), u"((string) &str1)");
  EXPECT_EQ(string_expr1(env_, u"global", false), u"((string) &str3)");
  EXPECT_EQ(constants(env_), (std::vector<std::string>{
                                 "static STRING_REP(2) str1 = {2, {'o', 'k'}};",
                                 "static STRING_REP(1) str2 = {1, {'x'}};",
                                 "static STRING_REP(6) str3 = {6, {'g', 'l', 'o', 'b', 'a', 'l'}};",
                             }));
}

TEST_F(Literals, Version2IsAStringRepReferredToByItsAddress) {
  env_.set_string_version(2);
  EXPECT_EQ(string_expr(env_, u"ok"), u"((string) &sl1)");
  EXPECT_EQ(string_expr(env_, text{u'a', 300}), u"((string) &sl2)");
  EXPECT_EQ(string_expr(env_, u"ok"), u"((string) &sl1)");
  EXPECT_EQ(constants(env_), (std::vector<std::string>{
                                 "static string_rep sl1 = {2, 'o', 'k'};",
                                 "static string_rep sl2 = {2, 'a', 0x012c};",
                             }));
}

TEST_F(Literals, AStringKeepsTheTextItWasFirstWrittenWith) {
  // Written as version 3, then met again after the version changed.
  EXPECT_EQ(string_expr(env_, u"ok"), u"((string) &str1)");
  env_.set_string_version(2);
  EXPECT_EQ(string_expr(env_, u"ok"), u"((string) &str1)");
  EXPECT_EQ(string_expr(env_, u"new"), u"((string) &sl2)");
}

// Every file numbers its constants from 1, so an external str1 would meet
// the next file's str1 at link ("multiple definition"); the pre-linker
// defines its own copies of the strings it needs, so nothing names a
// constant from outside its file.
TEST_F(Literals, ConstantsAreStaticEvenWhereTheCallerAsksOtherwise) {
  string_expr1(env_, u"v3", false);
  env_.set_string_version(2);
  string_expr1(env_, u"v2", false);
  EXPECT_EQ(constants(env_), (std::vector<std::string>{
                                 "static STRING_REP(2) str1 = {2, {'v', '3'}};",
                                 "static string_rep sl2 = {2, 'v', '2'};",
                             }));
}

TEST_F(Literals, EachFileDefinesItsOwnFromOne) {
  EXPECT_EQ(string_expr(env_, u"a"), u"((string) &str1)");
  EXPECT_EQ(string_expr(env_, u"b"), u"((string) &str2)");
  env_.reset(errors_.word(), frontend::null_device());
  EXPECT_EQ(string_expr(env_, u"b"), u"((string) &str1)");
  EXPECT_EQ(constants(env_), (std::vector<std::string>{"static STRING_REP(1) str1 = {1, {'b'}};"}));
}

} // namespace
