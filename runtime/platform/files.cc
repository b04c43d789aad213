// The host layer's file system: the current directory, file status,
// renaming and removing, and reading directories.
//
// Large-file and 64-bit time interfaces are selected for this file alone:
// a stat of a file past 2 GiB or dated after 2038 must not fail.
#define _FILE_OFFSET_BITS 64
#define _TIME_BITS 64

#include "host.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace norva::host {

int current_directory(std::string &out) {
  try {
    std::vector<char> buffer(512);
    for (;;) {
      if (getcwd(buffer.data(), buffer.size())) {
        out = buffer.data();
        return 0;
      }
      if (errno != ERANGE) return fail_with(errno);
      if (buffer.size() > (1u << 24)) return fail_with(ENAMETOOLONG);
      buffer.resize(buffer.size() * 2);
    }
  } catch (const std::bad_alloc &) {
    return fail_with(ENOMEM);
  }
}

namespace {

void copy_status(const struct stat &st, file_status &out) {
  out.dev = (int64_t)st.st_dev;
  out.ino = (int64_t)st.st_ino;
  out.rdev = (int64_t)st.st_rdev;
  out.size = (int64_t)st.st_size;
  out.atime = (int64_t)st.st_atime;
  out.mtime = (int64_t)st.st_mtime;
  out.mtime_nsec = (int32_t)st.st_mtim.tv_nsec;
  out.ctime = (int64_t)st.st_ctime;
  out.mode = (uint32_t)st.st_mode;
  out.nlink = (uint32_t)st.st_nlink;
  out.uid = (uint32_t)st.st_uid;
  out.gid = (uint32_t)st.st_gid;
}

} // namespace

int stat_path(const char *path, file_status &out) {
  struct stat st;
  if (stat(path, &st) != 0) return fail_with(errno);
  copy_status(st, out);
  return 0;
}

int stat_descriptor(int fd, file_status &out) {
  struct stat st;
  if (fstat(fd, &st) != 0) return fail_with(errno);
  copy_status(st, out);
  return 0;
}

bool is_block_device(uint32_t mode) {
  return S_ISBLK(mode);
}
bool is_character_device(uint32_t mode) {
  return S_ISCHR(mode);
}
bool is_directory(uint32_t mode) {
  return S_ISDIR(mode);
}
bool is_fifo(uint32_t mode) {
  return S_ISFIFO(mode);
}
bool is_regular(uint32_t mode) {
  return S_ISREG(mode);
}
bool is_symbolic_link(uint32_t mode) {
  return S_ISLNK(mode);
}

int rename_path(const char *from, const char *to) {
  return rename(from, to) == 0 ? 0 : fail_with(errno);
}

int unlink_path(const char *path) {
  return unlink(path) == 0 ? 0 : fail_with(errno);
}

struct directory {
  DIR *dir;
};

int open_directory(const char *path, directory *&out) {
  DIR *d = opendir(path);
  if (!d) return fail_with(errno);
  out = new (std::nothrow) directory{d};
  if (!out) {
    closedir(d);
    return fail_with(ENOMEM);
  }
  return 0;
}

int read_directory(directory *d, std::string &name) {
  // readdir reports the end and an error both by a null entry; only errno
  // tells them apart.
  errno = 0;
  struct dirent *e = readdir(d->dir);
  if (!e) return errno ? fail_with(errno) : -1;
  try {
    name = e->d_name;
  } catch (const std::bad_alloc &) {
    return fail_with(ENOMEM);
  }
  return 0;
}

void close_directory(directory *d) {
  closedir(d->dir);
  delete d;
}

} // namespace norva::host
