// rt_env.h: what the runtime environment gives the other runtime modules:
// the installation root, the runtime working directory and the current
// directory of a drive.
#pragma once

#include "file_name.h"

namespace norva {

// The runtime working directory of the single environment, or null when
// none is set.
file_name rt_working_directory();
// Sets it (taken as a directory), or removes it when fn is null.
void rt_set_working_directory(file_name fn);

// The installation root of the single environment, computed from NORVAROOT
// (else the configured default) on the first request and kept.  RET with
// the file name; SIG (failure) when the value is not a directory name.
int rt_system_root(file_name *out);

// The installation root's host path when the root came from NORVAROOT (else
// the configured default) written as a host path, without a drive or '\':
// that text as the host gave it, trailing '/' dropped.  Under the dos
// profile the root's file name has its entries cut to 8.3 and folded to
// lower case, which may name no host directory, so host paths under "~CLU"
// are made from this text.  RET with the string; it is empty when the root
// is written in DOS form or was set by set_system_root_directory (its file
// name then maps to the host as any other does); SIG as rt_system_root.
int rt_system_root_host(string *out);

// The current directory of a drive (0 the current one, 1 A to 26 Z) in the
// profile's written form: under dos the letter, ':', '\' and the path in
// lower case; under posix the host's path as it is (drive 0 only).  RET
// with the string; SIG not_possible on a system error or a drive that does
// not exist.  Successive equal results are the same string.
int rt_current_directory(int drive, string *out);

// The modification time of a file to the nanosecond where the file system
// keeps one (file_date gives it to the second).  RET with the seconds since
// the epoch and the sub-second part; SIG not_possible with the system's
// text when the file cannot be examined.  For comparing the ages of files
// made within one second.
int file_modified_time(file_name fn, int64_t *seconds, int32_t *nanoseconds);

// Writes every open stream's buffered output, failures ignored: what the
// program wrote is out before a message on the error output or before
// another program takes the terminal.
void flush_open_streams();

} // namespace norva
