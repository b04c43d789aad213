// int: CLU's 32-bit integers, with every result checked, the iterators
// from_to and from_to_by, and the octal and hexadecimal procedures
// i_oparse, i_ounparse, i_hparse and i_hunparse.
#include "int.h"
#include "istream.h"
#include "pstream.h"

#include <cstring>

namespace norva {

string sig_string(num_sig s) {
  switch (s) {
  case num_sig::none:
    return SLNULL;
  case num_sig::bad_format:
    return SLBAD_FORMAT;
  case num_sig::complex_result:
    return SLCOMPLEX_RESULT;
  case num_sig::negative_exponent:
    return SLNEGATIVE_EXPONENT;
  case num_sig::overflow:
    return SLOVERFLOW;
  case num_sig::undefined:
    return SLUNDEFINED;
  case num_sig::underflow:
    return SLUNDERFLOW;
  case num_sig::zero_divide:
    return SLZERO_DIVIDE;
  }
  return SLNULL;
}

const char *sig_name(num_sig s) {
  switch (s) {
  case num_sig::none:
    return "";
  case num_sig::bad_format:
    return "bad_format";
  case num_sig::complex_result:
    return "complex_result";
  case num_sig::negative_exponent:
    return "negative_exponent";
  case num_sig::overflow:
    return "overflow";
  case num_sig::undefined:
    return "undefined";
  case num_sig::underflow:
    return "underflow";
  case num_sig::zero_divide:
    return "zero_divide";
  }
  return "";
}

// ---- arithmetic ---------------------------------------------------------

// The exact result is computed wide and tested before it becomes an int,
// so no operation ever wraps.
static inline checked<int32_t> fit(int64_t v) {
  if (v < INT32_MIN || v > INT32_MAX) return num_sig::overflow;
  return (int32_t)v;
}

checked<int32_t> int_add(int32_t a, int32_t b) {
  return fit((int64_t)a + b);
}
checked<int32_t> int_sub(int32_t a, int32_t b) {
  return fit((int64_t)a - b);
}
checked<int32_t> int_mul(int32_t a, int32_t b) {
  return fit((int64_t)a * b);
}
checked<int32_t> int_minus(int32_t a) {
  return fit(-(int64_t)a);
}
checked<int32_t> int_abs(int32_t a) {
  return fit(a < 0 ? -(int64_t)a : a);
}

// Quotient and remainder by the magnitude m = |b|, taken in 64 bits so that
// b = -2147483648 needs no special case: for a >= 0, q = s*(a/m) and
// r = a mod m; for a < 0, q = -s*ceil(|a|/m) and r = m - (|a| mod m), or 0.
checked<int32_t> int_div(int32_t a, int32_t b) {
  if (b == 0) return num_sig::zero_divide;
  int64_t m = b < 0 ? -(int64_t)b : b;
  int64_t s = b < 0 ? -1 : 1;
  if (a >= 0) return fit(s * (a / m));
  int64_t n = -(int64_t)a;
  return fit(-s * ((n + m - 1) / m));
}

checked<int32_t> int_mod(int32_t a, int32_t b) {
  if (b == 0) return num_sig::zero_divide;
  int64_t m = b < 0 ? -(int64_t)b : b;
  if (a >= 0) return (int32_t)(a % m);
  int64_t r = (-(int64_t)a) % m;
  return (int32_t)(r == 0 ? 0 : m - r);
}

checked<int32_t> int_power(int32_t a, int32_t n) {
  if (n < 0) return num_sig::negative_exponent;
  if (n == 0) return 1;
  if (a == 0) return 0;
  // |a| <= 1 never overflows: answer at once instead of looping n times.
  if (a == 1) return 1;
  if (a == -1) return (n & 1) ? -1 : 1;
  // |a| >= 2: the loop overflows within 31 multiplications.
  checked<int32_t> p = a;
  for (int32_t i = 1; i < n; i++) {
    p = int_mul(p.value, a);
    if (!p.ok()) return p;
  }
  return p;
}

// ---- text ---------------------------------------------------------------

namespace {

const char digit_pairs[] = "00010203040506070809"
                           "10111213141516171819"
                           "20212223242526272829"
                           "30313233343536373839"
                           "40414243444546474849"
                           "50515253545556575859"
                           "60616263646566676869"
                           "70717273747576777879"
                           "80818283848586878889"
                           "90919293949596979899";

const char upper_digits[] = "0123456789ABCDEF";

// The same pairs as two 16-bit codes each, first digit first in memory.
struct code_pair_table {
  uint32_t codes[100];
};
constexpr code_pair_table make_code_pairs() {
  code_pair_table t{};
  for (uint32_t i = 0; i < 100; i++) t.codes[i] = ('0' + i / 10) | ('0' + i % 10) << 16;
  return t;
}
constexpr code_pair_table code_pairs = make_code_pairs();

// The digits of u: from its bit length, floor(log10) is t or t - 1 with
// t = bits * 1233 / 4096 (1233 / 4096 just above log10 2).
inline int decimal_length(uint32_t u) {
  static const uint32_t powers[10] = {1,      10,      100,      1000,      10000,
                                      100000, 1000000, 10000000, 100000000, 1000000000};
  int t = ((32 - __builtin_clz(u | 1)) * 1233) >> 12;
  return t + ((u | 1) >= powers[t] ? 1 : 0); // u | 1: 0 has one digit too
}

// The value of a digit of `base`, or -1.
template <class C> inline int digit_value(C c, int base) {
  uint32_t u = (uint32_t)c;
  int d;
  if (u >= '0' && u <= '9')
    d = (int)(u - '0');
  else if (u >= 'A' && u <= 'F')
    d = (int)(u - 'A' + 10);
  else if (u >= 'a' && u <= 'f')
    d = (int)(u - 'a' + 10);
  else
    return -1;
  return d < base ? d : -1;
}

// Decimal: value*10 + sign*digit for each character in turn, so that the
// first fault met (a non-digit or the step that leaves the range) decides
// the signal, and -2147483648 is reachable.  The magnitude is accumulated
// and the sign applied at the end, which overflows at the same step.
template <class C> checked<int32_t> parse_decimal(const C *s, size_t n) {
  if (n == 0) return num_sig::bad_format;
  size_t i = 0;
  bool negative = false;
  if (s[0] == '+' || s[0] == '-') {
    negative = s[0] == '-';
    i = 1;
  }
  // Nine digits of any kind stay below 10^9: no step can overflow yet.
  uint32_t v = 0;
  size_t fast_end = n - i > 9 ? i + 9 : n;
  for (; i < fast_end; i++) {
    uint32_t d = (uint32_t)s[i] - '0';
    if (d > 9) return num_sig::bad_format;
    v = v * 10 + d;
  }
  // Further digits: the magnitude only grows, so the first step past the
  // limit (2^31 for a negative value) is the one that overflows.
  uint64_t limit = negative ? 2147483648u : 2147483647u;
  uint64_t w = v;
  for (; i < n; i++) {
    uint32_t d = (uint32_t)s[i] - '0';
    if (d > 9) return num_sig::bad_format;
    w = w * 10 + d;
    if (w > limit) return num_sig::overflow;
  }
  return negative ? (int32_t)(0u - (uint32_t)w) : (int32_t)w;
}

// Octal and hexadecimal: accumulated as value*base - digit (never positive)
// and negated at the end unless the sign was "-".
template <class C> checked<int32_t> parse_in_base(const C *s, size_t n, int base) {
  if (n == 0) return num_sig::bad_format;
  size_t i = 0;
  bool negative = false;
  if (s[0] == '+' || s[0] == '-') {
    negative = s[0] == '-';
    i = 1;
    if (n == 1) return num_sig::bad_format;
  }
  int64_t v = 0;
  for (; i < n; i++) {
    int d = digit_value(s[i], base);
    if (d < 0) return num_sig::bad_format;
    v = v * base - d;
    if (v < INT32_MIN) return num_sig::overflow;
  }
  if (negative) return (int32_t)v;
  return fit(-v);
}

} // namespace

namespace {

// The n characters of v (n = its length) into out, two digits per step
// from the right.
template <class C> inline void decimal_digits(int32_t v, int n, C *out) {
  uint32_t u = v < 0 ? 0u - (uint32_t)v : (uint32_t)v;
  C *p = out + n;
  auto pair = [](C *at, uint32_t r) {
    if constexpr (sizeof(C) == 2) {
      memcpy(at, &code_pairs.codes[r], 4); // both codes in one store
    } else {
      memcpy(at, digit_pairs + 2 * r, 2);
    }
  };
  // Four digits a step: the two pairs of a step do not wait for each other.
  while (u >= 10000) {
    uint32_t r = u % 10000;
    u /= 10000;
    p -= 4;
    pair(p, r / 100);
    pair(p + 2, r % 100);
  }
  if (u >= 100) {
    uint32_t r = u % 100;
    u /= 100;
    p -= 2;
    pair(p, r);
  }
  if (u >= 10) {
    p -= 2;
    p[0] = (C)digit_pairs[2 * u];
    p[1] = (C)digit_pairs[2 * u + 1];
  } else {
    *--p = (C)('0' + u);
  }
  if (v < 0) out[0] = '-';
}

inline int decimal_text_length(int32_t v) {
  return (v < 0 ? 1 : 0) + decimal_length(v < 0 ? 0u - (uint32_t)v : (uint32_t)v);
}

} // namespace

int int_format(int32_t v, char *buf) {
  int n = decimal_text_length(v);
  decimal_digits(v, n, buf);
  buf[n] = 0;
  return n;
}

// Digits of the magnitude from the least significant up, by division of
// the non-positive value -|v|, so -2147483648 needs no special case.
int int_format_base(int32_t v, int base, char *buf) {
  char tmp[INT_TEXT_SIZE];
  char *end = tmp + sizeof tmp, *p = end;
  int32_t w = v > 0 ? -v : v;
  do {
    int32_t q = w / base;
    *--p = upper_digits[q * base - w];
    w = q;
  } while (w != 0);
  if (v < 0) *--p = '-';
  int n = (int)(end - p);
  memcpy(buf, p, (size_t)n);
  buf[n] = 0;
  return n;
}

checked<int32_t> int_parse(std::string_view t) {
  return parse_decimal(t.data(), t.size());
}
checked<int32_t> int_parse(std::u16string_view t) {
  return parse_decimal(t.data(), t.size());
}
checked<int32_t> int_parse(string s) {
  return parse_decimal(s->chars, (size_t)s->size);
}
checked<int32_t> int_parse(const unsigned short *codes, size_t n) {
  return parse_decimal(codes, n);
}

checked<int32_t> int_parse_base(std::string_view t, int base) {
  return parse_in_base(t.data(), t.size(), base);
}
checked<int32_t> int_parse_base(std::u16string_view t, int base) {
  return parse_in_base(t.data(), t.size(), base);
}
checked<int32_t> int_parse_base(string s, int base) {
  return parse_in_base(s->chars, (size_t)s->size, base);
}

string int_unparse(int32_t v) {
  // The digits straight into the new string.
  int n = decimal_text_length(v);
  string s = str_alloc(n);
  decimal_digits(v, n, s->chars);
  return s;
}

string int_unparse_base(int32_t v, int base) {
  char buf[INT_TEXT_SIZE];
  int n = int_format_base(v, base, buf);
  return str_ascii(buf, (size_t)n);
}

} // namespace norva

