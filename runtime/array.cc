// array: CLU's mutable array with a movable low bound, growing at both ends.
//
// The header never moves (it is the array's identity); the buffer is
// replaced when an end must grow and the other end has no room to spare.
// Operations that call out to an element operation re-read the header at
// every step, because the callee may grow the array (which frees the buffer)
// or shrink it.
#include "array.h"
#include "oplist.h"
#include "int.h"
#include "istream.h"
#include "pstream.h"

#include <gc.h>
#ifndef NORVA_C_HEAP
#include <gc/gc_inline.h> // GC_I_PTRFREE
#include <gc/gc_mark.h>   // GC_get_kind_and_size
#endif

#include <cstring>

namespace norva {

namespace {

// A large atomic buffer is allocated as one that is always referenced from
// its first page (the header's first_slot points at its start), so that
// the collector need not find a run of pages no stray word points into: for
// a buffer of megabytes it otherwise searches the heap, grows it and warns
// on the standard error.
constexpr uint64_t LARGE_BUFFER_BYTES = 64 * 1024;

object *alloc_atomic_buffer(uint64_t bytes) {
#ifndef NORVA_C_HEAP
  if (bytes >= LARGE_BUFFER_BYTES && bytes <= LARGEST_CELL) {
    if (void *p = GC_malloc_atomic_ignore_off_page((size_t)bytes)) return (object *)p;
    out_of_memory();
  }
#endif
  return (object *)gc_alloc_atomic(bytes);
}

object *alloc_buffer(uint64_t slots, array_kind kind) {
  uint64_t bytes = slots * sizeof(object);
  return kind == array_kind::atomic ? alloc_atomic_buffer(bytes) : (object *)gc_alloc(bytes);
}

} // namespace

array_rep *array_alloc_unset(int32_t low, int64_t n, array_kind kind) {
  uint64_t count = n < 0 ? 0 : (uint64_t)n;
  uint64_t cap = 2 * count < 20 ? 20 : 2 * count;
  object *buffer = alloc_buffer(cap, kind);
  array_rep *a = (array_rep *)gc_alloc(sizeof(array_rep));
  a->first_slot = buffer;
  a->last_slot = buffer + (cap - 1);
  a->low_elt = buffer + cap / 4;
  a->high_elt = slot_move(a->low_elt, (int64_t)count - 1);
  a->origin = slot_move(a->low_elt, -(int64_t)low);
  return a;
}

array_rep *array_alloc(int32_t low, int64_t n, array_kind kind) {
  array_rep *a = array_alloc_unset(low, n, kind);
  // The collector clears a scanned buffer.
  if (kind == array_kind::atomic && n > 0) memset(a->low_elt, 0, (size_t)n * sizeof(object));
  return a;
}

array_kind array_kind_of(const array_rep *a) {
#ifdef NORVA_C_HEAP
  // Nothing is collected on the C heap: every buffer may count as scanned.
  (void)a;
  return array_kind::scanned;
#else
  size_t size;
  return GC_get_kind_and_size(a->first_slot, &size) == GC_I_PTRFREE ? array_kind::atomic
                                                                    : array_kind::scanned;
#endif
}

namespace {

// Moves the elements d slots (towards the high end when d > 0) inside the
// buffer, with the three pointers, so that every index keeps its element.
// The vacated slots are left as they are.
void shift(array_rep *a, int32_t d) {
  int32_t size = array_size(a);
  object *to = slot_move(a->low_elt, d);
  if (size > 0) memmove(to, a->low_elt, (size_t)size * sizeof(object));
  a->low_elt = to;
  a->high_elt = slot_move(a->high_elt, d);
  a->origin = slot_move(a->origin, d);
}

// Doubles the buffer.  Towards the high end the elements keep their slot
// offset, so the new room lies above them; towards the low end they move up
// by the old capacity, so the new room lies below them.  The old buffer is
// released at once.
void extend(array_rep *a, bool towards_low) {
  uint64_t cap = (uint64_t)array_capacity(a);
  int32_t size = array_size(a);
  int64_t offset = slots_between(a->first_slot, a->low_elt);
  if (towards_low) offset += (int64_t)cap;
  object *old = a->first_slot;
  object *buffer = alloc_buffer(2 * cap, array_kind_of(a));
  object *low = buffer + offset;
  if (size > 0) memcpy(low, a->low_elt, (size_t)size * sizeof(object));
  uintptr_t delta = slot_addr(low) - slot_addr(a->low_elt);
  a->origin = (object *)(slot_addr(a->origin) + delta);
  a->low_elt = low;
  a->high_elt = slot_move(low, (int64_t)size - 1);
  a->first_slot = buffer;
  a->last_slot = buffer + (2 * cap - 1);
  gc_free(old);
}

// Writes zero over n slots from p, so that dropped elements are not kept
// alive by the collector.
void clear_slots(object *p, int32_t n) {
  if (n > 0) memset(p, 0, (size_t)n * sizeof(object));
}

} // namespace

// The common case of addh, kept small: a free slot above the high end and
// room in the index range (high < ARRAY_MAX_HIGH, compared as high * 4
// against the origin).
static inline bool addh_fast(array_rep *a, object v) {
  uintptr_t high = slot_addr(a->high_elt);
  if (high >= slot_addr(a->last_slot) ||
      (int32_t)(high - slot_addr(a->origin)) >= ARRAY_MAX_HIGH * (int32_t)sizeof(object))
    return false;
  object *slot = (object *)(high + sizeof(object));
  a->high_elt = slot;
  *slot = v;
  return true;
}

// The full-end path of addh: relieve the high end, then store.
static bool addh_slow(array_rep *a, object v) {
  if (array_high(a) >= ARRAY_MAX_HIGH) return false;
  if (slot_addr(a->high_elt) >= slot_addr(a->last_slot)) {
    int32_t free_below = slots_between(a->first_slot, a->low_elt);
    if (array_size(a) < free_below) {
      shift(a, -(free_below / 2));
    } else {
      extend(a, false);
    }
  }
  a->high_elt = slot_move(a->high_elt, 1);
  *a->high_elt = v;
  return true;
}

bool array_addh(array_rep *a, object v) {
  return addh_fast(a, v) || addh_slow(a, v);
}

bool array_addl(array_rep *a, object v) {
  if (array_low(a) <= ARRAY_MIN_LOW) return false;
  if (slot_addr(a->low_elt) <= slot_addr(a->first_slot)) {
    int32_t free_above = slots_between(a->high_elt, a->last_slot);
    if (array_size(a) < free_above) {
      shift(a, free_above / 2);
    } else {
      extend(a, true);
    }
  }
  a->low_elt = slot_move(a->low_elt, -1);
  *a->low_elt = v;
  return true;
}

void array_trim(array_rep *a, int32_t low, int32_t n) {
  int32_t dropped_below = low - array_low(a);
  clear_slots(a->low_elt, dropped_below);
  a->low_elt = slot_move(a->low_elt, dropped_below);
  int32_t left = array_high(a) - low + 1;
  int32_t keep = n < left ? n : left;
  clear_slots(slot_move(a->low_elt, keep), left - keep);
  a->high_elt = slot_move(a->low_elt, (int64_t)keep - 1);
}

bool array_set_low(array_rep *a, int64_t low) {
  if (!array_bounds_fit(low, array_size(a))) return false;
  a->origin = slot_move(a->low_elt, -low);
  return true;
}

} // namespace norva

