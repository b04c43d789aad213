// The compiler as a user runs it: norva compiling a generated 100,000-line
// CLU program (procedures with loops, conditions, strings and handled
// signals, iterators, clusters over records) to C, against gcc -O0 -c of
// the C file it wrote, the C compiler's least work on the same program.
// Both are whole processes started the same way; norva's start-up (the
// merge of basic.lib) is part of its figure.  The goal: norva's time at
// most 10% of the C compiler's.
//
// The compiler, the root that holds its basic library and the generated-C
// flags come from the build (compile definitions below).
#include "bench.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

namespace {

constexpr int LINES = 100000;

// One group of modules; @ stands for the group's number.
const char *const group = R"(% procedures, an iterator and a cluster
p@ = proc (n: int, s: string) returns (int) signals (negative(int))
    if n < 0 then signal negative(n) end
    total: int := 0
    for i: int in int$from_to(1, n) do
        total := total + i * @ // 7
        if total > 1000000 then total := total - 1000000 end
    end
    while string$size(s) < 10 do
        s := s || "x"
    end
    k: int := q@(total, s)
       except when empty: return (0) end
    for v: int in it@(3) do total := total + v end
    return (total + k + string$size(s))
end p@

q@ = proc (x: int, s: string) returns (int) signals (empty)
    if string$empty(s) then signal empty end
    c: char := s[1]
    return (x + char$c2i(c))
end q@

it@ = iter (n: int) yields (int)
    for i: int in int$from_to_by(n, 1, -1) do
        yield (i * i)
    end
end it@

c@ = cluster is create, add, get
    rep = record[count: int, name: string]
    create = proc (name: string) returns (cvt)
        return (rep${count: 0, name: name})
    end create
    add = proc (c: cvt, n: int)
        c.count := c.count + n
    end add
    get = proc (c: cvt) returns (int)
        return (c.count)
    end get
end c@

)";

std::string program() {
  std::string text;
  int lines = 0, per_group = 0;
  for (const char *c = group; *c; c++) per_group += *c == '\n';
  for (int g = 1; lines + per_group <= LINES; g++, lines += per_group) {
    std::string n = std::to_string(g);
    for (const char *c = group; *c; c++) {
      if (*c == '@') {
        text += n;
      } else {
        text += *c;
      }
    }
  }
  return text;
}

// Runs a command in dir with its output on log; its exit status.
int run(const std::vector<std::string> &argv, const std::string &dir, const std::string &log,
        const std::vector<std::string> &env = {}) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  std::vector<char *> args, envp;
  for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string &e : env) envp.push_back(const_cast<char *>(e.c_str()));
  for (char **e = environ; *e; e++) envp.push_back(*e);
  envp.push_back(nullptr);
  pid_t pid;
  int status = -1;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) == 0)
    waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> words(const std::string &text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::string file_text(const std::string &path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

} // namespace

int main() {
  char dir_template[] = "/tmp/norva-compile-benchXXXXXX";
  const char *d = mkdtemp(dir_template);
  if (!d) return 1;
  const std::string dir = d, log = dir + "/log";
  {
    std::ofstream out(dir + "/big.clu");
    out << program();
  }
  const std::vector<std::string> env = {std::string("NORVAROOT=") + NORVA_BENCH_ROOT};
  auto compile = [&] {
    if (run({NORVA_PATH, "-c", "big.clu"}, dir, log, env) != 0) {
      std::printf("norva failed on the generated program:\n%s", file_text(log).c_str());
      std::exit(1);
    }
  };
  std::vector<std::string> cc = words(NORVA_BENCH_CC);
  for (const char *f : {"-O0", "-w", "-I" NORVA_BENCH_INCLUDE, "-c", "big.c"}) cc.push_back(f);
  auto gcc = [&] {
    if (run(cc, dir, dir + "/cc.log") != 0) {
      std::printf("the C compiler failed on big.c:\n%s", file_text(dir + "/cc.log").c_str());
      std::exit(1);
    }
  };
  compile(); // big.c for the C compiler's first run
  bench::times t = bench::compare(compile, gcc, 3);
  bench::row("norva: 100,000 lines of CLU to C", t, "gcc -O0 -c of it", 0.10);
  struct stat c_file;
  if (stat((dir + "/big.c").c_str(), &c_file) == 0)
    bench::note("norva: %.0f lines a second; the C file has %lld bytes", LINES / t.ours,
                (long long)c_file.st_size);
  run({"rm", "-rf", dir}, "/", "/dev/null");
  return 0;
}
