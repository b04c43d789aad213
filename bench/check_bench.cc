// Parsing and checking a generated 100,000-line CLU program of many
// modules (procedures with every statement form, iterators, clusters with
// parameters, rep, cvt, own variables and hidden operations, nested
// handlers, force, every expression form, equates), as the compiler's
// check pass runs a source: each definition parsed with p_definition and
// checked whole (its SPECS and MAIN passes), after a specs pass installed
// the program's interfaces and from the basic library's base.  The
// reference reads the same file's lines with fgets.  The row gives lines
// per second of the check pass and its peak bytes per source line: the
// growth of the process's peak resident size over the first check pass,
// whose trees stay in the run-long store as the compiler keeps them.
// Goals: 500,000 lines per second and under 300 bytes a line.
#include "bench.h"

#include "../tests/compiler/checker/tool/check_run.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int LINES = 100000;
constexpr double LINES_GOAL = 500000, BYTES_GOAL = 300;

// The modules of one round, which check without a message; @ stands for
// the round's number.
const char *const round_text = R"(% a procedure with every statement form
pair@ = proc (x: int) returns (int, int)
    return (x, x + @)
    end pair@

p@ = proc (x: int, s: string, a: array[int]) returns (int, bool)
        signals (bad(string), overflow, bounds)
    limit = 10 * @ + 1
    own calls: int := 0
    calls := calls + 1
    total: int := 0
    i, j: int := pair@(x)
    ok: bool := true
    i, j := j, i
    a[1] := a[2] + x ** 2 // 7 - -i
    r: record[field: int, name: string] := record[field: int, name: string]${field: 1, name: s}
    r.field := i * limit
    ok := ~ok cand (x < limit cor x >= 0) | ok & true
    if x = 0 then total := 1 elseif x ~= 1 then total := 2 else total := 3 end
    while total < limit do total := total + 1 end
    for e: int in array[int]$elements(a) do
        if e > 100 then break else continue end
    end
    for c: char in s!chars() do total := total + char$c2i(c) end
    begin
        s := s || "item\n" || int$unparse(x) || string$c2s('q') || r.name
    end
    v: oneof[one, two: int, three: null] := oneof[one, two: int, three: null]$make_one(3)
    tagcase v
        tag one, two (n: int): total := n
        tag three: total := 0
    end
    begin
        total := int$div(x, i) + int$mod(x, j)
    end except when zero_divide: signal overflow
               when overflow: exit done("x")
           end
        except when done (m: string): signal bad(m)
        end
    total := a[total] resignal bounds
    w: any := total
    force y: t = w where t has unparse: proctype (t) returns (string)
    s := t$unparse(y)
    return (total, ok)
    end p@

% an iterator with constructors and sends
it@ = iter (n: int) yields (record[a: int, b: bool]) signals (overflow)
    v: array[int] := array[int]$[1: n, n + 1, n * 2]
    w: sequence[int] := sequence[int]$[]
    r: record[a: int, b: bool] := record[a: int, b: bool]${a: n, b: true}
    q: struct[x: real, y: int] := struct[x: real, y: int]${x: 1.5e3, y: 2}
    for k: int in int$from_to_by(1, n, 2) do
        yield (r)
        r.a := v[k] + sequence[int]$size(w) + q.y + v!size()
        w := sequence[int]$addh(w, k)
    end except when overflow: signal overflow
               others: return
           end
    yield (record[a: int, b: bool]${a: 0, b: false})
    end it@

% a cluster with parameters, equates, own variables and operations
c@ = cluster [t: type] is create, insert, elements, equal, size
        where t has equal: proctype (t, t) returns (bool)
    rep = array[t]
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
        return (rep$size(a) = rep$size(b) cand helper(a, b))
        end equal
    size = proc (s: cvt) returns (int)
        return (rep$size(s))
        end size
    helper = proc (a, b: rep) returns (bool)
        for i: int in rep$indexes(a) do
            if ~(a[i] = b[i]) then return (false) end
        end
        return (true)
        end helper
    end c@

