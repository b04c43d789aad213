// norva_parse: parses CLU source files with the compiler's parser and
// prints, for each file, the messages and a dump of each definition, as the
// compile pipeline would parse them (the test aid that shows the tree after
// parsing).
//
//   norva_parse [--quiet] FILE...
//
// Messages and dumps go to the primary output, each definition's messages
// before it (parse_dump.h); --quiet leaves out the dumps and the lines of
// the definitions, so that only messages remain.  The exit status is 1 when
// any definition had an error level above 0 or a file could not be opened.
#include "ce.h"
#include "cmpvar.h"
#include "p_env.h"
#include "parse_dump.h"
#include "runtime_calls.h"
#include "stuffs.h"
#include "xlib.h"

#include <gc.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace compiler;

// One source file through the environment; false when it could not be
// opened or a definition had an error.
bool parse_file(::stuffs &record, std::unique_ptr<p_env> &env, const std::u16string &path,
                object out, bool quiet) {
  object source;
  try {
    source = frontend::open_stream(frontend::parse_file_name(path), u"read");
  } catch (const clu::signal &s) {
    if (!s.is(frontend::sig_not_possible) && !s.is(frontend::sig_bad_format)) throw;
    frontend::put_line_quietly(out, path + u": " + s.message());
    return false;
  }
  if (env) {
    env->reset(*record.ce, source, out);
  } else {
    env = std::make_unique<p_env>(*record.ce, source, out);
    record.penv = env.get();
  }
  record.input.set(source);
  record.id_string.clear();
  parse_summary summary = dump_parse(*env, out, !quiet);
  frontend::close(source);
  return summary.highest_level == 0;
}

} // namespace

extern "C" int AFstart__up(void) {
  return clu::run([] {
    // The collector's notes on large blocks (the context lines of very
    // long source lines) are no messages of the parse.
    GC_set_warn_proc([](char *, GC_word) {});
    std::vector<std::u16string> args = frontend::program_arguments();
    bool quiet = !args.empty() && args[0] == u"--quiet";
    if (quiet) args.erase(args.begin());
    object out = frontend::primary_output();
    if (args.empty()) {
      frontend::put_line_quietly(out, u"usage: norva_parse [--quiet] FILE...");
      throw clu::failure(u"");
    }
    xlib::init();
    static ::stuffs record; // the record and what it holds live for the run
    record.ce = new ce;
    record.out.set(out);
    record.first_out.set(out);
    cmpvar::set_stuffs(&record);
    static std::unique_ptr<p_env> env;
    bool clean = true;
    for (const std::u16string &path : args) {
      if (!parse_file(record, env, path, out, quiet)) clean = false;
    }
    // The messages have been printed: a failed run ends without more text.
    if (!clean) throw clu::failure(u"");
  });
}
