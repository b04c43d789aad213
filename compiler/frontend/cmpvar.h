// cmpvar.h: the compiler-wide settings, which commands and options change
// and the passes read, and the central state record of the run.
//
// One set of settings per process, each with its starting value until a
// setter changes it.  Nothing here can fail.
#pragma once

#include <string>
#include <string_view>

// The central state record of a compiler run (the driver defines it).
struct stuffs;

namespace cmpvar {

// Code generation for definitions that failed the check (default false).
bool allow();
void set_allow(bool b);

// The debugging output of the generator (default false).
bool debug();
void set_debug(bool b);

// The output directory of generated files and make's state ("" for none:
// generated files go beside their sources).
const std::u16string &dir();
void set_dir(std::u16string_view d);

// Procedures and iterators skip the comparison with recorded
// specifications (default false).
bool expunge();
void set_expunge(bool b);

// The table of external names is printed after a pass (default false).
bool externals();
void set_externals(bool b);

// Kept for their commands; nothing reads them (default true).
bool force_();
void set_force_(bool b);
bool locals();
void set_locals(bool b);

// The text of the reserved module names of safe mode ("" when safe mode is
// off).
const std::u16string &modules();
void set_modules(std::u16string_view text);

// The suffix of generated files (default "c"); the empty string restores
// the default.
const std::u16string &suffix();
void set_suffix(std::u16string_view s);

// The compiler's version text and the date of the start-up ("???" until
// start-up sets them).
const std::u16string &version();
void set_version(std::u16string_view v);
const std::u16string &date();
void set_date(std::u16string_view d);

// Optimisation: off (the default), for space, or for time.
bool optimize();      // for space or for time
bool optimize_time(); // for time
bool not_optimize();  // off
void set_optimize_space();
void set_optimize_time();
void set_not_optimize();

// The central state record: null until start-up stores it, once.
::stuffs *stuffs();
void set_stuffs(::stuffs *s);

} // namespace cmpvar
