// check_dump: the trees the checker leaves, as text, for tests.
//
//   check_dump <basic.spc> <file>...
//
// Reads the basic library as the base (check_run.h), then runs over each
// file the specs pass and, unless its name ends in ".spc" (an interface
// file, which later files use), the check pass, as specs_check does, and
// writes on the primary output the messages of both passes and, after
// each definition the check pass checked, the line
//   definition <n>: <module>
// ("equates" for an equates definition) and the definition's dump
// (tree_dump.h): the checked tree, with the sugar rewritten into
// invocations, the wrapping into anyize and up, the folded constants.  The
// exit status is 0 when every pass succeeded, else 1.
#include "check_run.h"

#include "tree_dump.h"

using namespace compiler;

namespace {

text to_text(const std::string &s) {
  return text(s.begin(), s.end());
}

bool run_file(check_run::objects &o, const std::u16string &path, object out, pass_mode mode) {
  object input;
  try {
    input = frontend::open_stream(frontend::parse_file_name(path), u"read");
  } catch (const clu::signal &e) {
    frontend::put_line_quietly(out, u"reading " + path + u": " + e.message());
    return false;
  }
  int32_t n = 0;
  auto dump_definition = [&](definition *d, bool) {
    idn *name = module_idn(d);
    text line = u"definition " + to_text(std::to_string(++n)) + u": ";
    frontend::put_line_quietly(out, line + (name ? name->str.str() : text(u"equates")));
    frontend::put_string_quietly(out, to_text(dump(d)));
  };
  check_run::seen_function seen;
  if (mode == pass_mode::check) seen = dump_definition;
  return check_run::run_pass(o, input, path, out, mode, seen).ok;
}

} // namespace

extern "C" int AFstart__up(void) {
  return clu::run([] {
    std::vector<std::u16string> args = frontend::program_arguments();
    if (args.empty()) throw clu::failure(u"usage: check_dump <basic.spc> <file>...");
    object out = frontend::primary_output();
    bool ok = true;
    check_run::objects &o = check_run::start(args[0], out, &ok);
    for (std::size_t k = 1; k < args.size(); k++) {
      ok = run_file(o, args[k], out, pass_mode::specs) && ok;
      if (!args[k].ends_with(u".spc")) ok = run_file(o, args[k], out, pass_mode::check) && ok;
    }
    frontend::flush(out);
    if (!ok) throw clu::failure(u"");
  });
}
