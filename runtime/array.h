// array.h: the array layout and the cores of the array operations, for the
// runtime modules that keep or build arrays (streams, file names, ...).
//
// An array is a five-word header over a buffer of word slots (type.h).
// Element i is the word at origin + 4i.  `origin` may lie outside the buffer,
// so every address computation on the header is done on uintptr_t, modulo
// the address space, and no out-of-buffer pointer is ever formed by pointer
// arithmetic.
//
// Index range: `origin` keeps low * 4 modulo 2^32, so a bound is exact only
// within -2^29 .. 2^29-1.  Every operation that moves a bound keeps the low
// bound >= ARRAY_MIN_LOW and the high bound <= ARRAY_MAX_HIGH (the low bound
// of an empty array then stays at most ARRAY_MAX_HIGH + 1, its high bound at
// least ARRAY_MIN_LOW - 1, both exact) and signals `bounds` otherwise.
#pragma once

#include "rt.h"

namespace norva {

constexpr int32_t ARRAY_MIN_LOW = -(1 << 29) + 1;
constexpr int32_t ARRAY_MAX_HIGH = (1 << 29) - 2;

// ---- addresses ----------------------------------------------------------

inline uintptr_t slot_addr(const object *p) {
  return (uintptr_t)p;
}
// The slot k slots away from p (k may be negative), modulo the address space.
inline object *slot_move(const object *p, int64_t k) {
  return (object *)(slot_addr(p) + (uintptr_t)(k * (int64_t)sizeof(object)));
}
// Slots from p up to q (negative when q lies below p).  Slot addresses are
// word-aligned, so the byte distance is an exact multiple of 4 and the
// arithmetic shift is the exact quotient.
inline int32_t slots_between(const object *p, const object *q) {
  static_assert(sizeof(object) == 4);
  return (int32_t)(slot_addr(q) - slot_addr(p)) >> 2;
}

// ---- derived values -----------------------------------------------------

inline int32_t array_index_of(const array_rep *a, const object *slot) {
  return slots_between(a->origin, slot);
}
inline int32_t array_low(const array_rep *a) {
  return array_index_of(a, a->low_elt);
}
inline int32_t array_high(const array_rep *a) {
  return array_index_of(a, a->high_elt);
}
inline int32_t array_size(const array_rep *a) {
  return slots_between(a->low_elt, a->high_elt) + 1;
}
inline int32_t array_capacity(const array_rep *a) {
  return slots_between(a->first_slot, a->last_slot) + 1;
}

// Whether i is an index of an element, as the header says now.
inline bool array_has_index(const array_rep *a, int32_t i) {
  return (uint32_t)i - (uint32_t)array_low(a) < (uint32_t)array_size(a);
}
// The slot of element i; i must be an index of an element.
inline object *array_slot(const array_rep *a, int32_t i) {
  return slot_move(a->low_elt, (int64_t)i - array_low(a));
}
// Whether an array low..low+n-1 (n >= 0) lies within the index range.
inline bool array_bounds_fit(int64_t low, int64_t n) {
  return low >= ARRAY_MIN_LOW && low + n - 1 <= ARRAY_MAX_HIGH;
}

// ---- cores --------------------------------------------------------------

// The kind of an array's buffer.  An atomic buffer is not scanned by the
// collector: it may hold only words that are never references (the values
// of int, bool, char, null and real), so only code that knows the element
// type asks for one.  A buffer that replaces it (growth, copies) is atomic
// too; its free slots are left unset, as no operation reads a free slot.
enum class array_kind { scanned, atomic };

// A new array of n elements (slots zero) with low bound `low`: capacity
// max(2n, 20), the first element at slot cap/4.  The caller checks
// array_bounds_fit; a negative n counts as 0.
array_rep *array_alloc(int32_t low, int64_t n, array_kind kind = array_kind::scanned);
// The same with the element slots unset in an atomic buffer (the caller
// sets every one of them).
array_rep *array_alloc_unset(int32_t low, int64_t n, array_kind kind);
// A new empty array with low bound `low` (capacity 20).
inline array_rep *array_create(int32_t low, array_kind kind = array_kind::scanned) {
  return array_alloc(low, 0, kind);
}
// The kind of a's buffer.
array_kind array_kind_of(const array_rep *a);

// Append / prepend one element, relieving a full end by a shift or by
// doubling the buffer (the old buffer is freed at once, so no pointer into
// it may be kept across these calls).  False, with the array unchanged,
// when the new bound would leave the index range.
bool array_addh(array_rep *a, object v);
bool array_addl(array_rep *a, object v);

// Keep the elements from `low` on, at most n of them; the dropped slots are
// cleared.  The caller has checked low(a) <= low <= high(a)+1 and n >= 0.
void array_trim(array_rep *a, int32_t low, int32_t n);

// Renumber the elements from `low`; false (array unchanged) when the bounds
// would leave the index range.
bool array_set_low(array_rep *a, int64_t low);

} // namespace norva
