// target.h: the link driver's make: targets with prerequisites and command
// templates, the progress logger, and the graph of one run.
//
// A target is rebuilt when its file is missing (or is no regular file) or
// not newer than one of its prerequisites, or always when forced.  A
// command counts as failed when it exits with a non-zero status or leaves
// no regular file behind.
#pragma once

#include "files.h"
#include "user.h"

#include <memory>
#include <string>
#include <vector>

namespace linker {

// Messages of level 0 (a target was not created), 1 ("creating " and the
// file) and 2 (the expanded command) are shown up to the logger's level.
struct logger {
  int level;
  clu::ref<void> stream;

  static logger create(int level, object stream);
  // The text as a line, the stream flushed so that the line is out before
  // a command writes; a not_possible of the stream is ignored.
  void message(int message_level, std::u16string_view text) const;
};

struct target;
using target_ptr = std::shared_ptr<target>;

struct target {
  std::u16string action; // empty for a file that is given, never built
  file_ref name;
  std::vector<target_ptr> prereqs;

  static target_ptr create(file_name fn);
  file_name get_name() const { return name; }
  void add_prereq(target_ptr p) { prereqs.push_back(std::move(p)); }
  void set_action(std::u16string a) { action = std::move(a); }

  // Makes the prerequisites depth first, then this target.  Signals
  // up_to_date when nothing had to be done for it, not_possible with the
  // message for the user when a file is missing or a command failed.
  void make(const logger &log, bool forced) const;

  // The template with "$@" replaced by the target's file and "$<" by the
  // prerequisites' files separated by blanks, each its host path as a shell
  // word (the commands go to this host's shell whatever the profile).
  std::u16string expand_action() const;
};

// The sources of the command line (op-table.c excepted), then op-table.c in
// the current directory, made by the pre-linker from them, the .c files
// beside the given objects and the runtime's libnorva.c.
std::vector<target_ptr> source_targets(const user &u);
// One object in the current directory per source target, compiled from it,
// then the given objects.
std::vector<target_ptr> object_targets(const user &u);
// f linked from every object target.
target_ptr output_target(const user &u, file_name f);
// The output, or with a COFF2EXE converter the .exe made from it.
target_ptr primary_target(const user &u);
// Signals not_possible with the line for the user when the primary target
// or, with a converter, the linked file is no file a command may write: an
// empty name, a directory, or a file of the graph below it (a source, an
// object, op-table.c), which the link would replace and a failed link
// remove.  Nothing is run or touched before.
void check_outputs(const user &u, const target_ptr &primary);

} // namespace linker
