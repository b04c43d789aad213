/*
 * Reads type and parameter texts into trees, prints trees as canonical text and puts actual
 * parameters in place of formals. text_reader moves one cursor, at_, through the text by recursive
 * descent: read_type calls read_fields or read_actuals, which come back to read_type, and value
 * literals go to read_literal_text. make_named and make_selector set depends from the parts, and
 * make_selector also sorts, so the text does not show the order in which fields were written.
 * substitute builds through the same two functions and reuses what holds no formal.
 */
#include "type_text.h"

#include "c_literal.h"
#include "real.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace prebind {

namespace {

std::u16string ascii(std::string_view s) {
  return std::u16string(s.begin(), s.end());
}

bool is_digit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

// Codes above 127 all count as letters, so names may hold characters outside ASCII.
bool is_name_start(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c > 127;
}

bool is_name_char(char16_t c) {
  return is_name_start(c) || is_digit(c);
}

std::u16string decimal(int64_t n) {
  return ascii(std::to_string(n));
}

// A char or the characters of a string in the canonical text: printable
// ASCII as it is, the quote and backslash escaped, every other code as
// \u{hex}, so that the text tells every value apart.
void put_char(std::u16string &out, char16_t c, char16_t quote) {
  if (c == quote || c == u'\\') {
    out += u'\\';
    out += c;
  } else if (c >= 32 && c <= 126) {
    out += c;
  } else {
    static const char digits[] = "0123456789abcdef";
    out += u"\\u{";
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      int d = (c >> shift) & 0xF;
      if (d || started || shift == 0) out += (char16_t)digits[d];
      started = started || d;
    }
    out += u'}';
  }
}

void put_text(std::u16string &out, const type_node &t);

void put_actual(std::u16string &out, const actual &a) {
  switch (a.k) {
  case actual::kind::type:
    put_text(out, *a.type);
    break;
  case actual::kind::value:
    // A value is printed bare, 100 and not vparm[100], so the canonical text is not input that
    // read_actual takes back.
    out += text(a.val);
    break;
  case actual::kind::value_formal:
    out += u"formal" + decimal(a.formal) + u"_";
    break;
  }
}

void put_actuals(std::u16string &out, const std::vector<actual> &actuals) {
  for (size_t i = 0; i < actuals.size(); i++) {
    if (i) out += u' ';
    put_actual(out, actuals[i]);
  }
}

void put_text(std::u16string &out, const type_node &t) {
  switch (t.f) {
  case type_node::form::any:
    out += u"any";
    return;
  case type_node::form::proctype:
    out += u"proctype";
    return;
  case type_node::form::itertype:
    out += u"itertype";
    return;
  case type_node::form::formal:
    out += u"formal" + decimal(t.formal) + u"_";
    return;
  case type_node::form::named:
    out += t.name;
    if (!t.actuals.empty()) {
      out += u'[';
      put_actuals(out, t.actuals);
      out += u']';
    }
    return;
  case type_node::form::selector:
    out += t.name + u"[";
    for (size_t i = 0; i < t.fields.size(); i++) {
      if (i) out += u' ';
      out += t.fields[i].name + u":";
      put_text(out, *t.fields[i].type);
    }
    out += u']';
    return;
  }
}

bool any_depends(const std::vector<actual> &actuals) {
  return std::any_of(actuals.begin(), actuals.end(), [](const actual &a) {
    // A value_formal is open by itself, a type when something inside it is; a plain value never
    // is.
    return a.k == actual::kind::value_formal || (a.k == actual::kind::type && a.type->depends);
  });
}