% top-level equates
e@ = 1 + 2 * 3 - 4 // 5
f@ = "text" || "more"
g@ = {u | u has lt: proctype (u, u) returns (bool)}
k@ = proctype (int, string) returns (bool) signals (overflow, bounds(int))

% a user of the others
use@ = proc () returns (int) signals (bad(string), overflow)
    s: c@[int] := c@[int]$create()
    c@[int]$insert(s, e@)
    n: int := 0
    for x: int in c@[int]$elements(s) do n := n + x end
    for r: record[a: int, b: bool] in it@(n) do
        if r.b then n := n + r.a end
    end
    m: int, ok: bool := p@(n, f@, array[int]$[n, n])
       resignal bad, overflow
       except when bounds: return (0) end
    return (n + m + c@[int]$size(s))
    end use@
)";

std::string module_text(int i) {
  std::string n = std::to_string(i), out;
  for (const char *c = round_text; *c; c++) {
    if (*c == '@') {
      out += n;
    } else {
      out += *c;
    }
  }
  return out;
}

long peak_kb() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

std::u16string wide(const std::string &s) {
  return std::u16string(s.begin(), s.end());
}

object open_read(const std::string &path) {
  return frontend::open_stream(frontend::parse_file_name(wide(path)), u"read");
}

} // namespace

int main() {
  GC_INIT();
  bench::quiet_collector();
  std::string path = bench::scratch_path("norva-check-bench") + ".clu";
  int lines = 0, rounds = 0;
  {
    FILE *f = fopen(path.c_str(), "wb");
    for (int i = 0; lines < LINES; i++, rounds++) {
      std::string m = module_text(i);
      for (char c : m) lines += c == '\n';
      fputs(m.c_str(), f);
    }
    fclose(f);
  }
  object messages = clu::call(OFstream_Dcreate__output());
  int status = 0;
  clu::run([&] {
    check_run::objects &o = check_run::start(wide(NORVA_BASIC_SPC), messages);
    bool ok = true;
    long definitions = 0;
    auto specs = [&] {
      ok = check_run::run_pass(o, open_read(path), wide(path), messages, compiler::pass_mode::specs)
               .ok &&
           ok;
    };
    auto check = [&] {
      definitions = 0;
      ok = check_run::run_pass(o, open_read(path), wide(path), messages, compiler::pass_mode::check,
                               [&](compiler::definition *, bool) { definitions++; })
               .ok &&
           ok;
    };
    char buffer[4096];
    long read_lines = 0;
    auto read = [&] {
      FILE *f = fopen(path.c_str(), "rb");
      read_lines = 0;
      while (fgets(buffer, sizeof buffer, f)) read_lines++;
      fclose(f);
    };
    double specs_seconds = bench::seconds(specs);
    long before = peak_kb();
    check();
    long peak = peak_kb() - before;
    std::u16string said = clu::text(clu::call(OFstream_Dget__contents(messages)));
    if (!ok || !said.empty()) {
      fprintf(stderr, "check bench: the program does not check cleanly:\n%s\n",
              std::string(said.begin(), said.end()).c_str());
      status = 1;
      return;
    }
    // Every pass keeps its trees, so fewer runs than elsewhere.
    bench::times t = bench::compare(check, read, 3);
    double per_second = lines / t.ours, per_line = peak * 1024.0 / lines;
    char figures[160];
    snprintf(figures, sizeof figures,
             "%.0f lines/s (goal %.0f: %s), %.0f bytes/line (goal %.0f: %s)", per_second,
             LINES_GOAL, per_second >= LINES_GOAL ? "met" : "MISSED", per_line, BYTES_GOAL,
             per_line < BYTES_GOAL ? "met" : "MISSED");
    bench::row("parse and check 100,000 lines of CLU", t, "fgets lines", figures);
    bench::note("check: %d lines, %d rounds, %ld definitions; the specs pass before it %.0f ms; "
                "peak resident size +%ld kB over the first check pass",
                lines, rounds, definitions, specs_seconds * 1e3, peak);
  });
  OFstream_Dclose(messages);
  unlink(path.c_str());
  return status;
}
