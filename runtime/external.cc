// The system wrappers (names beginning with _external_): thin CLU-convention
// entries over the host layer.  Texts go to the C library through
// str_to_host (Shift_JIS, refused when they hold a NUL) and come back as new
// strings; wrapped C structures are copied into collected cells, so that no
// value points into a static area of the C library.
#include "platform/host.h"
#include "rt.h"
#include "rt_env.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

using namespace norva;

// A collected copy of a file's status.  Zeroed before it is filled, so that
// the byte comparisons of equal see no stale padding.
struct norva_stat_s {
  host::file_status st;
};

struct norva_tm_s {
  host::broken_time tm;
};

// A password entry with its texts copied into strings.
struct norva_passwd_s {
  string name, dir, shell;
  int uid, gid;
};

// An open directory; `d` is null once it is closed, so that a read after
// the close is an error instead of a use of freed memory.
struct norva_dir_s {
  host::directory *d;
};

namespace {

int from_int64(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (int)v;
}

int system_error(int err) {
  errno = err;
  return syserror();
}

// The C text of a string argument, or SIG not_possible (EINVAL for a NUL).
int host_text(string s, char **out) {
  *out = str_to_host(s);
  return *out ? RET : syserror();
}

norva_stat_s *new_norva_stat_s() {
  norva_stat_s *c = (norva_stat_s *)gc_alloc_atomic(sizeof(norva_stat_s));
  memset(c, 0, sizeof *c);
  return c;
}

norva_tm_s *new_norva_tm_s(const host::broken_time &tm) {
  norva_tm_s *c = (norva_tm_s *)gc_alloc_atomic(sizeof(norva_tm_s));
  memset(c, 0, sizeof *c);
  c->tm = tm;
  return c;
}

} // namespace

// ---- the current directory of a drive ---------------------------------------

namespace norva {

int rt_current_directory(int drive, string *out) {
  // The string of the previous call, given again while the text is the same.
  static string previous;
  bool dos = host::dos_profile();
  if (drive < 0 || drive > 26 || (!dos && drive != 0)) return system_error(ENODEV);
  string text;
  if (dos) {
    char letter = drive == 0 ? host::current_drive_letter : (char)('a' + drive - 1);
    // The host has one file tree, which is drive C; any other drive has
    // only its root, as DOS reports a drive it refuses.
    string path = SLNULL;
    if (letter == host::current_drive_letter) {
      std::string cwd;
      if (host::current_directory(cwd) != 0) return syserror();
      size_t skip = cwd.find_first_not_of('/');
      path = str_from_cs(skip == std::string::npos ? "" : cwd.c_str() + skip);
    }
    text = str_alloc((int64_t)path->size + 3);
    text->chars[0] = (unsigned short)letter;
    text->chars[1] = ':';
    text->chars[2] = '\\';
    for (int i = 0; i < path->size; i++) {
      unsigned short c = path->chars[i];
      if (c == '/') c = '\\';
      if (c >= 'A' && c <= 'Z') c = (unsigned short)(c + 32);
      text->chars[i + 3] = c;
    }
  } else {
    std::string cwd;
    if (host::current_directory(cwd) != 0) return syserror();
    text = str_from_cs(cwd.c_str());
  }
  if (previous && str_equal(previous, text)) text = previous;
  previous = text;
  *out = text;
  return RET;
}

} // namespace norva

