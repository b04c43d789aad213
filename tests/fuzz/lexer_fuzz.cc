// Fuzz target: the lexer and the parser environment over arbitrary bytes.
// The bytes are written to a scratch file and read through the runtime's
// stream, so that decoding, CR LF and ^Z are fuzzed too.  Either every
// token is consumed and printed as the context line prints it, with a parse
// message now and then, where the token lines must never decrease and the
// input must end in eof tokens on ever later lines; or the two recovery
// procedures run over the input as the parser drives them, and must reach
// its end.
//
// Input: byte 0 chooses the coding system (bits 0-2: sjis, euc-japan,
// iso-2022-jp, autoconv, noconv), extended syntax from the start (bit 3),
// a parse message after every token (bit 4) instead of every 64th, and the
// recovery procedures (bit 5) instead of the scan; the rest is the source.
//
// Identifier and literal nodes go to the run-long store, which is never
// freed, so the process grows with the tokens it has scanned: some 5 MB a
// thousand runs, so about ten minutes stay under -rss_limit_mb=2048.
//
// Build with clang (-DNORVA_FUZZ=ON); run with
// ASAN_OPTIONS=detect_stack_use_after_return=0, since the collector does
// not scan AddressSanitizer's fake stacks.
#include "fuzz_support.h"

#include "ce.h"
#include "p_env.h"
#include "runtime_calls.h"
#include "stream.h"
#include "xlib.h"

#include <gc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace compiler;

[[noreturn]] void finding(const char *what, long at) {
  fprintf(stderr, "lexer_fuzz: %s (token %ld)\n", what, at);
  abort();
}

const char16_t *const codings[] = {u"sjis", u"euc-japan", u"iso-2022-jp", u"autoconv", u"noconv"};

object open_source(const char16_t *coding) {
  object s = clu::call(
      norva::stream_open_path(fuzz_support::in_path.c_str(), norva::str_ascii("read"), 0));
  clu::check(OFstream_Dset__input__code(s, clu::str(coding)));
  return s;
}

// The compilation environment over the built-in units, made once.
ce &environment() {
  static ce *c = (xlib::init(), new ce);
  return *c;
}

// Every token to the end, printed; lines never go back.
void scan_all(p_env &env, uint8_t mode) {
  int32_t last = 0;
  for (long n = 0;; n++) {
    if (n > 1000000) finding("no end of input", n);
    if (n % 16 == 0) (void)env.peek((int)(n % 13) + 1);
    token t = env.next_token();
    if (env.get_line() < last) finding("a token's line went back", n);
    last = env.get_line();
    (void)token_text(t);
    if ((mode & 16) || n % 64 == 0) env.err(u"fuzz", (int32_t)(n % 3));
    if (t.is_eof()) {
      // Further eofs, each a line later.
      if (!env.next_token().is_eof() || env.get_line() <= last) {
        finding("input went on after eof", n);
      }
      break;
    }
  }
}

// The recovery procedures as the parser drives them: find a definition,
// skip its head, find statements until the body ends, then the end.
void recover_all(p_env &env) {
  env.begin_body(body_kind::other);
  for (long steps = 0; p_find_a_defn(env, (steps & 1) != 0); steps++) {
    if (steps > 1000000) finding("recovery does not end", steps);
    env.next_token();
    while (p_find_a_stmt(env)) env.next_token();
    if (!env.get_peek1().is_eof()) env.next_token();
  }
}

void run(uint8_t mode) {
  object in = open_source(codings[(mode & 7) % 5]);
  object messages = clu::call(OFstream_Dcreate__output());
  {
    p_env env(environment(), in, messages);
    if (mode & 8) env.hack();
    if (mode & 32) {
      recover_all(env);
    } else {
      scan_all(env, mode);
    }
  }
  // Open streams are listed until closed, and so kept.
  OFstream_Dclose(in);
  OFstream_Dclose(messages);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool started = [] {
    GC_INIT();
    fuzz_support::choose("lexer");
    return true;
  }();
  (void)started;
  if (size == 0) return 0;
  FILE *f = fopen(fuzz_support::in_path.c_str(), "wb");
  if (!f) abort();
  if (size > 1) fwrite(data + 1, 1, size - 1, f);
  fclose(f);
  try {
    run(data[0]);
  } catch (const clu::signal &s) {
    std::u16string m = s.message();
    fprintf(stderr, "lexer_fuzz: signal %s: %s\n", s.what(),
            std::string(m.begin(), m.end()).c_str());
    abort();
  }
  return 0;
}