using namespace norva;

namespace {

// A new array low..low+n-1 that the caller fills (every element: the slots
// of an atomic buffer are unset), or a signal: `negative_size` for n < 0,
// `bounds` when the bounds leave the index range.
int checked_alloc(int64_t low, int64_t n, array_rep **out, array_kind kind = array_kind::scanned) {
  if (n < 0) return signal(SLNEGATIVE_SIZE);
  if (!array_bounds_fit(low, n)) return signal(SLBOUNDS);
  *out = array_alloc_unset((int32_t)low, n, kind);
  return RET;
}

int create(object low, array_kind kind) {
  if (!array_bounds_fit(low, 0)) return signal(SLBOUNDS);
  return ret(array_create(low, kind));
}

int predict(object low, object n, array_kind kind) {
  if (!array_bounds_fit(low, 0)) return signal(SLBOUNDS);
  int64_t m = n < 0 ? -(int64_t)n : (int64_t)n;
  array_rep *a = array_alloc_unset(low, m, kind);
  if (n < 0) a->low_elt = slot_move(a->low_elt, m);
  a->high_elt = slot_move(a->low_elt, -1);
  a->origin = slot_move(a->low_elt, -(int64_t)low);
  return ret(a);
}

int fill(object low, object n, object v, array_kind kind) {
  array_rep *a;
  if (checked_alloc(low, n, &a, kind) == SIG) return SIG;
  if (v == 0 && kind == array_kind::scanned) return ret(a); // the collector cleared it
  for (int32_t k = 0; k < n; k++) a->low_elt[k] = v;
  return ret(a);
}

struct elements_state {
  array_rep *a;
  int32_t i;
  int32_t high;
};

struct indexes_state {
  int32_t i;
  int32_t high;
};

} // namespace

