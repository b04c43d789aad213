/*
 * Reads C character and string literals, and whole lines that define a string constant, back into
 * the text they stand for. The readers share one convention: a position passed by reference stands
 * on the first character to read and is left just after the last one taken, so that they can be
 * chained. Malformed input throws a syntax_error carrying the position to report, often the start
 * of the literal rather than the place where reading stopped. The constant lines come in two
 * layouts, told apart by their prefix.
 */
#include "c_literal.h"

#include <norva/norva.h>

#include "clu_call.h"

namespace prebind {

namespace {

// Widens char by char, which is right only for ASCII messages.
std::u16string ascii(const char *s) {
  return std::u16string(s, s + std::char_traits<char>::length(s));
}

[[noreturn]] void fail(size_t at, const char *message) {
  throw syntax_error{at, ascii(message)};
}

bool is_digit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

int hex_digit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// The character after a backslash inside quotes, `at` on the backslash.
char16_t read_escape(std::u16string_view text, size_t &at) {
  // The two tables run in parallel: "n" stands at index 3 in named, and codes[3] is 10. An entry
  // added to one needs its partner at the same index in the other.
  static constexpr std::u16string_view named = u"'\"\\ntfbrv";
  static constexpr char16_t codes[] = {u'\'', u'"', u'\\', 10, 9, 12, 8, 13, 11};
  size_t start = at;
  at++;
  if (at >= text.size()) fail(start, "a backslash ends the literal");
  size_t k = named.find(text[at]);
  if (k != std::u16string_view::npos) {
    at++;
    return codes[k];
  }
  // Three digits: the first is '0' + code / 64, which passes '7' for codes
  // from 512; the other two are octal.
  if (at + 3 > text.size() || text[at] < u'0' || text[at + 1] < u'0' || text[at + 1] > u'7' ||
      text[at + 2] < u'0' || text[at + 2] > u'7')
    fail(start, "bad escape in a literal");
  // For \101 this is 1 * 64 + 0 * 8 + 1 = 65, the letter A. For \800 the first digit counts 8 and
  // the code is 512.
  unsigned code = (text[at] - u'0') * 64u + (text[at + 1] - u'0') * 8u + (text[at + 2] - u'0');
  if (code > 0xFFFF) fail(start, "bad escape in a literal");
  at += 3;
  return (char16_t)code;
}

size_t skip_blanks(std::u16string_view s, size_t at) {
  while (at < s.size() && s[at] == u' ') at++;
  return at;
}

// On a mismatch the position stays where it was, so callers can try one word after another. It
// must not lie beyond the end of s, where substr would throw; exactly at the end it is fine.
bool take(std::u16string_view s, size_t &at, std::u16string_view word) {
  if (s.substr(at, word.size()) != word) return false;
  at += word.size();
  return true;
}

void expect(std::u16string_view s, size_t &at, std::u16string_view word) {
  if (!take(s, at, word)) throw syntax_error{at, u"expected \"" + std::u16string(word) + u"\""};
}

size_t read_count(std::u16string_view s, size_t &at) {
  size_t start = at;
  // 64 bits, so that the check sees every digit before a 32-bit size_t
  // could wrap.
  uint64_t n = 0;
  while (at < s.size() && is_digit(s[at])) {
    n = n * 10 + (s[at] - u'0');
    // Checking after each digit keeps n small enough that the next multiplication cannot overflow:
    // 2147483647 passes, 2147483648 is refused.
    if (n > 0x7FFFFFFF) fail(start, "the size is too large");
    at++;
  }
  if (at == start) fail(start, "expected a size");
  return n;
}

// A char written as 0x and hexadecimal digits, `at` on the 0.
char16_t read_hex_char(std::u16string_view s, size_t &at) {
  size_t start = at;
  if (!take(s, at, u"0x")) fail(start, "expected a char");
  unsigned code = 0;
  // Remembers where the digits begin, so that "0x" with nothing after it is refused. For 0x41 the
  // loop computes 4 * 16 + 1 = 65.
  size_t digits = at;
  while (at < s.size() && hex_digit(s[at]) >= 0) {
    code = code * 16 + hex_digit(s[at]);
    if (code > 0xFFFF) fail(start, "the char code is too large");
    at++;
  }
  if (at == digits) fail(start, "expected hexadecimal digits");
  return (char16_t)code;
}

// The prefix of a constant line up to its name: "[static ]STRING_REP(n) "
// or "[static ]string_rep ".  Returns false when the line has neither;
// `declared` is where n stands (0 for version 2).
bool constant_prefix(std::u16string_view s, size_t &at, bool &version3, size_t &declared) {
  at = 0;
  declared = 0;
  // The result is ignored on purpose: "static " is optional, and without it the position simply
  // stays at 0.
  take(s, at, u"static ");
  if (take(s, at, u"STRING_REP(")) {
    version3 = true;
    declared = at;
    // What stands between the parentheses is not looked at here; string_constant_content reads it
    // later from `declared`.
    size_t close = s.find(u") ", at);
    if (close == std::u16string_view::npos) return false;
    at = close + 2;
    return true;
  }
  version3 = false;
  return take(s, at, u"string_rep ");
}

struct standard_entry {
  const char16_t *name;
  string value;
};

} // namespace

// Plain ASCII ranges keep the answer independent of the locale, and an empty text is no
// identifier. Keywords are not singled out.
bool is_c_identifier(std::u16string_view s) {
  if (s.empty() || is_digit(s[0])) return false;
  for (char16_t c : s) {
    bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || is_digit(c) || c == u'_';
    if (!ok) return false;
  }
  return true;
}

// Finds the end without decoding; `at` must be on the opening quote, of either kind. A backslash
// skips the character after it, so in "a\"b" the inner quote is passed over and the result is 6. A
// backslash at the very end jumps beyond the text, which the check for >= also catches.
size_t quoted_end(std::u16string_view text, size_t at) {
  char16_t quote = text[at];
  size_t i = at + 1;
  while (i < text.size() && text[i] != quote) i += text[i] == u'\\' ? 2 : 1;
  if (i >= text.size())
    fail(at, quote == u'"' ? "the string literal is not closed" : "the char literal is not closed");
  return i + 1;
}

char16_t read_char_literal(std::u16string_view text, size_t &at) {
  size_t start = at;
  // There is no clash with the character 0 in quotes, because that form begins with the quote.
  if (at < text.size() && text[at] == u'0') return read_hex_char(text, at);
  if (at >= text.size() || text[at] != u'\'') fail(at, "expected a char");
  at++;
  if (at >= text.size()) fail(start, "the char literal is not closed");
  char16_t c;
  if (text[at] == u'\\') {
    c = read_escape(text, at);
  } else if (text[at] == u'\'') {
    fail(start, "empty char literal");
  } else {
    c = text[at++];
  }
  // Running out of text is reported at the opening quote, a surplus character as in 'ab' at that
  // character.
  if (at >= text.size()) fail(start, "the char literal is not closed");
  if (text[at] != u'\'') fail(at, "a char literal holds one character");
  at++;
  return c;
}

std::u16string read_string_literal(std::u16string_view text, size_t &at) {
  size_t start = at;
  if (at >= text.size() || text[at] != u'"') fail(at, "expected a string literal");
  at++;
  std::u16string out;
  for (;;) {
    if (at >= text.size()) fail(start, "the string literal is not closed");
    char16_t c = text[at];
    if (c == u'"') break;
    if (c == u'\\') {
      // An escaped quote is consumed here and so never reaches the test that ends the loop.
      out += read_escape(text, at);
    } else {
      out += c;
      at++;
    }
  }
  at++;
  return out;
}

// An empty result means that the line is no string constant; no syntax_error is thrown, so this
// can be used to probe lines. A pointer declaration such as "string_rep *p = ..." gives "" because
// "*p" is no identifier.
std::u16string string_constant_name(std::u16string_view line) {
  size_t at, declared;
  bool version3;
  if (!constant_prefix(line, at, version3, declared)) return u"";
  size_t end = line.find(u' ', at);
  if (end == std::u16string_view::npos) return u"";
  std::u16string_view name = line.substr(at, end - at);
  return is_c_identifier(name) ? std::u16string(name) : u"";
}

// Accepts "STRING_REP(2) x = {2, {'h', 'i'}};" and "string_rep x = {2, 'h', 'i'};", both giving
// "hi". The spacing must be exactly this, apart from blanks at the end.
std::u16string string_constant_content(std::u16string_view s) {
  size_t at, declared;
  bool version3;
  if (!constant_prefix(s, at, version3, declared)) fail(0, "not a string constant");
  at += string_constant_name(s).size();
  expect(s, at, u" = {");
  size_t size_at = at;
  size_t n = read_count(s, at);
  std::u16string out;
  if (version3) {
    expect(s, at, u", {");
    // With size 0 the inner braces must be empty; the loop would insist on at least one char.
    if (n > 0) {
      for (;;) {
        out += read_char_literal(s, at);
        if (!take(s, at, u", ")) break;
      }
    }
    expect(s, at, u"}};");
  } else {
    while (take(s, at, u", ")) out += read_char_literal(s, at);
    expect(s, at, u"};");
  }
  if (skip_blanks(s, at) != s.size()) fail(at, "text after the constant");
  // Each literal adds one UTF-16 unit, so the size counts units, not bytes.
  if (out.size() != n) fail(size_at, "the size is not the number of chars");
  if (version3) {
    size_t after = declared;
    // The newer layout states the size twice, and both must agree with the chars: STRING_REP(3)
    // before {2, {'h', 'i'}} is refused at the 3.
    if (read_count(s, after) != n) fail(declared, "the size is not the number of chars");
  }
  return out;
}

std::optional<std::u16string> standard_string(std::u16string_view name) {
  static const standard_entry table[] = {
      {u"SLNULL", SLNULL},
      {u"SLBAD_FORMAT", SLBAD_FORMAT},
      {u"SLBOUNDS", SLBOUNDS},
      {u"SLCOMPLEX_RESULT", SLCOMPLEX_RESULT},
      {u"SLEND_OF_FILE", SLEND_OF_FILE},
      {u"SLFAILURE", SLFAILURE},
      {u"SLILLEGAL_CHAR", SLILLEGAL_CHAR},
      {u"SLNEGATIVE_EXPONENT", SLNEGATIVE_EXPONENT},
      {u"SLNEGATIVE_FIELD_WIDTH", SLNEGATIVE_FIELD_WIDTH},
      {u"SLNEGATIVE_SIZE", SLNEGATIVE_SIZE},
      {u"SLNO_LIMIT", SLNO_LIMIT},
      {u"SLNOT_FOUND", SLNOT_FOUND},
      {u"SLNOT_POSSIBLE", SLNOT_POSSIBLE},
      {u"SLOVERFLOW", SLOVERFLOW},
      {u"SLUNDEFINED", SLUNDEFINED},
      {u"SLUNDERFLOW", SLUNDERFLOW},
      {u"SLWRONG_TAG", SLWRONG_TAG},
      {u"SLWRONG_TYPE", SLWRONG_TYPE},
      {u"SLZERO_DIVIDE", SLZERO_DIVIDE},
  };
  for (const standard_entry &e : table) {
    if (name == e.name) return clu::text(e.value);
  }
  // No value, rather than an empty text, marks an unknown name, so that it cannot be mistaken for
  // a string without characters.
  return std::nullopt;
}

} // namespace prebind
