// The character kinds: the fixed list of ASCII, the JIS table and the
// printable forms of codes.
#include "charkind.h"

#include "clu_call.h"

#include "int.h"

#include <string>

namespace compiler {

namespace {

// The helpers down to graphic wrap a token, an operator name, an mchar_kind or a graphic_kind as a
// charkind, so that each case of ascii_kind fits on one line.
charkind token_kind(token t) {
  return charkind::make_token(t);
}
charkind op_kind(const char16_t *name) {
  return token_kind(token::make_op(operator_record(name)));
}
charkind mchar(mchar_kind k) {
  return charkind::make_mchar(k);
}
charkind graphic(graphic_kind g) {
  return charkind::make_graphic(g);
}

// The kind of ASCII code c (0 to 127); code 0 is illegal like 1 to 8.
charkind ascii_kind(int32_t c) {
  // Upper case is folded here, so no later step sees the case of a letter: 'A' (65) gives 65 - 65
  // + 97 = 97, 'a'. The underscore on the next line counts as a letter and is kept as it is.
  if (c >= 'A' && c <= 'Z') return charkind::make_letter((char16_t)(c - 'A' + 'a'));
  if ((c >= 'a' && c <= 'z') || c == '_') return charkind::make_letter((char16_t)c);
  if (c >= '0' && c <= '9') return charkind::make_digit((char16_t)c);
  switch (c) {
  case 9:
  case 11:
  case 12:
  case 13:
    // These control characters separate words as a space does but carry false, because only the
    // space may stand inside a literal.
    return charkind::make_blank(false);
  case 10:
    return charkind::make_eol();
  case ' ':
    return charkind::make_blank(true);
  case '!':
    return token_kind(token::make_exclam());
  case '#':
    return token_kind(token::make_sharp());
  case '$':
    return token_kind(token::make_dollar());
  case '(':
    return token_kind(token::make_l_paren());
  case ')':
    return token_kind(token::make_r_paren());
  case ',':
    return token_kind(token::make_comma());
  case ';':
    return token_kind(token::make_semi());
  case '[':
    return token_kind(token::make_l_bracket());
  case ']':
    return token_kind(token::make_r_bracket());
  case '{':
    return token_kind(token::make_l_curly());
  case '}':
    return token_kind(token::make_r_curly());
  case '&':
    return op_kind(u"and");
  case '+':
    return op_kind(u"add");
  case '-':
    return op_kind(u"sub");
  case '=':
    // Unlike the plain operators above, the equals sign has a token kind of its own, which still
    // carries the operator record.
    return token_kind(token::make_equal(operator_record(u"equal")));
  case '"':
    return charkind::make_strquote();
  case '\'':
    return charkind::make_quote();
  case '%':
    return charkind::make_comment();
  case '*':
    // From here to the vertical bar the character's token is wrapped in an mchar_kind instead of
    // being returned directly, so the caller gets both the tag of the character and the token it
    // stands for when alone.
    return mchar(mchar_kind::make_asterisk(token::make_op(operator_record(u"mul"))));
  case ':':
    return mchar(mchar_kind::make_colon(token::make_colon()));
  case '>':
    return mchar(mchar_kind::make_greater(token::make_op(operator_record(u"gt"))));
  case '<':
    return mchar(mchar_kind::make_less(token::make_op(operator_record(u"lt"))));
  case '.':
    return mchar(mchar_kind::make_period(token::make_period()));
  case '/':
    return mchar(mchar_kind::make_slash(token::make_op(operator_record(u"div"))));
  case '~':
    return mchar(mchar_kind::make_tilde(token::make_not_()));
  case '|':
    return mchar(mchar_kind::make_vbar(token::make_op(operator_record(u"or"))));
  case '?':
    return graphic(graphic_kind::make_question());
  case '@':
    return graphic(graphic_kind::make_at());
  case '^':
    return graphic(graphic_kind::make_caret());
  case '`':
    // The backquote has no graphic tag of its own and shares the one that jkindlist gives to JIS
    // symbols.
    return graphic(graphic_kind::make_other());
  case '\\':
    return charkind::make_escape();
  default: // 0 to 8, 14 to 31, 127
    return charkind::make_illegal();
  }
}

} // namespace

// clang-format off
const std::array<int32_t, 95> ucharlist = {
    0x2121, 0x212A, 0x2149, 0x2174, 0x2170, 0x2173, 0x2175, 0x2147, // space ! " # $ % & '
    0x214A, 0x214B, 0x2176, 0x215C, 0x2124, 0x215D, 0x2125, 0x213F, // ( ) * + , - . /
    0x2330, 0x2331, 0x2332, 0x2333, 0x2334, 0x2335, 0x2336, 0x2337, // 0 to 7
    0x2338, 0x2339, 0x2127, 0x2128, 0x2163, 0x2161, 0x2164, 0x2129, // 8 9 : ; < = > ?
    0x2177, 0x2341, 0x2342, 0x2343, 0x2344, 0x2345, 0x2346, 0x2347, // at sign, A to G
    0x2348, 0x2349, 0x234A, 0x234B, 0x234C, 0x234D, 0x234E, 0x234F, // H to O
    0x2350, 0x2351, 0x2352, 0x2353, 0x2354, 0x2355, 0x2356, 0x2357, // P to W
    0x2358, 0x2359, 0x235A, 0x214E, 0x216F, 0x214F, 0x2130, 0x2132, // X Y Z [ backslash ] ^ _
    0x2146, 0x2361, 0x2362, 0x2363, 0x2364, 0x2365, 0x2366, 0x2367, // backquote, a to g
    0x2368, 0x2369, 0x236A, 0x236B, 0x236C, 0x236D, 0x236E, 0x236F, // h to o
    0x2370, 0x2371, 0x2372, 0x2373, 0x2374, 0x2375, 0x2376, 0x2377, // p to w
    0x2378, 0x2379, 0x237A, 0x2150, 0x2143, 0x2151, 0x2131,         // x y z { | } ~
};
// Each of these codes lies within 0x2121 to 0x227E, which the jkindlist constructor binds to
// graphic as a whole, and none of them occurs in ucharlist. Deleting them there therefore removes
// no full-width form.
const std::array<int32_t, 8> scharlist = {0x212B, 0x212C, 0x2133, 0x2134,
                                          0x2135, 0x2136, 0x2139, 0x213C};
// clang-format on

std::vector<charkind> init_klist() {
  std::vector<charkind> kinds;
  kinds.reserve(127);
  for (int32_t c = 1; c <= 127; c++) kinds.push_back(ascii_kind(c));
  return kinds;
}

// The array is built on the first call and then shared, so the returned reference stays valid and
// later calls cost only an index.
const std::array<charkind, 128> &ascii_kinds() {
  static const std::array<charkind, 128> kinds = [] {
    std::array<charkind, 128> k;
    std::vector<charkind> list = init_klist();
    k[0] = charkind::make_illegal();
    // The list starts at code 1, so each code sits one place lower in it: 'A' (65) comes from
    // list[64]. Code 0 has no element there and is set separately above.
    for (int32_t c = 1; c <= 127; c++) k[(std::size_t)c] = list[(std::size_t)c - 1];
    return k;
  }();
  return kinds;
}

int32_t hash_int(const int32_t &c, int32_t n) {
  // The result must not be negative, since it selects a bucket. With 256 buckets it is the low
  // byte of the code: 0x2330 (9008) gives 48, the same bucket as 0x2130.
  norva::checked<int32_t> r = norva::int_mod(c, n);
  if (!r.ok()) throw clu::signal(u"zero_divide");
  return r.value;
}

// The order of the steps matters. The full-width forms are bound first, and the mbind loop over
// rows 1 and 2 relies on existing bindings being kept, as it passes over many of the same codes.
// The letter marks are deleted last, so that fetch finds them unbound and makes them letters.
jkindlist::jkindlist()
    : kinds_(256, hash_int, [](const int32_t &a, const int32_t &b) { return a == b; }) {
  const std::array<charkind, 128> &ascii = ascii_kinds();
  // Element i belongs to ASCII code 32 + i. For example, ucharlist[33] is 0x2341 and takes the
  // kind of code 65, which is the letter 'a' after folding.
  for (std::size_t i = 0; i < ucharlist.size(); i++) kinds_.bind(ucharlist[i], ascii[32 + i]);
  charkind other = charkind::make_graphic(graphic_kind::make_other());
  for (int32_t c = 0x2121; c <= 0x227E; c++) kinds_.mbind(c, other);
  for (int32_t c : scharlist) kinds_.delete_(c);
  for (int32_t c = 0x2821; c <= 0x2840; c++) kinds_.bind(c, other);
}

charkind jkindlist::fetch(int32_t code) {
  if (code >= 0 && code <= 127) return ascii_kinds()[(std::size_t)code];
  // A default charkind has the tag none, which no bound code has, so it marks a code that is not
  // in the table yet.
  charkind k = kinds_.mlookup(code, charkind());
  if (k.tag() != charkind_tag::none) return k;
  // The range is checked only after the lookup fails. That is enough, because the constructor and
  // the line below bind no code outside the range.
  if (code < 0 || code > max_char_code) {
    std::string n = std::to_string(code);
    throw clu::failure(u"not a character code: " + text(n.begin(), n.end()));
  }
  // The cast loses nothing, since the code is at most 0x7E7E here. Binding the letter makes the
  // table grow by one entry for each new code, and the next fetch of that code ends at the lookup.
  return kinds_.mbind(code, charkind::make_letter((char16_t)code));
}

jkindlist &jkindlist::shared() {
  static jkindlist kinds;
  return kinds;
}

// The branches test rising ranges, so each one relies on those before it having taken the smaller
// codes.
text cprint_form(int32_t c) {
  text out;
  if (c < 32) {
    out = u"^";
    // Code 10 becomes ^J, as 10 + 64 is 74.
    out += (char16_t)(c + 64);
  } else if (c <= 126) {
    out = (char16_t)c;
  } else if (c == 127) {
    out = u"^?";
  } else if (c <= 159 || c == 255) {
    out = u"!";
    // Codes 128 to 159 give 64 to 95, so 128 prints as !@ and 159 as !_. The remainder matters
    // only for 255: 255 - 64 is 191, which wraps to 63 and prints as !?, matching ^? for 127.
    out += (char16_t)((c - 64) % 128);
  } else if (c <= 254) {
    out = u"&";
    // Code 160 gives an ampersand and a space, and 254 gives &~, so the second character is always
    // printable ASCII.
    out += (char16_t)(c - 128);
  } else {
    out = (char16_t)c;
  }
  return out;
}

} // namespace compiler
