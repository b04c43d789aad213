// rt.h: what every runtime module shares: the public C interface, moving
// words to and from pointers, raising signals, allocating cells and making
// strings.  Entry points are extern "C" under their converted CLU names and
// follow the return-code convention; nothing here throws.
#pragma once

#include <norva/norva.h>
#include <norva/type.h>
#include <norva/glo.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace norva {

// ---- words and pointers -------------------------------------------------

template <class T> inline object word(T *p) { return (object)(intptr_t)p; }
template <class T> inline T *ptr(object w) { return (T *)(intptr_t)w; }
inline string as_string(object w) { return (string)(intptr_t)w; }

// ---- results and signals ------------------------------------------------

inline int ret(object v) {
  retval_area[0] = v;
  return RET;
}
template <class T> inline int ret(T *p) { return ret(word(p)); }
inline int ret_bool(bool b) { return ret(b ? 1 : 0); }

inline int signal(string name) {
  signame = name;
  return SIG;
}
inline int signal(string name, object arg) {
  sigarg_area[0] = arg;
  signame = name;
  return SIG;
}
inline int signal(string name, string arg) { return signal(name, word(arg)); }

// `failure` with a message; the char* form takes Shift_JIS text.
int fail(string message);
int fail(const char *message);
// `not_possible` with a message.
int not_possible(string message);
int not_possible(const char *message);

// ---- allocation ---------------------------------------------------------

// Ends the run with "failure: <what>" on the error output and status 1:
// for what a direct-value routine cannot signal and cannot go on from.
[[noreturn]] void end_run(const char *what);
// end_run "out of memory": a heap that cannot grow leaves nothing sound to
// do.
[[noreturn]] void out_of_memory();

// The largest cell the collector is asked for.  The collector keeps a heap
// block's size in a signed word: it cannot hold 2^31 bytes or more in one
// block on i386, and when the system does give it a heap section that large
// it aborts the process instead of failing the allocation (from requests of
// about 2^31 - 132 KiB up on a fresh heap).  A section is larger than its
// request by the room the collector adds against black-listed pages, so
// requests stay 64 MiB below the limit.
constexpr uint64_t LARGEST_CELL = (SIZE_MAX >> 1) - ((uint64_t)64 << 20);

// Collected memory; sizes are computed by the caller in 64 bits so that no
// count can wrap into a small request.  Never returns null: a request above
// LARGEST_CELL ends the run as a heap that cannot grow does.
void *gc_alloc(uint64_t bytes);               // scanned by the collector
inline void *gc_alloc_atomic(uint64_t bytes); // holds no references
// Returns a collected cell to the collector at once.  Every explicit free
// goes through it (the runtime's, and generated code's free, glo.h), never
// through GC_free directly: see core.cc.
void gc_free(void *p);

// Small cells that hold no references (strings, mostly) come from a cache
// per size class, refilled by the collector a block's worth at a time
// (GC_generic_malloc_many): a cell then costs a few instructions instead of
// the collector's per-call work.  Every cell in the cache is reached from
// the cache, so the collector keeps it until it is handed out; the runtime
// is single-threaded.  The classes are the collector's own: 8-byte
// granules, one byte added at the end (a pointer just past a cell keeps it
// alive), up to 256 bytes.  Each class has room for one 4096-byte block of
// its cells: the cache is scanned at every collection, so it is no larger.
constexpr unsigned SMALL_CELL_CLASSES = 33;
constexpr int small_cell_slots(unsigned granules) {
  return granules ? (int)((512 + granules - 1) / granules) : 0;
}
struct small_cell_offsets {
  int at[SMALL_CELL_CLASSES + 1]; // class g: slots at[g] .. at[g + 1] - 1
};
constexpr small_cell_offsets make_small_cell_offsets() {
  small_cell_offsets o{};
  for (unsigned g = 0; g < SMALL_CELL_CLASSES; g++) o.at[g + 1] = o.at[g] + small_cell_slots(g);
  return o;
}
constexpr small_cell_offsets SMALL_CELL_AT = make_small_cell_offsets();
struct small_cell_cache {
  int count[SMALL_CELL_CLASSES];
  void *cells[SMALL_CELL_AT.at[SMALL_CELL_CLASSES]];
};
// Cells that hold no references, and cells that the collector scans (the
// collector clears these but for the word that links them).
extern small_cell_cache small_cells, small_scanned_cells;
// The cache of the class is empty: a cell, and the cache refilled.
void *small_cell_refill(unsigned granules);
void *small_scanned_cell_refill(unsigned granules);
void *gc_alloc_atomic_large(uint64_t bytes);

