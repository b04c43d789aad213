// Fuzz target: the whole parser over arbitrary bytes.  The bytes are
// written to a scratch file and parsed with p_definition to the end of the
// input, as the compile pipeline parses a source, with a central record
// whose input is the source (so that # include and # id act).  Each call
// must consume input, so a parse ends after at most one definition a
// byte; after each definition the body stack is empty and the nesting
// count back at 0, and every tree keeps the parser's invariants: every
// expression has the unknown type, every type is new (id 0) or a type
// word's (ids 2 to 10), a tag or others arm declares exactly one
// identifier, and the sorted lists (fields, signals, is-lists) ascend
// without duplicates.  Now and then each definition is dumped too.
//
// Input: byte 0 chooses the coding system (bits 0-2: sjis, euc-japan,
// iso-2022-jp, autoconv, noconv), extended syntax from the start (bit 3)
// and the dumps (bit 4); the rest is the source.  Inputs that name a device
// or a file of the system (/dev, /proc, /sys) are skipped: an include of
// /dev/zero reads one endless line, of /dev/stdin waits for the terminal.
//
// Nodes go to the run-long store, which is never freed, so the process
// grows with the input it has parsed: some 40 MB a thousand runs, so about
// three minutes stay under -rss_limit_mb=2048 (the CTest run takes seconds).
// Build with clang (-DNORVA_FUZZ=ON); run with
// ASAN_OPTIONS=detect_stack_use_after_return=0, since the collector does
// not scan AddressSanitizer's fake stacks.
#include "fuzz_support.h"

#include "ce.h"
#include "cmpvar.h"
#include "p_env.h"
#include "p_grammar.h"
#include "parser.h"
#include "stream.h"
#include "stuffs.h"
#include "tree_dump.h"
#include "xlib.h"

#include <gc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>

namespace {

using namespace compiler;

[[noreturn]] void finding(const char *what) {
  fprintf(stderr, "parser_fuzz: %s\n", what);
  abort();
}

const char16_t *const codings[] = {u"sjis", u"euc-japan", u"iso-2022-jp", u"autoconv", u"noconv"};

// The compilation environment over the built-in units, made once.
ce &environment() {
  static ce *c = (xlib::init(), new ce);
  return *c;
}

template <class T, class N> void expect_ascending(const seq<T> &items, N &&name_of) {
  for (int32_t i = 1; i < items.size(); i++) {
    if (!(name_of(items[i - 1]) < name_of(items[i]))) finding("a sorted list out of order");
  }
}

// The parser's invariants over a tree; shared nodes are walked once.
class invariants {
public:
  explicit invariants(const typespec *unknown) : unknown_(unknown) {}

  template <class T> void walk(const T &root) {
    try {
      value(root);
    } catch (const too_deep &) {
      // A chain longer than the walks' bound: what was walked holds.
    }
  }

private:
  void value(int32_t) {}
  void value(bool) {}
  void value(char16_t) {}
  void value(float) {}
  void value(const text &) {}
  void value(const du *) {}
  void value(const idn *) {}

  void value(const typespec *t) {
    if (!t) finding("a null type");
    if (t->id < 0 || t->id > 10) finding("a type neither new nor a type word's");
    if (t->id == 0) value(t->typeabs);
  }
  void value(const expr *e) {
    if (!e) finding("a null expression");
    if (e->typespec != unknown_) finding("an expression with a type");
    depth_guard level(depth_);
    value(e->exprabs);
  }

  void check(const mdecl *m) {
    if (m->is_decl() && m->as_decl()->idns.size() != 1) finding("an arm declaring other than one");
  }
  void check(const seltype *s) { expect_ascending(s->sel_fields, sel_of); }
  void check(const xseltype *s) { expect_ascending(s->sel_fields, sel_of); }
  void check(const applytype *a) { expect_ascending(a->signals, name_of); }
  void check(const applydefn *a) { expect_ascending(a->signals, name_of); }
  void check(const typedefn *t) {
    expect_ascending(t->is_list, [](const idn *i) { return i->str; });
  }
  template <class T> void check(const T *) {}

  static text sel_of(const fieldspec *f) { return f->sel; }
  static text name_of(const exception *e) { return e->name; }

  template <tree_record R> void value(const R *x) {
    if (!x) finding("a null record");
    if (!seen_.insert(x).second) return;
    depth_guard level(depth_);
    check(x);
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
    if (!a) finding("a null array");
    for (const T &e : a->elts) value(e);
  }

  const typespec *unknown_;
  std::unordered_set<const void *> seen_;
  int depth_ = 0;
};

void run(uint8_t mode, long size) {
  object in = clu::call(
      norva::stream_open_path(fuzz_support::in_path.c_str(), norva::str_ascii("read"), 0));
  clu::check(OFstream_Dset__input__code(in, clu::str(codings[(mode & 7) % 5])));
  object messages = clu::call(OFstream_Dcreate__output());
  static ::stuffs record;
  record.ce = &environment();
  record.input.set(in);
  cmpvar::set_stuffs(&record);
  {
    p_env env(environment(), in, messages);
    if (mode & 8) env.hack();
    long definitions = 0;
    while (definition *d = p_definition(env)) {
      if (++definitions > size + 1) finding("definitions without input");
      if (parse_nesting != 0) finding("the nesting count is not back at 0");
      for (body_kind k :
           {body_kind::if_arm, body_kind::tag_arm, body_kind::when_arm, body_kind::other}) {
        if (env.in_body(k)) finding("a body left open");
      }
      invariants(environment().get_unknown_type()).walk(d);
      if (mode & 16) {
        try {
          (void)dump(d);
        } catch (const too_deep &) {
        }
      }
      env.reset_err();
    }
    if (record.input.get() != in) finding("the central record's input not restored");
  }
  cmpvar::set_stuffs(nullptr);
  // Open streams are listed until closed, and so kept.
  OFstream_Dclose(in);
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
    fuzz_support::choose("parser");
    return true;
  }();
  (void)started;
  if (size == 0 || names_system_files(data, size)) return 0;
  FILE *f = fopen(fuzz_support::in_path.c_str(), "wb");
  if (!f) abort();
  if (size > 1) fwrite(data + 1, 1, size - 1, f);
  fclose(f);
  try {
    run(data[0], (long)size);
  } catch (const clu::signal &s) {
    std::u16string m = s.message();
    fprintf(stderr, "parser_fuzz: signal %s: %s\n", s.what(),
            std::string(m.begin(), m.end()).c_str());
    abort();
  }
  return 0;
}
