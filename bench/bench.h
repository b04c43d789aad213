// bench.h: a small harness.  Each comparison runs our body and its C or C++
// reference alternately, several times, after one warm-up run of each, and
// keeps the median of each side: machine noise then falls on both alike.
// Each comparison prints one row of the table that bench/run heads; lines
// that begin with two blanks are notes, printed after the table.
#pragma once

#include <gc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace bench {

template <class F> double seconds(F &&f) {
  auto a = std::chrono::steady_clock::now();
  f();
  auto b = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(b - a).count();
}

inline double median(std::vector<double> t) {
  std::sort(t.begin(), t.end());
  size_t n = t.size();
  return n % 2 ? t[n / 2] : (t[n / 2 - 1] + t[n / 2]) / 2;
}

// The number of timed runs of each side: BENCH_RUNS, else `runs`.
inline int run_count(int runs) {
  const char *e = std::getenv("BENCH_RUNS");
  int n = e ? std::atoi(e) : 0;
  return n > 0 ? n : runs;
}

// A scratch file of this process: in BENCH_DIR, else in memory (tmpfs)
// where the host has it, so the figures measure the program, not the
// disk's write-back.  The process id keeps two runs on one machine from
// writing each other's files.
inline std::string scratch_path(const char *name) {
  const char *dir = std::getenv("BENCH_DIR");
  if (!dir) dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  return std::string(dir) + "/" + name + "-" + std::to_string(getpid());
}

struct times {
  double ours, reference;
};

// Medians of `runs` alternating runs of ours and the reference, the order
// swapped every other round so that neither always runs on a warmer cache.
template <class F, class G> times compare(F &&ours, G &&reference, int runs = 7) {
  ours();
  reference();
  runs = run_count(runs);
  std::vector<double> a, b;
  for (int r = 0; r < runs; r++) {
    if (r % 2 == 0) {
      a.push_back(seconds(ours));
      b.push_back(seconds(reference));
    } else {
      b.push_back(seconds(reference));
      a.push_back(seconds(ours));
    }
  }
  return {median(a), median(b)};
}

// One row: ours / reference as a ratio, with the goal (the largest ratio
// that meets it) and whether it is met.
inline void row(const char *name, times t, const char *reference_name, double goal) {
  double ratio = t.ours / t.reference;
  std::printf("%-38s %10.2f %10.2f  %-20s %7.3f  %6.3f  %s\n", name, t.ours * 1e3,
              t.reference * 1e3, reference_name, ratio, goal, ratio <= goal ? "met" : "MISSED");
  std::fflush(stdout);
}

// A row without a goal yet: its figures in the last column instead.
inline void row(const char *name, times t, const char *reference_name, const char *figures) {
  std::printf("%-38s %10.2f %10.2f  %-20s %7.3f  %6s  %s\n", name, t.ours * 1e3, t.reference * 1e3,
              reference_name, t.ours / t.reference, "-", figures);
  std::fflush(stdout);
}

template <class... A> void note(const char *format, A... args) {
  std::printf("  ");
  std::printf(format, args...);
  std::printf("\n");
  std::fflush(stdout);
}

// The collector's warnings about large blocks say nothing about speed.
inline void quiet_collector() {
  GC_set_warn_proc([](char *, GC_word) {});
}

// Keeps a value alive so the optimiser cannot drop the work.
template <class T> inline void keep(const T &v) {
  asm volatile("" : : "g"(&v) : "memory");
}

} // namespace bench
