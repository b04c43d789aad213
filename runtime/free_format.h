// free_format.h: the shortest decimal digits of a single, by the
// free-format printing algorithm (Steele and White's FPP2 with its fixup),
// computed exactly on the multi-precision package, and for normal singles
// the same digits in fixed-size arithmetic.
#pragma once

namespace norva {

// Digits a single can need (2 + floor(24 log10 2)), and room for them with
// the terminating NUL.
constexpr int SHORTEST_DIGITS_MAX = 9;
constexpr int SHORTEST_DIGITS_SIZE = SHORTEST_DIGITS_MAX + 1;

// The shortest digit string d1 d2 ... dm of x (0 or a positive double that
// holds a single value), so that x is nearest to 0.d1d2...dm * 10^(n+1):
// writes the NUL-terminated digits, sets *exponent to n (x = d1.d2...dm *
// 10^n) and returns m.  Zero gives "0" and exponent 0; an infinity or a NaN
// (never a real, but a word can be made from any bits) gives "inf" or "nan".  Where two last
// digits are equally near, the lower one is kept.
int shortest_digits(double x, char *digits, int *exponent);

// The same by the loop on the multi-precision numbers alone, for every
// argument; shortest_digits takes a path in fixed-size arithmetic for the
// normal singles that gives the same digits.
int shortest_digits_exact(double x, char *digits, int *exponent);

} // namespace norva