// "formal" n "_" at the start of s, n from 1: n, else 0.
int formal_number(std::u16string_view s, size_t &length) {
  if (s.substr(0, 6) != u"formal") return 0;
  size_t i = 6;
  int64_t n = 0;
  while (i < s.size() && is_digit(s[i])) {
    n = n * 10 + (s[i] - u'0');
    // Stops long before n could overflow the int that is returned.
    if (n > 1000000) return 0;
    i++;
  }
  // Turns down formal_ (no digits), formal2 (no underscore) and formal01_ or formal0_ (leading
  // zero). length is set on success only.
  if (i == 6 || i >= s.size() || s[i] != u'_' || s[6] == u'0') return 0;
  length = i + 1;
  return (int)n;
}

// Decimal int text, with the range of a word.
bool read_int(std::u16string_view s, int32_t &out) {
  size_t i = 0;
  bool negative = !s.empty() && s[0] == u'-';
  if (negative) i++;
  if (i == s.size()) return false;
  int64_t n = 0;
  for (; i < s.size(); i++) {
    if (!is_digit(s[i])) return false;
    n = n * 10 + (s[i] - u'0');
    // 2147483648 has to get through here, for -2147483648 is valid; without the sign the range
    // test below refuses it. Stopping at this point keeps a long run of digits from overflowing n.
    if (n > (int64_t)1 << 31) return false;
  }
  if (negative) n = -n;
  if (n < INT32_MIN || n > INT32_MAX) return false;
  out = (int32_t)n;
  return true;
}

// The word of OFreal_Dlit(<text>): the C compiler reads the text as a
// double, which real$lit rounds to a single.  The shortest digits of the
// largest real lie above FLT_MAX as a double and round down to it.
bool read_real(std::u16string_view s, int32_t &out) {
  std::string t;
  for (char16_t c : s) {
    if (c > 127) return false;
    t += (char)c;
  }
  // strtod would also take leading blanks, hexadecimal, inf and nan, which this set of characters
  // keeps out.
  if (t.empty() || t.find_first_not_of("0123456789.eE+-") != std::string::npos) return false;
  char *end = nullptr;
  errno = 0;
  double d = std::strtod(t.c_str(), &end);
  // The whole text has to be used up: 1.5e would stop before the e. ERANGE covers values too large
  // or too small for a double.
  if (end != t.c_str() + t.size() || errno == ERANGE) return false;
  // The runtime's reals are never infinite, so no literal of one is.
  if (!norva::real_approx(d).ok()) return false;
  out = OFreal_Dlit(d);
  return true;
}

value make_value(value::kind k, int32_t word) {
  value v;
  v.k = k;
  v.word = word;
  return v;
}

} // namespace

bool is_selector(std::u16string_view name) {
  return name == u"record" || name == u"struct" || name == u"oneof" || name == u"variant";
}

std::u16string text(const type_node &t) {
  std::u16string out;
  put_text(out, t);
  return out;
}

std::u16string text(const std::vector<actual> &actuals) {
  std::u16string out;
  put_actuals(out, actuals);
  return out;
}

std::u16string text(const value &v) {
  std::u16string out;
  switch (v.k) {
  case value::kind::int_:
    return decimal(v.word);
  case value::kind::char_:
    out = u"'";
    put_char(out, (char16_t)v.word, u'\'');
    return out + u"'";
  case value::kind::bool_:
    return v.word ? u"true" : u"false";
  case value::kind::null_:
    return u"nil";
  case value::kind::real_: {
    char buf[norva::REAL_TEXT_SIZE];
    norva::real_format(norva::real_of(v.word), buf);
    return ascii(buf);
  }
  case value::kind::string_:
    out = u"\"";
    for (char16_t c : v.chars) put_char(out, c, u'"');
    return out + u"\"";
  }
  return out;
}

bool depends(const std::vector<actual> &actuals) {
  return any_depends(actuals);
}

type_ref make_named(std::u16string name, std::vector<actual> actuals) {
  auto t = std::make_shared<type_node>();
  t->f = type_node::form::named;
  t->name = std::move(name);
  // Worked out before the move on the next line, after which actuals can no longer be relied on.
  t->depends = any_depends(actuals);
  t->actuals = std::move(actuals);
  return t;
}

