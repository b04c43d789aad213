// checked.h: the outcome of a checked numeric operation, shared by the int
// and real cores.  The cores are plain C++ so that the compiler folds
// constants with exactly the arithmetic a program gets at run time; the
// CLU entry points turn an outcome into RET or SIG.
#pragma once

#include "rt.h"

#include <cstdint>

namespace norva {

// The standard signals that numeric operations raise.
enum class num_sig : uint8_t {
  none,
  bad_format,
  complex_result,
  negative_exponent,
  overflow,
  undefined,
  underflow,
  zero_divide,
};

// The signal's name as one of the standard strings, and as C text
// ("" for none).
string sig_string(num_sig s);
const char *sig_name(num_sig s);

// A value, or the signal that replaced it.
template <class T> struct checked {
  T value{};
  num_sig sig = num_sig::none;

  constexpr checked() = default;
  constexpr checked(T v) : value(v) {}
  constexpr checked(num_sig s) : sig(s) {}
  constexpr bool ok() const { return sig == num_sig::none; }
};

// RET with the value, or SIG with the standard signal.
inline int ret_checked(const checked<int32_t> &c) {
  return c.ok() ? ret((object)c.value) : signal(sig_string(c.sig));
}

} // namespace norva
