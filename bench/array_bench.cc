// Arrays and records against plain C on the same collector: addh of 10
// million ints against a GC_malloc'd buffer that doubles, fetch over them
// against a C loop over that buffer, and record allocation against raw
// GC_malloc of the same size.
#include "bench.h"
#include "array.h"

#include <gc.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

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

// Medians of runs that alternate between ours and the reference, after one
// warm-up run of each, so that neither pays alone for growing the heap.
template <class F, class G> std::pair<double, double> alternate(F &&ours, G &&reference) {
  ours();
  reference();
  std::vector<double> a, b;
  for (int r = 0; r < 7; r++) {
    a.push_back(bench::median_seconds(ours, 1));
    b.push_back(bench::median_seconds(reference, 1));
  }
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return {a[3], b[3]};
}

} // namespace

int main() {
  GC_INIT();

  auto [ours_addh, c_addh] =
      alternate([] { bench::keep(our_fill()); }, [] { bench::keep(c_fill()); });
  bench::row("array$addh x 10M ints", ours_addh, c_addh, "C doubling buffer", 2.0);

  array_rep *a = our_fill();
  c_vector v = c_fill();
  auto [ours_fetch, c_fetch] = alternate(
      [&] {
        object sum = 0;
        for (int i = 1; i <= N; i++) {
          if (OFarray_Dfetch(a, i) == SIG) break;
          sum += retval_area[0];
        }
        bench::keep(sum);
      },
      [&] {
        object sum = 0;
        for (int i = 0; i < v.n; i++) sum += v.buf[i];
        bench::keep(sum);
      });
  bench::row("array$fetch x 10M", ours_fetch, c_fetch, "C loop over buffer", 1.5);

  // The read that inline code makes through the header: a bounds test
  // against the derived bounds, then the element at origin + 4i.
  double header_fetch = bench::median_seconds([&] {
    object sum = 0;
    for (int i = 1; i <= N; i++) {
      if (!norva::array_has_index(a, i)) break;
      sum += *norva::array_slot(a, i);
    }
    bench::keep(sum);
  });
  bench::row("fetch through the header, inline (info)", header_fetch, c_fetch, "C loop over buffer",
             1.5);

  constexpr int R = 2'000'000;
  auto [ours_rec, c_rec] = alternate(
      [] {
        for (int k = 0; k < R; k++) bench::keep(OFrecord_D__alloc(3));
      },
      [] {
        for (int k = 0; k < R; k++) {
          int *cell = (int *)GC_malloc(4 * sizeof(object));
          cell[0] = 4;
          bench::keep(cell);
        }
      });
  bench::row("record$_alloc(3) x 2M", ours_rec, c_rec, "GC_malloc(16)", 1.2);
  return 0;
}
