// Scanning a generated 100,000-line CLU source into tokens with the parser
// environment (the lexer reading the file through the runtime's streams,
// every token consumed with next_token), against reading the same file's
// lines with fgets.  A note splits our time: the stream's line reads alone
// (stream_read_line, as the lexer reads) and the rest.
#include "bench.h"

#include "ce.h"
#include "p_env.h"
#include "xlib.h"

#include "stream.h"

#include <gc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int LINES = 100000;

// Lines of the kinds a program holds, cycled through with varying names.
std::string source_line(int i) {
  std::string n = std::to_string(i % 97);
  switch (i % 12) {
  case 0:
    return "p" + n + " = proc (x: int, s: string) returns (bool) signals (overflow)";
  case 1:
    return "    own count" + n + ": int := 0";
  case 2:
    return "    total := total + x * " + n + " - count // 7   % running sum";
  case 3:
    return "    if x < " + n + " cand s ~= \"\" then";
  case 4:
    return "        s := s || \"item\\n\" || int$unparse(x)";
  case 5:
    return "    elseif x >= 100 then c := 'q' else r := 1.5e3 end";
  case 6:
    return "    for e: int in array[int]$elements(items" + n + ") do";
  case 7:
    return "        result := result.field" + n + " + e ** 2";
  case 8:
    return "    end except when bounds, overflow: signal overflow end";
  case 9:
    return "";
  case 10:
    return "    % a comment line about the next statement";
  default:
    return "    return (total > 0) end p" + n;
  }
}

object open_read(const char *path) {
  if (norva::stream_open_path(path, norva::str_ascii("read"), 0) != RET) {
    fprintf(stderr, "cannot open %s\n", path);
    exit(1);
  }
  return retval_area[0];
}

// Every token of the file, consumed with next_token; the number of tokens
// before the first eof.  Kept out of line: a profile finds the scan by
// this name.
[[gnu::noinline]] long scan_source(compiler::ce &ce, const char *path, object messages) {
  object in = open_read(path);
  compiler::p_env env(ce, in, messages);
  long tokens = 0;
  while (!env.next_token().is_eof()) tokens++;
  OFstream_Dclose(in);
  return tokens;
}

} // namespace

int main() {
  GC_INIT();
  bench::quiet_collector();
  std::string path = bench::scratch_path("norva-lexer-bench") + ".clu";
  {
    FILE *f = fopen(path.c_str(), "wb");
    for (int i = 0; i < LINES; i++) fprintf(f, "%s\n", source_line(i).c_str());
    fclose(f);
  }
  compiler::xlib::init();
  compiler::ce ce;
  object messages = 0;
  if (OFstream_Dcreate__output() == RET) messages = retval_area[0];

  long tokens = 0, lines = 0;
  auto scan = [&] { tokens = scan_source(ce, path.c_str(), messages); };
  auto read_lines = [&] {
    FILE *f = fopen(path.c_str(), "rb");
    static char buf[4096];
    lines = 0;
    while (fgets(buf, sizeof buf, f)) lines++;
    fclose(f);
  };
  bench::times t = bench::compare(scan, read_lines, 7);
  if (lines != LINES || tokens == 0) {
    fprintf(stderr, "lexer bench: %ld lines, %ld tokens\n", lines, tokens);
    return 1;
  }
  bench::row("scan 100,000 lines of CLU", t, "fgets", 3.0);

  // The line reads alone, each against fgets in its own alternating runs.
  auto stream_lines = [&] {
    object in = open_read(path.c_str());
    norva::line_view line;
    while (norva::stream_read_line(in, line) == RET) {
    }
    OFstream_Dclose(in);
  };
  auto getl_lines = [&] {
    object in = open_read(path.c_str());
    while (OFstream_Dgetl(in) == RET) {
    }
    OFstream_Dclose(in);
  };
  bench::times reads = bench::compare(stream_lines, read_lines, 7);
  bench::times getl = bench::compare(getl_lines, read_lines, 7);
  double read_ratio = reads.ours / reads.reference;
  bench::note("scan: %ld tokens; the lexer's line reads alone (stream_read_line) %.2fx fgets "
              "(getl %.2fx), scanning the rest %.2fx",
              tokens, read_ratio, getl.ours / getl.reference, t.ours / t.reference - read_ratio);
  OFstream_Dclose(messages);
  unlink(path.c_str());
  return 0;
}
