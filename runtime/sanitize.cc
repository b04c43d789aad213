// What the sanitizer build (cmake/Sanitize.cmake) adds to the runtime; empty
// in every other build.
//
// The sanitizers' default options, for every program linked with the
// runtime (its link line names norva_sanitize_keep, which brings this
// file's object out of the archive; the sanitizer runtimes' own weak
// definitions give way to these): leaks are not reported (collected
// blocks are never freed), an allocation too large for the heap returns
// NULL as the collector's does so that the runtime reports running out of
// memory, and stack use after return is checked only when nothing scans
// the stack (the collector does not scan AddressSanitizer's fake stacks).
// ASAN_OPTIONS and UBSAN_OPTIONS override them.
//
// In the C-heap mode (NORVA_C_HEAP), the collector's entry points on the C
// heap: every collected block is a block of malloc, which AddressSanitizer
// surrounds with red zones, and nothing is collected; GC_free frees and
// GC_realloc moves, so that a block used after the runtime freed or grew it
// is reported.  Only the entry points the runtime, the programs and the
// tests use are here; libgc is not linked, so a new one fails the link
// instead of mixing two heaps.
#ifdef NORVA_SANITIZE

#include <gc.h>

#include <malloc.h>
#include <stdlib.h>
#include <string.h>

extern "C" {

extern const int norva_sanitize_keep;
const int norva_sanitize_keep = 1;

const char *__asan_default_options() {
#ifdef NORVA_C_HEAP
  return "detect_leaks=0:allocator_may_return_null=1:detect_stack_use_after_return=1:"
         "check_initialization_order=1:strict_init_order=1";
#else
  return "detect_leaks=0:allocator_may_return_null=1:detect_stack_use_after_return=0:"
         "check_initialization_order=1:strict_init_order=1";
#endif
}

const char *__ubsan_default_options() { return "print_stacktrace=1"; }

#ifdef NORVA_C_HEAP

void GC_init(void) {}

// The bytes of every block handed out, as the collector counts them.
static size_t total_bytes;
static void *counted(void *p, size_t n) {
  if (p) total_bytes += n;
  return p;
}
size_t GC_get_total_bytes(void) { return total_bytes; }

// Collected blocks start zeroed; atomic ones hold whatever malloc gives
// (AddressSanitizer fills them with a non-zero byte).
void *GC_malloc(size_t n) { return counted(calloc(n, 1), n); }
void *GC_malloc_atomic(size_t n) { return counted(malloc(n), n); }
void *GC_malloc_uncollectable(size_t n) { return counted(calloc(n, 1), n); }

void GC_free(void *p) { free(p); }

// As the collector's: NULL is a new block, size 0 frees, the part past the
// old size is zero (the collector does not promise it for atomic blocks).
void *GC_realloc(void *p, size_t n) {
  if (!p) return GC_malloc(n);
  if (n == 0) {
    free(p);
    return nullptr;
  }
  size_t old = malloc_usable_size(p);
  void *q = counted(realloc(p, n), n);
  if (q && n > old) memset((char *)q + old, 0, n - old);
  return q;
}

// AddressSanitizer's usable size is the size asked for.
size_t GC_size(const void *p) { return malloc_usable_size((void *)p); }

void GC_gcollect(void) {}
int GC_expand_hp(size_t) { return 1; }
// The C heap gives no warnings to filter.
void GC_set_warn_proc(GC_warn_proc) {}

#endif // NORVA_C_HEAP
} // extern "C"

#endif // NORVA_SANITIZE
