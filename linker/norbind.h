// norbind.h: the link driver's main procedure.
#pragma once

#include <string>
#include <vector>

namespace linker {

// Builds the settings from the definition file and the arguments, then the
// target graph, and makes it.  All output goes to the primary output.
// Signals error when the run failed (bad options, a missing definition
// file or input, an output that is a directory or one of the inputs, a
// failed command); the message has been printed.  SIGTERM or SIGHUP while
// a command runs ends the program by that signal (shell.h).
void norbind(const std::vector<std::u16string> &args);

// The program's arguments without its name (program_arguments).
std::vector<std::u16string> get_argv();

} // namespace linker
