// real: IEEE singles.  Arithmetic is done in double and every result goes
// through _approx, which range-checks it before rounding; pow and strtod
// results are first checked against their own range reports.  unparse
// prints the shortest digits that read back as the same single.
#include "real.h"
#include "free_format.h"
#include "int.h"
#include "istream.h"
#include "pstream.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

namespace norva {

namespace {

// Half a unit in the last place above FLT_MAX and below FLT_MIN.
const double approx_upper = (double)FLT_MAX + std::ldexp(1.0, 103);
const double approx_lower = (double)FLT_MIN - std::ldexp(1.0, -151);

// The formatter's widths and buffers, made at the first use of any
// formatting operation.
struct formatter {
  int max_width; // digits a single can need
  int exp_width; // digits of a decimal exponent
  char *digits;  // max_width + 1 bytes
  char *output;  // max_width + exp_width + 5 bytes
};

formatter *fmt;

formatter &get_formatter() {
  if (!fmt) {
    static formatter f;
    f.max_width = 2 + (int)std::floor(24 * std::log10(2.0));
    f.exp_width = 1 + (int)std::floor(std::log10(38.0));
    f.digits = (char *)gc_alloc_atomic((uint64_t)f.max_width + 1);
    f.output = (char *)gc_alloc_atomic((uint64_t)f.max_width + f.exp_width + 5);
    fmt = &f;
  }
  return *fmt;
}

inline bool is_digit(uint32_t c) {
  return c - '0' <= 9;
}

// Whether x (within the range of normal singles) is exactly halfway between
// two adjacent singles.
bool lies_on_a_midpoint(double x) {
  double c = std::fabs(x);
  if (c < (double)FLT_MIN || c > (double)FLT_MAX) return false;
  float f = (float)c;
  if ((double)f == c) return false;
  float g = std::nextafterf(f, (double)f < c ? INFINITY : 0.0f);
  return ((double)f + (double)g) / 2 == c;
}

template <class C> checked<float> parse_text(const C *s, size_t n) {
  // Only the decimal syntax: strtod alone would also take blanks, "inf",
  // "nan" and hexadecimal floats.
  size_t i = 0;
  if (i < n && (s[i] == '+' || s[i] == '-')) i++;
  size_t digits = 0;
  while (i < n && is_digit(s[i])) i++, digits++;
  if (i < n && s[i] == '.') {
    i++;
    while (i < n && is_digit(s[i])) i++, digits++;
  }
  if (digits == 0) return num_sig::bad_format;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    i++;
    if (i < n && (s[i] == '+' || s[i] == '-')) i++;
    size_t exp_digits = 0;
    while (i < n && is_digit(s[i])) i++, exp_digits++;
    if (exp_digits == 0) return num_sig::bad_format;
  }
  if (i != n) return num_sig::bad_format;

  std::string text(n, '\0');
  for (size_t j = 0; j < n; j++) text[j] = (char)s[j];
  char *end = nullptr;
  errno = 0;
  double x = std::strtod(text.c_str(), &end);
  bool range_error = errno == ERANGE;
  if (end != text.c_str() + n) return num_sig::bad_format;
  num_sig sig = real_checkrange(x, range_error);
  if (sig != num_sig::none) return sig;
  checked<float> r = real_approx(x);
  if (r.ok() && lies_on_a_midpoint(x)) {
    // The text's double fell exactly halfway between two singles, so
    // rounding it again could pick the wrong one: round the text once.
    float once = std::strtof(text.c_str(), nullptr);
    if (std::isnormal(once)) r = once;
  }
  return r;
}

// d1 d2 ... dm read as an integer, over 10^(m-1): the d.ddd of the
// shortest digits.
double digits_mantissa(const char *digits, int m) {
  double v = 0, scale = 1;
  for (int i = 0; i < m; i++) v = v * 10 + (digits[i] - '0');
  for (int i = 1; i < m; i++) scale *= 10;
  return v / scale;
}

} // namespace

checked<float> real_approx(double x) {
  if (x == 0) return 0.0f;
  double c = std::fabs(x);
  if (c < approx_lower) return num_sig::underflow;
  if (c < (double)FLT_MIN) return std::copysign(FLT_MIN, (float)x);
  if (c <= (double)FLT_MAX) return (float)x;
  if (c <= approx_upper) return std::copysign(FLT_MAX, (float)x);
  return num_sig::overflow; // also infinities and NaNs
}

