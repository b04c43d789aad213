// op_table_file.h: the text of op-table.c, and writing it whole or not at
// all.
//
// The file defines, after the three runtime headers: the type-id
// variables, the own-variable arrays (all 0), the string constants of
// value parameters (static, one per content), and per instance its
// operation list ({n, entries...}, used as olN + 1), value parameters and
// param_info, then the instance entries, and last the entry-pointer words.
// Arrays of routines without instances get one element, since C has no
// empty arrays.
#pragma once

#include "instances.h"

#include <string>
#include <string_view>
#include <vector>

namespace prebind {

std::vector<std::u16string> op_table_lines(const op_table &t);

// Writes the lines to a temporary file in the directory of `path` through
// the runtime's streams, then renames it to `path`; on any failure the
// temporary is removed and `path` is left as it was.  Signals clu::signal
// not_possible with the reason.
void write_whole_file(const std::string &path, const std::vector<std::u16string> &lines);

} // namespace prebind
