// Arrays and records against plain C on the same collector: addh of 10
// million ints against a GC_malloc'd buffer that doubles, fetch over them
// against a C loop over that buffer, and record allocation against raw
// GC_malloc of the same size.
#include "bench.h"
#include "array.h"

#include <gc.h>

#include <cstring>

// The loop of optimized generated code (array_inline.c).
extern "C" int bench_inline_sum(object a);

namespace {

constexpr int N = 10'000'000;

// The reference: a buffer that doubles, the old one freed at once.
struct c_vector {
  object *buf;
  int n, cap;
};

__attribute__((noinline)) c_vector c_fill() {
  c_vector v{(object *)GC_malloc(20 * sizeof(object)), 0, 20};
  for (int i = 0; i < N; i++) {
    if (v.n == v.cap) {
      object *bigger = (object *)GC_malloc(2 * (size_t)v.cap * sizeof(object));
      memcpy(bigger, v.buf, (size_t)v.n * sizeof(object));
      GC_free(v.buf);
      v.buf = bigger;
      v.cap *= 2;
    }
    v.buf[v.n++] = i;
  }
  return v;
}

__attribute__((noinline)) array_rep *our_fill() {
  OFarray_Dnew();
  array_rep *a = norva::ptr<array_rep>(retval_area[0]);
  for (int i = 0; i < N; i++) OFarray_Daddh(a, i);
  return a;
}

} // namespace

int main() {
  GC_INIT();
  bench::quiet_collector();

  bench::row("array$addh x 10M ints",
             bench::compare([] { bench::keep(our_fill()); }, [] { bench::keep(c_fill()); }),
             "C doubling buffer", 2.0);

  array_rep *a = our_fill();
  c_vector v = c_fill();
  auto c_loop = [&] {
    object sum = 0;
    for (int i = 0; i < v.n; i++) sum += v.buf[i];
    bench::keep(sum);
  };
  bench::row("array$fetch x 10M, a call each",
             bench::compare(
                 [&] {
                   object sum = 0;
                   for (int i = 1; i <= N; i++) {
                     if (OFarray_Dfetch(a, i) == SIG) break;
                     sum += retval_area[0];
                   }
                   bench::keep(sum);
                 },
                 c_loop),
             "C loop over buffer", 1.5);
  bench::row("array$fetch x 10M, inline macros",
             bench::compare([&] { bench::keep(bench_inline_sum(norva::word(a))); }, c_loop),
             "C loop over buffer", 1.5);

  constexpr int R = 2'000'000;
  bench::row("record$_alloc(3) x 2M",
             bench::compare(
                 [] {
                   for (int k = 0; k < R; k++) bench::keep(OFrecord_D__alloc(3));
                 },
                 [] {
                   for (int k = 0; k < R; k++) {
                     int *cell = (int *)GC_malloc(4 * sizeof(object));
                     cell[0] = 4;
                     bench::keep(cell);
                   }
                 }),
             "GC_malloc(16)", 1.2);
  return 0;
}
