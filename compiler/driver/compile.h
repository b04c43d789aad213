// compile.h: the compile pipeline, where every command that works on
// source files ends (parse, check, compile, specs, scompile, ce, xce, and
// the passes of make).
//
// A pass runs over the files its arguments name (input_names.h), one at a
// time (compile1): the status line ("Compiling f", ...), then the file
// definition by definition through the parser, the checker and, in a
// compile pass, the generator, then the time line.  A compile pass writes
// its C text to a temporary file beside the source (or in the output
// directory, cmpvar::dir) with the suffix "_b_", and moves it onto the
// output name only when every definition of the file was clean; otherwise
// the temporary goes and no C file is left.  After the files of a command
// the modules that were referred to without specifications are listed
// ("Undefined"), and with the externals setting the external modules too.
//
// A definition is clean when it parsed without a message and generated
// without a generator error; one that failed the check is generated only
// under the allow setting; after the first definition that is not
// generated, later ones are still parsed and checked but not generated.
// An internal fault of a later phase is reported as "failure: <text>" and
// fails the file; the next file follows.
#pragma once

#include "command.h"
#include "input_names.h"

#include "stuffs.h"

namespace driver {

using compiler::pass_mode;

// The default suffixes of a pass's inputs: "spc" then "clu" for specs,
// "equ" for ce and xce, "clu" for the others.
const suffix_list &default_suffixes(pass_mode kind);

// One pass over the files that args name, its messages on out; true when
// every file succeeded (and every argument named files).
bool compile(pass_mode kind, const arguments &args, object out);

// One pass over the files named, each name taken as it stands (no list
// file, wildcard or default suffix): the sources that make found.
bool compile_each(pass_mode kind, const std::vector<std::u16string> &files, object out);

// One file of the current pass.
bool compile1(::stuffs &s, file_name fn);

} // namespace driver