type_ref make_selector(std::u16string name, std::vector<field> fields) {
  // record[b:int a:bool] and record[a:bool b:int] become the same tree and the same text. Names
  // are compared by code unit.
  std::stable_sort(fields.begin(), fields.end(),
                   [](const field &a, const field &b) { return a.name < b.name; });
  auto t = std::make_shared<type_node>();
  t->f = type_node::form::selector;
  t->name = std::move(name);
  t->depends =
      std::any_of(fields.begin(), fields.end(), [](const field &f) { return f.type->depends; });
  t->fields = std::move(fields);
  return t;
}

actual type_actual(type_ref t) {
  actual a;
  a.k = actual::kind::type;
  a.type = std::move(t);
  return a;
}

// ---- reading ----------------------------------------------------------------

text_reader::text_reader(std::u16string_view text, size_t at, string_lookup strings)
    : text_(text), at_(at), strings_(std::move(strings)) {}

void text_reader::fail(std::u16string message) const {
  throw syntax_error{at_, std::move(message)};
}

void text_reader::fail_at(size_t at, std::u16string message) const {
  throw syntax_error{at, std::move(message)};
}

bool text_reader::looking_at(std::u16string_view s) const {
  // at_ may equal the size, where substr gives an empty view, but not pass it, where substr
  // throws. Code that moves at_ has to keep to that.
  return text_.substr(at_, s.size()) == s;
}

bool text_reader::take(std::u16string_view s) {
  if (!looking_at(s)) return false;
  at_ += s.size();
  return true;
}

void text_reader::expect(std::u16string_view s, std::u16string_view what) {
  if (!looking_at(s)) fail(u"expected " + std::u16string(what));
  at_ += s.size();
}

std::u16string text_reader::read_name() {
  size_t start = at_;
  // An empty result means no name starts here, and at_ has not moved; callers report the error.
  if (at_end() || !is_name_start(text_[at_])) return u"";
  while (!at_end() && is_name_char(text_[at_])) at_++;
  return std::u16string(text_.substr(start, at_ - start));
}

int text_reader::read_formal_number() {
  size_t length = 0;
  int n = formal_number(text_.substr(at_), length);
  if (n == 0) return 0;
  // "formal1_x" is a name, not a formal.
  if (at_ + length < text_.size() && is_name_char(text_[at_ + length])) return 0;
  at_ += length;
  return n;
}

type_ref text_reader::read_type() {
  size_t start = at_;
  // Tried before read_name, because formal1_ would also pass as a name. On 0 the cursor has not
  // moved, so the name is read from the same place.
  if (int n = read_formal_number()) {
    if (peek() == u'[') fail(u"a formal takes no parameters");
    auto t = std::make_shared<type_node>();
    t->f = type_node::form::formal;
    t->formal = n;
    t->depends = true;
    return t;
  }
  std::u16string name = read_name();
  if (name.empty()) fail(u"expected a type");
  bool bracket = peek() == u'[';
  if (name == u"any" || name == u"proctype" || name == u"itertype") {
    if (bracket) fail(name + u" takes no parameters in a type text");
    auto t = std::make_shared<type_node>();
    t->f = name == u"any"        ? type_node::form::any
           : name == u"proctype" ? type_node::form::proctype
                                 : type_node::form::itertype;
    return t;
  }
  if (!bracket) {
    if (is_selector(name)) fail_at(start, name + u" needs its fields");
    return make_named(name);
  }
  at_++;
  // Counts the brackets open at the moment, not those met: a[b[c] d[e]] reaches 2. The limit
  // bounds the recursion here and in the functions that walk the finished tree.
  if (++nesting_ > LARGEST_NESTING) {
    fail_at(start, u"types are nested more than " + decimal(LARGEST_NESTING) + u" deep");
  }
  type_ref t =
      is_selector(name) ? make_selector(name, read_fields()) : make_named(name, read_actuals());
  expect(u"]", u"\"]\" after the parameters of " + name);
  nesting_--;
  return t;
}

