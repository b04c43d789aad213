// int.h: the core of the word-sized scalar types: int's checked arithmetic
// and its decimal, octal and hexadecimal text, and the print texts of bool,
// null and char.  Used by the entry points, by other runtime modules that
// print numbers, and by the compiler's constant folding.
#pragma once

#include "checked.h"

#include <cstdint>
#include <string_view>

namespace norva {

// Exact arithmetic: overflow (or zero_divide, negative_exponent) instead of
// a result outside -2147483648..2147483647.  Nothing ever wraps.
checked<int32_t> int_add(int32_t a, int32_t b);
checked<int32_t> int_sub(int32_t a, int32_t b);
checked<int32_t> int_mul(int32_t a, int32_t b);
checked<int32_t> int_minus(int32_t a);
checked<int32_t> int_abs(int32_t a);
// Floor-style division by |b|: a = q*b + r with 0 <= r < |b|.
checked<int32_t> int_div(int32_t a, int32_t b);
checked<int32_t> int_mod(int32_t a, int32_t b);
checked<int32_t> int_power(int32_t a, int32_t n);

// Room for the longest decimal text of an int and its terminating NUL
// ("-2147483648"); octal needs 13 ("-20000000000").
constexpr int INT_TEXT_SIZE = 16;

// The decimal text of v ("%d") written into buf, NUL-terminated; returns
// its length.
int int_format(int32_t v, char *buf);
// The digits of |v| in base 8 or 16 (upper-case), "-" before negative
// values, "0" for zero; NUL-terminated, returns the length.
int int_format_base(int32_t v, int base, char *buf);

// Decimal text: an optional leading sign ("+" or "-", which alone is 0),
// then digits only.  bad_format or overflow, in the order the text is read.
checked<int32_t> int_parse(std::string_view text);
checked<int32_t> int_parse(std::u16string_view text);
checked<int32_t> int_parse(string s);
// n codes of a runtime string from `codes` (a substring, for instance).
checked<int32_t> int_parse(const unsigned short *codes, size_t n);
// Octal (base 8) or hexadecimal (base 16) text with an optional sign; a
// sign alone is bad_format.
checked<int32_t> int_parse_base(std::string_view text, int base);
checked<int32_t> int_parse_base(std::u16string_view text, int base);
checked<int32_t> int_parse_base(string s, int base);

// Runtime strings of the decimal, octal and hexadecimal texts.
string int_unparse(int32_t v);
string int_unparse_base(int32_t v, int base);

// The largest char code (the top of the JIS X 0208 range).
constexpr int32_t CHAR_MAX_CODE = 0x7E7E;
inline bool char_code_ok(int32_t i) {
  return (uint32_t)i <= (uint32_t)CHAR_MAX_CODE;
}

// The print texts of bool, null and char: "true"/"false", "nil", and the
// quoted character with octal escapes outside 32..127 ("'A'", "'\011'").
string bool_print_text(bool b);
string null_print_text();
string char_print_text(object ch);

} // namespace norva