extern "C" {

// ---- direct-value routine ---------------------------------------------------

// Generated code cannot be told of bounds outside the index range, and an
// array with other bounds than asked for would be read wrongly: the run
// ends.
array_rep *OFarray_D__alloc(object low, object n) {
  if (!array_bounds_fit(low, n < 0 ? 0 : n)) end_run("array$_alloc: bounds out of range");
  return array_alloc(low, n);
}

// ---- constructors -----------------------------------------------------------

int OFarray_Dcreate(object low) {
  return create(low, array_kind::scanned);
}

int OFarray_Dnew(void) {
  return ret(array_create(1));
}

int OFarray_Dpredict(object low, object n) {
  return predict(low, n, array_kind::scanned);
}

int OFarray_Dfill(object low, object n, object v) {
  return fill(low, n, v, array_kind::scanned);
}

// The same for element types whose values are never references: the
// buffer is atomic (the generator chooses these where it knows the type).
int OFarray_Dcreate__atomic(object low) {
  return create(low, array_kind::atomic);
}

int OFarray_Dnew__atomic(void) {
  return ret(array_create(1, array_kind::atomic));
}

int OFarray_Dpredict__atomic(object low, object n) {
  return predict(low, n, array_kind::atomic);
}

int OFarray_Dfill__atomic(object low, object n, object v) {
  return fill(low, n, v, array_kind::atomic);
}

int OFarray_Dfill__copy(object *oplist, object low, object n, object v) {
  array_rep *a;
  if (checked_alloc(low, n, &a) == SIG) return SIG;
  for (int32_t k = 0; k < n; k++) {
    if (op_call(oplist, 0, v) == SIG) return op_failed();
    *array_slot(a, low + k) = retval_area[0];
  }
  return ret(a);
}

int OFarray_Dcons2(object low, sequence_rep *q) {
  array_rep *a;
  if (checked_alloc(low, q->size, &a) == SIG) return SIG;
  if (q->size > 0) memcpy(a->low_elt, q->elts, (size_t)q->size * sizeof(object));
  return ret(a);
}

int OFarray_Dcons(sequence_rep *q) {
  return OFarray_Dcons2(1, q);
}

// ---- bounds -----------------------------------------------------------------

int OFarray_Dlow(array_rep *a) {
  return ret(array_low(a));
}
int OFarray_Dhigh(array_rep *a) {
  return ret(array_high(a));
}
int OFarray_Dsize(array_rep *a) {
  return ret(array_size(a));
}
int OFarray_Dempty(array_rep *a) {
  return ret_bool(array_size(a) == 0);
}

int OFarray_Dset__low(array_rep *a, object low) {
  if (!array_set_low(a, low)) return signal(SLBOUNDS);
  return RET;
}

int OFarray_Dtrim(array_rep *a, object low, object n) {
  if (low < array_low(a) || (int64_t)low > (int64_t)array_high(a) + 1) return signal(SLBOUNDS);
  if (n < 0) return signal(SLNEGATIVE_SIZE);
  array_trim(a, low, n);
  return RET;
}

// ---- elements ---------------------------------------------------------------

int OFarray_Dfetch(array_rep *a, object i) {
  if (!array_has_index(a, i)) return signal(SLBOUNDS);
  return ret(*array_slot(a, i));
}

[[gnu::noinline]] static int signal_bounds() {
  return signal(SLBOUNDS);
}

int OFarray_Dstore(array_rep *a, object i, object v) {
  if (!array_has_index(a, i)) return signal_bounds();
  *array_slot(a, i) = v;
  return RET;
}

int OFarray_Dbottom(array_rep *a) {
  if (array_size(a) == 0) return signal(SLBOUNDS);
  return ret(*a->low_elt);
}

int OFarray_Dtop(array_rep *a) {
  if (array_size(a) == 0) return signal(SLBOUNDS);
  return ret(*a->high_elt);
}

// Out of line, so that the entry's common path touches no global (on i386
// position-independent code every global costs the GOT register set-up).
[[gnu::noinline]] static int addh_full_end(array_rep *a, object v) {
  if (!addh_slow(a, v)) return signal(SLBOUNDS);
  return RET;
}

int OFarray_Daddh(array_rep *a, object v) {
  if (addh_fast(a, v)) return RET;
  return addh_full_end(a, v);
}

int OFarray_Daddl(array_rep *a, object v) {
  if (!array_addl(a, v)) return signal(SLBOUNDS);
  return RET;
}

int OFarray_Dremh(array_rep *a) {
  if (array_size(a) == 0) return signal(SLBOUNDS);
  object v = *a->high_elt;
  a->high_elt = slot_move(a->high_elt, -1);
  return ret(v);
}

int OFarray_Dreml(array_rep *a) {
  if (array_size(a) == 0) return signal(SLBOUNDS);
  object v = *a->low_elt;
  a->low_elt = slot_move(a->low_elt, 1);
  return ret(v);
}

// ---- iterators ----------------------------------------------------------------

// The index range is fixed at the first call; each element is read through
// the header at the time of its yield, and the iteration ends early when the
// body has shrunk the array below the next index.
int OFarray_Delements(int init, object **sp, array_rep *a) {
  elements_state *st;
  if (init) {
    st = (elements_state *)gc_alloc(sizeof(elements_state));
    st->a = a;
    st->i = array_low(a);
    st->high = array_high(a);
    *sp = (object *)st;
  } else {
    st = (elements_state *)*sp;
  }
  if (st->i > st->high || !array_has_index(st->a, st->i)) return RET;
  retval_area[0] = *array_slot(st->a, st->i);
  st->i++;
  return YIELD;
}

int OFarray_Dindexes(int init, object **sp, array_rep *a) {
  indexes_state *st;
  if (init) {
    st = (indexes_state *)gc_alloc_atomic(sizeof(indexes_state));
    st->i = array_low(a);
    st->high = array_high(a);
    *sp = (object *)st;
  } else {
    st = (indexes_state *)*sp;
  }
  if (st->i > st->high) return RET;
  retval_area[0] = st->i++;
  return YIELD;
}

// ---- comparison and copies ------------------------------------------------------

int OFarray_Dequal(array_rep *a, array_rep *b) {
  return ret_bool(a == b);
}

// The pairs low..high (fixed at the start) are compared in order; an index
// that an element operation has removed from either array ends the
// comparison with false.
int OFarray_Dsimilar(object *oplist, array_rep *a, array_rep *b) {
  int32_t low = array_low(a), high = array_high(a);
  if (low != array_low(b) || high != array_high(b)) return ret_bool(false);
  for (int32_t i = low; i <= high; i++) {
    if (!array_has_index(a, i) || !array_has_index(b, i)) return ret_bool(false);
    if (op_call(oplist, 0, *array_slot(a, i), *array_slot(b, i)) == SIG) return op_failed();
    if (!retval_area[0]) return ret_bool(false);
  }
  return ret_bool(true);
}

int OFarray_Dsimilar1(object *oplist, array_rep *a, array_rep *b) {
  return OFarray_Dsimilar(oplist, a, b);
}

// The copy has a's low bound and the copies of the elements low..high (fixed
// at the start); when a `copy` shrinks a, the copy ends with the last element
// still present.
int OFarray_Dcopy(object *oplist, array_rep *a) {
  int32_t low = array_low(a), high = array_high(a);
  array_rep *b = array_alloc(low, array_size(a), array_kind_of(a));
  int32_t done = 0;
  for (int32_t i = low; i <= high && array_has_index(a, i); i++, done++) {
    if (op_call(oplist, 0, *array_slot(a, i)) == SIG) return op_failed();
    b->low_elt[done] = retval_area[0];
  }
  b->high_elt = slot_move(b->low_elt, (int64_t)done - 1);
  return ret(b);
}

int OFarray_Dcopy1(array_rep *a) {
  int32_t size = array_size(a);
  array_rep *b = array_alloc_unset(array_low(a), size, array_kind_of(a));
  if (size > 0) memcpy(b->low_elt, a->low_elt, (size_t)size * sizeof(object));
  return ret(b);
}

int OFarray_D__gcd(object, object) {
  return fail("array$_gcd: not implemented");
}

// ---- print, encode, decode ----

// The identifier, and for a first appearance low, size and the elements
// from low to high with the element type's encode.  Signals pass.
int OFarray_Dencode(object *oplist, array_rep *a, object ist) {
  istream_rep *s = istream_of(ist);
  bool done;
  if (ist_put_ref(s, word(a), &done) == SIG) return SIG;
  if (done) return RET;
  int32_t low = array_low(a), size = array_size(a);
  if (ist_puti(s, low) == SIG || ist_puti(s, size) == SIG) return SIG;
  for (int64_t i = low; i < (int64_t)low + size; i++) {
    // An element's encode may have shrunk the array.
    if (!array_has_index(a, (int32_t)i)) return fail("unhandled exception: bounds");
    if (op_call(oplist, 0, *array_slot(a, (int32_t)i), ist) == SIG) return SIG;
  }
  return RET;
}

// The array is recorded before its elements are read, so that an element
// may refer back to it.  It has all its elements from the start when the
// bytes that follow can back the count; else it grows by addh as they
// arrive (an element's encoding may be empty, and a damaged count must not
// allocate for elements that never come).
int OFarray_Ddecode(object *oplist, object ist) {
  istream_rep *s = istream_of(ist);
  bool found;
  object earlier;
  if (ist_get_ref(s, ISTREAM_ARRAY, oplist, &found, &earlier) == SIG) return SIG;
  if (found) return ret(earlier);
  int32_t low, size;
  bool whole;
  if (ist_geti(s, &low) == SIG || ist_get_elements(s, &size, &whole) == SIG) return SIG;
  if (!array_bounds_fit(low, size)) {
    // No file written holds such bounds.  A file too short for a byte per
    // element has been cut short or damaged there: end_of_file, as for a
    // count that cannot be right.
    if (!whole && ist_need_bytes(s, size) == SIG) return SIG;
    return ist_bad_format();
  }
  array_rep *a = array_alloc(low, whole ? size : 0);
  ist_add_decoded(s, word(a), ISTREAM_ARRAY, oplist);
  ist_claim later(s, whole ? size : 0);
  for (int64_t i = low; i < (int64_t)low + size; i++) {
    later.next();
    if (op_call(oplist, 0, ist) == SIG) return SIG;
    if (whole) {
      if (!array_has_index(a, (int32_t)i)) return fail("unhandled exception: bounds");
      *array_slot(a, (int32_t)i) = retval_area[0];
    } else {
      // An element's decode may have changed the array.
      if (array_low(a) != low || array_size(a) != i - low)
        return fail("unhandled exception: bounds");
      array_addh(a, retval_area[0]);
    }
  }
  return ret(a);
}

// "[", the low bound, ".." and the size when the size reaches the maximum
// width, then the elements in a level opened by ": ".  A signal of an
// element's print is ignored.
int OFarray_Dprint(object *oplist, array_rep *a, object psw) {
  pstream_rep *ps = pstream_of(psw);
  int32_t low = array_low(a), size = array_size(a);
  if (ps_textc(ps, '[') == SIG || ps_text(ps, int_unparse(low)) == SIG) return SIG;
  if (size >= ps->max_width) {
    if (ps_text(ps, "..") == SIG || ps_text(ps, int_unparse(size)) == SIG) return SIG;
  }
  if (ps_start(ps, str_ascii(": ")) == SIG) return SIG;
  // A level cut off by the depth limit shows nothing of its elements: they
  // are not printed at all, so that an array inside itself ends.
  if (!retval_area[0]) size = 0;
  for (int64_t i = low; i < (int64_t)low + size; i++) {
    if (!array_has_index(a, (int32_t)i)) break;
    if (i > low) {
      if (ps_pause(ps, str_ascii(", ")) == SIG) return SIG;
      if (!retval_area[0]) break;
    }
    op_call(oplist, 0, *array_slot(a, (int32_t)i), psw);
  }
  return ps_stop(ps, str_ascii("]")) == SIG ? SIG : RET;
}

} // extern "C"
