// shell.h: file names in command lines, and running a command line.
#pragma once

#include <string>
#include <string_view>

namespace linker {

// A host path (file_name_to_string's, never the profile's written form) as
// one word of a shell command line that names that file and nothing else.
// Paths of letters, digits and "_./+,:@%-" only are written as they are;
// any other path (blanks, quotes, "$", "`", ";", "|", "&", parentheses,
// "<", ">", "*", "?", "~", "=", backslashes, characters beyond ASCII, whose
// Shift_JIS bytes may be any of these, and the empty path) is put in single
// quotes, a quote inside it written as '\''.  A path that begins with "-"
// or "@" gets "./" in front, so that no program takes it for an option or
// for a file of options.
std::u16string shell_word(std::u16string_view name);

// A command line run through the shell (/bin/sh -c, its text in
// Shift_JIS) and waited for.  While it runs, SIGINT, SIGQUIT, SIGTERM and
// SIGHUP that norbind receives are passed on to it (a signal that norbind
// ignores stays ignored by both):
//   - the command gets a process group of its own, so that a signal
//     reaches every program it starts, except when norbind runs in the
//     foreground of a terminal that one of its standard streams is on: the
//     command then stays a foreground job in norbind's group, which the
//     terminal's interrupt, quit and hangup reach directly, and SIGTERM and
//     SIGHUP are passed on to the shell;
//   - an interrupt or quit ends the command, which has then failed;
//   - SIGTERM and SIGHUP end norbind too: the caller removes what the
//     stopped command left (stop_signal) and then calls end_by_signal.
// Any of the four that comes once the command has ended ends norbind when
// the object goes, after the caller has dealt with the command's result.
class shell_command {
public:
  explicit shell_command(std::u16string_view command);
  ~shell_command();
  shell_command(const shell_command &) = delete;
  shell_command &operator=(const shell_command &) = delete;

  // The command's exit status: 0 for success; a command ended by a signal
  // gives 128 plus the signal's number, a shell that cannot be started -1.
  int status() const { return status_; }
  // SIGTERM or SIGHUP when one came while the command ran, else 0.
  int stop_signal() const;
  // Ends norbind as the signal that stop_signal gives would have.
  [[noreturn]] void end_by_signal() const;

private:
  int status_ = -1;
};

} // namespace linker
