// fixed_names.h: the compiler's fixed names (installation files under
// ~CLU/lib, the null device, the suffixes of its files, the version) and
// check_file_name, the read-side fallbacks for a file name typed by the
// user.
//
// "~CLU" is the installation root that NORVAROOT names (the runtime expands
// it when the name reaches the host).
#pragma once

#include "runtime_calls.h"

#include <string>
#include <string_view>

namespace frontend {

// ~CLU/lib/basic.spc: the basic library's specifications.  Its dump
// basic.lib is the same name with the suffix "lib".
file_name basic_name();
// ~CLU/lib/sysnames: the module names reserved in safe mode.
file_name safety_name();
// ~CLU/lib/norva.hlp: the help text.
file_name help_name();
// clu.jnk in the current directory: the output used when a redirection
// target cannot be opened.
file_name junk_name();
// The text of the null device's name ("/dev/null" under the posix profile,
// "nul" under dos): the runtime's own device, never a file made from a
// literal.
std::u16string nul_dev();

// The default suffix of input files: none.
constexpr std::u16string_view dsuffix() {
  return u"";
}
// The default suffix of generated C files.
constexpr std::u16string_view binary_suffix() {
  return u"c";
}
// The suffix an included file gets.
constexpr std::u16string_view equate_suffix() {
  return u"equ";
}
// The suffix of a compilation's temporary output file.
constexpr std::u16string_view bin_temp() {
  return u"_b_";
}
// Reserved for a temporary C file; unused.
constexpr std::u16string_view code_temp() {
  return u"_c_";
}

// The runtime's system version text, which start-up stores in cmpvar.
std::u16string get_compiler_version();

// The name to open for reading in place of f, when f itself does not
// exist: foo.clu for a missing foo.spc, then the name without its suffix;
// f itself when none exists.
// Never signals: a file system that cannot answer gives f, and the
// caller's open reports the real error.
file_name check_file_name(file_name f);

} // namespace frontend
