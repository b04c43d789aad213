#include "compile.h"

#include "driver_runtime.h"
#include "make.h"
#include "process_commands.h"
#include "xref.h"

#include "ce.h"
#include "cmpvar.h"
#include "fixed_names.h"
#include "g_env.h"
#include "g_frame.h"
#include "labels.h"
#include "p_env.h"
#include "parser.h"
#include "parser_reader.h"
#include "specs_pass.h"

#include <algorithm>
#include <optional>

namespace driver {

namespace {

using compiler::definition;
using compiler::text;
using frontend::file_ref;

// ---- what the checker's passes read and record -------------------------------

using compiler::parser_reader;

// The tables of the command: the external modules each checked definition
// used, and the units it referred to without specifications.  A definition
// that the specs pass defers records its external modules only when it is
// checked again.
class table_recorder : public compiler::reference_recorder {
public:
  table_recorder(::stuffs &s, file_name source) : s_(s), source_(source) {}
  void record(const compiler::checked_definition &c, bool keep_externals) override {
    if (keep_externals)
      for (const text &name : c.externals) s_.externals->add_ref(name, c.user);
    for (const compiler::du *u : c.undefined) s_.undefined->add_ref(u->get_unique(), c.user);
    if (s_.make_env && !c.equates) record_dependency(c);
  }
  // Make keeps the list of modules a file installs; the other passes do not.
  void installed(const text &module) override {
    if (s_.make_env) made_.push_back(module);
  }
  // A module the compile pass generated while the file was clean.
  void generated(const text &module) {
    if (s_.make_env) made_.push_back(module);
  }
  // At the end of a specs or compile pass's file: what make records of it.
  void record_location() {
    if (s_.make_env) s_.make_env->set_location(source_, made_);
  }

private:
  // The modules a definition used, and those it named without
  // specifications, are what a change of interface makes it check again.
  void record_dependency(const compiler::checked_definition &c) {
    std::vector<text> used = c.externals;
    for (const compiler::du *u : c.undefined) used.push_back(u->get_unique());
    s_.make_env->set_dependency(c.user, used);
  }