#ifndef NORVA_C_HEAP
inline __attribute__((always_inline)) void *cached_cell(small_cell_cache &c, unsigned granules) {
  int n = c.count[granules] - 1;
  c.count[granules] = n;
  void **slot = &c.cells[SMALL_CELL_AT.at[granules] + n];
  void *p = *slot;
  *slot = nullptr;
  return p;
}
// A cell of the class (1..32 granules), from the cache.
inline void *small_cell(unsigned granules) {
  if (small_cells.count[granules] <= 0) return small_cell_refill(granules);
  return cached_cell(small_cells, granules);
}
// The same scanned, all zero.
inline void *small_scanned_cell(unsigned granules) {
  if (small_scanned_cells.count[granules] <= 0) return small_scanned_cell_refill(granules);
  void *p = cached_cell(small_scanned_cells, granules);
  *(void **)p = nullptr; // the link
  return p;
}
#endif

inline void *gc_alloc_atomic(uint64_t bytes) {
#ifndef NORVA_C_HEAP
  // (A sanitizer build on the C heap keeps every block its exact size.)
  if (bytes < 8 * SMALL_CELL_CLASSES - 8) return small_cell(((unsigned)bytes + 8) / 8);
#endif
  return gc_alloc_atomic_large(bytes);
}

// ---- strings ------------------------------------------------------------

inline int str_size(string s) { return s->size; }
// A fresh cell for n codes (codes unset); a negative n counts as 0.
string str_alloc_cell(int64_t n);
// Strings of up to SMALL_STRING_CODES codes take a cached cell of
// small_string_granules(n) granules: 2n + 6 bytes, (n + 7) / 4 granules
// with the collector's extra byte.
constexpr uint64_t SMALL_STRING_CODES = 124;
constexpr unsigned small_string_granules(uint64_t n) { return ((unsigned)n + 7) / 4; }
inline string str_alloc(int64_t n) {
#ifndef NORVA_C_HEAP
  if ((uint64_t)n <= SMALL_STRING_CODES) {
    string s = (string)small_cell(small_string_granules(n));
    s->size = (int)n;
    return s;
  }
#endif
  return str_alloc_cell(n);
}
// A string of the bytes of an ASCII text (no code conversion).
string str_ascii(const char *text);
string str_ascii(const char *text, size_t n);
// A new string of the count codes of s from index from (0-based); the
// shared empty string when count is not positive.
string str_sub(string s, int from, int count);
// Concatenation of several strings in one cell; the shared empty string when
// the result is empty.
string str_cat(std::initializer_list<string> parts);
bool str_equal(string a, string b);
// The string hash (AFhash): the sum of the codes in 32-bit unsigned
// arithmetic, read as signed, floor-modulo |m| (in 64 bits) into 0..|m|-1.
// m must not be 0.  The compiler's tables hash their texts with it.
int32_t str_hash(const char16_t *codes, size_t n, int32_t m);
int32_t str_hash(const unsigned short *codes, size_t n, int32_t m);
// The collected C text of a string in Shift_JIS (null when out of memory).
char *str_to_cs(string s);
// The string of a Shift_JIS C text.
string str_from_cs(const char *cs);
// The collected Shift_JIS C text of a string bound for the C library (a
// path, a variable or a user name).  Null with errno EINVAL when the text
// holds a NUL byte, which the C library would take for its end, so that a
// name is refused instead of cut short; null with ENOMEM when out of memory.
char *str_to_host(string s);

} // namespace norva