std::vector<field> text_reader::read_fields() {
  std::vector<field> fields;
  for (;;) {
    size_t start = at_;
    std::u16string name = read_name();
    // At least one field is needed, so record[] fails here, and exactly one blank separates two
    // fields.
    if (name.empty()) fail(u"expected a field name");
    for (const field &f : fields) {
      if (f.name == name) fail_at(start, u"the field " + name + u" is named twice");
    }
    expect(u":", u"\":\" after the field name " + name);
    fields.push_back({name, read_type()});
    if (peek() != u' ') return fields;
    at_++;
  }
}

std::vector<actual> text_reader::read_actuals() {
  std::vector<actual> out;
  for (;;) {
    out.push_back(read_actual());
    if (peek() != u' ') return out;
    at_++;
  }
}

actual text_reader::read_actual() {
  if (!looking_at(u"vparm[")) return type_actual(read_type());
  at_ += 6;
  size_t from = at_;
  size_t to = literal_end(from);
  at_ = to + 1;
  try {
    return read_literal_text(text_.substr(from, to - from), strings_);
  } catch (syntax_error &e) {
    // read_literal_text counts from the start of the literal. With from at 20, an error at 3
    // becomes 23, a position in the whole text.
    e.at += from;
    throw;
  }
}

// The "]" that closes a literal starting at `from`: blanks, commas and
// brackets inside quotes and parentheses belong to the literal.
size_t text_reader::literal_end(size_t from) const {
  int depth = 0;
  size_t i = from;
  while (i < text_.size()) {
    char16_t c = text_[i];
    if (c == u'\'' || c == u'"') {
      i = quoted_end(text_, i);
      continue;
    }
    if (c == u'(') depth++;
    if (c == u')' && --depth < 0) fail_at(i, u"unbalanced \")\" in a value parameter");
    // Only a ] outside parentheses closes. In vparm[OFreal_Dlit(1.5)] the depth goes to 1 and back
    // to 0 before it.
    if (c == u']' && depth == 0) return i;
    i++;
  }
  // Points back at the v of vparm[, six characters before from; a caller has to have passed that
  // prefix.
  fail_at(from - 6, u"\"vparm[\" is not closed");
}

