// mismatch.h: type compatibility, typespec$mismatch and mismatch2.
//
// mismatch(expected, actual) tells whether a value of type `actual` may not
// be used where `expected` is wanted, by the ordered rules of the checker:
// equal ids fit; an unknown expected type fits anything; an expected `any`
// fits an unknown actual type and otherwise asks for the value to be
// converted (anyize); types known only by origin (`other`) fit loosely;
// routine types fit when their unit, arguments and results agree and the
// actual one signals no more than the expected one; every other form fits
// only an equal type or a loosely known one.
#pragma once

#include "tree.h"

namespace compiler {

enum class mismatch_result {
  no,     // the types fit
  yes,    // they do not
  anyize, // they fit once the value is converted to any (the caller wraps it in anyize)
};

mismatch_result mismatch(const typespec *expected, const typespec *actual);

// For the callers that must count anyize as a mismatch.
bool mismatch_or_anyize(const typespec *expected, const typespec *actual);

// The symmetric test: a mismatch either way round, anyize counting as one.
bool mismatch2(const typespec *p, const typespec *q);

} // namespace compiler
