#include "literals.h"

#include "code_man.h"
#include "g_env.h"
#include "labels.h"

#include "cname.h"
#include "real.h"

#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace compiler {

namespace {

// The empty string and the standard signal names: constants of the
// runtime's headers, never defined by a generated file.
const std::unordered_map<text, text> &predefined_strings() {
  static const std::unordered_map<text, text> table = {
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
  return table;
}

text quoted(char16_t code) {
  return u"'" + g_char_unparse(code) + u"'";
}

text address_of(const text &name) {
  return u"((string) &" + name + u")";
}

// The character texts of s, each followed by ", " but the last.
text char_list(const g_env &env, const text &s) {
  text out;
  for (std::size_t i = 0; i < s.size(); i++) {
    if (i > 0) out += u", ";
    out += char_expr(env, s[i]);
  }
  return out;
}

// Static whatever the caller asks: every file numbers its constants from
// 1, so an external str1 would meet another file's at link, and nothing
// outside the file names one (the pre-linker defines its own copies).
text static_word(bool) {
  return u"static ";
}

} // namespace

text null_expr() {
  return u"NIL";
}
text bool_expr(bool b) {
  return b ? u"TRUE" : u"FALSE";
}
text int_expr(int32_t i) {
  return dec(i);
}

// The C compiler reads the digits as a double, which OFreal_Dlit rounds to
// a single.  Rarely the shortest digits' double is the midpoint between two
// singles and rounds to the other (7.038531e-26); nine digits always stand
// too far from a midpoint for that.
text real_expr(float r) {
  char digits[32];
  int n = norva::real_format(r, digits);
  if ((float)std::strtod(digits, nullptr) != r)
    n = std::snprintf(digits, sizeof digits, "%.8e", (double)r);
  return to_text(norva::cname::conv_opfun(u"real", u"lit")) + u"(" +
         to_text(std::string_view(digits, (std::size_t)n)) + u")";
}

text g_char_unparse(char16_t c) {
  static const char16_t specials[] = u"'\"\\\n\t\f\b\r\v";
  static const char16_t letters[] = u"'\"\\ntfbrv";
  for (int i = 0; specials[i]; i++) {
    if (c == specials[i]) return text{u'\\', letters[i]};
  }
  if (c >= 32 && c <= 126) return text(1, c);
  return text{u'\\', (char16_t)(u'0' + c / 64), (char16_t)(u'0' + (c / 8) % 8),
              (char16_t)(u'0' + c % 8)};
}

text x_form(int32_t n, int32_t width, bool upper) {
  const char16_t *digits = upper ? u"0123456789ABCDEF" : u"0123456789abcdef";
  text out;
  for (uint32_t v = n > 0 ? (uint32_t)n : 0; v != 0; v /= 16)
    out.insert(out.begin(), digits[v % 16]);
  if ((int32_t)out.size() < width) out.insert(0, (std::size_t)width - out.size(), u'0');
  return out;
}

text char_expr_2(char16_t code) {
  if (code >= 256) return u"0x" + x_form(code, 4, false);
  return quoted(code);
}

// An octal escape holds 8 bits in a C character constant, so a code from
// 256 on is written as in version 2.
text char_expr_1(char16_t code) {
  return char_expr_2(code);
}

text char_expr(const g_env &env, char16_t code) {
  switch (env.get_char_version()) {
  case 1:
    return char_expr_1(code);
  case 2:
    return char_expr_2(code);
  }
  throw clu::failure(u"char_expr: unexpected version " + dec(env.get_char_version()));
}

text string_expr(g_env &env, const text &s) {
  return string_expr1(env, s, true);
}

text string_expr1(g_env &env, const text &s, bool static_) {
  const auto &predefined = predefined_strings();
  if (auto it = predefined.find(s); it != predefined.end()) return it->second;
  if (std::optional<text> earlier = env.lookup_string(s)) return *earlier;
  switch (env.get_string_version()) {
  case 2:
    return string_expr2_2(env, s, static_);
  case 3:
    return string_expr2_3(env, s, static_);
  }
  throw clu::failure(u"string_expr1: unexpected version " + dec(env.get_string_version()));
}

text string_expr2_2(g_env &env, const text &s, bool static_) {
  text name = u"sl" + dec(glb::add(glb::kind::strlit));
  text line = static_word(static_) + u"string_rep " + name + u" = {" + dec(s.size());
  for (char16_t c : s) line += u", " + char_expr(env, c);
  env.get_co().const_(line + u"};");
  text ctext = address_of(name);
  env.enter_string(ctext, s);
  return ctext;
}

text string_expr2_3(g_env &env, const text &s, bool static_) {
  text name = u"str" + dec(glb::add(glb::kind::strlit));
  text size = dec(s.size());
  env.get_co().const_(static_word(static_) + u"STRING_REP(" + size + u") " + name + u" = {" + size +
                      u", {" + char_list(env, s) + u"}};");
  text ctext = address_of(name);
  env.enter_string(ctext, s);
  return ctext;
}

} // namespace compiler