  ::stuffs &s_;
  file_ref source_;
  std::vector<text> made_;
};

// ---- the pass set-up -------------------------------------------------------------

::stuffs &setup_stuff(pass_mode kind, object out) {
  ::stuffs &s = *cmpvar::stuffs();
  if (kind == pass_mode::ce) s.ce->flush_entries();
  if (!s.ce_fresh || kind == pass_mode::ce) s.ce->reset();
  s.ce_fresh = false;
  s.mode = kind;
  s.out.set(out);
  s.modules.clear();
  s.externals->flush();
  s.undefined->flush();
  return s;
}

std::u16string status_word(pass_mode kind) {
  switch (kind) {
  case pass_mode::parse:
    return u"Parsing";
  case pass_mode::check:
    return u"Checking";
  case pass_mode::specs:
    return u"Creating DU specs from";
  case pass_mode::ce:
  case pass_mode::xce:
    return u"Adding to CE from";
  case pass_mode::compile:
  case pass_mode::make:
    break;
  }
  return cmpvar::optimize() ? u"Optimizing" : u"Compiling";
}

std::u16string cut(const std::u16string &name, int length) {
  return name.size() > (size_t)std::max(length, 0) ? name.substr(0, (size_t)std::max(length, 0))
                                                   : name;
}

// The temporary output of a compile pass: the source's name with the
// suffix "_b_", in the output directory or beside the source.
file_name temporary_output_name(file_name source) {
  const std::u16string &dir = cmpvar::dir();
  return frontend::make_file_name(
      dir.empty() ? frontend::dir_of(source) : dir,
      cut(frontend::name_of(source), frontend::directory_entry_size() - 4), frontend::bin_temp());
}

// The name the temporary output is moved to, in its directory; none when
// the output suffix "_b_" keeps the temporary as it is.
std::optional<file_ref> final_output_name(file_name source, file_name temporary) {
  const std::u16string &suffix = cmpvar::suffix();
  if (suffix == frontend::bin_temp()) return std::nullopt;
  std::u16string dir = frontend::dir_of(temporary), name = frontend::name_of(source);
  if (suffix == u"*") return file_ref(frontend::make_file_name(dir, name, u""));
  int room = frontend::directory_entry_size() - 1 - (int)suffix.size();
  return file_ref(frontend::make_file_name(dir, cut(name, room), suffix));
}

// An output name that is no file name (a name cut to end in '.') fails
// the file; it does not end the session.
const std::u16string bad_output_name = u"output failure: bad format file name";

bool is_bad_format(const clu::signal &e) {
  return e.is(frontend::sig_bad_format);
}

// Opens the file and readies the environments for it; throws open_failed
// (reported already).  The result is the source stream.
object reset_stuff(::stuffs &s, file_name fn) {
  object out = s.out.get();
  object source = open_stream(fn, u"read", out);
  file_ref name = stream_name(source);
  frontend::put_line_quietly(out, status_word(s.mode) + u" " + frontend::host_path(name));
  file_ref output;
  try {
    output = s.mode == pass_mode::compile
                 ? file_ref(temporary_output_name(name))
                 : file_ref(frontend::parse_file_name(frontend::nul_dev()));
  } catch (const clu::signal &e) {
    if (!is_bad_format(e)) throw;
    frontend::put_line_quietly(out, bad_output_name);
    close_or_abort(source);
    throw open_failed();
  }
  // The include directive finds its files beside the source.
  s.input.set(source);
  s.id_string.clear();
  s.penv->reset(*s.ce, source, out);
  s.cenv->reset(*s.ce, out);
  if (s.genv) s.genv->reset(out, output);
  return source;
}

// ---- the loops of the passes -----------------------------------------------------

bool do_parse(parser_reader &reader) {
  bool ok = true;
  while (std::optional<parser_reader::parsed> p = reader.next()) ok = ok && p->level == 0;
  return ok;
}

bool do_check(::stuffs &s, parser_reader &reader, table_recorder &tables) {
  bool ok = true;
  while (std::optional<parser_reader::parsed> p = reader.next()) {
    if (p->level > 1) {
      ok = false;
      continue;
    }
    ok = compiler::check_one(s, reader, tables, p->defn, p->level == 0) && ok;
  }
  return ok;
}

bool do_specs(::stuffs &s, parser_reader &reader, table_recorder &tables) {
  compiler::date when = compiler::date_of(stream_date(s.input.get()));
  bool ok = compiler::do_specs(s, reader, tables, when);
  tables.record_location();
  return ok;
}

// Enters the names of a checked equates definition into the compilation
// environment's kept base; a name that has an entry already is reported.
bool add_ce_entries(::stuffs &s, const compiler::seq<compiler::equate *> &equates) {
  s.ce_basic = false;
  s.ce->reset_entries(true);
  bool ok = true;
  for (const compiler::equate *e : equates) {
    try {
      s.ce->add_entry(e->idn);
    } catch (const compiler::exists &) {
      frontend::put_line_quietly(s.out.get(), u"value for '" + e->idn->str + u"' already exists");
      ok = false;
    }
  }
  s.ce->keep();
  return ok;
}

bool do_ce(::stuffs &s, parser_reader &reader, table_recorder &tables) {
  bool ok = true;
  while (std::optional<parser_reader::parsed> p = reader.next()) {
    definition *d = p->defn;
    if (!d->is_equates()) {
      frontend::put_line_quietly(s.out.get(), u"file has more than just equates!");
      ok = false;
    } else if (p->level > 1 || !compiler::check_one(s, reader, tables, d, p->level == 0)) {
      ok = false;
    } else {
      ok = add_ce_entries(s, d->as_equates()) && ok;
    }
  }
  return ok;
}

// Safe mode: a procedure, iterator or cluster named like a module of the
// reserved-names text (one name a line, between line feeds) is reported;
// it is still compiled.
void report_reserved(::stuffs &s, definition *d) {
  const std::u16string &reserved = cmpvar::modules();
  if (reserved.empty() || !(d->is_apply() || d->is_cluster())) return;
  const text &name = compiler::module_idn(d)->str;
  if (reserved.find(u"\n" + name + u"\n") == std::u16string::npos) return;
  frontend::put_line_quietly(s.out.get(), name + u" already defined\n");
}

bool generate_one(::stuffs &s, definition *d) {
  compiler::g_env &genv = *s.genv;
  genv.reset_err();
  compiler::g_definition(genv, d);
  bool clean = genv.get_err() == 0;
  genv.reset_err();
  return clean;
}

// Writes the file's C text to the temporary; true when it was written.  A
// file that cannot be written is reported as an open for writing is.
bool write_output(::stuffs &s) {
  try {
    s.genv->end_all();
    return true;
  } catch (const clu::signal &e) {
    if (!e.is(frontend::sig_not_possible)) throw;
    file_ref temporary = s.genv->get_binfile();
    frontend::put_line_quietly(s.out.get(),
                               u"writing " + frontend::unparse(temporary) + u": " + e.message());
    return false;
  }
}

bool do_compile(::stuffs &s, parser_reader &reader, table_recorder &tables) {
  if (!s.genv) throw clu::failure(u"compile: no generator environment");
  const bool allow = cmpvar::allow();
  compiler::glb::reset();
  bool clean = true, any = false;
  while (std::optional<parser_reader::parsed> p = reader.next()) {
    any = true;
    definition *d = p->defn;
    report_reserved(s, d);
    bool generate = false;
    if (p->level <= 1) generate = compiler::check_one(s, reader, tables, d, p->level == 0) || allow;
    // After the first definition not generated cleanly, no C text is made.
    if (generate && clean) {
      clean = generate_one(s, d) && p->level == 0;
      if (clean && !d->is_equates()) tables.generated(compiler::module_idn(d)->str);
    } else {
      clean = false;
    }
  }
  tables.record_location();
  // A file without definitions makes no C file.
  if (!any || !clean) return false;
  if (!write_output(s)) return false;
  bool ok = s.genv->get_err() == 0;
  s.genv->reset_err();
  return ok;
}

// ---- one file --------------------------------------------------------------------

std::u16string ascii_text(const char *what) {
  std::string s(what);
  return std::u16string(s.begin(), s.end());
}

// The loop of the pass; an internal fault of a later phase is reported and
// fails the file.
bool run_pass(::stuffs &s, parser_reader &reader, table_recorder &tables) {
  try {
    switch (s.mode) {
    case pass_mode::parse:
      return do_parse(reader);
    case pass_mode::check:
      return do_check(s, reader, tables);
    case pass_mode::specs:
      return do_specs(s, reader, tables);
    case pass_mode::ce:
    case pass_mode::xce:
      return do_ce(s, reader, tables);
    case pass_mode::compile:
    case pass_mode::make:
      break;
    }
    return do_compile(s, reader, tables);
  } catch (const clu::signal &e) {
    frontend::put_line_quietly(s.out.get(), u"failure: " + clu::unhandled(e).message());
  } catch (const compiler::compiler_signal &e) {
    frontend::put_line_quietly(s.out.get(),
                               u"failure: unhandled exception: " + ascii_text(e.name()));
  } catch (const std::exception &e) {
    frontend::put_line_quietly(s.out.get(), u"failure: " + ascii_text(e.what()));
  }
  return false;
}

// A compile pass's end: the temporary output is moved onto the output name
// when the file succeeded, else deleted.  A failed move keeps it and fails
// the file, and so does an output name that is the source itself.
bool place_output(::stuffs &s, file_name source, bool ok) {
  file_ref temporary = s.genv->get_binfile();
  if (!ok) {
    delete_file_quietly(temporary);
    return false;
  }
  object out = s.out.get();
  std::optional<file_ref> target;
  try {
    target = final_output_name(source, temporary);
  } catch (const clu::signal &e) {
    if (!is_bad_format(e)) throw;
    frontend::put_line_quietly(out, bad_output_name);
    return false;
  }
  if (!target) return true;
  if (same_file(*target, source)) {
    frontend::put_line_quietly(out, u"output failure: output would replace the source");
    delete_file_quietly(temporary);
    return false;
  }
  try {
    rename_file(temporary, *target);
  } catch (const clu::signal &e) {
    if (!e.is(frontend::sig_not_possible)) throw;
    frontend::put_line_quietly(out, u"output failure: " + e.message());
    return false;
  }
  return true;
}

// A module named by a file of this command is no longer undefined: its
// references move to the table of externals.
void fixup_refs(::stuffs &s) {
  for (const std::u16string &key : s.undefined->keys()) {
    if (std::find(s.modules.begin(), s.modules.end(), key) == s.modules.end()) continue;
    s.externals->add_refs(key, s.undefined->rem_refs(key));
  }
}

void output_refs(::stuffs &s, object out) {
  const bool undefined = !s.undefined->entries().empty();
  const bool externals = cmpvar::externals() && !s.externals->entries().empty();
  if (undefined) {
    frontend::put_line_quietly(out, u"");
    s.undefined->output(u"Undefined", u"Referencing Modules", out);
  }
  if (undefined || externals) frontend::put_line_quietly(out, u"");
  if (externals) {
    s.externals->output(u"External", u"Referencing Modules", out);
    frontend::put_line_quietly(out, u"");
  }
}

} // namespace

const suffix_list &default_suffixes(pass_mode kind) {
  switch (kind) {
  case pass_mode::specs:
    return specs_suffixes();
  case pass_mode::ce:
  case pass_mode::xce:
    return equate_suffixes();
  default:
    return clu_suffixes();
  }
}

bool compile1(::stuffs &s, file_name fn) {
  clu::ref<norva_time_s> start = run_time();
  object out = s.out.get();
  object source;
  try {
    source = reset_stuff(s, fn);
  } catch (const open_failed &) {
    return false;
  }
  file_ref name = stream_name(source);
  parser_reader reader(*s.penv, frontend::unparse(name));
  table_recorder tables(s, name);
  bool ok;
  if (s.mode == pass_mode::compile && same_file(s.genv->get_binfile(), name)) {
    // The temporary output is the source itself (a source named with the
    // temporary suffix, or a link to it there): writing it would destroy
    // the source.
    frontend::put_line_quietly(out, u"output failure: output would replace the source");
    close_or_abort(source);
    ok = false;
  } else {
    ok = run_pass(s, reader, tables);
    close_or_abort(source);
    if (s.mode == pass_mode::compile) ok = place_output(s, name, ok);
  }
  frontend::put_line_quietly(out, u"time = " + elapsed_text(start, run_time(), 3));
  flush_quietly(out);
  return ok;
}

bool compile(pass_mode kind, const arguments &args, object out) {
  ::stuffs &s = setup_stuff(kind, out);
  if (kind == pass_mode::make) return make(s, out);
  bool ok = true;
  input_problems problems =
      all_input_file_names(args, default_suffixes(kind), out, [&](file_name fn) {
        ok = compile1(s, fn) && ok;
        fixup_refs(s);
      });
  // A name that names no file (a bad name, an unreadable list file, a
  // wildcard that matches nothing) is reported and fails the command.
  if (problems.bad_name || problems.list_failed || problems.no_match) ok = false;
  output_refs(s, out);
  return ok;
}

bool compile_each(pass_mode kind, const std::vector<std::u16string> &files, object out) {
  ::stuffs &s = setup_stuff(kind, out);
  bool ok = true;
  for (const std::u16string &name : files) {
    file_ref fn = frontend::parse_file_name(name);
    ok = compile1(s, fn) && ok;
    fixup_refs(s);
  }
  output_refs(s, out);
  return ok;
}

} // namespace driver
