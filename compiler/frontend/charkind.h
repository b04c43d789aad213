// charkind.h: the lexical class of every character code.
//
// The lexer classifies each 16-bit code before it scans anything.  Codes
// 1 to 127 take their kind from a fixed list (init_klist); every other code
// from jkindlist, a table that binds the JIS X 0208 full-width form of each
// ASCII character to exactly the kind of that character (so a full-width
// letter scans as the lower-case ASCII letter and a full-width quote closes
// a string), the symbols of JIS rows 1 and 2 and the box drawing of row 8
// to `graphic` (illegal in text; the voiced sound, iteration and prolonged
// sound marks of row 1 stay letters), and any other code to a `letter` of
// itself, bound on first use.  Code 0 is illegal like codes 1 to 8, so a
// NUL byte never becomes part of an identifier.
#pragma once

#include "table.h"
#include "token.h"

#include <array>
#include <cstdint>
#include <vector>

namespace compiler {

// clang-format off
#define GRAPHIC_KIND_TAGS(TAG, NONE) \
  NONE(1, at) \
  NONE(2, caret) \
  NONE(3, other) \
  NONE(4, question)

// Each tag carries the token of the character alone.
#define MCHAR_KIND_TAGS(TAG, NONE) \
  TAG(1, asterisk, ::compiler::token) \
  TAG(2, colon, ::compiler::token) \
  TAG(3, greater, ::compiler::token) \
  TAG(4, less, ::compiler::token) \
  TAG(5, period, ::compiler::token) \
  TAG(6, slash, ::compiler::token) \
  TAG(7, tilde, ::compiler::token) \
  TAG(8, vbar, ::compiler::token)

// blank: true only for the characters that may stand inside literals;
// digit: the ASCII digit; letter: the character a word gets (letters folded
// to lower case); token: the one-character token.
#define CHARKIND_TAGS(TAG, NONE) \
  TAG(1, blank, bool) \
  NONE(2, comment) \
  TAG(3, digit, char16_t) \
  NONE(4, eol) \
  NONE(5, escape) \
  TAG(6, graphic, ::compiler::graphic_kind) \
  NONE(7, illegal) \
  TAG(8, letter, char16_t) \
  TAG(9, mchar, ::compiler::mchar_kind) \
  NONE(10, quote) \
  NONE(11, strquote) \
  TAG(12, token, ::compiler::token)
// clang-format on

TOKEN_ONEOF(graphic_kind, GRAPHIC_KIND_TAGS)
TOKEN_ONEOF(mchar_kind, MCHAR_KIND_TAGS)
TOKEN_ONEOF(charkind, CHARKIND_TAGS)

// The highest character code (JIS X 0208 row 0x7E, column 0x7E).
constexpr int32_t max_char_code = 0x7E7E;

// The kinds of codes 1 to 127 (element i is code i + 1).
std::vector<charkind> init_klist();

// The JIS full-width forms of ASCII 32 to 126, in ASCII order.
extern const std::array<int32_t, 95> ucharlist;
// The marks of JIS row 1 that count as letters.
extern const std::array<int32_t, 8> scharlist;

// The non-negative remainder of c by n; zero_divide for n = 0.
int32_t hash_int(const int32_t &c, int32_t n);

class jkindlist {
public:
  // The table of 256 buckets, filled as described above.
  jkindlist();

  // The kind of a code: for 1 to 127 the fixed kind, for 0 illegal, else
  // the kind bound in the table, a new letter for an unbound code up to
  // max_char_code; failure for a code outside the character type.
  charkind fetch(int32_t code);

  // The table of the running compiler, made on first use and shared by
  // every parser environment.
  static jkindlist &shared();

private:
  table<int32_t, charkind> kinds_;
};

// The kinds of codes 0 to 127 (0 illegal), for the lexer's fast path.
const std::array<charkind, 128> &ascii_kinds();

// The printable form of a code for messages: ^ and the character c + 64
// below 32, ^? for 127, ! and the character (c - 64) mod 128 for 128 to 159
// and 255, & and the character c - 128 for 160 to 254, the character itself
// otherwise.
text cprint_form(int32_t c);

} // namespace compiler
