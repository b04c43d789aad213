// The shared operator records and the printed texts of tokens.
#include "token.h"

#include "clu_call.h"
#include "runtime_calls.h"

#include "int.h"
#include "real.h"

#include <array>

namespace compiler {

namespace {

// Each byte becomes one UTF-16 unit with no decoding, so the input must be pure ASCII and end in a
// NUL, which is where the length count stops.
text widen(const char *ascii) {
  return text(ascii, ascii + std::char_traits<char>::length(ascii));
}

struct operator_info {
  const char16_t *name;
  const char *symbol;
  int32_t prec;
};

// clang-format off
#define TOKEN_OPERATOR(name, symbol, prec) {name, symbol, prec},
constexpr operator_info operators[] = {OPERATORS(TOKEN_OPERATOR)};
#undef TOKEN_OPERATOR
// clang-format on
constexpr std::size_t operator_count = sizeof operators / sizeof operators[0];

// One record per operator and sign, made once.
struct operator_records {
  // Operator i fills slot 2 * i when plain and 2 * i + 1 when negated, so operator 3 has slots 6
  // and 7. find_operator repeats this arithmetic, and the two must change together.
  std::array<op_token, 2 * operator_count> records;
  operator_records() {
    for (std::size_t i = 0; i < operator_count; i++) {
      records[2 * i] = op_token{false, operators[i].name, operators[i].prec};
      records[2 * i + 1] = op_token{true, operators[i].name, operators[i].prec};
    }
  }
};
// Built on the first call and never resized or moved after that, which is why find_operator may
// hand out plain pointers into it.
const operator_records &all_operators() {
  static const operator_records r;
  return r;
}

// The symbol of an operator by name: "cor" for a name that has none.
text operator_symbol(const text &name) {
  for (const operator_info &o : operators) {
    if (name == o.name) return widen(o.symbol);
  }
  return u"cor";
}

// clang-format off
#define TOKEN_TEXT(number, name, type) nullptr,
#define TOKEN_TEXT_NONE(number, name, text) text,
// Indexed by tag number: the leading "" takes slot 0, the untagged value. A tag with a payload
// gets a null entry, so it needs its own case in token_text; widen would read through the null
// pointer.
constexpr const char *fixed_texts[] = {"", TOKEN_TAGS(TOKEN_TEXT, TOKEN_TEXT_NONE)};
#undef TOKEN_TEXT
#undef TOKEN_TEXT_NONE
// A keyword prints as its name.
#define TOKEN_KEY_NAME(number, name, ...) #name,
// The name macro is variadic, so the one macro serves keywords with a payload and those without.
constexpr const char *defnkey_names[] = {"", DEFNKEY_TAGS(TOKEN_KEY_NAME, TOKEN_KEY_NAME)};
constexpr const char *exprkey_names[] = {"", EXPRKEY_TAGS(TOKEN_KEY_NAME, TOKEN_KEY_NAME)};
constexpr const char *stmtkey_names[] = {"", STMTKEY_TAGS(TOKEN_KEY_NAME, TOKEN_KEY_NAME)};
#undef TOKEN_KEY_NAME
#define TOKEN_NAME(number, name, type) #name,
#define TOKEN_NAME_NONE(number, name, text) #name,
constexpr const char *token_names[] = {"", TOKEN_TAGS(TOKEN_NAME, TOKEN_NAME_NONE)};
#undef TOKEN_NAME
#undef TOKEN_NAME_NONE
// clang-format on

text keyword_text(const char *name) {
  return widen(tag_spelling(name).c_str());
}

text typespec_text(const typespec *t) {
  const typeabs *a = t->typeabs;
  switch (a->tag()) {
  case typeabs_tag::cluster:
    return a->as_cluster()->du->name;
  case typeabs_tag::any:
    return u"any";
  case typeabs_tag::type:
    return u"type";
  case typeabs_tag::cvt:
    return u"cvt";
  default:
    return u"???";
  }
}

text typekey_text(const typekey &k) {
  switch (k.tag()) {
  case typekey_tag::applytype:
    return k.as_applytype()->name;
  case typekey_tag::clutype:
    return k.as_clutype()->name;
  case typekey_tag::seltype:
    return k.as_seltype()->name;
  // A typekey without a tag also ends here and prints as "rep".
  case typekey_tag::rep:
  default:
    return u"rep";
  }
}

text number_text(int32_t v) {
  char buf[norva::INT_TEXT_SIZE];
  // The comma operator makes the formatter fill buf before widen reads it; the formatter's own
  // result is dropped.
  return widen((norva::int_format(v, buf), buf));
}

text real_text(float v) {
  char buf[norva::REAL_TEXT_SIZE];
  return widen((norva::real_format(v, buf), buf));
}

text literal_text(const exprabs *e) {
  text out;
  switch (e->tag()) {
  case exprabs_tag::bool_lit:
    return e->as_bool_lit() ? u"true" : u"false";
  case exprabs_tag::null_lit:
    return u"nil";
  case exprabs_tag::int_lit:
    return number_text(e->as_int_lit());
  case exprabs_tag::real_lit:
    return real_text(e->as_real_lit());
  case exprabs_tag::char_lit:
    out = u"'";
    append_literal_char(out, e->as_char_lit(), u'\'');
    return out + u"'";
  case exprabs_tag::string_lit:
    out = u"\"";
    for (char16_t c : e->as_string_lit()) append_literal_char(out, c, u'"');
    return out + u"\"";
  default:
    return u"???";
  }
}

text operator_text(const op_token *o) {
  // The record holds the operation's name but not its symbol, hence the search by name.
  text s = operator_symbol(o->op);
  return o->neg ? u"~" + s : s;
}

} // namespace

const op_token *find_operator(std::u16string_view name, bool neg) {
  for (std::size_t i = 0; i < operator_count; i++) {
    if (name == operators[i].name) return &all_operators().records[2 * i + (neg ? 1 : 0)];
  }
  return nullptr;
}

const op_token *operator_record(std::u16string_view name, bool neg) {
  if (const op_token *o = find_operator(name, neg)) return o;
  throw clu::failure(u"not an operator: " + text(name));
}

// Codes that don't print become an escape plus a printable character. Code 10 gives \^J (10 + 64 =
// 74), 128 gives \!@ (64), 255 gives \!? (191 % 128 = 63) and 254 gives \&~ (126). Codes above 255
// match no range and are copied unchanged.
void append_literal_char(text &out, char16_t c, char16_t quote) {
  if (c < 32) {
    out += u"\\^";
    out += (char16_t)(c + 64);
  } else if (c == u'"' || c == u'\'') {
    // Only the quote that delimits the literal needs a backslash: an apostrophe stays bare inside
    // a string and is escaped inside a character literal.
    if (c == quote) out += u'\\';
    out += c;
  } else if (c == u'\\') {
    out += u"\\\\";
  } else if (c == 127) {
    out += u"\\^?";
  } else if ((c >= 128 && c <= 159) || c == 255) {
    out += u"\\!";
    out += (char16_t)((c - 64) % 128);
  } else if (c >= 160 && c <= 254) {
    out += u"\\&";
    out += (char16_t)(c - 128);
  } else {
    out += c;
  }
}

text token_text(const token &t) {
  switch (t.tag()) {
  case token_tag::defnkey:
    return keyword_text(defnkey_names[(int)t.as_defnkey().tag()]);
  case token_tag::equal:
    return operator_text(t.as_equal());
  case token_tag::op:
    return operator_text(t.as_op());
  case token_tag::expr:
    return literal_text(t.as_expr());
  case token_tag::exprkey:
    return keyword_text(exprkey_names[(int)t.as_exprkey().tag()]);
  case token_tag::idn:
    return t.as_idn()->str;
  case token_tag::stmtkey:
    return keyword_text(stmtkey_names[(int)t.as_stmtkey().tag()]);
  case token_tag::type:
    return typespec_text(t.as_type());
  case token_tag::typekey:
    return typekey_text(t.as_typekey());
  default:
    // Reached by tags without a payload, whose text depends on the tag alone; an untagged token
    // reads slot 0 and prints nothing.
    return widen(fixed_texts[(int)t.tag()]);
  }
}

void pt_token(const token &t, object stream) {
  frontend::put_string_quietly(stream, token_text(t));
}

std::string token_tag_name(token_tag t) {
  // Unlike fixed_texts, this table has a name for payload tags too, so no tag yields a null
  // pointer.
  return tag_spelling(token_names[(int)t]);
}

} // namespace compiler
