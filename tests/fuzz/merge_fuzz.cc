// Fuzz target: merges arbitrary bytes as a library file into the module
// library, with a compilation and a checker environment in the central
// state record as start-up makes them.  A merge must end normally or with
// not_possible (a damaged or truncated file), never with another signal,
// a C++ exception or a crash.  What a merge took is then dumped, forgotten
// and merged back: the file the dump wrote must merge, and dumping again
// must write the same bytes.
//
// Units, their names and the nodes of every merged specification stay for
// the process (the run-long store is never freed), so the process grows
// with what it has merged; each input starts from a library in which no
// unit has a specification and from the environment's base.
//
// Build with clang (-DNORVA_FUZZ=ON); run with
// ASAN_OPTIONS=detect_stack_use_after_return=0, since the collector does
// not scan AddressSanitizer's fake stacks.
#include "fuzz_support.h"

#include "libfile.h"

#include "c_env.h"

#include "ce.h"
#include "cmpvar.h"
#include "du.h"
#include "stuffs.h"
#include "xlib.h"

#include <gc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace compiler;

[[noreturn]] void finding(const std::string &what) {
  fprintf(stderr, "merge_fuzz: %s\n", what.c_str());
  abort();
}

std::string narrow(const std::u16string &t) {
  return std::string(t.begin(), t.end());
}

struct environments {
  ce env;
  held_stream messages;
  c_env *cenv = nullptr;
  ::stuffs record;

  environments() {
    messages.set(clu::call(OFstream_Dcreate__output()));
    cenv = new c_env(env, messages.get());
    env.keep();
    record.ce = &env;
    record.cenv = cenv;
    cmpvar::set_stuffs(&record);
  }
};

environments &run_environments() {
  static environments *e = (xlib::init(), new environments);
  return *e;
}

void start_fresh() {
  du::reset();
  run_environments().env.reset();
  clu::check(OFstream_Dreset(run_environments().messages.get()));
}

frontend::file_name file(const std::string &path) {
  return frontend::parse_file_name(std::u16string(path.begin(), path.end()));
}

std::vector<unsigned char> bytes_of(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// The reason of the last not_possible that succeeds caught.
std::u16string last_reason;

// Runs f; true when it returned, false for not_possible; anything else is
// a finding.
template <class F> bool succeeds(const char *what, F &&f) {
  try {
    f();
    return true;
  } catch (const clu::signal &s) {
    if (!s.is(frontend::sig_not_possible))
      finding(std::string(what) + " signalled " + narrow(s.name()) + ": " + narrow(s.message()));
    last_reason = s.message();
    return false;
  } catch (const std::exception &e) {
    finding(std::string(what) + " threw " + e.what());
  }
}

void round_trip() {
  const std::string &first = fuzz_support::out_path;
  const std::string second = fuzz_support::out_path + "2";
  if (!succeeds("dump", [&] { xlib::dump(file(first)); })) {
    // Nothing merged (an empty array), or specifications nested too deep
    // for the writer once interned.
    if (last_reason == u"nothing to dump" || last_reason == u"nesting too deep") return;
    finding("dump failed: " + narrow(last_reason));
  }
  start_fresh();
  if (!succeeds("merging a dump", [&] { xlib::merge(file(first)); }))
    finding("a dump does not merge: " + narrow(last_reason));
  if (!succeeds("dumping again", [&] { xlib::dump(file(second)); }))
    finding("a merged dump does not dump: " + narrow(last_reason));
  if (bytes_of(first) != bytes_of(second)) finding("a merged dump dumps to other bytes");
  remove(second.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool started = [] {
    GC_INIT();
    GC_set_warn_proc([](char *, GC_word) {});
    fuzz_support::choose("merge");
    run_environments();
    return true;
  }();
  (void)started;
  FILE *f = fopen(fuzz_support::in_path.c_str(), "wb");
  if (!f) abort();
  fwrite(data, 1, size, f);
  fclose(f);
  start_fresh();
  if (succeeds("merge", [] { xlib::merge(file(fuzz_support::in_path)); })) round_trip();
  return 0;
}
