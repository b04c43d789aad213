// input_names.h: the input file names of a command.
//
// An argument names one file, or with a leading '@' list files whose lines
// name further files (and list files).  A name without suffix is tried with
// the command's default suffixes, then as it is.  A '*' in a name matches
// any run of characters among the directory's entries; in the directory
// part it matches directories.  Names are handed to the caller's body one
// at a time, in order, as an iterator yields them.
//
// Problems are reported on errs as they are met and the other names still
// come; the result says which kinds were met, so that the command can fail
// (a wildcard that matched nothing makes it fail).
#pragma once

#include "runtime_calls.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace driver {

using frontend::file_name;

using file_body = std::function<void(file_name fn)>;
using suffix_list = std::vector<std::u16string>;

struct input_problems {
  bool bad_name = false;    // a name that is no file name ("bad format file name")
  bool list_failed = false; // a list file that could not be read
  bool no_match = false;    // a wildcard that matched nothing
  input_problems &operator|=(const input_problems &o) {
    bad_name |= o.bad_name;
    list_failed |= o.list_failed;
    no_match |= o.no_match;
    return *this;
  }
};

// The default suffixes of the commands' inputs.
const suffix_list &clu_suffixes();   // parse, check, compile
const suffix_list &specs_suffixes(); // specs: "spc", then "clu"
const suffix_list &equate_suffixes();
const suffix_list &library_suffixes();
const suffix_list &xfile_suffixes(); // "xfile", then "xf"
const suffix_list &list_suffixes();  // list files: "xload", then "xld"

// input_file_names of each argument in order.
input_problems all_input_file_names(const std::vector<std::u16string> &args,
                                    const suffix_list &suffixes, object errs,
                                    const file_body &body);

// The files of one argument: list files resolved, then each name's probes
// tried with matching_file_names; the first probe that matches gives its
// matches.  A name that matches nothing is passed on as it is (the
// command's open reports it), but one with a '*' gives the line
// "<name>: no match" instead.
input_problems input_file_names(std::u16string_view spec, const suffix_list &suffixes, object errs,
                                const file_body &body);

// List files resolved, nothing else: no default suffixes, no wildcards.
// An empty specification names no file.
input_problems direct_input_specs(std::u16string_view spec, object errs, const file_body &body);

// The names to try for fn: fn alone when it has a suffix (or no name, to
// which no suffix can be added); else fn with each default suffix, then fn.
std::vector<frontend::file_ref> input_probes(file_name fn, const suffix_list &suffixes);

// The existing files that fn names, wildcards expanded, in ascending order
// of the entries of each directory; false (nothing given to body) when
// there are none.  A pattern that begins with '*' skips entries that begin
// with '.'; entries that are no file name are skipped.
bool matching_file_names(file_name fn, const file_body &body);

// '*' matches any run of characters, the empty one too; every other
// character only itself (exact character codes).
bool match(std::u16string_view pattern, std::u16string_view text);

} // namespace driver
