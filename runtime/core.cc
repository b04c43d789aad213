// The calling convention's globals, the standard strings, and the routines
// that generated code calls at the end of a routine or in debug mode.
#include "rt.h"
#include "ja_file.h"

#include <gc.h>
#include <gc/gc_inline.h>
#include <gc/gc_mark.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {

object retval_area[NORVA_AREA_WORDS];
object sigarg_area[NORVA_AREA_WORDS];
int gargc;
char **gargv;
int ivk_line;

struct norva_strings_block Strings = {
    {0, {0, 0}},
    {10, {'b', 'a', 'd', '_', 'f', 'o', 'r', 'm', 'a', 't'}},
    {6, {'b', 'o', 'u', 'n', 'd', 's'}},
    {14, {'c', 'o', 'm', 'p', 'l', 'e', 'x', '_', 'r', 'e', 's', 'u', 'l', 't'}},
    {11, {'e', 'n', 'd', '_', 'o', 'f', '_', 'f', 'i', 'l', 'e'}},
    {7, {'f', 'a', 'i', 'l', 'u', 'r', 'e'}},
    {12, {'i', 'l', 'l', 'e', 'g', 'a', 'l', '_', 'c', 'h', 'a', 'r'}},
    {17, {'n', 'e', 'g', 'a', 't', 'i', 'v', 'e', '_', 'e', 'x', 'p', 'o', 'n', 'e', 'n', 't'}},
    {20,
     {'n', 'e', 'g', 'a', 't', 'i', 'v', 'e', '_', 'f', 'i', 'e', 'l', 'd', '_', 'w', 'i', 'd', 't',
      'h'}},
    {13, {'n', 'e', 'g', 'a', 't', 'i', 'v', 'e', '_', 's', 'i', 'z', 'e'}},
    {8, {'n', 'o', '_', 'l', 'i', 'm', 'i', 't'}},
    {9, {'n', 'o', 't', '_', 'f', 'o', 'u', 'n', 'd'}},
    {12, {'n', 'o', 't', '_', 'p', 'o', 's', 's', 'i', 'b', 'l', 'e'}},
    {8, {'o', 'v', 'e', 'r', 'f', 'l', 'o', 'w'}},
    {9, {'u', 'n', 'd', 'e', 'f', 'i', 'n', 'e', 'd'}},
    {9, {'u', 'n', 'd', 'e', 'r', 'f', 'l', 'o', 'w'}},
    {9, {'w', 'r', 'o', 'n', 'g', '_', 't', 'a', 'g'}},
    {10, {'w', 'r', 'o', 'n', 'g', '_', 't', 'y', 'p', 'e'}},
    {11, {'z', 'e', 'r', 'o', '_', 'd', 'i', 'v', 'i', 'd', 'e'}},
};

string signame = SLNULL;
string ivk_name = SLNULL;

} // extern "C"

static_assert(sizeof(Strings.null_) == 8, "the empty string occupies 8 bytes");
static_assert(sizeof(struct norva_strings_block) ==
                  8 + 24 + 16 + 32 + 28 + 20 + 28 + 40 + 44 + 32 + 20 + 24 + 28 + 20 + 24 + 24 +
                      24 + 24 + 28,
              "the standard strings lie one after another, each padded to 4 bytes");

