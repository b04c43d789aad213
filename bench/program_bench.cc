// Generated programs against hand-written C: each CLU program of
// bench/programs, compiled by norva in each mode and linked by norbind
// (the generated C at -O2), against its C counterpart doing the same work
// with the same algorithm (gcc -O2, with the collector where the C
// allocates).  Both sides are whole processes; each must print the same
// line.  The goal: code optimised for time within 1.3x of C on integer,
// array and allocation-heavy work; the unoptimised and space modes, and
// the iterator and signal programs, are reported beside them.
//
// The installed root (bin/norva, bin/norbind, lib/) is the argument, else
// NORVA_BENCH_INSTALL; bench/run installs the build there first.
#include "bench.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct program {
  const char *name, *title;
  double goal; // 0: reported without a goal
};

const program programs[] = {
    {"int_loops", "integer loops", 1.3}, {"sieve", "array sieve", 1.3},
    {"strings", "string building", 1.3}, {"records", "records in an array", 1.3},
    {"iterators", "user iterator", 0},   {"signals", "signals in a hot loop", 0},
};

struct mode {
  const char *name, *option;
};

const mode modes[] = {{"time", "-O"}, {"space", "--optimize=space"}, {"plain", ""}};

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool run(const std::string &command) {
  return std::system(command.c_str()) == 0;
}

// The program's output, or empty when it fails.
std::string output_of(const std::string &exe, const std::string &dir) {
  std::string out = dir + "/output";
  if (!run(exe + " >" + out + " 2>&1")) return "";
  return read_file(out);
}

std::string quoted(const std::string &s) {
  return "'" + s + "'";
}

// The program compiled and linked in a mode in its own directory; the
// executable's path, or empty when a step fails (its log in the directory).
std::string build_clu(const std::string &root, const std::string &work, const program &p,
                      const mode &m) {
  std::string dir = work + "/" + p.name + "." + m.name;
  std::string env = "cd " + quoted(dir) + " && NORVAROOT=" + quoted(root) + " ";
  if (!run("mkdir -p " + quoted(dir) + " && cp " +
           quoted(std::string(NORVA_BENCH_PROGRAMS) + "/" + p.name + ".clu") + " " + quoted(dir)))
    return "";
  if (!run(env + quoted(root + "/bin/norva") + " " + m.option + " " + p.name + ".clu >log 2>&1"))
    return "";
  if (!run(env + quoted(root + "/bin/norbind") + " -F -O2 -o " + p.name + " " + p.name +
           ".c >>log 2>&1"))
    return "";
  return dir + "/" + p.name;
}

std::string build_reference(const std::string &work, const program &p) {
  std::string exe = work + "/" + p.name + ".ref";
  std::string src = std::string(NORVA_BENCH_PROGRAMS) + "/" + p.name + ".c";
  if (!run(std::string(NORVA_BENCH_REF_CC) + " -o " + quoted(exe) + " " + quoted(src) + " -lgc >" +
           quoted(work + "/" + p.name + ".ref.log") + " 2>&1"))
    return "";
  return exe;
}

void compare(const std::string &root, const std::string &work, const program &p) {
  std::string ref = build_reference(work, p);
  if (ref.empty()) {
    bench::note("%s: the C reference did not build (%s/%s.ref.log)", p.name, work.c_str(), p.name);
    return;
  }
  std::string expected = output_of(ref, work);
  for (const mode &m : modes) {
    std::string exe = build_clu(root, work, p, m);
    std::string label = std::string("clu ") + p.title + " (" + m.name + ")";
    if (exe.empty()) {
      bench::note("%s: norva or norbind failed (%s/%s.%s/log)", label.c_str(), work.c_str(), p.name,
                  m.name);
      continue;
    }
    if (output_of(exe, work) != expected) {
      bench::note("%s: its output differs from the C reference's", label.c_str());
      continue;
    }
    bench::times t =
        bench::compare([&] { run(exe + " >/dev/null"); }, [&] { run(ref + " >/dev/null"); }, 5);
    bool timed = std::string(m.name) == "time";
    if (timed && p.goal > 0)
      bench::row(label.c_str(), t, "C -O2", p.goal);
    else
      bench::row(label.c_str(), t, "C -O2", timed ? "no goal" : "beside time");
  }
}

} // namespace

int main(int argc, char **argv) {
  const char *root = argc > 1 ? argv[1] : std::getenv("NORVA_BENCH_INSTALL");
  if (!root || access((std::string(root) + "/bin/norva").c_str(), X_OK) != 0) {
    bench::note("program benchmarks skipped: no installed root (bin/norva) given");
    return 0;
  }
  char work[] = "/tmp/norva-program-bench.XXXXXX";
  if (!mkdtemp(work)) return 1;
  for (const program &p : programs) compare(root, work, p);
  run(std::string("rm -rf ") + quoted(work));
  return 0;
}
