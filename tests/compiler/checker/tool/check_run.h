// check_run.h: the specs pass and the check pass over source text, as the
// compile pipeline runs them, for the programs that test and measure the
// checker (specs_check, the checked-tree tests, the fuzz target, the
// benchmark).
//
// start() builds the compiler's long-lived objects once, as start-up does:
// the built-in units, the compilation environment, the parser and checker
// environments and the central record; it reads the basic library through
// the specs pass and keeps it as the base.  run_pass() then runs one pass
// over a source stream from that base: the messages go to `out`, each
// definition is handed to `seen` after it was checked, with whether it was
// checked with an error level below 2, and the result is whether the pass
// succeeded.  Description units live for the process, so
// what a specs pass installs stays installed for the passes after it.
#pragma once

#include "specs_pass.h"

#include "ce.h"
#include "cmpvar.h"
#include "du.h"
#include "p_env.h"
#include "parser.h"
#include "parser_reader.h"
#include "runtime_calls.h"
#include "stuffs.h"
#include "xlib.h"

#include "clu_call.h"

#include <functional>
#include <map>
#include <set>

namespace check_run {

using namespace compiler;

using seen_function = std::function<void(definition *, bool ok)>;

// The units a pass referred to without specifications, and the users;
// whether the last definition recorded was checked clean enough.
class undefined_table : public reference_recorder {
public:
  std::map<text, std::set<text>> refs;
  bool recorded = false, last_ok = false;
  void record(const checked_definition &c, bool) override {
    for (const du *u : c.undefined) refs[u->get_unique()].insert(c.user);
    recorded = true;
    last_ok = c.ok;
  }
  void installed(const text &) override {}
};

// The parser over the current source; each definition goes to `seen` when
// the next is asked for.
class seeing_reader : public parser_reader {
public:
  seeing_reader(p_env &penv, text name, undefined_table &table, seen_function seen)
      : parser_reader(penv, std::move(name)), table_(table), seen_(std::move(seen)) {}
  std::optional<parsed> next() override {
    if (last_ && seen_) seen_(last_, table_.recorded && table_.last_ok);
    table_.recorded = false;
    std::optional<parsed> p = parser_reader::next();
    last_ = p ? p->defn : nullptr;
    return p;
  }

private:
  undefined_table &table_;
  seen_function seen_;
  definition *last_ = nullptr;
};

struct objects {
  ce env;
  p_env *penv = nullptr;
  c_env *cenv = nullptr;
  ::stuffs s;
};

// A stream's date, or a fixed one for a stream without (a string stream).
inline date date_of_source(object input) {
  try {
    return date_of(clu::call_ptr<norva_date_s>(OFstream_Dget__date(input)));
  } catch (const clu::signal &) {
    return make_date(1, 1, 2000, 0, 0, 0);
  }
}

struct pass_result {
  bool ok;
  bool failed = false; // ended with an internal failure ("failure: ...")
  undefined_table undefined;
};

// One pass over the source stream (closed afterwards), from the base; in
// extended syntax from the start when `extend`.
inline pass_result run_pass(objects &o, object input, const text &name, object out, pass_mode mode,
                            seen_function seen = nullptr, bool extend = false) {
  ::stuffs &s = o.s;
  s.out.set(out);
  s.mode = mode;
  s.input.set(input);
  s.id_string.clear();
  s.ce->reset();
  s.modules.clear();
  s.penv->reset(*s.ce, input, out);
  s.cenv->reset(*s.ce, out);
  if (extend) s.penv->hack();
  pass_result r;
  seeing_reader reader(*s.penv, name, r.undefined, std::move(seen));
  try {
    r.ok = mode == pass_mode::specs ? do_specs(s, reader, r.undefined, date_of_source(input))
                                    : do_check(s, reader, r.undefined);
    reader.next(); // hands over the last definition; the parser stays at the end
  } catch (const clu::signal &e) {
    frontend::put_line_quietly(out, u"failure: " + e.message());
    r.ok = false;
    r.failed = true;
  } catch (const std::exception &e) {
    std::string what = e.what();
    frontend::put_line_quietly(out, u"failure: " + text(what.begin(), what.end()));
    r.ok = false;
    r.failed = true;
  }
  frontend::close(input);
  return r;
}

// The objects of the process, with the basic library at `basic` read as
// the base; its messages go to `library_out`.  Made on the first call.
// They are static: the collector scans static data, not the C++ heap.
inline objects &start(const std::u16string &basic, object library_out, bool *library_ok = nullptr) {
  static std::optional<objects> made;
  static std::optional<p_env> penv;
  static std::optional<c_env> cenv;
  if (made) return *made;
  xlib::init();
  made.emplace();
  object first = frontend::open_stream(frontend::parse_file_name(basic), u"read");
  made->penv = &penv.emplace(made->env, first, library_out);
  made->cenv = &cenv.emplace(made->env, library_out);
  ::stuffs &s = made->s;
  s.ce = &made->env;
  s.penv = made->penv;
  s.cenv = made->cenv;
  s.out.set(library_out);
  s.first_out.set(library_out);
  s.mode = pass_mode::specs;
  cmpvar::set_stuffs(&s);
  // The parser environment read the first token of its stream: the pass
  // reads a stream of its own.
  frontend::close(first);
  object library = frontend::open_stream(frontend::parse_file_name(basic), u"read");
  pass_result r = run_pass(*made, library, basic, library_out, pass_mode::specs);
  if (library_ok) *library_ok = r.ok;
  made->env.keep();
  du::keep();
  return *made;
}

} // namespace check_run
