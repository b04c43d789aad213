// specs_check: the specs pass from source text, as a test program.
//
//   specs_check <basic.spc> [<file>...]
//
// Builds the compiler's long-lived objects as start-up does, reads the
// basic library through the specs pass and keeps it as the base, then runs
// the specs pass over each file in turn, from the base, and writes on the
// primary output what the pass reports: the parser's and the checker's
// messages, and after each file the modules it referred to without
// specifications that no definition of the file defines ("undefined
// <name>: <users>", sorted).  The basic library's own messages are written
// when no other file is given.  An internal failure of a file is written as
// "failure: <text>" and the next file follows.  The exit status is 0 when
// every file passed, else 1.
#include "specs_pass.h"

#include "ce.h"
#include "cmpvar.h"
#include "du.h"
#include "parser.h"
#include "p_env.h"
#include "runtime_calls.h"
#include "stuffs.h"
#include "xlib.h"

#include "clu_call.h"

#include <algorithm>
#include <map>
#include <set>

using namespace compiler;

namespace {

// The parser over the current source.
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

// The undefined references of one file.
class undefined_table : public reference_recorder {
public:
  std::map<text, std::set<text>> refs;
  void record(const checked_definition &c, bool) override {
    for (const du *u : c.undefined) refs[u->get_unique()].insert(c.user);
  }
  void installed(const text &) override {}
};

date date_of_stream(object s) {
  return date_of(clu::call_ptr<norva_date_s>(OFstream_Dget__date(s)));
}

// One specs pass over the file, from the environment's base, with its
// messages on out.
bool specs_file(::stuffs &s, const std::u16string &path, object out) {
  s.out.set(out);
  object input;
  try {
    input = frontend::open_stream(frontend::parse_file_name(path), u"read");
  } catch (const clu::signal &e) {
    frontend::put_line_quietly(out, u"reading " + path + u": " + e.message());
    return false;
  }
  s.input.set(input);
  s.id_string.clear();
  s.ce->reset();
  s.modules.clear();
  s.penv->reset(*s.ce, input, out);
  s.cenv->reset(*s.ce, out);
  parser_reader reader(*s.penv, path);
  undefined_table undefined;
  bool ok;
  try {
    ok = do_specs(s, reader, undefined, date_of_stream(input));
  } catch (const clu::signal &e) {
    frontend::put_line_quietly(out, u"failure: " + e.message());
    ok = false;
  } catch (const std::exception &e) {
    std::string what = e.what();
    frontend::put_line_quietly(out, u"failure: " + text(what.begin(), what.end()));
    ok = false;
  }
  frontend::close(input);
  for (const auto &[name, users] : undefined.refs) {
    // A module defined in the file is not undefined (the pipeline moves it
    // to the table of externals).
    if (std::find(s.modules.begin(), s.modules.end(), name) != s.modules.end()) continue;
    text line = u"undefined " + name + u":";
    for (const text &u : users) line += u" " + u;
    frontend::put_line_quietly(out, line);
  }
  return ok;
}

} // namespace

extern "C" int AFstart__up(void) {
  return clu::run([] {
    std::vector<std::u16string> args = frontend::program_arguments();
    if (args.empty()) throw clu::failure(u"usage: specs_check <basic.spc> [<file>...]");
    object out = frontend::primary_output();
    xlib::init();
    static ce env;
    object first = frontend::open_stream(frontend::parse_file_name(args[0]), u"read");
    static p_env penv(env, first, out);
    static c_env cenv(env, out);
    static ::stuffs s;
    s.ce = &env;
    s.penv = &penv;
    s.cenv = &cenv;
    s.out.set(out);
    s.first_out.set(out);
    s.mode = pass_mode::specs;
    cmpvar::set_stuffs(&s);
    frontend::close(first);
    object library_out = args.size() == 1 ? out : clu::call(OFstream_Dcreate__output());
    bool ok = specs_file(s, args[0], library_out);
    env.keep();
    du::keep();
    if (args.size() > 1) ok = true;
    for (std::size_t k = 1; k < args.size(); k++) ok = specs_file(s, args[k], out) && ok;
    frontend::flush(out);
    if (!ok) throw clu::failure(u"");
  });
}