actual read_literal_text(std::u16string_view s, const string_lookup &strings) {
  actual a;
  a.k = actual::kind::value;
  auto fail = [](std::u16string m) -> actual { throw syntax_error{0, std::move(m)}; };
  if (s.empty()) return fail(u"empty value parameter");
  size_t length = 0;
  // The whole text has to be the formal; formal1_x goes on to the name case at the end.
  if (int n = formal_number(s, length); n && length == s.size()) {
    a.k = actual::kind::value_formal;
    a.formal = n;
    return a;
  }
  int32_t word = 0;
  // The order of the tests matters: TRUE, FALSE and NIL would otherwise be taken for names of
  // string constants, and a 0x text would be refused as a bad int because it begins with a digit.
  if (s == u"TRUE" || s == u"FALSE") {
    a.val = make_value(value::kind::bool_, s == u"TRUE");
  } else if (s == u"NIL") {
    a.val = make_value(value::kind::null_, 0);
  } else if (s[0] == u'\'' || s.substr(0, 2) == u"0x") {
    size_t at = 0;
    char16_t c = read_char_literal(s, at);
    if (at != s.size()) throw syntax_error{at, u"text after the char literal"};
    a.val = make_value(value::kind::char_, c);
  } else if (read_int(s, word)) {
    a.val = make_value(value::kind::int_, word);
  } else if (is_digit(s[0]) || s[0] == u'-') {
    // Lands here for a malformed or an out-of-range number, such as 12a or 2147483648.
    return fail(u"bad int literal");
  } else if (s.substr(0, 12) == u"OFreal_Dlit(" && s.back() == u')') {
    // The prefix has 12 characters and the closing parenthesis is one more: in OFreal_Dlit(1.5),
    // 16 long, 3 remain for 1.5.
    if (!read_real(s.substr(12, s.size() - 13), word)) {
      throw syntax_error{12, u"bad real literal"};
    }
    a.val = make_value(value::kind::real_, word);
  } else if (s[0] == u'"') {
    size_t at = 0;
    a.val.k = value::kind::string_;
    a.val.chars = read_string_literal(s, at);
    if (at != s.size()) throw syntax_error{at, u"text after the string literal"};
  } else {
    // A string constant: "((string) &" name ")", or a name (version 2,
    // and the runtime's standard strings).
    std::u16string_view name = s;
    if (s.substr(0, 11) == u"((string) &" && s.back() == u')') {
      name = s.substr(11, s.size() - 12);
    }
    if (!is_c_identifier(name)) return fail(u"unknown value parameter");
    a.val.k = value::kind::string_;
    // Standard names win: the lookup in the file is not asked for them.
    if (auto standard = standard_string(name)) {
      a.val.chars = *standard;
    } else {
      try {
        a.val.chars = strings(name);
      } catch (syntax_error &e) {
        // name is a view into s, so the difference of the pointers is its offset: 11 after the
        // cast, 0 for a bare name.
        e.at = name.data() - s.data();
        throw;
      }
    }
  }
  return a;
}

// ---- substitution -----------------------------------------------------------

namespace {

const actual &argument(int n, const std::vector<actual> &args) {
  if (n < 1 || (size_t)n > args.size()) {
    throw substitution_error{n, u"formal" + decimal(n) + u"_ has no actual parameter (" +
                                    decimal((int64_t)args.size()) + u" given)"};
  }
  // Formals count from 1 and elements from 0, so formal2_ is args[1].
  return args[n - 1];
}

} // namespace

type_ref substitute(const type_ref &t, const std::vector<actual> &args) {
  // Without formals inside, the same node is returned and shared, not copied, so a node must not
  // be changed once it is built.
  if (!t->depends) return t;
  switch (t->f) {
  case type_node::form::formal: {
    const actual &a = argument(t->formal, args);
    if (a.k != actual::kind::type) {
      throw substitution_error{t->formal, u"formal" + decimal(t->formal) +
                                              u"_ is used as a type, but its actual parameter " +
                                              u"is a value"};
    }
    // The actual goes in as it is, without another round of substitution, so formals inside it
    // stay: array[formal1_] put in for formal1_ gives array[formal1_] and no endless nesting.
    return a.type;
  }
  case type_node::form::named:
    return make_named(t->name, substitute(t->actuals, args));
  case type_node::form::selector: {
    std::vector<field> fields;
    for (const field &f : t->fields) fields.push_back({f.name, substitute(f.type, args)});
    return make_selector(t->name, std::move(fields));
  }
  default:
    return t;
  }
}

std::vector<actual> substitute(const std::vector<actual> &actuals,
                               const std::vector<actual> &args) {
  std::vector<actual> out;
  out.reserve(actuals.size());
  // With int and 5 as args, formal1_ vparm[formal2_] becomes int 5. Plain values are copied.
  for (const actual &a : actuals) {
    if (a.k == actual::kind::type) {
      out.push_back(type_actual(substitute(a.type, args)));
    } else if (a.k == actual::kind::value) {
      out.push_back(a);
    } else {
      const actual &v = argument(a.formal, args);
      if (v.k != actual::kind::value) {
        throw substitution_error{a.formal, u"formal" + decimal(a.formal) +
                                               u"_ is used as a value, but its actual " +
                                               u"parameter is a type"};
      }
      out.push_back(v);
    }
  }
  return out;
}

} // namespace prebind
