// runtime_calls.h: the compiler's calls into the runtime for file names,
// files and text streams, over the C entry points (clu_call.h).
//
// Every function signals as its entry point does, by throwing clu::signal.
// A file_name or a stream returned here is a collected value: keep it on
// the stack, or in a file_ref or clu::ref when it must live in C++ memory.
// Text crosses as std::u16string.
#pragma once

#include "clu_call.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace frontend {

using file_name = norva_file_name_s *;
using file_ref = clu::ref<norva_file_name_s>;

inline object word_of(file_name fn) {
  return (object)(intptr_t)fn;
}

// ---- file names -----------------------------------------------------------

// file_name$create with an empty other part; signals bad_format.
file_name make_file_name(std::u16string_view dir, std::u16string_view name,
                         std::u16string_view suffix);
// file_name$parse; signals bad_format.
file_name parse_file_name(std::u16string_view text);
// file_name$unparse: the profile's written form, for the user.
std::u16string unparse(file_name fn);
// file_name_to_string: the host path.
std::u16string host_path(file_name fn);
std::u16string dir_of(file_name fn);
std::u16string name_of(file_name fn);
std::u16string suffix_of(file_name fn);
// file_name_nondirectory: the name and suffix part.
std::u16string nondirectory(file_name fn);
// The profile's null device (_null_device_name).
file_name null_device();
// _dir_ent_size: the longest directory entry name.
int directory_entry_size();

// ---- files ----------------------------------------------------------------

// file_exists; signals not_possible when the file cannot be examined.
bool file_exists(file_name fn);
// directory_entry_names: every entry name of a directory, in the order
// read; signals not_possible when the directory cannot be read.
std::vector<std::u16string> directory_entries(file_name dir);

// ---- streams --------------------------------------------------------------

object primary_output();
// stream$open with a mode ("read", "write", "append"); signals not_possible.
object open_stream(file_name fn, std::u16string_view mode);
// stream$getl; an empty result at end of file (end_of_file).
std::optional<std::u16string> get_line(object s);
void put_string(object s, std::u16string_view text);
void put_line(object s, std::u16string_view text);
// stream$putleft: text left-justified in width columns.
void put_left(object s, std::u16string_view text, int width);
void flush(object s);
void close(object s);

// The same writes with a not_possible of the stream ignored (the user
// cannot be told that a message could not be written).
void put_string_quietly(object s, std::u16string_view text);
void put_line_quietly(object s, std::u16string_view text);

// ---- the program ----------------------------------------------------------

// program_name and program_arguments.
std::u16string program_name();
std::vector<std::u16string> program_arguments();

// ---- signals --------------------------------------------------------------

// The runtime's signal names that the compiler answers.
inline constexpr std::u16string_view sig_bad_format = u"bad_format";
inline constexpr std::u16string_view sig_end_of_file = u"end_of_file";
inline constexpr std::u16string_view sig_not_possible = u"not_possible";

} // namespace frontend
