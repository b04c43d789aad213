// make.h: the make command, which brings the C files of the working
// directory's sources up to date with as little work as possible.
//
// Make keeps its state between runs in three files, in the output
// directory (cmpvar::dir) or else the working directory: Location (source
// file -> the modules it defines), Depend (module -> the modules it uses)
// and the library file SPC.lib (the recorded specifications).  From the
// modification times of the sources, their C files and the state files it
// decides which sources to compile, runs the passes merge, ce, specs,
// compile and check over them, and writes the state again.  Without a
// usable state it makes everything from scratch.
//
// Times are compared to the nanosecond where the file system keeps them,
// so a source edited within the second its C file was written is still
// seen as changed; one with the very time of its C file or of the state
// (the file system's clock ticks every few milliseconds) counts as newer.
// The state is written only when the next make may trust
// it: Depend is removed first and written last, each file goes to a
// temporary that is renamed onto it, and a make that failed saves nothing,
// so the next make repeats the work.  A source that the state does not
// describe (no Location entry, or no Depend entry for one of its modules)
// compiles again whatever its times.
#pragma once

#include "command.h"
#include "xref.h"

#include "stuffs.h"

#include "clu_call.h"
#include "runtime_calls.h"

#include <compare>
#include <cstdint>
#include <exception>
#include <set>
#include <string>
#include <vector>

namespace driver {

using frontend::file_name;

// The small set of strings of make, in ascending order.
using strset = std::set<std::u16string>;

// A modification time; `oldest` stands for a file whose time cannot be
// read.
struct file_stamp {
  int64_t seconds = INT64_MIN;
  int32_t nanoseconds = 0;
  auto operator<=>(const file_stamp &) const = default;
  static file_stamp oldest() { return {}; }
};

// The file's modification time, or the oldest one.
file_stamp modification_stamp(file_name fn);

// The name of a state file ("Location", "Depend", "SPC.lib"): in the
// output directory when one is set, else in the working directory.
frontend::file_name env_fn(std::u16string_view name);

// One make's environment; it stays in the state record after the make, so
// later passes of the run keep recording into its tables.
class m_env {
public:
  // restore: the state says nothing is to be done.
  struct up_to_date : std::exception {
    const char *what() const noexcept override { return "up_to_date"; }
  };
  // restore: no usable state.
  struct not_possible : std::exception {
    const char *what() const noexcept override { return "not_possible"; }
  };
  // create: nothing to compile.
  struct none : std::exception {
    const char *what() const noexcept override { return "none"; }
  };

  // The environment of the saved state; its messages on the record's out.
  static m_env restore(::stuffs &s);
  // A from-scratch environment.
  static m_env create(::stuffs &s);
  // Writes Location, Depend and SPC.lib; false when one of them could not
  // be written (Depend is then absent, so the next make starts from
  // scratch).
  bool dump();

  // The modules that the source fn defines replace its earlier ones; a
  // module it no longer defines loses its Depend entry.
  void set_location(file_name fn, const std::vector<std::u16string> &modules);
  void set_dependency(const std::u16string &module, const std::vector<std::u16string> &names);

  // The arguments of the passes.
  arguments get_merge_args() const;
  arguments get_ce_args() const;
  arguments get_specs_args() const;
  arguments get_compile_args() const;
  arguments get_check_args() const;

  // The modules that no source defines any more (removed from their file,
  // or their file removed) lose their specifications, so that their users,
  // which the check pass takes as changed, see them undefined.
  void forget_vanished();

  bool is_from_scratch() const { return from_scratch_; }
  const xref &location() const { return location_; }
  const xref &depend() const { return depend_; }

private:
  m_env() = default;
  // The dates and inputs that restore and create share.
  static m_env survey(::stuffs &s, file_stamp &equ_date, file_stamp &spc_date);
  void seed_basic_library(::stuffs &s);
  strset current_sources() const;
  void drop_removed_sources(const strset &sources);
  void add_undescribed_sources();
  bool names_removed_source(const strset &sources) const;
  void replace_modules(const std::u16string &key, const std::vector<std::u16string> &modules);

  std::u16string ce_files, merge_files, specs_files;
  strset compile_files;
  // The modules that a file no longer defines, and those of them that no
  // file defines.
  strset dropped_, vanished_;
  // The latest modification time of the state files, and its date to the
  // second (what specification creation dates are compared with).
  file_stamp env_date;
  compiler::date env_day{};
  xref depend_, location_;
  bool from_scratch_ = false;
  std::u16string basic_key;
  compiler::held_stream out;
};

// The make pass, set up as every pass; its messages on out.  True when
// everything was made.
bool make(::stuffs &s, object out);

// "No DU specs of " and the names separated by ", ", as one line.
void put_undefs(const std::vector<std::u16string> &names, object out);

// The Location and Depend text: one block per key in ascending order, the
// key and ':' on a line, its names on TAB-indented lines that wrap before
// column 80, then an empty line.  xref_restore reads it back (empty lines
// skipped, a line ending in ':' starts a key, a TAB line gives names
// separated by blanks, TABs or commas, other lines ignored).
std::u16string xref_text(const xref &table);
xref xref_parse(const std::vector<std::u16string> &lines);

} // namespace driver
