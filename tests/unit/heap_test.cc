// The collected heap as the runtime uses it, under either heap: the
// collector's, or the C heap of the sanitizer build (runtime/sanitize.cc),
// whose blocks have exact bounds so that the suite run there reports what
// the collector's heap would hide.
#include "support.h"

#include <gc.h>

#include <cstring>

using namespace norva_test;

namespace {

// Growing a scanned block keeps its bytes and zeroes the rest; shrinking
// keeps the front.
TEST(CollectedHeap, ReallocKeepsTheBytesAndZeroesTheGrowth) {
  struct Case {
    size_t from, to;
  } cases[] = {{8, 64}, {64, 8}, {5, 4096}, {4096, 5000}};
  for (const Case &c : cases) {
    unsigned char *p = (unsigned char *)GC_malloc(c.from);
    ASSERT_NE(p, nullptr);
    for (size_t i = 0; i < c.from; i++) EXPECT_EQ(p[i], 0) << c.from;
    for (size_t i = 0; i < c.from; i++) p[i] = (unsigned char)(i * 7 + 1);
    unsigned char *q = (unsigned char *)GC_realloc(p, c.to);
    ASSERT_NE(q, nullptr);
    EXPECT_GE(GC_size(q), c.to);
    size_t kept = c.from < c.to ? c.from : c.to;
    for (size_t i = 0; i < kept; i++) ASSERT_EQ(q[i], (unsigned char)(i * 7 + 1)) << i;
    for (size_t i = kept; i < c.to; i++) ASSERT_EQ(q[i], 0) << c.from << " -> " << c.to << " at " << i;
  }
  EXPECT_NE(GC_realloc(nullptr, 16), nullptr);
}

#ifndef NORVA_C_HEAP
// Frees one 16-byte cell, then hands out and drops the rest of its block
// from the cache; kept out of line so that no pointer to the block stays in
// the caller's frame.
__attribute__((noinline)) void free_a_cell_and_drop_its_block() {
  norva::gc_free(norva::gc_alloc_atomic(8));
  while (norva::small_cells.count[2] > 0) (void)norva::gc_alloc_atomic(8);
}

void *larger_objects[64]; // static data: kept alive by the collector

// A freed cell whose block then holds only garbage: the collection releases
// the block, which objects of another size take, and the cell must not be
// handed out again as a small cell (it would lie inside one of them).  Run
// in a fresh process, where nothing has yet allocated the cell's kind
// through the collector's general path.
int freed_cell_comes_back_only_as_a_cell() {
  free_a_cell_and_drop_its_block();
  GC_gcollect();
  for (void *&p : larger_objects) p = norva::gc_alloc(1600);
  for (int i = 0; i < 600; i++) {
    void *p = norva::gc_alloc_atomic(8);
    if (GC_base(p) != p || GC_size(p) != 16) return 1;
  }
  return 0;
}

TEST(CollectedHeap, AFreedCellIsNotHandedOutInsideAReleasedBlock) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(freed_cell_comes_back_only_as_a_cell()), testing::ExitedWithCode(0), "");
}
#endif

#ifdef NORVA_C_HEAP
// The first byte past a collected block (a string cell and a bare block)
// is outside it, and a block freed or moved by the runtime is gone.
TEST(CHeapDeathTest, ReadsPastABlockOrAfterItsFreeAreReported) {
  string s = norva::str_alloc(3);
  volatile unsigned char *cell = (volatile unsigned char *)s;
  size_t n = GC_size(s);
  EXPECT_EQ(n, 4 + 2 * 3 + 2u);
  EXPECT_DEATH((void)cell[n], "heap-buffer-overflow");
  volatile char *atomic = (volatile char *)GC_malloc_atomic(5);
  EXPECT_DEATH((void)atomic[5], "heap-buffer-overflow");

  volatile int *freed = (volatile int *)GC_malloc(16);
  GC_free((void *)freed);
  EXPECT_DEATH((void)freed[0], "heap-use-after-free");
  volatile int *moved = (volatile int *)GC_malloc(16);
  ASSERT_NE(GC_realloc((void *)moved, 4096), nullptr);
  EXPECT_DEATH((void)moved[0], "heap-use-after-free");
}
#endif

} // namespace
