// Fuzz target: the parser and the whole checker over arbitrary bytes.  The
// bytes are written to a scratch file, which goes through the specs pass
// and then the check pass, after the basic library, as the compiler's
// type-check-only mode runs a source.  No pass may end with an internal
// failure, and every definition checked with an error level below 2 must
// be in the form the generator reads: every type reached is interned (no
// id 0, no parse-only forms), no expression is still sugar (fetch, get,
// infix, minus, not, ref_bracket, send), no statement is a send or a
// sugared assignment.
//
// Input: byte 0 chooses extended syntax from the start (bit 0); the rest is
// the source.  Inputs that name a file of the system (/dev, /proc, /sys)
// are skipped, as by the parser's target.
//
// Units live for the process: before each input every unit forgets what
// earlier inputs installed and the basic library's get their own
// specifications back, so that each input is checked alone.  Nodes go to
// the run-long store and are never freed, so the process grows with what
// it has checked.  Build with clang (-DNORVA_FUZZ=ON); run with
// ASAN_OPTIONS=detect_stack_use_after_return=0, since the collector does
// not scan AddressSanitizer's fake stacks.
#include "fuzz_support.h"

#include "../compiler/checker/tool/check_run.h"

#include "stream.h"

#include <gc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using namespace compiler;

[[noreturn]] void finding(const char *what) {
  fprintf(stderr, "check_fuzz: %s\n", what);
  abort();
}

// The form the generator reads, over a checked definition.
class checked_form {
public:
  template <class T> void walk(const T &root) {
    try {
      value(root);
    } catch (const too_deep &) {
      // Deeper than the walks' bound: what was walked holds.
    }
  }

private:
  void value(int32_t) {}
  void value(bool) {}
  void value(char16_t) {}
  void value(float) {}
  void value(const text &) {}
  void value(const du *) {}
  // Identifiers are not followed: their kinds are those of the bindings
  // left when the check ended.
  void value(const idn *) {}

  void value(const typespec *t) {
    if (!t) finding("a null type");
    if (t->id == 0) finding("a type not interned");
    if (t->typeabs->is_xname() || t->typeabs->is_xsel()) finding("a parse-only type form");
  }
  void check(const exprabs *a) {
    switch (a->tag()) {
    case exprabs_tag::fetch:
    case exprabs_tag::get:
    case exprabs_tag::infix:
    case exprabs_tag::minus:
    case exprabs_tag::not_:
    case exprabs_tag::ref_bracket:
    case exprabs_tag::send:
      finding("expression sugar left after checking");
    default:
      return;
    }
  }
  void check(const stmtabs *a) {
    if (a->is_send() || a->is_sugarassn()) finding("statement sugar left after checking");
  }
  template <class T> void check(const T *) {}

  template <tree_record R> void value(const R *x) {
    if (!x) finding("a null record");
    if (!seen_.insert(x).second) return;
    depth_guard level(depth_);
    R::each_field([&](const char *, const auto &v) { value(v); }, *x);
  }
  template <tree_oneof O> void value(const O *x) {
    if (!x) finding("a null oneof");
    if (!seen_.insert(x).second) return;
    depth_guard level(depth_);
    check(x);
    visit_payload(x->payload, [&](const auto &p) {
      if constexpr (!std::is_same_v<std::decay_t<decltype(p)>, nothing>) value(p);
    });
  }
  template <class T> void value(const seq<T> &q) {
    depth_guard level(depth_);
    for (const T &e : q) value(e);
  }
  template <class T> void value(const arr<T> *a) {
    if (!a) return; // a routine's variables before it is checked
    for (const T &e : a->elts) value(e);
  }

  std::unordered_set<const void *> seen_;
  int depth_ = 0;
};

// The parts of a definition the check pass checked: bodies, own variables
// and headers (the specification it left is the unit's).
void check_form(definition *d) {
  checked_form walker;
  walker.walk(d);
}

struct basic_units {
  std::vector<std::pair<du *, duspecs *>> specs;
};

basic_units &basic() {
  static basic_units b;
  return b;
}

check_run::objects &start() {
  static check_run::objects *o = [] {
    object out = clu::call(OFstream_Dcreate__output());
    bool ok = false;
    std::string path = NORVA_BASIC_SPC;
    check_run::objects *made =
        &check_run::start(std::u16string(path.begin(), path.end()), out, &ok);
    if (!ok) finding("the basic library does not read cleanly");
    for (du *d : du::all()) basic().specs.emplace_back(d, d->get_dump_info().specs);
    return made;
  }();
  return *o;
}

// Every unit as the basic library left it.
void restore_units() {
  du::reset();
  for (auto &[d, s] : basic().specs) d->add_specs(s);
}

void run(uint8_t mode) {
  check_run::objects &o = start();
  restore_units();
  object messages = clu::call(OFstream_Dcreate__output());
  for (pass_mode pass : {pass_mode::specs, pass_mode::check}) {
    object in = clu::call(
        norva::stream_open_path(fuzz_support::in_path.c_str(), norva::str_ascii("read"), 0));
    check_run::pass_result r = check_run::run_pass(
        o, in, u"input.clu", messages, pass,
        [&](definition *d, bool ok) {
          if (pass == pass_mode::check && ok) check_form(d);
        },
        mode & 1);
    if (r.failed) {
      std::u16string text = clu::text(clu::call(OFstream_Dget__contents(messages)));
      fprintf(stderr, "%s\n", std::string(text.begin(), text.end()).c_str());
      finding("an internal failure");
    }
  }
  OFstream_Dclose(messages);
}

bool names_system_files(const uint8_t *data, size_t size) {
  for (const char *prefix : {"/dev", "/proc", "/sys"}) {
    if (memmem(data, size, prefix, strlen(prefix))) return true;
  }
  return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool started = [] {
    GC_INIT();
    GC_set_warn_proc([](char *, GC_word) {});
    fuzz_support::choose("check");
    return true;
  }();
  (void)started;
  if (size == 0 || names_system_files(data, size)) return 0;
  FILE *f = fopen(fuzz_support::in_path.c_str(), "wb");
  if (!f) abort();
  if (size > 1) fwrite(data + 1, 1, size - 1, f);
  fclose(f);
  try {
    run(data[0]);
  } catch (const clu::signal &s) {
    std::u16string m = s.message();
    fprintf(stderr, "check_fuzz: signal %s: %s\n", s.what(),
            std::string(m.begin(), m.end()).c_str());
    abort();
  }
  return 0;
}
