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

int main() {
  GC_INIT();
  const int count = 1000000;
  std::vector<float> values;
  values.reserve(count);
  std::mt19937 rng(12345);
  while ((int)values.size() < count) {
    uint32_t w = rng();
    float f;
    memcpy(&f, &w, sizeof f);
    if (std::isfinite(f) && std::fabs(f) >= FLT_MIN) values.push_back(f);
  }
  char buf[64];

  double core = bench::median_seconds(
      [&] {
        for (float f : values) bench::keep(norva::real_format(f, buf));
      },
      5);
  double entry = bench::median_seconds(
      [&] {
        for (float f : values) bench::keep(OFreal_Dunparse(norva::word_of(f)));
      },
      5);
  double to_chars = bench::median_seconds(
      [&] {
        for (float f : values) {
          auto r = std::to_chars(buf, buf + sizeof buf, f);
          bench::keep(r.ptr);
        }
      },
      5);
  double printf_g = bench::median_seconds(
      [&] {
        for (float f : values) bench::keep(snprintf(buf, sizeof buf, "%.9g", (double)f));
      },
      5);

  bench::row("real unparse core (1M singles, to buffer)", core, to_chars, "std::to_chars float",
             3.0);
  bench::row("real unparse core (1M singles, to buffer)", core, printf_g, "snprintf %.9g", 1.0);
  bench::row("real$unparse (1M singles, CLU string)", entry, to_chars, "std::to_chars float", 3.0);
  bench::row("real$unparse (1M singles, CLU string)", entry, printf_g, "snprintf %.9g", 1.0);
  return 0;
}
