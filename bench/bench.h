// bench.h: a small harness: time a body over several runs, keep the median,
// and print one row per comparison against a C or C++ reference measured in
// the same run.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace bench {

// Median seconds of `runs` executions of f().
template <class F> double median_seconds(F &&f, int runs = 7) {
  std::vector<double> t;
  for (int i = 0; i < runs; i++) {
    auto a = std::chrono::steady_clock::now();
    f();
    auto b = std::chrono::steady_clock::now();
    t.push_back(std::chrono::duration<double>(b - a).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

// One row: ours / reference as a ratio, with the goal (the largest ratio
// that meets it).
inline void row(const char *name, double ours, double reference, const char *reference_name,
                double goal) {
  double ratio = ours / reference;
  std::printf("%-44s %10.3f ms %10.3f ms  %-22s %6.2fx  goal <= %.2fx  %s\n", name, ours * 1e3,
              reference * 1e3, reference_name, ratio, goal, ratio <= goal ? "met" : "MISSED");
}

// Keeps a value alive so the optimiser cannot drop the work.
template <class T> inline void keep(const T &v) { asm volatile("" : : "g"(&v) : "memory"); }

} // namespace bench