namespace norva {

int fail(string message) { return signal(SLFAILURE, message); }
int fail(const char *message) { return fail(str_from_cs(message)); }
int not_possible(string message) { return signal(SLNOT_POSSIBLE, message); }
int not_possible(const char *message) { return not_possible(str_from_cs(message)); }

void end_run(const char *what) {
  // What the program wrote comes first, as at any other failure: the
  // layer's buffers are written out (they need no allocation).  Plain
  // writes, no formatting: the heap may be exhausted.
  ja_fflush(nullptr);
  fflush(stdout);
  if (fputs("failure: ", stderr) >= 0 && fputs(what, stderr) >= 0 && fputc('\n', stderr) >= 0)
    fflush(stderr);
  std::_Exit(1);
}

void out_of_memory() {
  end_run("out of memory");
}

void *gc_alloc(uint64_t bytes) {
  if (bytes > LARGEST_CELL) out_of_memory();
  void *p = GC_malloc((size_t)bytes);
  if (!p) out_of_memory();
  return p;
}

void *gc_alloc_atomic_large(uint64_t bytes) {
  if (bytes > LARGEST_CELL) out_of_memory();
  void *p = GC_malloc_atomic((size_t)bytes);
  if (!p) out_of_memory();
  return p;
}

#ifndef NORVA_C_HEAP
namespace {

// The collector empties a kind's free lists at each collection, and puts
// the kind's partly used blocks up for sweeping, only once it has the
// kind's list of blocks to sweep, which it makes the first time an object
// of that kind comes from its general allocation path.  Cells from
// GC_generic_malloc_many (the small-cell caches below, the collector's own
// per-thread lists) never take that path, so a program may run with a
// kind that has no such list.  A cell GC_free puts on that kind's free
// list then stays there through every collection, also when its block is
// found empty, released and handed out again as part of a larger object:
// the next small cell of its size is a piece of that object, and writing
// either corrupts the other (and the collector's lists).  One object of
// each kind through the general path, before the first GC_free, gives both
// kinds their lists.  2000 bytes is a small object above the cache's and
// the per-thread sizes, so its free list is empty (and the general path
// taken) unless the kind's list exists already.
void make_sweep_lists() {
  static bool made = false;
  if (made) return;
  made = true;
  GC_free(GC_generic_malloc(2000, GC_I_PTRFREE));
  GC_free(GC_generic_malloc(2000, GC_I_NORMAL));
}

} // namespace
#endif

#ifndef NORVA_C_HEAP
namespace {

// The collector starts a collection once the bytes allocated since the
// last reach about a third of the heap that it scans, the roots included.
// A program that keeps little alive (a loop that reads lines, makes
// numbers into strings) then runs with a heap of a few hundred KiB and
// collects every 100-150 KiB: each collection marks the roots and the stack
// anew, and the marking costs as much as the allocation.  At least 1 MiB
// between collections cuts their number up to tenfold while the cells
// handed out since the last one still fit in a core's cache (a larger
// window leaves the new cells in memory, and fresh cells cost more than
// the collections saved).  The setting takes effect before GC_INIT too.
struct collection_window {
  collection_window() { GC_set_min_bytes_allocd((size_t)1 << 20); }
} const collection_window_set;

} // namespace
#endif

void gc_free(void *p) {
  if (!p) return;
#ifndef NORVA_C_HEAP
  make_sweep_lists();
#endif
  GC_free(p);
}

small_cell_cache small_cells, small_scanned_cells;

#ifndef NORVA_C_HEAP
namespace {

void *refill(small_cell_cache &c, unsigned granules, int kind) {
  // The list is reached from `list` alone until its cells are in the
  // cache; nothing here allocates.
  void *list = nullptr;
  GC_generic_malloc_many(granules * GC_GRANULE_BYTES, kind, &list);
  if (!list) out_of_memory();
  void *first = list;
  list = GC_NEXT(first);
  GC_NEXT(first) = nullptr;
  void **cells = &c.cells[SMALL_CELL_AT.at[granules]];
  int n = 0, slots = small_cell_slots(granules);
  // Cells past the slots are left to the collector, which reclaims them.
  for (; list && n < slots; n++) {
    cells[n] = list;
    list = GC_NEXT(list);
  }
  c.count[granules] = n;
  return first;
}

} // namespace

void *small_cell_refill(unsigned granules) {
  return refill(small_cells, granules, GC_I_PTRFREE);
}

void *small_scanned_cell_refill(unsigned granules) {
  return refill(small_scanned_cells, granules, GC_I_NORMAL);
}
#endif

// "unhandled exception: <name>", and " in <routine>" when a routine is named.
static string unhandled_message(string prefix, string what, string routine) {
  static STRING_REP(4) in = {4, {' ', 'i', 'n', ' '}};
  if (routine->size == 0) return str_cat({prefix, what});
  return str_cat({prefix, what, (string)&in, routine});
}

} // namespace norva

using namespace norva;

extern "C" void out_handler(string name) {
  static STRING_REP(21) prefix = {21, {'u', 'n', 'h', 'a', 'n', 'd', 'l', 'e', 'd', ' ', 'e',
                                       'x', 'c', 'e', 'p', 't', 'i', 'o', 'n', ':', ' '}};
  if (str_equal(signame, SLFAILURE)) return;
  sigarg_area[0] = word(unhandled_message((string)&prefix, signame, name));
  signame = SLFAILURE;
}

extern "C" void noretval(string name) {
  static STRING_REP(16) text = {16, {'n', 'o', ' ', 'r', 'e', 't', 'u', 'r', 'n', ' ', 'v', 'a',
                                     'l', 'u', 'e', 's'}};
  string message = (string)&text;
  if (name->size != 0) message = unhandled_message(message, SLNULL, name);
  sigarg_area[0] = word(message);
  signame = SLFAILURE;
}

extern "C" int syserror(void) { return not_possible(strerror(errno)); }

extern "C" void norva_gc_free(void *p) { gc_free(p); }

extern "C" void nop(void) {}
extern "C" void catch_failure(string, int) {}
extern "C" void catch_signal(string, int) {}
