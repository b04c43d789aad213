// driver_runtime.h: the driver's calls into the runtime beyond the front
// end's (runtime_calls.h): string streams, the terminal and prompts, file
// dates, renaming and deleting files, run time, directories and the
// program's end.
//
// As there, every function signals as its entry point does, by throwing
// clu::signal, and collected values returned here live on the stack or in
// a clu::ref.
#pragma once

#include "runtime_calls.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct norva_date_s;
struct norva_time_s;

namespace driver {

using frontend::file_name;

// ---- streams --------------------------------------------------------------

object primary_input();
// stream$create_output: an empty string output stream.
object create_string_output();
// stream$get_contents of a string output stream.
std::u16string contents(object s);
// stream$reset: a string output stream is emptied.
void reset_stream(object s);
bool is_terminal(object s);
bool same_stream(object a, object b);
// stream$get_name: the name the stream was opened with.
file_name stream_name(object s);
norva_date_s *stream_date(object s);
void set_prompt(object s, std::u16string_view prompt);
// stream$gets with no stop character: the rest of the stream (none at end
// of file).
std::optional<std::u16string> get_rest(object s);
// stream$abort: closed without writing what is buffered.
void abort_stream(object s);
// flush and close, each with a not_possible of the stream ignored.
void flush_quietly(object s);
// close; on not_possible the stream is aborted.
void close_or_abort(object s);

// ---- file names -----------------------------------------------------------

// file_name_fill: the working directory and the default suffix filled in.
file_name fill_file_name(file_name fn, std::u16string_view suffix);
// _fixup_dir_part: text as the directory part of a file name, or the text
// itself when it is none.
std::u16string fixup_dir_part(std::u16string_view text);
// _home_dir; signals not_found for an unknown user.
std::u16string home_dir(std::u16string_view user);
// _fixup_file_name with the lexical flag false: absolute and simplified.
file_name absolute_file_name(file_name fn);
bool is_path_delimiter(char16_t c);
char16_t path_delimiter();
bool directory_with_drive(std::u16string_view dir);
// working_dir: the runtime working directory, "" when none is set.
std::u16string working_dir();
// set_working_dir; signals bad_format.
void set_working_dir(std::u16string_view dir);

// ---- files ----------------------------------------------------------------

// file_date (modification date); signals not_possible.
norva_date_s *file_date(file_name fn);
// The modification time to the nanosecond where the file system keeps
// one; false when the file cannot be examined.
bool modified_time(file_name fn, int64_t &seconds, int32_t &nanoseconds);
// date$gt.
bool date_after(norva_date_s *a, norva_date_s *b);
// date$unparse of now.
std::u16string now_text();
// rename_file, replacing an existing target; signals not_possible.
void rename_file(file_name from, file_name to);
// delete_file with every not_possible ignored.
void delete_file_quietly(file_name fn);
// Whether two names reach one existing file (the same host path, or the
// same device and inode).
bool same_file(file_name a, file_name b);

// ---- time and the program -------------------------------------------------

// run_time: the processor time so far.
norva_time_s *run_time();
// time$format (later - earlier) with that many digits of fraction.
std::u16string elapsed_text(norva_time_s *earlier, norva_time_s *later, int digits);
// int$parse; signals bad_format and overflow.
int32_t parse_int(std::u16string_view text);
// _stop: the command shell runs until it exits.
void run_shell();
// quit_: every stream closed, exit code 0 (or 1 when output could not be
// written); does not return.
[[noreturn]] void quit_program();

} // namespace driver
