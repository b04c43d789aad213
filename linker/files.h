// files.h: the link driver's view of the runtime: file names, file ages and
// lines on a stream, through the runtime's entry points (clu_call.h).
#pragma once

#include "clu_call.h"

#include <string>
#include <string_view>

namespace linker {

using file_name = norva_file_name_s *;
// A file name kept in a C++ object or container.
using file_ref = clu::ref<norva_file_name_s>;

inline object word_of(file_name fn) {
  return (object)(intptr_t)fn;
}

// file_name$create with an empty other part; signals bad_format.
file_name make_file_name(std::u16string_view dir, std::u16string_view name,
                         std::u16string_view suffix);
// file_name$parse; signals bad_format.
file_name parse_file_name(std::u16string_view text);
// file_name$unparse: the profile's written form, for messages to the user.
std::u16string unparse(file_name fn);
// file_name_to_string: the host path, for command lines and the host.
std::u16string host_path(file_name fn);
std::u16string dir_of(file_name fn);
std::u16string name_of(file_name fn);
std::u16string suffix_of(file_name fn);
bool equal(file_name a, file_name b);
// file_name_expand_home_directory: "~CLU" becomes the installation root.
file_name expand_home(file_name fn);

// file_exists; signals not_possible when the file cannot be examined.
bool file_exists(file_name fn);

// What a name holds: nothing, a regular file, a directory or anything else
// (a device, a pipe).  Signals not_possible as file_exists does.
enum class file_kind { none, regular, directory, other };
file_kind kind_of(file_name fn);

// Whether two names reach one file, however they are written ("a.c",
// "./a.c", an absolute path, a link): the same host path; else, when
// either exists, both exist and are the same file; else the same entry of
// one existing directory.
bool same_file(file_name a, file_name b);
// True exactly when both modification times can be read and a's is
// strictly later than b's, compared to the nanosecond where the file system
// keeps them: files made within one second still have an order.
bool file_is_newer_than_file(file_name a, file_name b);

// A line on a stream (putl); signals as putl does.
void put_line(object stream, std::u16string_view text);
// The same, with a not_possible of the stream ignored.
void put_line_ignoring_errors(object stream, std::u16string_view text);
object primary_output();

} // namespace linker
