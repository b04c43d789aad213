// file_name.h: the file_name value and the C++ core of its operations,
// shared with the modules that open files (streams, the object stream, the
// runtime environment).
//
// A file_name is an immutable struct cell {dir, name, suffix} (fields in
// alphabetical order, word 0 the cell's size in words, as every struct).
// Every value is made by `fn_create`, which normalises it by the host
// profile's rules (host.h):
//   posix: '/' is the only delimiter, entries keep their case and length,
//          no drives, a leading dot belongs to the name, the suffix follows
//          the last dot;
//   dos:   '\' written, '/' and '\' read, drives "x:", entries cut to 8.3 and
//          folded to lower case (the entry "~CLU" excepted).
#pragma once

#include "rt.h"

struct norva_file_name_s {
  int size; // 4: three fields and the size word
  string dir;
  string name;
  string suffix;
};

namespace norva {

using file_name_rep = norva_file_name_s;
using file_name = file_name_rep *;
static_assert(sizeof(file_name_rep) == 4 * sizeof(object), "a struct of three words");

// The constructors return null for what `create` and `parse` signal as
// bad_format.
file_name fn_create(string dir, string name, string suffix);
file_name fn_parse(string s);
string fn_unparse(file_name fn);

// The path that file_name_to_string hands to the C library: the runtime
// working directory applied, "~" expanded, and under the dos profile the
// DOS form mapped to the host (drive dropped, '\' to '/', "nul" to
// /dev/null).  RET with the string in *out; SIG (failure) only when the
// installation root itself is refused.
int fn_host_string(file_name fn, string *out);

// The same path as a C text in Shift_JIS, ready for the C library.  A path
// holding character 0 signals not_possible with the text of EINVAL instead
// of being cut short.  Every module that opens a file by name calls this.
int fn_host_path(file_name fn, char **out);

// The null device of the profile ("/dev/null", or "nul" under dos).
file_name fn_null_device();

// Directory-string predicates of the profile.
bool fn_is_path_delimiter(unsigned c);
unsigned short fn_path_delimiter();
bool fn_is_atomic_directory(string dir);

} // namespace norva
