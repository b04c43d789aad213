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
// gets "./" in front, so that no program takes it for an option.
std::u16string shell_word(std::u16string_view name);

// Runs a command line through the shell (the C library's system), its text
// in Shift_JIS.  The result is the command's exit status: 0 for success;
// a command ended by a signal gives 128 plus the signal's number, a shell
// that cannot be started -1.
int external_system(std::u16string_view command);

} // namespace linker
