// Parsing a generated 100,000-line CLU program (every statement and
// expression form, in procedures, iterators, clusters and equates) to its
// end with p_definition, as the compile pipeline parses a file, against
// scanning the same file into tokens alone (the lexer's part of the work).
// The row gives lines per second and the peak bytes per source line: the
// growth of the process's peak resident size over the first parse, whose
// trees stay in the run-long store as the compiler keeps them.  There is no
// goal yet: it is set for parsing and checking together.
#include "bench.h"

#include "ce.h"
#include "p_env.h"
#include "parser.h"
#include "xlib.h"

#include "stream.h"

#include <gc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int LINES = 100000;

// One module of each kind, with every statement and expression form; @
// stands for the module's number.
const char *const modules[] = {
    R"(% a procedure with every statement
p@ = proc (x: int, s: string, a: array[int]) returns (int, bool) signals (bad(string), overflow)
        where t has equal: proctype (t, t) returns (bool)
    limit = 10 * @ + 1
    own calls: int := 0
    total: int := 0
    i, j: int, ok: bool := f(x, s)
    i, j := j, i
    a[i] := a[j] + x ** 2 // 7 - -i
    r.field := ~ok cand (x < limit cor x >= 0)
    if x = 0 then total := 1 elseif x ~= 1 then total := 2 else total := 3 end
    while total < limit do total := total + 1 end
    for e: int in array[int]$elements(a) do
        if e > 100 then break else continue end
    end
    for c in s!chars() do total := total + char$c2i(c) end
    begin
        s := s || "item\n" || int$unparse(x) || string$c2s('q')
    end
    tagcase v
        tag one, two (n: int): total := n
        tag three: total := 0
        others: total := -1
    end
    f(x) except when bounds, overflow: signal overflow
                when bad (m: string): exit done(m)
                when failure (*): total := 0
                others: return (0, false)
         end resignal bad
    force y: t = g(x) where t has print: proctype (t, pstream)
    return (total, ok)
end p@
)",
    R"(% an iterator with constructors and the postfix forms
it@ = iter (n: int) yields (record[a: int, b: bool]) signals (overflow)
    v: array[int] := array[int]$[1: n, n + 1, n * 2]
    w: sequence[int] := sequence[int]$[]
    r: record[a: int, b: bool] := record[a: int, b: bool]${a: n, b: true}
    q: pt := pt${x, y: 1.5e3, z: 2}
    for k: int in int$from_to_by(1, n, 2) do
        yield (r)
        r.a := v[k] + w[k].f.g[1](k)!m[int](nil)
    end
    x := up(down(x)) + force[int](y) + p[int](1) + t$make[int]()
    yield (record[a: int, b: bool]${a: 0, b: false})
end it@
)",
    R"(% a cluster with equates, own variables and operations
c@ = cluster [t: type] is create, insert, elements, equal
        where t has lt, equal: proctype (t, t) returns (bool)
    rep = array[t]
    S = {s | s has copy: proctype (s) returns (s)}
    own count: int := 0
    create = proc () returns (cvt)
        count := count + 1
        return (rep$new())
    end create
    insert = proc (s: cvt, x: t)
        for e: t in rep$elements(s) do
            if e = x then return end
        end
        rep$addh(s, x)
    end insert
    elements = iter (s: cvt) yields (t)
        for e: t in rep$elements(s) do yield (e) end
    end elements
    equal = proc (a, b: cvt) returns (bool)
        return (rep$size(a) = rep$size(b) cand rep$equal(a, b))
    end equal
end c@
)",
    R"(% top-level equates
e@ = 1 + 2 * 3 - 4 // 5
f@ = "text" || "more"
g@ = {u | u has lt: proctype (u, u) returns (bool); z = 1}
h@ = pathname "lib/h"
k@ = proctype (int, string) returns (bool) signals (overflow, bounds(int))
)",
};

std::string module_text(int i) {
  std::string m = modules[i % 4], n = std::to_string(i);
  std::string out;
  for (char c : m) {
    if (c == '@') {
      out += n;
    } else {
      out += c;
    }
  }
  return out;
}

object open_read(const char *path) {
  if (norva::stream_open_path(path, norva::str_ascii("read"), 0) != RET) {
    fprintf(stderr, "cannot open %s\n", path);
    exit(1);
  }
  return retval_area[0];
}

long peak_kb() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

} // namespace

int main() {
  GC_INIT();
  bench::quiet_collector();
  std::string path = bench::scratch_path("norva-parser-bench") + ".clu";
  int lines = 0;
  {
    FILE *f = fopen(path.c_str(), "wb");
    for (int i = 0; lines < LINES; i++) {
      std::string m = module_text(i);
      for (char c : m) lines += c == '\n';
      fputs(m.c_str(), f);
    }
    fclose(f);
  }
  compiler::xlib::init();
  compiler::ce ce;
  object messages = 0;
  if (OFstream_Dcreate__output() == RET) messages = retval_area[0];

  long definitions = 0, tokens = 0;
  int32_t level = 0;
  auto parse = [&] {
    object in = open_read(path.c_str());
    compiler::p_env env(ce, in, messages);
    definitions = 0;
    while (compiler::definition *d = compiler::p_definition(env)) {
      bench::keep(d);
      definitions++;
      if (env.get_err() > level) level = env.get_err();
      env.reset_err();
    }
    OFstream_Dclose(in);
  };
  auto scan = [&] {
    object in = open_read(path.c_str());
    compiler::p_env env(ce, in, messages);
    tokens = 0;
    while (!env.next_token().is_eof()) tokens++;
    OFstream_Dclose(in);
  };

  // The first parse alone, for the memory it takes.
  scan();
  long before = peak_kb();
  parse();
  long peak = peak_kb() - before;
  if (level != 0) {
    fprintf(stderr, "parser bench: the program has errors (level %d)\n", level);
    return 1;
  }
  // Every parse keeps its trees, so fewer runs than elsewhere.
  bench::times t = bench::compare(parse, scan, 3);
  char figures[120];
  snprintf(figures, sizeof figures, "%.0f lines/s, %.0f bytes/line", lines / t.ours,
           peak * 1024.0 / lines);
  bench::row("parse 100,000 lines of CLU", t, "lexer scan", figures);
  bench::note("parse: %d lines, %ld definitions, %ld tokens; peak resident size +%ld kB "
              "over the first parse",
              lines, definitions, tokens, peak);
  OFstream_Dclose(messages);
  unlink(path.c_str());
  return 0;
}
