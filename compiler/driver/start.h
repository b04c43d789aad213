// start.h: the compiler's start: every long-lived object of the run, the
// basic library, and then the commands of the program's arguments once
// (batch) or the lines typed at the prompt "(norva) " until end of input.
//
// Start-up order: the settings (version, date), the module library, the
// compilation environment, the parser and checker environments on the
// null device, the cross-reference tables, the central state record, the
// command table, the basic library, the generator environment.  The basic
// library is merged from ~CLU/lib/basic.lib when that file is newer than
// ~CLU/lib/basic.spc; otherwise basic.spc is read by the specs pass and
// dumped to basic.lib for the next start.  Those commands run with their
// messages collected, shown only when one fails.  Everything known then is
// the permanent base that each later pass returns to.
//
// The exit status is 0 when every command succeeded, else 1; quit ends the
// run at once with 0.  Failures: "initialization failed" (a missing basic
// library or one that cannot be read), an error in the options (already
// reported), an internal fault of a command.
#pragma once

namespace driver {

// The start procedure (the runtime's main calls it through start_up).
// Returns normally for exit status 0; throws clu::signal failure otherwise
// (an empty text prints nothing).
void start_up();

// Builds the state record and loads the basic library; failure
// "initialization failed" when it cannot be loaded.
void initialize_compiler();
void initialize_specs();

} // namespace driver