using namespace norva;

namespace {

struct from_to_state {
  int32_t current, to;
};

struct from_to_by_state {
  int32_t current, to, by;
};

inline bool past(int64_t v, int32_t to, int32_t by) {
  return by > 0 ? v > to : by < 0 ? v < to : false;
}

} // namespace

extern "C" {

int OFint_Dadd(object a, object b) {
  return ret_checked(int_add(a, b));
}
int OFint_Dsub(object a, object b) {
  return ret_checked(int_sub(a, b));
}
int OFint_Dmul(object a, object b) {
  return ret_checked(int_mul(a, b));
}
int OFint_Dminus(object a) {
  return ret_checked(int_minus(a));
}
int OFint_Dabs(object a) {
  return ret_checked(int_abs(a));
}
int OFint_Ddiv(object a, object b) {
  return ret_checked(int_div(a, b));
}
int OFint_Dmod(object a, object b) {
  return ret_checked(int_mod(a, b));
}
int OFint_Dpower(object a, object n) {
  return ret_checked(int_power(a, n));
}
int OFint_Dmax(object a, object b) {
  return ret(a > b ? a : b);
}
int OFint_Dmin(object a, object b) {
  return ret(a < b ? a : b);
}
int OFint_Dlt(object a, object b) {
  return ret_bool(a < b);
}
int OFint_Dle(object a, object b) {
  return ret_bool(a <= b);
}
int OFint_Dge(object a, object b) {
  return ret_bool(a >= b);
}
int OFint_Dgt(object a, object b) {
  return ret_bool(a > b);
}
int OFint_Dequal(object a, object b) {
  return ret_bool(a == b);
}
int OFint_Dsimilar(object a, object b) {
  return ret_bool(a == b);
}
int OFint_Dcopy(object a) {
  return ret(a);
}
int OFint_Dparse(string s) {
  return ret_checked(int_parse(s));
}
int OFint_Dunparse(object a) {
  return ret(int_unparse(a));
}
int OFint_D__gcd(object, object) {
  return fail("int$_gcd: not implemented");
}

int OFint_Dfrom__to(int init, object **sp, object from, object to) {
  from_to_state *st;
  if (init) {
    st = (from_to_state *)gc_alloc_atomic(sizeof(from_to_state));
    *sp = (object *)st;
    st->current = from;
    st->to = to;
    if (from > to) return RET;
  } else {
    st = (from_to_state *)*sp;
    // The value just yielded was within the bound; the next one is not
    // when it would pass `to` (or leave the int range at 2147483647).
    if (st->current >= st->to) return RET;
    st->current++;
  }
  retval_area[0] = st->current;
  return YIELD;
}

int OFint_Dfrom__to__by(int init, object **sp, object from, object to, object by) {
  from_to_by_state *st;
  if (init) {
    st = (from_to_by_state *)gc_alloc_atomic(sizeof(from_to_by_state));
    *sp = (object *)st;
    st->current = from;
    st->to = to;
    st->by = by;
    if (past(from, to, by)) return RET;
  } else {
    st = (from_to_by_state *)*sp;
    int64_t next = (int64_t)st->current + st->by;
    if (next < INT32_MIN || next > INT32_MAX || past(next, st->to, st->by)) return RET;
    st->current = (int32_t)next;
  }
  retval_area[0] = st->current;
  return YIELD;
}

int AFi__oparse(string s) {
  return ret_checked(int_parse_base(s, 8));
}
int AFi__hparse(string s) {
  return ret_checked(int_parse_base(s, 16));
}
int AFi__ounparse(object i) {
  return ret(int_unparse_base(i, 8));
}
int AFi__hunparse(object i) {
  return ret(int_unparse_base(i, 16));
}

// ---- print, encode, decode ----

int OFint_Dprint(object a, object ps) {
  return ps_text(pstream_of(ps), int_unparse(a)) == SIG ? SIG : RET;
}
int OFint_Dencode(object a, object ist) {
  return ist_puti(istream_of(ist), a);
}
int OFint_Ddecode(object ist) {
  int32_t v;
  if (ist_geti(istream_of(ist), &v) == SIG) return SIG;
  return ret(v);
}

} // extern "C"
