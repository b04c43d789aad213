// prebind.h: the pre-linker's main procedure.
//
//   prebind [-g] FILE...
//
// reads the information lines of the C files (host paths, one file at a
// time) and writes op-table.c in the current directory, also when there
// is nothing to define; -g, which the link driver passes when debugging,
// changes nothing.  Bad input or a file that cannot be read or written
// signals bad_input with one line naming the file (and the line) at fault,
// and op-table.c is left as it was.
#pragma once

#include "program.h"

#include <string>
#include <vector>

namespace prebind {

inline constexpr const char *OUTPUT_FILE = "op-table.c";

void run(const std::vector<std::u16string> &args);

// The program's arguments without its name.
std::vector<std::u16string> get_argv();

} // namespace prebind
