#include "make.h"

#include "compile.h"
#include "driver_runtime.h"
#include "input_names.h"
#include "process_commands.h"

#include "cmpvar.h"
#include "du.h"
#include "fixed_names.h"
#include "xlib.h"

#include <algorithm>
#include <map>
#include <memory>

namespace driver {

namespace {

using compiler::pass_mode;
using frontend::file_ref;
using names = std::vector<std::u16string>;

constexpr std::u16string_view location_file = u"Location";
constexpr std::u16string_view depend_file = u"Depend";
constexpr std::u16string_view library_file = u"SPC.lib";

bool is_not_possible(const clu::signal &e) {
  return e.is(frontend::sig_not_possible);
}

const compiler::date &oldest_day() {
  static const compiler::date d = compiler::make_date(1, 1, 1, 0, 0, 0);
  return d;
}

bool day_before(const compiler::date &a, const compiler::date &b) {
  auto key = [](const compiler::date &d) {
    return std::tuple(d.year, d.month, d.day, d.hour, d.minute, d.second);
  };
  return key(a) < key(b);
}

// The state library, which the wildcard "*.lib" also matches.
bool is_state_library(file_name fn) {
  return frontend::nondirectory(fn) == library_file;
}

// A stream whose text nobody reads: the messages of make's own look-ups.
object quiet_stream() {
  static clu::ref<void> stream;
  if (!stream) stream = (void *)(intptr_t)create_string_output();
  reset_stream(stream.word());
  return stream.word();
}

file_name working_file(std::u16string_view name) {
  return fill_file_name(frontend::parse_file_name(name), u"");
}

// The files of an input specification, messages dropped.
void each_input(std::u16string_view spec, std::u16string_view suffix, const file_body &body) {
  input_file_names(spec, {std::u16string(suffix)}, quiet_stream(), body);
}

// The input specification of a kind of file and the latest modification
// time among its files: "@" and the list file when it exists, else the
// wildcard over the suffix, else (no such file) empty.
struct input_spec {
  std::u16string spec;
  file_stamp date;
};

input_spec check_files(std::u16string_view suffix) {
  static const std::map<std::u16string_view, std::u16string_view> lists = {
      {u"equ", u"EQU.xld"}, {u"spc", u"SPC.xld"}, {u"clu", u"CLU.xld"}, {u"lib", u"LIB.xld"}};
  file_ref list = working_file(lists.at(suffix));
  input_spec r;
  if (frontend::file_exists(list)) {
    r.spec = u"@" + frontend::unparse(list);
    r.date = modification_stamp(list);
  } else {
    r.spec = u"*." + std::u16string(suffix);
    bool any = false;
    each_input(r.spec, suffix, [&](file_name fn) { any = any || !is_state_library(fn); });
    if (!any) return {};
  }
  each_input(r.spec, suffix, [&](file_name fn) {
    if (!is_state_library(fn)) r.date = std::max(r.date, modification_stamp(fn));
  });
  return r;
}

// Whether the source that a Location key names is still there.
bool source_exists(const std::u16string &key) {
  if (key.empty()) return false;
  try {
    return frontend::file_exists(frontend::parse_file_name(key));
  } catch (const clu::signal &e) {
    if (!is_not_possible(e) && !e.is(frontend::sig_bad_format)) throw;
    return false;
  }
}

// The C file of a source: in the output directory, or beside the source.
file_name c_file_of(file_name source) {
  const std::u16string &dir = cmpvar::dir();
  return frontend::make_file_name(dir.empty() ? frontend::dir_of(source) : dir,
                                  frontend::name_of(source), u"c");
}

// The sources: those of CLU.xld when it exists, else *.clu.
std::u16string sources_spec() {
  file_ref list = working_file(u"CLU.xld");
  return frontend::file_exists(list) ? u"@" + frontend::unparse(list) : u"*.clu";
}

strset check_targets(const file_stamp &env_date) {
  strset targets;
  each_input(sources_spec(), u"clu", [&](file_name fn) {
    // The file system stamps times from a clock that ticks every few
    // milliseconds: a source as old as its C file or the state may have
    // been written just after them, so it counts as out of date.
    file_stamp source = modification_stamp(fn);
    if (source >= modification_stamp(c_file_of(fn)) || source >= env_date)
      targets.insert(frontend::unparse(fn));
  });
  return targets;
}

// The latest time and its date among the state files; the oldest when any
// of them is missing.
void get_env_date(file_stamp &stamp, compiler::date &day) {
  stamp = file_stamp::oldest();
  day = oldest_day();
  for (std::u16string_view name : {location_file, depend_file, library_file}) {
    file_ref fn = env_fn(name);
    file_stamp t = modification_stamp(fn);
    if (t == file_stamp::oldest()) {
      stamp = file_stamp::oldest();
      day = oldest_day();
      return;
    }
    if (t <= stamp) continue;
    stamp = t;
    try {
      day = compiler::date_of(file_date(fn));
    } catch (const clu::signal &e) {
      if (!is_not_possible(e)) throw;
    }
  }
}

// ---- the Location and Depend files -------------------------------------------

// Splits a names line at blanks, TABs and commas.
names parse_line(std::u16string_view line) {
  names words;
  std::u16string word;
  for (char16_t c : line) {
    if (c == u' ' || c == u'\t' || c == u',') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// Reads a state table; throws not_possible when the file cannot be read.
xref xref_restore(file_name fn) {
  object in;
  try {
    in = frontend::open_stream(frontend::check_file_name(fn), u"read");
  } catch (const clu::signal &e) {
    if (!is_not_possible(e)) throw;
    throw m_env::not_possible();
  }
  names lines;
  bool read = true;
  try {
    while (std::optional<std::u16string> line = frontend::get_line(in))
      lines.push_back(std::move(*line));
  } catch (const clu::signal &e) {
    if (!is_not_possible(e)) throw;
    read = false;
  }
  close_or_abort(in);
  if (!read) throw m_env::not_possible();
  return xref_parse(lines);
}

// Writes text to fn through a temporary beside it, renamed onto fn; false
// (fn untouched, the temporary gone) when that fails.
bool write_replacing(file_name fn, const std::u16string &text) {
  file_ref temporary =
      frontend::make_file_name(frontend::dir_of(fn), frontend::nondirectory(fn), u"_m_");
  try {
    object s = frontend::open_stream(temporary, u"write");
    try {
      frontend::put_string(s, text);
      frontend::close(s);
    } catch (const clu::signal &e) {
      if (!is_not_possible(e)) throw;
      abort_stream(s);
      delete_file_quietly(temporary);
      return false;
    }
    rename_file(temporary, fn);
    return true;
  } catch (const clu::signal &e) {
    if (!is_not_possible(e)) throw;
    delete_file_quietly(temporary);
    return false;
  }
}

// Runs one command that make builds itself on out, its arguments as they
// stand; false when it failed.
bool run_internal(std::u16string_view name, arguments args, object out) {
  try {
    process_commands(command_line::of({command::create(name, std::move(args))}), out,
                     command_origin::internal);
    return true;
  } catch (const unsuccessful &) {
    return false;
  }
}

// An inverted table: each name -> the keys that list it.
xref inverted(const xref &table) {
  xref result;
  for (const auto &[key, name] : table.elements()) result.add_ref(name, key);
  return result;
}

// A pass of make.  From scratch its arguments are input specifications;
// otherwise they are the names of sources that make found, which are
// compiled as they stand (a source named "@x.clu" is no list file).
bool make_compile(pass_mode kind, const arguments &args, object out, bool named) {
  return named ? compile_each(kind, args, out) : compile(kind, args, out);
}

// The environment of the last make, which later passes of the run keep
// recording into.
std::unique_ptr<m_env> &current_env() {
  static std::unique_ptr<m_env> env;
  return env;
}

} // namespace

// ---- times and names -----------------------------------------------------------

file_stamp modification_stamp(file_name fn) {
  int64_t seconds;
  int32_t nanoseconds;
  if (!modified_time(fn, seconds, nanoseconds)) return file_stamp::oldest();
  return {seconds, nanoseconds};
}

frontend::file_name env_fn(std::u16string_view name) {
  file_ref parsed = frontend::parse_file_name(name);
  const std::u16string &dir = cmpvar::dir();
  if (dir.empty()) return fill_file_name(parsed, u"");
  return frontend::make_file_name(dir, frontend::name_of(parsed), frontend::suffix_of(parsed));
}

// ---- the table text --------------------------------------------------------------

std::u16string xref_text(const xref &table) {
  constexpr size_t width = 80;
  std::u16string text;
  for (const xref::entry &e : table.entries()) {
    text += e.key + u":\n";
    size_t column = 1;
    for (const std::u16string &name : e.refs) {
      if (column > 1 && column + name.size() >= width) {
        text += u'\n';
        column = 1;
      }
      if (column == 1) {
        text += u'\t';
        column = 9;
      } else {
        text += u' ';
        column++;
      }
      text += name;
      column += name.size();
    }
    text += u"\n\n";
  }
  return text;
}

xref xref_parse(const std::vector<std::u16string> &lines) {
  xref table;
  std::u16string key;
  for (const std::u16string &line : lines) {
    if (line.empty()) continue;
    if (line.back() == u':') {
      key = line.substr(0, line.size() - 1);
      table.get_refs(key);
    } else if (line.front() == u'\t') {
      table.add_refs(key, parse_line(line));
    }
  }
  return table;
}

// ---- the environment -------------------------------------------------------------

m_env m_env::survey(::stuffs &s, file_stamp &equ_date, file_stamp &spc_date) {
  m_env env;
  env.out.set(s.out.get());
  get_env_date(env.env_date, env.env_day);
  input_spec equ = check_files(u"equ"), spc = check_files(u"spc"), lib = check_files(u"lib");
  env.ce_files = equ.spec;
  env.specs_files = spc.spec;
  env.merge_files = lib.spec;
  equ_date = equ.date;
  spc_date = spc.date;
  env.compile_files = check_targets(env.env_date);
  return env;
}

void m_env::seed_basic_library(::stuffs &s) {
  file_ref basic = frontend::basic_name();
  basic_key = frontend::unparse(basic);
  location_.rem_refs(basic_key);
  location_.add_refs(basic_key, s.basic_names);
}

m_env m_env::restore(::stuffs &s) {
  file_stamp equ_date, spc_date;
  m_env env = survey(s, equ_date, spc_date);
  // Location and Depend come first: a source they do not describe, or one
  // they name that is gone, leaves work to do whatever the times say.
  env.location_ = xref_restore(env_fn(location_file));
  env.depend_ = xref_restore(env_fn(depend_file));
  env.add_undescribed_sources();
  const strset sources = env.current_sources();
  if (env.compile_files.empty() && equ_date < env.env_date && spc_date < env.env_date &&
      !env.names_removed_source(sources))
    throw up_to_date();
  file_ref library = env_fn(library_file);
  if (!run_internal(u"merge", {frontend::unparse(library)}, env.out.get())) throw not_possible();
  // Changed equates invalidate everything; so does a changed
  // specification file, whose modules' users Location does not tell and
  // whose new specifications only a specs pass from scratch reads.
  env.from_scratch_ = equ_date >= env.env_date || spc_date >= env.env_date;
  env.seed_basic_library(s);
  env.drop_removed_sources(sources);
  if (env.from_scratch_) frontend::put_line_quietly(env.out.get(), u"\nMaking from scratch...\n");
  return env;
}

m_env m_env::create(::stuffs &s) {
  file_stamp equ_date, spc_date;
  m_env env = survey(s, equ_date, spc_date);
  if (env.compile_files.empty()) throw none();
  env.from_scratch_ = true;
  env.seed_basic_library(s);
  frontend::put_line_quietly(env.out.get(), u"Making from scratch...");
  return env;
}

bool m_env::dump() {
  // Without Depend a later make starts from scratch: it goes first and
  // comes back last, so a dump cut short leaves no state to trust.
  file_ref depend = env_fn(depend_file);
  delete_file_quietly(depend);
  xref location = location_;
  location.rem_refs(basic_key);
  if (!write_replacing(env_fn(location_file), xref_text(location))) return false;
  file_ref library = env_fn(library_file);
  if (!run_internal(u"dump", {frontend::unparse(library)}, out.get())) return false;
  return write_replacing(depend, xref_text(depend_));
}

void m_env::set_location(file_name fn, const std::vector<std::u16string> &modules) {
  replace_modules(frontend::unparse(fn), modules);
}

void m_env::replace_modules(const std::u16string &key, const std::vector<std::u16string> &modules) {
  names before = location_.rem_refs(key);
  location_.add_refs(key, modules);
  for (const std::u16string &m : before) {
    if (std::find(modules.begin(), modules.end(), m) != modules.end()) continue;
    depend_.rem_refs(m);
    dropped_.insert(m);
  }
}

// A source that the state does not describe (Location has no entry for
// it, or Depend none for a module Location gives it) compiles again
// whatever its times: it was renamed with its C file, or the state was
// damaged, and the users of its modules cannot be known otherwise.
void m_env::add_undescribed_sources() {
  each_input(sources_spec(), u"clu", [&](file_name fn) {
    std::u16string key = frontend::unparse(fn);
    bool described = location_.exists(key);
    if (described)
      for (const std::u16string &m : location_.peek_refs(key))
        described = described && depend_.exists(m);
    if (!described) compile_files.insert(key);
  });
}

// The sources of the program: those of CLU.xld or *.clu, and the
// specification files.
strset m_env::current_sources() const {
  strset names;
  auto add = [&](file_name fn) { names.insert(frontend::unparse(fn)); };
  each_input(sources_spec(), u"clu", add);
  if (!specs_files.empty()) each_input(specs_files, u"spc", add);
  return names;
}

bool m_env::names_removed_source(const strset &sources) const {
  for (const std::u16string &key : location_.keys())
    if (key != basic_key && !sources.count(key)) return true;
  return false;
}

// A source that Location names but that is gone, or no longer among the
// program's sources, defines nothing now.
void m_env::drop_removed_sources(const strset &sources) {
  for (const std::u16string &key : location_.keys())
    if (key != basic_key && !sources.count(key)) {
      replace_modules(key, {});
      location_.rem_refs(key);
    }
}

void m_env::forget_vanished() {
  xref files_of = inverted(location_);
  for (const std::u16string &m : dropped_) {
    if (files_of.exists(m) && !files_of.peek_refs(m).empty()) continue;
    try {
      compiler::xlib::lookup(m)->forget_specs();
    } catch (const compiler::not_found &) {
    }
    vanished_.insert(m);
  }
}

void m_env::set_dependency(const std::u16string &module, const std::vector<std::u16string> &names) {
  depend_.rem_refs(module);
  depend_.add_refs(module, names);
}

arguments m_env::get_merge_args() const {
  if (!from_scratch_ || merge_files.empty()) return {};
  if (merge_files.front() == u'@') return {merge_files};
  // The wildcard's files, less the state library: that one is the last
  // make's, which a make from scratch does not trust.
  arguments files;
  each_input(merge_files, u"lib", [&](file_name fn) {
    if (!is_state_library(fn)) files.push_back(frontend::unparse(fn));
  });
  return files;
}

arguments m_env::get_ce_args() const {
  if (ce_files.empty()) return {};
  return {ce_files};
}

arguments m_env::get_compile_args() const {
  if (!from_scratch_) return arguments(compile_files.begin(), compile_files.end());
  std::u16string all = check_files(u"clu").spec;
  if (all.empty()) return {};
  return {all};
}

arguments m_env::get_specs_args() const {
  arguments args;
  if (from_scratch_ && !specs_files.empty()) args.push_back(specs_files);
  for (std::u16string &a : get_compile_args()) args.push_back(std::move(a));
  return args;
}

arguments m_env::get_check_args() const {
  if (from_scratch_) return {};
  // A specification's creation date holds whole seconds: one made in the
  // second the state was written may be newer than it, and counts as
  // changed (at worst a file is checked in vain).
  strset changed = vanished_;
  for (const std::u16string &file : compile_files) {
    if (!location_.exists(file)) continue;
    for (const std::u16string &module : location_.peek_refs(file)) {
      try {
        if (!day_before(compiler::xlib::lookup(module)->get_cdate(), env_day))
          changed.insert(module);
      } catch (const compiler::not_found &) {
      }
    }
  }
  xref files_of = inverted(location_), users_of = inverted(depend_);
  strset users;
  for (const std::u16string &module : changed)
    if (users_of.exists(module))
      for (const std::u16string &user : users_of.peek_refs(module)) users.insert(user);
  strset result;
  for (const std::u16string &user : users) {
    // A user that no file defines (its generation failed) has nothing to
    // check: its own file is out of date and is compiled anyway.
    if (!files_of.exists(user)) continue;
    // Location still names a source that was removed or renamed since:
    // the user's file is the first one that is still there.
    names files = files_of.peek_refs(user);
    auto file = std::find_if(files.begin(), files.end(), source_exists);
    if (file == files.end() || compile_files.count(*file)) continue;
    result.insert(*file);
  }
  return arguments(result.begin(), result.end());
}

// ---- the command -----------------------------------------------------------------

void put_undefs(const std::vector<std::u16string> &names, object out) {
  std::u16string line = u"No DU specs of ";
  for (size_t i = 0; i < names.size(); i++) line += (i ? u", " : u"") + names[i];
  frontend::put_line_quietly(out, line);
}

bool make(::stuffs &s, object out) {
  std::unique_ptr<m_env> &env = current_env();
  try {
    env = std::make_unique<m_env>(m_env::restore(s));
  } catch (const m_env::up_to_date &) {
    frontend::put_line_quietly(out, u"All C files are up to date.");
    return true;
  } catch (const m_env::not_possible &) {
    try {
      env = std::make_unique<m_env>(m_env::create(s));
    } catch (const m_env::none &) {
      frontend::put_line_quietly(out, u"Nothing to be done.");
      return true;
    }
  }
  s.make_env = env.get();
  m_env &menv = *env;
  bool ok = true;
  arguments merge = menv.get_merge_args();
  if (!merge.empty()) ok = run_internal(u"merge", merge, out);
  arguments ce = menv.get_ce_args();
  if (ok && !ce.empty()) ok = make_compile(pass_mode::ce, ce, out, false);
  const bool named = !menv.is_from_scratch();
  if (ok) ok = make_compile(pass_mode::specs, menv.get_specs_args(), out, named);
  if (ok) menv.forget_vanished();
  bool result = ok && make_compile(pass_mode::compile, menv.get_compile_args(), out, named);
  if (result && !s.undefined->entries().empty()) {
    put_undefs(s.undefined->keys(), out);
    result = false;
  }
  if (result) {
    arguments check = menv.get_check_args();
    if (!check.empty()) result = make_compile(pass_mode::check, check, out, true);
    // A checked user may name a module that no source defines any more.
    if (result && !s.undefined->entries().empty()) {
      put_undefs(s.undefined->keys(), out);
      result = false;
    }
  }
  // The state is saved only after a make that succeeded.  After a failed
  // compile, a failed check or undefined modules the C files look up to
  // date while they are not (a file that fails to compile keeps its old C
  // file, which may be newer than the source), so nothing is saved and the
  // next make repeats the work.
  if (result) menv.dump();
  frontend::put_line_quietly(out, result ? u"All C files are up to date." : u"*** Stop.");
  return result;
}

} // namespace driver
