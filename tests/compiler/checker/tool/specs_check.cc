// specs_check: the specs pass and the check pass from source text, as a
// test program.
//
//   specs_check <basic.spc> [<file>...] [-t <file>...]
//
// Builds the compiler's long-lived objects as start-up does, reads the
// basic library through the specs pass and keeps it as the base, then runs
// over each file in turn, from the base, the specs pass; after -t, the
// specs pass and then the check pass, which checks every definition whole
// (as the compiler's type-check-only mode does with a source).  It writes
// on the primary output what each pass reports: the parser's and the
// checker's messages, and after each pass the modules it referred to
// without specifications that no definition of the file defines
// ("undefined <name>: <users>", sorted).  After -t each pass starts with
// its status line ("Creating DU specs from <file>", "Checking <file>").
// The basic library's own messages are written when no other file is
// given.  An internal failure of a pass is written as "failure: <text>" and
// the next pass follows.  The exit status is 0 when every pass succeeded,
// else 1.
#include "check_run.h"

#include <algorithm>

using namespace compiler;

namespace {

// One pass over the file, its status line first when `status`.
bool run_file(check_run::objects &o, const std::u16string &path, object out, pass_mode mode,
              bool status) {
  object input;
  try {
    input = frontend::open_stream(frontend::parse_file_name(path), u"read");
  } catch (const clu::signal &e) {
    frontend::put_line_quietly(out, u"reading " + path + u": " + e.message());
    return false;
  }
  if (status) {
    const char16_t *word = mode == pass_mode::specs ? u"Creating DU specs from" : u"Checking";
    frontend::put_line_quietly(out, word + (u" " + path));
  }
  check_run::pass_result r = check_run::run_pass(o, input, path, out, mode);
  for (const auto &[name, users] : r.undefined.refs) {
    // A module defined in the file is not undefined (the pipeline moves it
    // to the table of externals).
    const std::vector<text> &modules = o.s.modules;
    if (std::find(modules.begin(), modules.end(), name) != modules.end()) continue;
    text line = u"undefined " + name + u":";
    for (const text &u : users) line += u" " + u;
    frontend::put_line_quietly(out, line);
  }
  return r.ok;
}

} // namespace

extern "C" int AFstart__up(void) {
  return clu::run([] {
    std::vector<std::u16string> args = frontend::program_arguments();
    if (args.empty()) {
      throw clu::failure(u"usage: specs_check <basic.spc> [<file>...] [-t <file>...]");
    }
    object out = frontend::primary_output();
    object library_out = args.size() == 1 ? out : clu::call(OFstream_Dcreate__output());
    bool ok = true;
    check_run::objects &o = check_run::start(args[0], library_out, &ok);
    if (args.size() > 1) ok = true;
    bool check = false;
    for (std::size_t k = 1; k < args.size(); k++) {
      if (args[k] == u"-t") {
        check = true;
        continue;
      }
      ok = run_file(o, args[k], out, pass_mode::specs, check) && ok;
      if (check) ok = run_file(o, args[k], out, pass_mode::check, true) && ok;
    }
    frontend::flush(out);
    if (!ok) throw clu::failure(u"");
  });
}
