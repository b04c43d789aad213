// host.h: the host layer.  The system was designed for MS-DOS; this layer
// stands in for the DOS services and holds the host profile: posix by
// default, the DOS file-name rules and CR LF line ends under
// NORVA_PLATFORM=dos.
//
// Everything the runtime asks of the operating system goes through here, in
// plain C++ terms: C texts in, std::string out, errors as error numbers
// (0 for success; errno is left set to the same number, so that `syserror`
// reports it).  Nothing here allocates collected memory or knows CLU values.
#pragma once

#include <cerrno>
#include <cstdint>
#include <string>

namespace norva::host {

// Sets errno to err and returns it: the error convention of this layer.
inline int fail_with(int err) {
  errno = err;
  return err;
}

// ---- profile and installation ------------------------------------------

enum class Profile { posix, dos };

// The profile, read once from NORVA_PLATFORM at the first call.
Profile profile();
inline bool dos_profile() {
  return profile() == Profile::dos;
}

// The installation root's default when NORVAROOT is unset: the directory
// this build installs into.
const char *default_root();

// The letter of the current drive under the dos profile: the host has one
// file tree, seen as drive C.
constexpr char current_drive_letter = 'c';

// ---- error numbers -------------------------------------------------------

// The 37 error names the runtime knows, in their fixed order, each with the
// host's value.
struct error_name {
  int number;
  const char *name;
};
constexpr int error_name_count = 37;
extern const error_name error_names[error_name_count];
// The row of an error number, or -1 when the number has no name.
int error_row(int number);

// ---- environment, users --------------------------------------------------

// The value of a variable, or null when it is not set.
const char *get_env(const char *name);

struct user_entry {
  std::string name, dir, shell;
  int uid = 0, gid = 0;
};
// 0 when the user exists (the entry copied out of the C library), else
// ENOENT.
int find_user(const char *user, user_entry &out);

// ---- files and directories -----------------------------------------------

// The current directory, however long, in a buffer that grows until it fits.
int current_directory(std::string &out);

// The parts of a file's status the runtime reads, from a large-file stat
// with 64-bit times, so that neither a big file nor a late date fails.
struct file_status {
  int64_t dev, ino, rdev, size;
  int64_t atime, mtime, ctime;
  int32_t mtime_nsec; // the sub-second part of mtime, where the file system keeps one
  uint32_t mode, nlink, uid, gid;
};
int stat_path(const char *path, file_status &out);
// The status of an open file descriptor.
int stat_descriptor(int fd, file_status &out);

// File-type tests on a mode.
bool is_block_device(uint32_t mode);
bool is_character_device(uint32_t mode);
bool is_directory(uint32_t mode);
bool is_fifo(uint32_t mode);
bool is_regular(uint32_t mode);
bool is_symbolic_link(uint32_t mode);

int rename_path(const char *from, const char *to);
int unlink_path(const char *path);

// An open directory.
struct directory;
int open_directory(const char *path, directory *&out);
// The next entry's name in `name`: 0, -1 at the end, or an error number.
int read_directory(directory *d, std::string &name);
void close_directory(directory *d);

// ---- time ------------------------------------------------------------------

struct broken_time {
  int sec, min, hour, mday, mon, year, wday, yday, isdst;
};
// The local time of a moment in seconds since the epoch.
int local_time(int64_t seconds, broken_time &out);
// The local time now.
int local_time_now(broken_time &out);

// The processor time used so far, in ticks of 91 a second (the DOS clock).
constexpr int clock_ticks_per_second = 91;
int clock_ticks(int32_t &out);

// ---- terminal and processes ------------------------------------------------

// One key from a terminal without echo and without waiting for a line: a
// byte 0-255, or -1 at end of input or on an error.  Anything that is not a
// terminal is read one byte as it is.
int read_key(int fd);

// Writes out everything buffered by the C library's streams.
void flush_c_streams();

// Runs the user's command interpreter ($SHELL, else /bin/sh) as a child
// process, interactively and without arguments, and waits until it ends.
// The interpreter is started directly, not through a command line, so the
// variable's value names a program and nothing else.
int run_shell();

[[noreturn]] void exit_program(int status);

// Opens the null device on each of the descriptors 0, 1 and 2 that is
// closed, so that the program's first file cannot become its standard
// input, output or error.  Each is opened the other way round (0 for
// writing, 1 and 2 for reading): reading or writing the standard stream
// still fails as it did on the closed descriptor, while a close succeeds.
// Called at start-up, before any stream exists.
void reserve_standard_descriptors();

// Writes to a pipe whose reader has gone fail (EPIPE) from now on instead
// of ending the program by SIGPIPE.
void ignore_broken_pipes();

} // namespace norva::host