num_sig real_checkrange(double x, bool range_error) {
  if (range_error && std::fabs(x) == HUGE_VAL) return num_sig::overflow;
  if (range_error && x == 0) return num_sig::underflow;
  return num_sig::none;
}

checked<float> real_add(float a, float b) {
  return real_approx((double)a + (double)b);
}
checked<float> real_sub(float a, float b) {
  return real_approx((double)a - (double)b);
}
checked<float> real_mul(float a, float b) {
  return real_approx((double)a * (double)b);
}

checked<float> real_div(float a, float b) {
  if (b == 0) return num_sig::zero_divide;
  return real_approx((double)a / (double)b);
}

checked<float> real_power(float a, float b) {
  if (a == 0 && b < 0) return num_sig::zero_divide;
  if (a < 0 && b != std::floor(b)) return num_sig::complex_result;
  if (b == 0) return 1.0f;
  errno = 0;
  double p = std::pow((double)a, (double)b);
  num_sig sig = real_checkrange(p, errno == ERANGE);
  if (sig != num_sig::none) return sig;
  return real_approx(p);
}

float real_i2r(int32_t i) {
  return real_approx((double)i).value;
}

checked<int32_t> real_r2i(float a) {
  double whole;
  double frac = std::modf((double)a, &whole);
  double r;
  if (frac == 0.5 || frac == -0.5)
    r = whole;
  else if (a > 0)
    r = std::floor((double)a + 0.5);
  else
    r = std::ceil((double)a - 0.5);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return num_sig::overflow;
  return (int32_t)r;
}

checked<int32_t> real_trunc(float a) {
  double t = std::trunc((double)a);
  if (!(t >= -2147483648.0 && t <= 2147483647.0)) return num_sig::overflow;
  return (int32_t)t;
}

checked<int32_t> real_exponent(float a) {
  if (a == 0 || !std::isfinite(a)) return num_sig::undefined;
  formatter &f = get_formatter();
  int n;
  shortest_digits(std::fabs((double)a), f.digits, &n);
  return n;
}

float real_mantissa(float a) {
  if (a == 0) return 0.0f;
  if (!std::isfinite(a)) return a;
  formatter &f = get_formatter();
  int n;
  int m = shortest_digits(std::fabs((double)a), f.digits, &n);
  double v = digits_mantissa(f.digits, m);
  return (float)(a < 0 ? -v : v);
}

checked<float> real_parse(std::string_view t) {
  return parse_text(t.data(), t.size());
}
checked<float> real_parse(std::u16string_view t) {
  return parse_text(t.data(), t.size());
}
checked<float> real_parse(string s) {
  return parse_text(s->chars, (size_t)s->size);
}

int real_format(float a, char *buf) {
  if (!std::isfinite(a)) {
    // Not a real: a word made by lit or decode from other bits.
    const char *text = std::isnan(a) ? "nan" : a < 0 ? "-inf" : "inf";
    int n = (int)strlen(text);
    memcpy(buf, text, (size_t)n + 1);
    return n;
  }
  formatter &f = get_formatter();
  int n;
  int m = shortest_digits(std::fabs((double)a), f.digits, &n);
  const char *d = f.digits;
  char *p = buf;
  if (a < 0) *p++ = '-';
  if (n < -1 || n >= f.max_width) {
    // d1.d2...dme+nn: "%c.%se%+0*d" with width exp_width + 1.
    *p++ = d[0];
    *p++ = '.';
    for (int i = 1; i < m; i++) *p++ = d[i];
    *p++ = 'e';
    *p++ = n < 0 ? '-' : '+';
    char e[INT_TEXT_SIZE];
    int k = int_format(n < 0 ? -n : n, e);
    for (int i = k; i < f.exp_width; i++) *p++ = '0';
    for (int i = 0; i < k; i++) *p++ = e[i];
  } else {
    // n+1 characters before the point, padded with zeros.
    int before = n + 1;
    for (int i = 0; i < before; i++) *p++ = i < m ? d[i] : '0';
    *p++ = '.';
    for (int i = before; i < m; i++) *p++ = d[i];
  }
  *p = 0;
  return (int)(p - buf);
}

string real_unparse(float a) {
  char *out = get_formatter().output;
  int n = real_format(a, out);
  return str_ascii(out, (size_t)n);
}

} // namespace norva

using namespace norva;

