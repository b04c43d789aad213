// Every positive normal single through both digit generators: the path in
// fixed-size arithmetic must give exactly the digits and exponent of the
// loop on the multi-precision numbers.  Not a benchmark and not run by
// bench/run (it takes minutes): run it by hand after changing either,
//   build-bench/bench/shortest_check [processes [first-field last-field]]
// (the exponent fields to check, 1..254 by default).
// It splits the exponents over processes (the multi-precision numbers are
// shared state) and prints the first differences it finds.
#include "free_format.h"

#include <gc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Singles with exponent fields from..to-1; the number of differences.
long check(uint32_t from, uint32_t to) {
  long bad = 0;
  for (uint32_t e = from; e < to; e++) {
    for (uint32_t f = 0; f < (1u << 23); f++) {
      uint32_t bits = e << 23 | f;
      float x;
      memcpy(&x, &bits, sizeof x);
      char a[norva::SHORTEST_DIGITS_SIZE], b[norva::SHORTEST_DIGITS_SIZE];
      int ea, eb;
      int na = norva::shortest_digits(x, a, &ea);
      int nb = norva::shortest_digits_exact(x, b, &eb);
      if (na != nb || ea != eb || strcmp(a, b) != 0) {
        if (bad++ < 10)
          printf("%.9g (0x%08x): %s e%d, loop %s e%d\n", (double)x, bits, a, ea, b, eb);
      }
    }
  }
  return bad;
}

} // namespace

int main(int argc, char **argv) {
  GC_INIT();
  int jobs = argc > 1 ? atoi(argv[1]) : 8;
  if (jobs < 1) jobs = 1;
  uint32_t first = argc > 3 ? (uint32_t)atoi(argv[2]) : 1,
           last = argc > 3 ? (uint32_t)atoi(argv[3]) : 254;
  if (first < 1) first = 1;
  if (last > 254) last = 254;
  // The exponent fields dealt out round the processes.
  for (int j = 0; j < jobs; j++) {
    if (fork() == 0) {
      long bad = 0;
      for (uint32_t e = first + j; e <= last; e += jobs) bad += check(e, e + 1);
      fflush(stdout);
      _exit(bad ? 1 : 0);
    }
  }
  int failed = 0;
  for (int j = 0; j < jobs; j++) {
    int status;
    wait(&status);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed++;
  }
  printf(failed ? "differences found\n" : "all normal singles agree\n");
  return failed ? 1 : 0;
}
