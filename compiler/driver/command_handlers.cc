/*
 * Carries out the driver's commands: most handlers read their arguments, then change a compiler
 * setting, run a compile pass or call a library operation. A bad argument is written as one
 * command_error line and ends in unsuccessful, while signals a handler does not expect are
 * rethrown. The handlers for forget, merge, unmerge and xfile work through their whole list before
 * they fail. A command file feeds its lines back through process_commands, so handlers can nest,
 * and open_command_files is the state shared between those levels.
 */
#include "command_handlers.h"

#include "compile.h"
#include "driver_runtime.h"
#include "input_names.h"
#include "libfile.h"
#include "process_commands.h"

#include "cmpvar.h"
#include "du.h"
#include "fixed_names.h"
#include "g_env.h"
#include "xlib.h"

#include <set>

namespace driver {

namespace {

using frontend::file_ref;

bool is_not_possible(const clu::signal &s) {
  return s.is(frontend::sig_not_possible);
}

// Being noreturn lets a value-returning reader such as boolean_argument end on a call to it.
[[noreturn]] void fail(std::u16string_view typed, object out, std::u16string_view message) {
  command_error(out, typed, message);
  throw unsuccessful();
}

// A pass over the arguments' files; a failed file fails the command.
void run_pass(pass_mode kind, const arguments &args, object out) {
  if (!compile(kind, args, out)) throw unsuccessful();
}

// A setting that nothing reads: the command says so, and succeeds.
void warn_no_effect(std::u16string_view typed, object out) {
  command_error(out, typed, u"warning: this command has no effect");
}

compiler::g_env &generator() {
  compiler::g_env *genv = cmpvar::stuffs()->genv;
  if (!genv) throw clu::failure(u"no generator environment");
  return *genv;
}

// The output directory of bindir before it is made absolute: a leading
// "~", "~user" or "~CLU" entry replaced by that home directory (an unknown
// user leaves it), a relative directory taken under the current output
// directory, else under the runtime working directory.
std::u16string resolve_directory(const std::u16string &d) {
  if (d.empty()) return d;
  if (d[0] == u'~') {
    // end stops at the first delimiter: "~user/bin" gives end = 5, so home_dir gets "user" and
    // "/bin" is put back after its result. For a bare "~" home_dir gets the empty string.
    size_t end = 1;
    while (end < d.size() && !is_path_delimiter(d[end])) end++;
    try {
      return home_dir(d.substr(1, end - 1)) + d.substr(end);
    } catch (const clu::signal &s) {
      if (!s.is(u"not_found")) throw;
      return d;
    }
  }
  if (is_path_delimiter(d[0]) || directory_with_drive(d)) return d;
  // With the base "/work", "out" becomes "/work/out"; a delimiter is added only if the base does
  // not end in one. When neither directory is known, the relative name is returned as it is.
  std::u16string base = cmpvar::dir();
  if (base.empty()) base = working_dir();
  if (base.empty()) return d;
  if (!is_path_delimiter(base.back())) base += path_delimiter();
  return base + d;
}

// The files of a merge or unmerge, each reported on a line of its own.
void library_command(const arguments &args, object out, std::u16string_view verb,
                     void (*operation)(file_name)) {
  bool failed = false;
  input_problems problems = all_input_file_names(args, library_suffixes(), out, [&](file_name fn) {
    // The verb and the name are flushed before the operation starts, so the line shows which file
    // is being worked on; the text of a not_possible signal is then added to the same line. The
    // remaining files are still tried, and failed is remembered for the end.
    frontend::put_string_quietly(out, std::u16string(verb) + u" " + frontend::host_path(fn));
    flush_quietly(out);
    try {
      operation(fn);
    } catch (const clu::signal &e) {
      if (!is_not_possible(e)) throw;
      frontend::put_string_quietly(out, u": " + e.message());
      failed = true;
    }
    frontend::put_line_quietly(out, u"");
  });
  if (failed || problems.bad_name || problems.list_failed || problems.no_match)
    throw unsuccessful();
}

void set_version(std::u16string_view typed, const arguments &args, object out,
                 void (compiler::g_env::*set)(int32_t)) {
  int32_t v = integer_argument(typed, args, out);
  try {
    (generator().*set)(v);
  } catch (const compiler::wrong_version &) {
    fail(typed, out, args[0] + u": wrong version");
  }
}

// The command files being read, innermost last: a command file that runs
// itself, directly or through others, would never end.
std::set<std::u16string> &open_command_files() {
  // Ordered by path, so the set answers whether a file is being read but not which one was opened
  // last.
  static std::set<std::u16string> files;
  return files;
}

// Runs each line of one command file; false when a line failed.
bool run_command_file(std::u16string_view typed, file_name fn, object out) {
  object in;
  try {
    in = open_stream(fn, u"read", out);
  } catch (const open_failed &) {
    return true; // reported; the command goes on
  }
  file_ref name = stream_name(in);
  std::u16string path = frontend::host_path(name);
  // insert reports false when the path is already in the set. That entry belongs to the outer run
  // of the same file, so this exit closes its own stream but must not erase the path.
  if (!open_command_files().insert(path).second) {
    close_or_abort(in);
    command_error(out, typed, frontend::unparse(name) + u": command file runs itself");
    return false;
  }
  bool ok = true;
  try {
    while (std::optional<std::u16string> line = frontend::get_line(in)) {
      frontend::put_line_quietly(out, *line);
      // A failed line only clears ok and the next line still runs; any other exception ends the
      // file.
      try {
        process_commands(command_line::create(*line), out, command_origin::command_file);
      } catch (const unsuccessful &) {
        ok = false;
      }
    }
  } catch (...) {
    // The path must leave the set on this way out too, or a later xfile of the same file in this
    // process would be refused as running itself.
    open_command_files().erase(path);
    close_or_abort(in);
    throw;
  }
  open_command_files().erase(path);
  close_or_abort(in);
  return ok;
}

} // namespace

// ---- argument readers --------------------------------------------------------------

bool prefix(std::u16string_view s, std::u16string_view word) {
  // An empty s matches every word, so the callers deal with the empty argument themselves.
  return command::match(s, word);
}

bool boolean_argument(std::u16string_view typed, const arguments &args, object out) {
  assure_few_args(typed, args, out, 1);
  if (args.empty()) return true;
  const std::u16string &a = args[0];
  // "T" and "tru" give true, "fa" gives false, and "truest" is refused because it is longer than
  // either word.
  if (!a.empty() && prefix(a, u"true")) return true;
  if (!a.empty() && prefix(a, u"false")) return false;
  fail(typed, out, a + u": bad argument");
}

int32_t integer_argument(std::u16string_view typed, const arguments &args, object out) {
  assure_one_arg(typed, args, out);
  try {
    return parse_int(args[0]);
  } catch (const clu::signal &s) {
    // A number too large for an int is as badly formed as any other.
    if (!s.is(frontend::sig_bad_format) && !s.is(u"overflow")) throw;
    fail(typed, out, args[0] + u": bad format");
  }
}

// ---- the handlers, in registration order -------------------------------------------

void bindir_execute(std::u16string_view typed, const arguments &args, object out) {
  if (args.empty()) {
    cmpvar::set_dir(u"");
    return;
  }
  const std::u16string &arg = args[0];
  if (arg.find(u'\0') != std::u16string::npos)
    fail(typed, out, arg + u": bad format directory name");
  std::u16string dir = resolve_directory(fixup_dir_part(arg));
  file_ref fn;
  try {
    // The empty name and suffix let absolute_file_name work on a bare directory; only the
    // directory part of the result is stored.
    fn = absolute_file_name(frontend::make_file_name(dir, u"", u""));
  } catch (const clu::signal &s) {
    if (!s.is(frontend::sig_bad_format)) throw;
    fail(typed, out, arg + u": bad format directory name");
  }
  cmpvar::set_dir(frontend::dir_of(fn));
}

void binsuf_execute(std::u16string_view typed, const arguments &args, object out) {
  if (args.empty()) {
    cmpvar::set_suffix(u"");
    return;
  }
  const std::u16string &arg = args[0];
  // "*" means no suffix at all: it names no suffix of a file.
  if (arg == u"*") {
    cmpvar::set_suffix(arg);
    return;
  }
  // A dot, a colon or a path delimiter would be read as part of the file name's structure, so
  // these are refused before make_file_name tries the suffix on the dummy name "x".
  bool valid = arg.find_first_of(u".:") == std::u16string::npos;
  for (char16_t c : arg) valid = valid && !is_path_delimiter(c);
  file_ref fn;
  if (valid) {
    try {
      fn = frontend::make_file_name(u"", u"x", arg);
    } catch (const clu::signal &s) {
      if (!s.is(frontend::sig_bad_format)) throw;
      valid = false;
    }
  }
  // A generated file's name keeps at least one character before the '.'
  // within a directory entry; a longer suffix leaves no name to cut to.
  valid = valid && frontend::suffix_of(fn).size() <= (size_t)frontend::directory_entry_size() - 2;
  // The && above stops at the first false, so fn is read only when it was set. With directory
  // entries of 14 characters the longest suffix accepted is 12: one character of name, the '.' and
  // 12 more fill the entry.
  if (!valid) fail(typed, out, arg + u": bad format suffix");
  cmpvar::set_suffix(frontend::suffix_of(fn));
}

void ce_execute(std::u16string_view, const arguments &args, object out) {
  run_pass(pass_mode::ce, args, out);
}

void char_version_execute(std::u16string_view typed, const arguments &args, object out) {
  set_version(typed, args, out, &compiler::g_env::set_char_version);
}

void check_execute(std::u16string_view, const arguments &args, object out) {
  run_pass(pass_mode::check, args, out);
}

void compile_execute(std::u16string_view, const arguments &args, object out) {
  run_pass(pass_mode::compile, args, out);
}

void debug_execute(std::u16string_view typed, const arguments &args, object out) {
  // Without an argument the setting is switched on, since boolean_argument returns true for an
  // empty list.
  cmpvar::set_debug(boolean_argument(typed, args, out));
}

void dir_execute(std::u16string_view typed, const arguments &args, object out) {
  std::u16string dir = args.empty() ? u"" : args[0];
  // No host directory holds the character with code 0: every later file
  // name would fail to open.
  if (dir.find(u'\0') != std::u16string::npos)
    fail(typed, out, dir + u": bad format directory name");
  try {
    set_working_dir(dir);
  } catch (const clu::signal &s) {
    if (!s.is(frontend::sig_bad_format)) throw;
    fail(typed, out, dir + u": bad format directory name");
  }
}

void dump_execute(std::u16string_view typed, const arguments &args, object out) {
  assure_one_arg(typed, args, out);
  file_ref fn;
  try {
    fn = fill_file_name(frontend::parse_file_name(args[0]), u"lib");
  } catch (const clu::signal &s) {
    if (!s.is(frontend::sig_bad_format)) throw;
    fail(typed, out, args[0] + u": bad format file name");
  }
  file_ref written;
  try {
    written = compiler::xlib::dump(fn);
  } catch (const clu::signal &s) {
    if (!is_not_possible(s)) throw;
    fail(typed, out, s.message());
  }
  // The name shown is the one dump returned, which need not be the one typed.
  frontend::put_line_quietly(out, u"Dumped to " + frontend::unparse(written));
}

void escape_execute(std::u16string_view, const arguments &, object out) {
  // Output still held in the buffer could otherwise appear after the shell's own.
  flush_quietly(out);
  run_shell();
}

void expunge_execute(std::u16string_view typed, const arguments &args, object out) {
  cmpvar::set_expunge(boolean_argument(typed, args, out));
}

void externals_execute(std::u16string_view typed, const arguments &args, object out) {
  cmpvar::set_externals(boolean_argument(typed, args, out));
}

void forget_execute(std::u16string_view typed, const arguments &args, object out) {
  bool failed = false;
  // Each name that is not found is reported and passed over, so the others take effect even when
  // the command fails.
  for (const std::u16string &name : args) {
    try {
      compiler::xlib::lookup(name)->forget_specs();
    } catch (const compiler::not_found &) {
      command_error(out, typed, name + u": not found");
      failed = true;
    }
  }
  if (failed) throw unsuccessful();
}

void help_execute(std::u16string_view, const arguments &, object out) {
  file_ref help = frontend::help_name();
  dump_file(help, out);
}

void locals_execute(std::u16string_view typed, const arguments &args, object out) {
  // A bad argument throws here, before the setting changes, and so gives an error line without the
  // warning.
  cmpvar::set_locals(boolean_argument(typed, args, out));
  warn_no_effect(typed, out);
}

void make_execute(std::u16string_view, const arguments &, object out) {
  run_pass(pass_mode::make, {}, out);
}

void merge_execute(std::u16string_view, const arguments &args, object out) {
  library_command(args, out, u"Merging", compiler::xlib::merge);
}

void newlib_execute(std::u16string_view, const arguments &, object) {
  compiler::du::reset();
}

void optimize_execute(std::u16string_view typed, const arguments &args, object out) {
  const std::u16string arg = args.empty() ? u"" : args[0];
  // An empty argument counts as "time" and has to be caught by its own test, since prefix would
  // accept it for any word. The three words start with different letters, so one letter is enough
  // to choose.
  if (arg.empty() || prefix(arg, u"time")) {
    cmpvar::set_optimize_time();
  } else if (prefix(arg, u"space")) {
    cmpvar::set_optimize_space();
  } else if (prefix(arg, u"false")) {
    cmpvar::set_not_optimize();
  } else {
    fail(typed, out, arg + u": bad argument");
  }
}

void parse_execute(std::u16string_view, const arguments &args, object out) {
  run_pass(pass_mode::parse, args, out);
}

void quit_execute(std::u16string_view, const arguments &, object) {
  quit_program();
}

void safe_execute(std::u16string_view typed, const arguments &args, object out) {
  // The module list doubles as the switch: an empty list means that safe mode is off.
  if (!boolean_argument(typed, args, out)) {
    cmpvar::set_modules(u"");
    return;
  }
  // A list already loaded is kept and the file is not read again; it takes a "false" and then a
  // "true" to reload it.
  if (!cmpvar::modules().empty()) return;
  file_ref names = frontend::safety_name();
  object in;
  try {
    in = frontend::open_stream(names, u"read");
  } catch (const clu::signal &s) {
    if (!is_not_possible(s)) throw;
    fail(typed, out, frontend::unparse(names) + u": " + s.message());
  }
  // An empty file reserves nothing: safe mode stays off.
  std::optional<std::u16string> text = get_rest(in);
  close_or_abort(in);
  cmpvar::set_modules(text.value_or(u""));
}

void scompile_execute(std::u16string_view, const arguments &args, object out) {
  // run_pass throws when the specs pass fails, so the compile pass runs only after specs
  // succeeded.
  run_pass(pass_mode::specs, args, out);
  run_pass(pass_mode::compile, args, out);
}

void specs_execute(std::u16string_view, const arguments &args, object out) {
  run_pass(pass_mode::specs, args, out);
}

void string_version_execute(std::u16string_view typed, const arguments &args, object out) {
  set_version(typed, args, out, &compiler::g_env::set_string_version);
}

void unmerge_execute(std::u16string_view, const arguments &args, object out) {
  library_command(args, out, u"Unmerging", compiler::xlib::unmerge);
}

void xce_execute(std::u16string_view, const arguments &args, object out) {
  run_pass(pass_mode::xce, args, out);
}

void xfile_execute(std::u16string_view typed, const arguments &args, object out) {
  bool ok = true;
  input_problems problems = all_input_file_names(args, xfile_suffixes(), out, [&](file_name fn) {
    // The call stands to the left of && so that each file runs even after an earlier one failed;
    // with the operands swapped, the first false would skip the rest.
    ok = run_command_file(typed, fn, out) && ok;
  });
  if (!ok || problems.bad_name || problems.list_failed || problems.no_match) throw unsuccessful();
}

void allow_execute(std::u16string_view typed, const arguments &args, object out) {
  cmpvar::set_allow(boolean_argument(typed, args, out));
}

void force_execute(std::u16string_view typed, const arguments &args, object out) {
  cmpvar::set_force_(boolean_argument(typed, args, out));
  warn_no_effect(typed, out);
}

} // namespace driver
