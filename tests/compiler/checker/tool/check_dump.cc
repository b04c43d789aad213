// check_dump: the check pass from source text, as a test program.
//
//   check_dump [--dump] <basic.spc> [<file>...]
//
// Builds the compiler's long-lived objects as start-up does, reads the
// basic library through the specs pass and keeps it as the base, then
// checks each file in turn from the base as the check pass does: every
// definition is parsed and, unless the parse failed, checked whole
// (header, own variables, bodies), and its specification recorded.  What
// the pass reports goes to the primary output: the parser's and the
// checker's messages and, with --dump, after each definition checked the
// line "definition <n>: <module> passed" (or "failed") and the checked
// definition's dump (tree_dump.h), which shows what the checker rewrote.
// An internal failure of a file is written as "failure: <text>" and the
// next file follows.  The exit status is 0 when every definition passed.
#include "specs_pass.h"

#include "ce.h"
#include "cmpvar.h"
#include "du.h"
#include "p_env.h"
#include "parser.h"
#include "runtime_calls.h"
#include "stuffs.h"
#include "tree_dump.h"
#include "xlib.h"

#include "clu_call.h"

using namespace compiler;

namespace {

class parser_reader : public definition_reader {
public:
  parser_reader(p_env &penv, text name) : penv_(penv), name_(std::move(name)) {}
  std::optional<parsed> next() override {
    definition *d = p_definition(penv_);
    if (!d) return std::nullopt;
    int32_t level = penv_.get_err();
    penv_.reset_err();
    return parsed{d, level};
  }
  bool is_hacked() const override { return penv_.is_hacked(); }
  void set_hacked(bool on) override {
    if (on) {
      penv_.hack();
    } else {
      penv_.unhack();
    }
  }
  text source_name() const override { return name_; }

private:
  p_env &penv_;
  text name_;
};

class no_tables : public reference_recorder {
public:
  void record(const checked_definition &, bool) override {}
  void installed(const text &) override {}
};

date date_of_stream(object s) {
  return date_of(clu::call_ptr<norva_date_s>(OFstream_Dget__date(s)));
}

object open_source(const std::u16string &path, object out) {
  try {
    return frontend::open_stream(frontend::parse_file_name(path), u"read");
  } catch (const clu::signal &e) {
    frontend::put_line_quietly(out, u"reading " + path + u": " + e.message());
    return 0;
  }
}

void reset_for(::stuffs &s, object input, object out) {
  s.out.set(out);
  s.input.set(input);
  s.id_string.clear();
  s.ce->reset();
  s.modules.clear();
  s.penv->reset(*s.ce, input, out);
  s.cenv->reset(*s.ce, out);
}

text to_text(const std::string &s) {
  return text(s.begin(), s.end());
}

// The check pass over one file: true when every definition passed.
bool check_file(::stuffs &s, const std::u16string &path, object out, bool dumping) {
  object input = open_source(path, out);
  if (!input) return false;
  reset_for(s, input, out);
  s.mode = pass_mode::check;
  parser_reader reader(*s.penv, path);
  no_tables tables;
  bool ok = true;
  try {
    int32_t n = 0;
    while (std::optional<definition_reader::parsed> p = reader.next()) {
      n++;
      if (p->level > 1) {
        ok = false;
        continue;
      }
      idn *name = module_idn(p->defn);
      text user = name ? name->str : u"equates";
      bool passed = check_one(s, reader, tables, p->defn, p->level == 0);
      ok = ok && passed;
      if (!dumping) continue;
      frontend::put_line_quietly(out, u"definition " + to_text(std::to_string(n)) + u": " + user +
                                          (passed ? u" passed" : u" failed"));
      frontend::put_string_quietly(out, to_text(dump(p->defn)));
    }
  } catch (const clu::signal &e) {
    frontend::put_line_quietly(out, u"failure: " + e.message());
    ok = false;
  } catch (const std::exception &e) {
    frontend::put_line_quietly(out, u"failure: " + to_text(e.what()));
    ok = false;
  }
  frontend::close(input);
  return ok;
}

// The basic library through the specs pass, its messages on out.
bool load_basic(::stuffs &s, const std::u16string &path, object out) {
  object input = open_source(path, out);
  if (!input) return false;
  reset_for(s, input, out);
  s.mode = pass_mode::specs;
  parser_reader reader(*s.penv, path);
  no_tables tables;
  bool ok = do_specs(s, reader, tables, date_of_stream(input));
  frontend::close(input);
  return ok;
}

} // namespace

extern "C" int AFstart__up(void) {
  return clu::run([] {
    std::vector<std::u16string> args = frontend::program_arguments();
    bool dumping = !args.empty() && args[0] == u"--dump";
    if (dumping) args.erase(args.begin());
    if (args.empty()) throw clu::failure(u"usage: check_dump [--dump] <basic.spc> [<file>...]");
    object out = frontend::primary_output();
    xlib::init();
    static ce env;
    object first = open_source(args[0], out);
    if (!first) throw clu::failure(u"");
    static p_env penv(env, first, out);
    static c_env cenv(env, out);
    static ::stuffs s;
    s.ce = &env;
    s.penv = &penv;
    s.cenv = &cenv;
    s.out.set(out);
    s.first_out.set(out);
    cmpvar::set_stuffs(&s);
    frontend::close(first);
    bool ok = load_basic(s, args[0], out);
    env.keep();
    du::keep();
    for (std::size_t k = 1; k < args.size(); k++) ok = check_file(s, args[k], out, dumping) && ok;
    frontend::flush(out);
    if (!ok) throw clu::failure(u"");
  });
}