extern "C" {

// ---- arguments and environment -----------------------------------------------

int AF__external__argc(void) {
  return ret(gargc);
}

int AF__external__argv(object i) {
  if (i < 0 || i >= gargc) return signal(SLBOUNDS);
  return ret(str_from_cs(gargv[i]));
}

int AF__external__getenv(string name) {
  char *cs;
  if (host_text(name, &cs) != RET) return SIG;
  const char *value = host::get_env(cs);
  if (!value) return signal(SLNOT_FOUND);
  return ret(str_from_cs(value));
}

// ---- users ------------------------------------------------------------------------

int AF__external__getpwnam(string user) {
  char *cs;
  if (host_text(user, &cs) != RET) return SIG;
  host::user_entry entry;
  if (host::find_user(cs, entry) != 0) return signal(SLNOT_FOUND);
  norva_passwd_s *c = (norva_passwd_s *)gc_alloc(sizeof(norva_passwd_s));
  c->name = str_from_cs(entry.name.c_str());
  c->dir = str_from_cs(entry.dir.c_str());
  c->shell = str_from_cs(entry.shell.c_str());
  c->uid = entry.uid;
  c->gid = entry.gid;
  return ret(c);
}

int OF__external__struct__passwd_Dget__name(norva_passwd_s *c) {
  return ret(c->name);
}
int OF__external__struct__passwd_Dget__uid(norva_passwd_s *c) {
  return ret(c->uid);
}
int OF__external__struct__passwd_Dget__gid(norva_passwd_s *c) {
  return ret(c->gid);
}
int OF__external__struct__passwd_Dget__dir(norva_passwd_s *c) {
  return ret(c->dir);
}
int OF__external__struct__passwd_Dget__shell(norva_passwd_s *c) {
  return ret(c->shell);
}
int OF__external__struct__passwd_Dget__passwd(norva_passwd_s *) {
  return ret(SLNULL);
}
int OF__external__struct__passwd_Dget__gecos(norva_passwd_s *) {
  return ret(SLNULL);
}

// The texts are copies, so they compare by content.
int OF__external__struct__passwd_Dequal(norva_passwd_s *a, norva_passwd_s *b) {
  return ret_bool(str_equal(a->name, b->name) && str_equal(a->dir, b->dir) &&
                  str_equal(a->shell, b->shell) && a->uid == b->uid && a->gid == b->gid);
}
int OF__external__struct__passwd_Dsimilar(norva_passwd_s *a, norva_passwd_s *b) {
  return OF__external__struct__passwd_Dequal(a, b);
}
int OF__external__struct__passwd_Dcopy(norva_passwd_s *c) {
  norva_passwd_s *d = (norva_passwd_s *)gc_alloc(sizeof(norva_passwd_s));
  *d = *c;
  return ret(d);
}

// ---- file status ------------------------------------------------------------------

int AF__external__stat(string path) {
  char *cs;
  if (host_text(path, &cs) != RET) return SIG;
  norva_stat_s *c = new_norva_stat_s();
  if (host::stat_path(cs, c->st) != 0) return syserror();
  return ret(c);
}

int OF__external__struct__stat_Dget__dev(norva_stat_s *c) {
  return ret(from_int64(c->st.dev));
}
int OF__external__struct__stat_Dget__ino(norva_stat_s *c) {
  return ret(from_int64(c->st.ino));
}
int OF__external__struct__stat_Dget__mode(norva_stat_s *c) {
  return ret((int)c->st.mode);
}
int OF__external__struct__stat_Dget__nlink(norva_stat_s *c) {
  return ret((int)c->st.nlink);
}
int OF__external__struct__stat_Dget__uid(norva_stat_s *c) {
  return ret((int)c->st.uid);
}
int OF__external__struct__stat_Dget__gid(norva_stat_s *c) {
  return ret((int)c->st.gid);
}
int OF__external__struct__stat_Dget__rdev(norva_stat_s *c) {
  return ret(from_int64(c->st.rdev));
}
int OF__external__struct__stat_Dget__size(norva_stat_s *c) {
  return ret(from_int64(c->st.size));
}
int OF__external__struct__stat_Dget__atime(norva_stat_s *c) {
  return ret(from_int64(c->st.atime));
}
int OF__external__struct__stat_Dget__mtime(norva_stat_s *c) {
  return ret(from_int64(c->st.mtime));
}
int OF__external__struct__stat_Dget__ctime(norva_stat_s *c) {
  return ret(from_int64(c->st.ctime));
}

int OF__external__struct__stat_Dis__block__device(norva_stat_s *c) {
  return ret_bool(host::is_block_device(c->st.mode));
}
int OF__external__struct__stat_Dis__character__device(norva_stat_s *c) {
  return ret_bool(host::is_character_device(c->st.mode));
}
int OF__external__struct__stat_Dis__directory(norva_stat_s *c) {
  return ret_bool(host::is_directory(c->st.mode));
}
int OF__external__struct__stat_Dis__fifo(norva_stat_s *c) {
  return ret_bool(host::is_fifo(c->st.mode));
}
int OF__external__struct__stat_Dis__regular(norva_stat_s *c) {
  return ret_bool(host::is_regular(c->st.mode));
}
int OF__external__struct__stat_Dis__symbolic__link(norva_stat_s *c) {
  return ret_bool(host::is_symbolic_link(c->st.mode));
}

int OF__external__struct__stat_Dequal(norva_stat_s *a, norva_stat_s *b) {
  return ret_bool(memcmp(&a->st, &b->st, sizeof a->st) == 0);
}
int OF__external__struct__stat_Dsimilar(norva_stat_s *a, norva_stat_s *b) {
  return OF__external__struct__stat_Dequal(a, b);
}
int OF__external__struct__stat_Dcopy(norva_stat_s *c) {
  norva_stat_s *d = new_norva_stat_s();
  d->st = c->st;
  return ret(d);
}

// ---- local time -----------------------------------------------------------------------

int AF__external__localtime(object t) {
  host::broken_time tm;
  if (host::local_time(t, tm) != 0) return syserror();
  return ret(new_norva_tm_s(tm));
}

int OF__external__struct__tm_Dget__sec(norva_tm_s *c) {
  return ret(c->tm.sec);
}
int OF__external__struct__tm_Dget__min(norva_tm_s *c) {
  return ret(c->tm.min);
}
int OF__external__struct__tm_Dget__hour(norva_tm_s *c) {
  return ret(c->tm.hour);
}
int OF__external__struct__tm_Dget__mday(norva_tm_s *c) {
  return ret(c->tm.mday);
}
int OF__external__struct__tm_Dget__mon(norva_tm_s *c) {
  return ret(c->tm.mon);
}
int OF__external__struct__tm_Dget__year(norva_tm_s *c) {
  return ret(c->tm.year);
}
int OF__external__struct__tm_Dget__wday(norva_tm_s *c) {
  return ret(c->tm.wday);
}
int OF__external__struct__tm_Dget__yday(norva_tm_s *c) {
  return ret(c->tm.yday);
}
int OF__external__struct__tm_Dget__isdst(norva_tm_s *c) {
  return ret(c->tm.isdst);
}

int OF__external__struct__tm_Dequal(norva_tm_s *a, norva_tm_s *b) {
  return ret_bool(memcmp(&a->tm, &b->tm, sizeof a->tm) == 0);
}
int OF__external__struct__tm_Dsimilar(norva_tm_s *a, norva_tm_s *b) {
  return OF__external__struct__tm_Dequal(a, b);
}
int OF__external__struct__tm_Dcopy(norva_tm_s *c) {
  return ret(new_norva_tm_s(c->tm));
}

int AF__external__gettime(void) {
  host::broken_time tm;
  if (host::local_time_now(tm) != 0) return syserror();
  retval_area[0] = tm.year + 1900;
  retval_area[1] = tm.mon + 1;
  retval_area[2] = tm.mday;
  retval_area[3] = tm.hour;
  retval_area[4] = tm.min;
  retval_area[5] = tm.sec;
  return RET;
}

// ---- error names --------------------------------------------------------------------

int AF__external__errname(void) {
  // Each row's string is made on its first use and kept.
  static string names[host::error_name_count];
  int row = host::error_row(errno);
  if (row < 0) return ret(SLNULL);
  if (!names[row]) names[row] = str_ascii(host::error_names[row].name);
  return ret(names[row]);
}

// ---- directories -----------------------------------------------------------------------

int OF__external__dir_Dopen(string path) {
  char *cs;
  if (host_text(path, &cs) != RET) return SIG;
  norva_dir_s *c = (norva_dir_s *)gc_alloc_atomic(sizeof(norva_dir_s));
  if (host::open_directory(cs, c->d) != 0) return syserror();
  return ret(c);
}

int OF__external__dir_Dread(norva_dir_s *c) {
  if (!c->d) return system_error(EBADF);
  std::string name;
  int rc = host::read_directory(c->d, name);
  if (rc < 0) return signal(SLEND_OF_FILE);
  if (rc > 0) return syserror();
  return ret(str_from_cs(name.c_str()));
}

int OF__external__dir_Dclose(norva_dir_s *c) {
  if (c->d) host::close_directory(c->d);
  c->d = nullptr;
  return RET;
}

// ---- files --------------------------------------------------------------------------------

int AF__external__rename(string from, string to) {
  char *a, *b;
  if (host_text(from, &a) != RET || host_text(to, &b) != RET) return SIG;
  return host::rename_path(a, b) == 0 ? RET : syserror();
}

int AF__external__unlink(string path) {
  char *cs;
  if (host_text(path, &cs) != RET) return SIG;
  return host::unlink_path(cs) == 0 ? RET : syserror();
}

int AF__external__getdcwd(object drive) {
  string out;
  if (rt_current_directory(drive, &out) != RET) return SIG;
  return ret(out);
}

// ---- the clock -------------------------------------------------------------------------------

int AF__external__clock(void) {
  int32_t ticks;
  if (host::clock_ticks(ticks) != 0) return syserror();
  return ret(ticks);
}

int OF__external__clock__t_Dget__sec(object t) {
  return ret(t / host::clock_ticks_per_second);
}
int OF__external__clock__t_Dget__msec(object t) {
  return ret(t % host::clock_ticks_per_second * 1000 / host::clock_ticks_per_second);
}
int OF__external__clock__t_Dget__usec(object) {
  return ret(0);
}

int AF__get__runtime(void) {
  int32_t ticks;
  if (host::clock_ticks(ticks) != 0) ticks = 0;
  retval_area[0] = ticks / host::clock_ticks_per_second;
  retval_area[1] = ticks % host::clock_ticks_per_second * 1000 / host::clock_ticks_per_second;
  retval_area[2] = 0;
  return RET;
}

// ---- processes -------------------------------------------------------------------------------

int AF__external__exit(object status) {
  host::exit_program(status);
}

// Runs the command interpreter and returns when it ends; its status is not
// looked at.  An interpreter that cannot be started says so on the error
// output, as a shell would.
int AF__external__suspend(void) {
  if (host::run_shell() != 0) {
    const char *shell = host::get_env("SHELL");
    fprintf(stderr, "%s: %s\n", shell && *shell ? shell : "/bin/sh", strerror(errno));
    fflush(stderr);
  }
  return RET;
}

} // extern "C"
