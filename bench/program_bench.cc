// Generated code against hand-written C: programs/sieve_sort.clu, compiled
// by norva in the optimising mode for time (-O) at build time and linked
// with the runtime, against programs/sieve_sort.c, the same work written
// in plain C; both compiled by the C compiler at -O2 and run as whole
// processes.  Their outputs must agree.  The goal: the CLU program within
// 3x of the C.
#include "bench.h"
#include "process.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string file_text(const std::string &path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The program's output, or empty when it failed.
std::string output_of(const char *program, const std::string &log) {
  if (bench::run({program}, "/", log) != 0) return "";
  return file_text(log);
}

} // namespace

int main() {
  char log_template[] = "/tmp/norva-program-benchXXXXXX";
  int fd = mkstemp(log_template);
  if (fd < 0) return 1;
  close(fd);
  const std::string log = log_template;
  std::string ours = output_of(NORVA_BENCH_CLU, log), ref = output_of(NORVA_BENCH_C, log);
  if (ours.empty() || ours != ref) {
    std::printf("  generated code: the CLU program's output \"%s\" differs from the C's \"%s\"\n",
                ours.c_str(), ref.c_str());
    unlink(log.c_str());
    return 1;
  }
  bench::times t = bench::compare([&] { bench::run({NORVA_BENCH_CLU}, "/", "/dev/null"); },
                                  [&] { bench::run({NORVA_BENCH_C}, "/", "/dev/null"); }, 5);
  bench::row("generated code: sieve, sort, hash (-O)", t, "hand-written C -O2", 3.0);
  unlink(log.c_str());
  return 0;
}
