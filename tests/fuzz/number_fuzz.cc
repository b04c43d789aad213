// Fuzz target: the number texts.  Byte 0 (modulo 6) chooses what the rest
// of the input is: a text for int$parse, i_oparse, i_hparse or real$parse
// (bytes are characters; 0xFF and two more bytes make one 16-bit
// character, high byte first), or the 32 bits of an int or a real.
//
// Properties: a parse gives what a plain model of the rules gives (the
// value, or the first of bad_format and overflow the text meets; for reals
// the correctly rounded single of the decimal text, clamped at the ends of
// the range as _approx does); for every int and every real the unparsed
// text has the C library's form (ints) or the fewest digits that read back
// (reals), and parses back to the same value; unparse of a parsed value is
// stable.
#include "rt.h"
#include "fuzz_support.h"
#include "real.h"

#include <gc.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace norva;

namespace {

[[noreturn]] void finding(const char *what, const std::string &detail) {
  fprintf(stderr, "number_fuzz: %s: %s\n", what, detail.c_str());
  abort();
}

std::string show(string s) { return "\"" + fuzz_support::shown(s) + "\""; }

std::string ascii_of(string s) {
  std::string out;
  for (int i = 0; i < s->size; i++) out += (char)s->chars[i];
  return out;
}

// The outcome of a parse: a value or a signal name.
struct outcome {
  const char *sig; // null: a value
  object value;
  bool operator==(const outcome &o) const {
    return sig ? o.sig && strcmp(sig, o.sig) == 0 : !o.sig && value == o.value;
  }
};

outcome of_call(int rc) {
  if (rc == RET) return {nullptr, retval_area[0]};
  return {str_to_cs(signame), 0};
}

std::string describe(const outcome &o) {
  if (o.sig) return o.sig;
  char buf[32];
  snprintf(buf, sizeof buf, "%d (0x%08X)", (int)o.value, (unsigned)o.value);
  return buf;
}

// ---- ints ---------------------------------------------------------------------------

int digit_of(unsigned c, int base) {
  int d = c >= '0' && c <= '9'   ? (int)(c - '0')
          : c >= 'A' && c <= 'F' ? (int)(c - 'A' + 10)
          : c >= 'a' && c <= 'f' ? (int)(c - 'a' + 10)
                                 : 99;
  return d < base ? d : -1;
}

// int$parse: value*10 + sign*digit, each step checked.
outcome model_int_parse(string s) {
  if (s->size == 0) return {"bad_format", 0};
  int i = 0, sign = 1;
  if (s->chars[0] == '+' || s->chars[0] == '-') {
    sign = s->chars[0] == '-' ? -1 : 1;
    i = 1;
  }
  int64_t v = 0;
  for (; i < s->size; i++) {
    int d = digit_of(s->chars[i], 10);
    if (d < 0) return {"bad_format", 0};
    v = v * 10 + sign * d;
    if (v < INT32_MIN || v > INT32_MAX) return {"overflow", 0};
  }
  return {nullptr, (object)v};
}

// i_oparse and i_hparse: value*base - digit, negated unless the sign is "-".
outcome model_base_parse(string s, int base) {
  if (s->size == 0) return {"bad_format", 0};
  int i = 0;
  bool negative = false;
  if (s->chars[0] == '+' || s->chars[0] == '-') {
    negative = s->chars[0] == '-';
    i = 1;
    if (s->size == 1) return {"bad_format", 0};
  }
  int64_t v = 0;
  for (; i < s->size; i++) {
    int d = digit_of(s->chars[i], base);
    if (d < 0) return {"bad_format", 0};
    v = v * base - d;
    if (v < INT32_MIN) return {"overflow", 0};
  }
  if (!negative) v = -v;
  if (v > INT32_MAX) return {"overflow", 0};
  return {nullptr, (object)v};
}

using parse_fn = int (*)(string);
using unparse_fn = int (*)(object);

// The C library's text of an int in a base: "%d", or the digits of |v|
// ("%o", "%X") after "-" for negative values.
std::string c_text(int32_t v, int base) {
  char buf[40];
  if (base == 10) {
    snprintf(buf, sizeof buf, "%d", v);
  } else {
    uint32_t m = v < 0 ? 0u - (uint32_t)v : (uint32_t)v;
    snprintf(buf, sizeof buf, base == 8 ? "%s%o" : "%s%X", v < 0 ? "-" : "", m);
  }
  return buf;
}

void check_int_round_trip(int32_t v, int base, parse_fn parse, unparse_fn unparse) {
  if (unparse(v) != RET) finding("unparse signalled", std::to_string(v));
  string text = as_string(retval_area[0]);
  if (ascii_of(text) != c_text(v, base))
    finding("unparse differs from the C library", show(text) + " base " + std::to_string(base));
  outcome back = of_call(parse(text));
  if (back.sig || back.value != v) finding("parse of unparse differs", show(text) + " gives " + describe(back));
}

void check_int_text(string s, int base) {
  parse_fn parse = base == 10 ? OFint_Dparse : base == 8 ? AFi__oparse : AFi__hparse;
  unparse_fn unparse = base == 10 ? OFint_Dunparse : base == 8 ? AFi__ounparse : AFi__hunparse;
  outcome got = of_call(parse(s));
  outcome expected = base == 10 ? model_int_parse(s) : model_base_parse(s, base);
  if (!(got == expected))
    finding("parse differs from the model",
            show(s) + " base " + std::to_string(base) + ": " + describe(got) + ", expected " + describe(expected));
  if (!got.sig) check_int_round_trip(got.value, base, parse, unparse);
}

void check_int_value(int32_t v) {
  check_int_round_trip(v, 10, OFint_Dparse, OFint_Dunparse);
  check_int_round_trip(v, 8, AFi__oparse, AFi__ounparse);
  check_int_round_trip(v, 16, AFi__hparse, AFi__hunparse);
}

// ---- reals ----------------------------------------------------------------------------

bool is_digit(unsigned c) { return c >= '0' && c <= '9'; }

// [sign] digits [. [digits]] or [sign] . digits, then [e|E [sign] digits].
bool decimal_syntax(string s) {
  int i = 0, n = s->size, digits = 0;
  const unsigned short *c = s->chars;
  if (i < n && (c[i] == '+' || c[i] == '-')) i++;
  while (i < n && is_digit(c[i])) i++, digits++;
  if (i < n && c[i] == '.') {
    i++;
    while (i < n && is_digit(c[i])) i++, digits++;
  }
  if (digits == 0) return false;
  if (i < n && (c[i] == 'e' || c[i] == 'E')) {
    i++;
    if (i < n && (c[i] == '+' || c[i] == '-')) i++;
    int e = 0;
    while (i < n && is_digit(c[i])) i++, e++;
    if (e == 0) return false;
  }
  return i == n;
}

object bits_of(float f) {
  object w;
  memcpy(&w, &f, sizeof w);
  return w;
}

float float_of(object w) {
  float f;
  memcpy(&f, &w, sizeof f);
  return f;
}

const double approx_lower = (double)FLT_MIN - std::ldexp(1.0, -151);
const double approx_upper = (double)FLT_MAX + std::ldexp(1.0, 103);

outcome model_real_parse(string s) {
  if (!decimal_syntax(s)) return {"bad_format", 0};
  std::string text = ascii_of(s);
  errno = 0;
  double d = strtod(text.c_str(), nullptr);
  bool range = errno == ERANGE;
  if (range && std::isinf(d)) return {"overflow", 0};
  if (range && d == 0) return {"underflow", 0};
  if (d == 0) return {nullptr, 0};
  double c = std::fabs(d);
  float sign = d < 0 ? -1.0f : 1.0f;
  if (c < approx_lower) return {"underflow", 0};
  if (c < (double)FLT_MIN) return {nullptr, bits_of(sign * FLT_MIN)};
  if (c <= (double)FLT_MAX) return {nullptr, bits_of(strtof(text.c_str(), nullptr))};
  if (c <= approx_upper) return {nullptr, bits_of(sign * FLT_MAX)};
  return {"overflow", 0};
}

// The fewest significant digits of a decimal strictly inside the interval
// of reals that read as f (the free-format rule: a decimal on the boundary
// does not count, even where reading would round it to f; below a power of
// two the interval is half as wide).  The nearest decimal of each length is
// tried, and for a power of two the one above it too.
int fewest_digits(float f) {
  int e;
  double m = std::frexp((double)std::fabs(f), &e);
  double gap = std::ldexp(1.0, e - 24), c = std::fabs((double)f);
  double low = c - (m == 0.5 ? gap / 4 : gap / 2), high = c + gap / 2;
  char buf[64];
  for (int p = 1; p <= 9; p++) {
    snprintf(buf, sizeof buf, "%.*e", p - 1, c);
    double d = strtod(buf, nullptr);
    if (d > low && d < high) return p;
    // The next decimal of this length above.
    char *exp_at = strchr(buf, 'e');
    int exponent = atoi(exp_at + 1);
    double step = std::pow(10.0, exponent - (p - 1));
    double up = d + step;
    snprintf(buf, sizeof buf, "%.*e", p - 1, up);
    double u = strtod(buf, nullptr);
    if (u > low && u < high) return p;
  }
  return 9;
}

int significant_digits(const std::string &text) {
  std::string digits;
  for (char c : text) {
    if (c == 'e') break;
    if (is_digit((unsigned char)c)) digits += c;
  }
  size_t a = digits.find_first_not_of('0');
  if (a == std::string::npos) return 1;
  size_t b = digits.find_last_not_of('0');
  return (int)(b - a + 1);
}

// A real (0 or normal): its text is a C floating literal with the fewest
// digits, parses back to it and unparses again to the same text.
void check_real_value(object w) {
  float f = float_of(w);
  if (!(f == 0 || std::isnormal(f))) return;
  if (OFreal_Dunparse(w) != RET) finding("real unparse signalled", describe({nullptr, w}));
  string text = as_string(retval_area[0]);
  std::string t = ascii_of(text);
  if (!decimal_syntax(text) || t.find_first_of(".") == std::string::npos || t.size() > 15)
    finding("real unparse is no C floating literal", show(text));
  if (f != 0 && significant_digits(t) > fewest_digits(f))
    finding("real unparse has more digits than needed", show(text));
  outcome back = of_call(OFreal_Dparse(text));
  if (back.sig || float_of(back.value) != f || (f == 0 && back.value != 0))
    finding("parse of real unparse differs", show(text) + " gives " + describe(back));
  if (OFreal_Dunparse(back.value) != RET || !str_equal(as_string(retval_area[0]), text))
    finding("real unparse is not stable", show(text));
}

void check_real_text(string s) {
  outcome got = of_call(OFreal_Dparse(s));
  outcome expected = model_real_parse(s);
  if (!(got == expected))
    finding("real parse differs from the model", show(s) + ": " + describe(got) + ", expected " + describe(expected));
  if (!got.sig) check_real_value(got.value);
}

string text_of(const uint8_t *data, size_t size) {
  std::vector<unsigned short> chars;
  for (size_t i = 0; i < size; i++) {
    if (data[i] == 0xFF && i + 2 < size) {
      chars.push_back((unsigned short)(data[i + 1] << 8 | data[i + 2]));
      i += 2;
    } else {
      chars.push_back(data[i]);
    }
  }
  string s = str_alloc((int64_t)chars.size());
  if (!chars.empty()) memcpy(s->chars, chars.data(), 2 * chars.size());
  return s;
}

object word_of_bytes(const uint8_t *data, size_t size) {
  uint32_t w = 0;
  for (size_t i = 0; i < 4; i++) w = w << 8 | (i < size ? data[i] : 0);
  return (object)w;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  GC_INIT();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const uint8_t *rest = data + 1;
  size_t n = size - 1;
  switch (data[0] % 6) {
  case 0:
    check_int_text(text_of(rest, n), 10);
    break;
  case 1:
    check_int_text(text_of(rest, n), 8);
    break;
  case 2:
    check_int_text(text_of(rest, n), 16);
    break;
  case 3:
    check_real_text(text_of(rest, n));
    break;
  case 4:
    check_int_value(word_of_bytes(rest, n));
    break;
  case 5:
    check_real_value(word_of_bytes(rest, n));
    break;
  }
  return 0;
}
