// A chain of 8 concatenations through _predict/_concat against pairwise
// concat.
#include "bench.h"
#include "rt.h"

#include <gc.h>

// Joins eight short strings in two ways and compares the times. The first adds up the sizes, 38
// characters here, passes the sum to _predict and appends each part to the string it returned. The
// second makes seven concat calls, each taking the result so far from retval_area before the next
// call can replace it.
int main() {
  GC_INIT();
  bench::quiet_collector();
  string parts[8];
  const char *texts[8] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"};
  for (int i = 0; i < 8; i++) parts[i] = norva::str_ascii(texts[i]);
  const int reps = 200000;

  bench::times t = bench::compare(
      [&] {
        for (int r = 0; r < reps; r++) {
          int n = 0;
          for (string p : parts) n += p->size;
          string t = OFstring_D__predict(n);
          for (string p : parts) OFstring_D__concat(t, p);
          bench::keep(t);
        }
      },
      [&] {
        for (int r = 0; r < reps; r++) {
          object t = norva::word(parts[0]);
          for (int i = 1; i < 8; i++) {
            OFstring_Dconcat(norva::as_string(t), parts[i]);
            t = retval_area[0];
          }
          bench::keep(t);
        }
      });
  bench::row("string chain of 8, _predict/_concat", t, "pairwise concat", 1.0 / 3);
  return 0;
}
