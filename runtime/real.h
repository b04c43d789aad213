// real.h: the real core.  A real is an IEEE single held in the value word;
// every result is computed in double and range-checked before it is
// rounded, so no real is ever infinite, NaN or denormal.  Used by the real
// entry points and by the compiler (constant folding, real literals).
#pragma once

#include "checked.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace norva {

// The word of a single and back (bit copies).
inline float real_of(object w) {
  float f;
  memcpy(&f, &w, sizeof f);
  return f;
}
inline object word_of(float f) {
  object w;
  memcpy(&w, &f, sizeof w);
  return w;
}

// _approx: x rounded to a single.  0 of either sign gives +0; magnitudes
// from FLT_MIN - 2^-151 up to FLT_MIN give FLT_MIN, from FLT_MAX up to
// FLT_MAX + 2^103 give FLT_MAX (with x's sign); below and above that,
// underflow and overflow.  A NaN is overflow.
checked<float> real_approx(double x);
// _checkrange after pow or strtod: overflow for an infinite result and
// underflow for a zero one when that call reported a range error.
num_sig real_checkrange(double x, bool range_error);

checked<float> real_add(float a, float b);
checked<float> real_sub(float a, float b);
checked<float> real_mul(float a, float b);
checked<float> real_div(float a, float b);
checked<float> real_power(float a, float b);
float real_i2r(int32_t i);
// Nearest int, exact halves towards zero; overflow outside the int range.
checked<int32_t> real_r2i(float a);
// Towards zero; overflow outside the int range.
checked<int32_t> real_trunc(float a);
// a = mantissa * 10^exponent with the shortest digits; exponent(0) is
// undefined, mantissa(0) is 0.
checked<int32_t> real_exponent(float a);
float real_mantissa(float a);

// Decimal text: [sign] digits [. [digits]] or [sign] . digits, then an
// optional e or E, [sign] and digits; bad_format for anything else (blanks,
// "inf", "nan", hexadecimal), overflow or underflow out of range.
checked<float> real_parse(std::string_view text);
checked<float> real_parse(std::u16string_view text);
checked<float> real_parse(string s);

// Room for the longest unparse text and its NUL ("-3.4028235e+38").
constexpr int REAL_TEXT_SIZE = 16;
// The unparse text of a (the shortest digits that read back as a, always a
// valid C floating literal: "0.", "1.5", ".25", "1.e+09") into buf,
// NUL-terminated; returns its length.
int real_format(float a, char *buf);
string real_unparse(float a);

} // namespace norva