namespace {

inline int ret_real(const checked<float> &c) {
  return c.ok() ? ret(word_of(c.value)) : signal(sig_string(c.sig));
}

} // namespace

extern "C" {

int OFreal_Dadd(object a, object b) {
  return ret_real(real_add(real_of(a), real_of(b)));
}
int OFreal_Dsub(object a, object b) {
  return ret_real(real_sub(real_of(a), real_of(b)));
}
int OFreal_Dmul(object a, object b) {
  return ret_real(real_mul(real_of(a), real_of(b)));
}
int OFreal_Ddiv(object a, object b) {
  return ret_real(real_div(real_of(a), real_of(b)));
}
int OFreal_Dpower(object a, object b) {
  return ret_real(real_power(real_of(a), real_of(b)));
}
int OFreal_Dminus(object a) {
  return ret(word_of(-real_of(a)));
}
int OFreal_Dabs(object a) {
  return ret(word_of(std::fabs(real_of(a))));
}
int OFreal_Dmax(object a, object b) {
  return ret(real_of(a) >= real_of(b) ? a : b);
}
int OFreal_Dmin(object a, object b) {
  return ret(real_of(a) <= real_of(b) ? a : b);
}
int OFreal_Dlt(object a, object b) {
  return ret_bool(real_of(a) < real_of(b));
}
int OFreal_Dle(object a, object b) {
  return ret_bool(real_of(a) <= real_of(b));
}
int OFreal_Dge(object a, object b) {
  return ret_bool(real_of(a) >= real_of(b));
}
int OFreal_Dgt(object a, object b) {
  return ret_bool(real_of(a) > real_of(b));
}
int OFreal_Dequal(object a, object b) {
  return ret_bool(real_of(a) == real_of(b));
}
int OFreal_Dsimilar(object a, object b) {
  return ret_bool(real_of(a) == real_of(b));
}
int OFreal_Dcopy(object a) {
  return ret(a);
}
int OFreal_Di2r(object i) {
  return ret(word_of(real_i2r(i)));
}
int OFreal_Dr2i(object a) {
  return ret_checked(real_r2i(real_of(a)));
}
int OFreal_Dtrunc(object a) {
  return ret_checked(real_trunc(real_of(a)));
}
int OFreal_Dexponent(object a) {
  return ret_checked(real_exponent(real_of(a)));
}
int OFreal_Dmantissa(object a) {
  return ret(word_of(real_mantissa(real_of(a))));
}
int OFreal_Dparse(string s) {
  return ret_real(real_parse(s));
}
int OFreal_Dunparse(object a) {
  return ret(real_unparse(real_of(a)));
}
int OFreal_D__gcd(object, object) {
  return fail("real$_gcd: not implemented");
}

int OFreal_D__real__max(void) {
  return ret(word_of(FLT_MAX));
}
int OFreal_D__real__min(void) {
  return ret(word_of(FLT_MIN));
}
int OFreal_D__max__width(void) {
  return ret(get_formatter().max_width);
}
int OFreal_D__exp__width(void) {
  return ret(get_formatter().exp_width);
}

int OFreal_D__unparse(object a) {
  formatter &f = get_formatter();
  int n;
  int m = shortest_digits(std::fabs((double)real_of(a)), f.digits, &n);
  retval_area[0] = word(str_ascii(f.digits, (size_t)m));
  retval_area[1] = n;
  return RET;
}

object OFreal_Dlit(double x) {
  return word_of((float)x);
}
object OFreal_D__d2r(double x) {
  return word_of((float)x);
}
double OFreal_D__r2d(object r) {
  return (double)real_of(r);
}
double OFreal_D__huge__val(void) {
  return HUGE_VAL;
}
int OFreal_D__approx(double x) {
  return ret_real(real_approx(x));
}
int OFreal_D__checkrange(double x) {
  num_sig sig = real_checkrange(x, errno == ERANGE);
  return sig == num_sig::none ? RET : signal(sig_string(sig));
}

// ---- print, encode, decode ----

int OFreal_Dprint(object a, object ps) {
  return ps_text(pstream_of(ps), real_unparse(real_of(a))) == SIG ? SIG : RET;
}
// The bit pattern as one word; decode accepts any word.
int OFreal_Dencode(object a, object ist) {
  return ist_puti(istream_of(ist), a);
}
int OFreal_Ddecode(object ist) {
  int32_t v;
  if (ist_geti(istream_of(ist), &v) == SIG) return SIG;
  return ret(v);
}

} // extern "C"
