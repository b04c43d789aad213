// The string constants of a generated file, which value parameters name,
// and the runtime's standard strings.
#include "c_literal.h"

#include <gtest/gtest.h>

namespace prebind {
namespace {

// Turns each UTF-16 unit below 128 into the same char and any other into '?', for messages and for
// comparing names. The mapping loses information: two different units from 128 up compare equal
// after it.
std::string ascii(const std::u16string &s) {
  std::string out;
  for (char16_t c : s) out += c < 128 ? (char)c : '?';
  return out;
}

TEST(StringConstant, TheLinesOfBothVersionsWithOrWithoutStatic) {
  struct row {
    const char16_t *line;
    const char16_t *name;
    std::u16string content;
  };
  // Octal escapes can exceed one byte: '\454' is 4*64 + 5*8 + 4 = 300, the same unit as 0x012c,
  // while '\177' is 127. The str4 row has the separators ']' and ',' as chars, so a reader that
  // splits on them before reading the quotes would fail here.
  const row rows[] = {
      {u"static STRING_REP(2) str1 = {2, {'o', 'k'}};", u"str1", u"ok"},
      {u"STRING_REP(4) str12 = {4, {'p', 'e', 'a', 'r'}};", u"str12", u"pear"},
      {u"static STRING_REP(3) str2 = {3, {'\\'', '\\\\', '\\n'}};", u"str2", u"'\\\n"},
      {u"static STRING_REP(3) str3 = {3, {'\\177', '\\454', 0x7e7e}};", u"str3",
       std::u16string{0x7f, 300, 0x7e7e}},
      {u"static STRING_REP(3) str4 = {3, {']', ',', ' '}};", u"str4", u"], "},
      {u"static string_rep sl1 = {2, 'o', 'k'};", u"sl1", u"ok"},
      {u"string_rep sl2 = {1, 0x012c};", u"sl2", std::u16string{300}},
  };
  for (const row &r : rows) {
    EXPECT_EQ(ascii(string_constant_name(r.line)), ascii(r.name)) << ascii(r.line);
    try {
      // Compares the UTF-16 text itself, not its ascii form, because 300 and 0x7e7e would both
      // become '?'.
      EXPECT_EQ(string_constant_content(r.line), r.content) << ascii(r.line);
    } catch (const syntax_error &e) {
      // Records the refusal and goes on with the next row; an exception that left the loop would
      // end the test there.
      ADD_FAILURE() << ascii(r.line) << ": " << ascii(e.message);
    }
  }
}

TEST(StringConstant, OtherLinesDefineNone) {
  for (const char16_t *line : {u"static bool IV = FALSE;", u"extern object\tPV1_INs;",
                               u"  static STRING_REP(1) str1 = {1, {'a'}};",
                               u"#include <norva/norva.h>", u"STRING_REP(1) = {1, {'a'}};", u""}) {
    // An empty name is the answer for a line that defines no constant, and no exception is
    // expected. The indented row shows that a definition must start in the first column.
    EXPECT_EQ(string_constant_name(line), u"") << ascii(line);
  }
}

TEST(StringConstant, MalformedConstantsAreRefused) {
  struct row {
    const char16_t *line;
    const char *message;
  };
  // The size is written twice and both must match the chars: the first row has 3 and 3 for two
  // chars, the second has 3 and 2.
  const row rows[] = {
      {u"static STRING_REP(3) str1 = {3, {'o', 'k'}};", "the size is not the number of chars"},
      {u"static STRING_REP(3) str1 = {2, {'o', 'k'}};", "the size is not the number of chars"},
      {u"static STRING_REP(2) str1 = {2, {'o', 'k'}}", "expected \"}};\""},
      {u"static STRING_REP(2) str1 = {2, {'o' 'k'}};", "expected \"}};\""},
      {u"static STRING_REP(2) str1 = {2, {'o', k}};", "expected a char"},
      {u"static STRING_REP(2) str1 = {2, {'o', 'k'}}; x", "text after the constant"},
      {u"static STRING_REP(1) str1 = {1, {0x10000}};", "the char code is too large"},
      {u"static string_rep sl1 = {x, 'o'};", "expected a size"},
      // 2^32 + 1, which a 32-bit size_t wraps to 1.
      {u"static STRING_REP(4294967297) str1 = {4294967297, {'o'}};", "the size is too large"},
  };
  for (const row &r : rows) {
    try {
      std::u16string s = string_constant_content(r.line);
      // Reached only when a malformed line was accepted; shows what it was read as.
      ADD_FAILURE() << ascii(r.line) << " reads as " << ascii(s);
    } catch (const syntax_error &e) {
      EXPECT_EQ(ascii(e.message), r.message) << ascii(r.line);
    }
  }
}

TEST(StringConstant, StandardStringsAreTheRuntimes) {
  // SLNULL is a known name with empty content, which differs from the nullopt that an unknown name
  // gives below.
  EXPECT_EQ(standard_string(u"SLNULL"), u"");
  EXPECT_EQ(standard_string(u"SLBOUNDS"), u"bounds");
  EXPECT_EQ(standard_string(u"SLZERO_DIVIDE"), u"zero_divide");
  EXPECT_EQ(standard_string(u"SLSOMETHING"), std::nullopt);
  EXPECT_EQ(standard_string(u"str1"), std::nullopt);
}

} // namespace
} // namespace prebind
