// library.h: the library files of the module library, as the commands
// dump, merge and unmerge and start-up's basic library use them.  Each
// signals not_possible (clu::signal) with the reason when the file cannot
// be written or read.
#pragma once

#include "runtime_calls.h"

namespace driver::library {

// Writes every recorded, unprotected specification to f; the name written.
frontend::file_name dump(frontend::file_name f);
// Records the specifications of f for the modules that have none.
void merge(frontend::file_name f);
// Forgets the specifications of the modules that f names.
void unmerge(frontend::file_name f);

} // namespace driver::library
