// array.h: helpers over the array layout shared by the runtime modules.
#pragma once

#include "rt.h"

namespace norva {

// Element count of an array (high_elt - low_elt + 1 slots).
inline int64_t array_size(const array_rep *a) { return (int64_t)(a->high_elt - a->low_elt) + 1; }
// Bounds are word offsets from `origin`, computed modulo the address space.
inline int32_t array_index_of(const array_rep *a, const object *slot) {
  return (int32_t)((uintptr_t)slot - (uintptr_t)a->origin) / (int32_t)sizeof(object);
}
inline int32_t array_low(const array_rep *a) { return array_index_of(a, a->low_elt); }
inline int32_t array_high(const array_rep *a) { return array_index_of(a, a->high_elt); }

} // namespace norva
