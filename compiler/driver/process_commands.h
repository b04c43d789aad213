// process_commands.h: running a command line, whatever its origin (the
// program's arguments, the prompt, a command file, or a command line the
// compiler builds itself), with its output redirection; and the small
// stream routines the commands share.
//
// A line's commands write on its output stream: the redirection's file
// when the line has one, else the message stream the caller gives (in a
// batch run, the primary output).  A redirection file that cannot be
// opened falls back to clu.jnk in the current directory, then to the
// message stream; the messages of the failed opens stay visible in the
// stream chosen.  When the commands wrote to a file and the caller's
// stream is a terminal, the file is shown on the terminal afterwards.
#pragma once

#include "command_line.h"
#include "input_names.h"

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace driver {

// Where a command line came from.
enum class command_origin : int32_t {
  arguments = 0,    // the program's arguments: a batch run
  prompt = 1,       // a line typed at the prompt
  command_file = 2, // a line of a command file
  internal = 3,     // a line the compiler built
};

// A typed file name is no file name (reported already).
struct bad_format : std::exception {
  const char *what() const noexcept override { return "bad_format"; }
};
// A file could not be opened (reported already).
struct open_failed : std::exception {
  const char *what() const noexcept override { return "open_failed"; }
};

// Runs the commands of cl in order; errs is the stream for the messages of
// the line as a whole.  Throws unsuccessful after all of them ran when any
// failed; any other signal of a command ends the line and passes up.
void process_commands(const command_line &cl, object errs, command_origin mode);

// The one string output stream that collects the messages of internal
// command lines; also the message stream of a batch run.
object fake_stream();

// The output stream of a redirected line (above).
object get_outstream(std::u16string_view name, object errs);

// A file name typed by the user, with the working directory and the
// default suffix filled in; no_suffix: the text named no suffix.  A text
// that is no file name writes "bad format file name - <text>" on errs and
// throws bad_format.
struct typed_file_name {
  frontend::file_ref fn;
  bool no_suffix;
};
typed_file_name make_file_name(std::u16string_view text, std::u16string_view suffix, object errs);

// Opens fn with mode ("read", "write", "append"); a name to read goes
// through the read-side fallbacks (check_file_name).  A failure writes
// "reading <name>: <reason>" (or "writing ...") on errs and throws
// open_failed.
object open_stream(file_name fn, std::u16string_view mode, object errs);

// Copies the text file fn to out, then one more line end; a file that
// cannot be opened is reported on out and nothing more happens, and a
// stream out that cannot be written ends the copy quietly.
void dump_file(file_name fn, object out);

} // namespace driver
