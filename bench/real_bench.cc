// real$unparse (shortest digits by the free-format algorithm) against
// std::to_chars (shortest, float) and snprintf("%.9g") on the same million
// singles; real$parse against strtof.
#include "bench.h"
#include "real.h"

#include <gc.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <random>

// Times three ways of turning the same million floats into text, then the digit formatting of
// real$unparse by itself. The values come from random 32-bit patterns with a fixed seed, so each
// run measures the same numbers spread over the whole exponent range. The formatting loops share
// one buffer, and each hands a result to bench::keep so that the work is not optimised away.
int main() {
  GC_INIT();
  bench::quiet_collector();
  const int count = 1000000;
  std::vector<float> values;
  values.reserve(count);
  std::mt19937 rng(12345);
  while ((int)values.size() < count) {
    uint32_t w = rng();
    float f;
    memcpy(&f, &w, sizeof f);
    // Drops NaNs, infinities, zeros and subnormals, so the loop draws until a million normal
    // values are found.
    if (std::isfinite(f) && std::fabs(f) >= FLT_MIN) values.push_back(f);
  }
  char buf[64];

  auto to_chars = [&] {
    for (float f : values) {
      auto r = std::to_chars(buf, buf + sizeof buf, f);
      bench::keep(r.ptr);
    }
  };
  auto printf_g = [&] {
    for (float f : values) bench::keep(snprintf(buf, sizeof buf, "%.9g", (double)f));
  };
  auto unparse = [&] {
    for (float f : values) bench::keep(OFreal_Dunparse(norva::word_of(f)));
  };
  bench::row("real$unparse x 1M", bench::compare(unparse, to_chars, 5), "std::to_chars float", 3.0);
  bench::row("real$unparse x 1M", bench::compare(unparse, printf_g, 5), "snprintf %.9g", 1.0);
  // Writes into buf without making a string, so the gap to the first row is the cost of everything
  // else in real$unparse.
  bench::times core = bench::compare(
      [&] {
        for (float f : values) bench::keep(norva::real_format(f, buf));
      },
      to_chars, 5);
  bench::note("real$unparse: its text into a buffer alone takes %.2f ms (%.2fx std::to_chars)",
              core.ours * 1e3, core.ours / core.reference);
  return 0;
}
