// The host layer outside the file system: the profile, the installation
// root, error names, environment and users, local time, the 91-tick clock,
// the key read without echo, the command interpreter, the standard
// descriptors at start-up and exit.
//
// Large-file and 64-bit time interfaces are selected for this file alone;
// nothing of <ctime> or <sys/stat.h> crosses its interface.
#define _FILE_OFFSET_BITS 64
#define _TIME_BITS 64

#include "host.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#ifndef NORVA_DEFAULT_ROOT
#define NORVA_DEFAULT_ROOT "/usr/local"
#endif

extern char **environ;

namespace norva::host {

// ---- profile and installation ------------------------------------------

Profile profile() {
  static const Profile chosen = [] {
    const char *v = getenv("NORVA_PLATFORM");
    return v && strcmp(v, "dos") == 0 ? Profile::dos : Profile::posix;
  }();
  return chosen;
}

const char *default_root() {
  return NORVA_DEFAULT_ROOT;
}

// ---- error numbers -------------------------------------------------------

const error_name error_names[error_name_count] = {
    {E2BIG, "E2BIG"},         {EACCES, "EACCES"}, {EAGAIN, "EAGAIN"},
    {EBADF, "EBADF"},         {EBUSY, "EBUSY"},   {ECHILD, "ECHILD"},
    {EDEADLK, "EDEADLK"},     {EDOM, "EDOM"},     {EEXIST, "EEXIST"},
    {EFAULT, "EFAULT"},       {EFBIG, "EFBIG"},   {EINTR, "EINTR"},
    {EINVAL, "EINVAL"},       {EIO, "EIO"},       {EISDIR, "EISDIR"},
    {EMFILE, "EMFILE"},       {EMLINK, "EMLINK"}, {ENAMETOOLONG, "ENAMETOOLONG"},
    {ENFILE, "ENFILE"},       {ENODEV, "ENODEV"}, {ENOENT, "ENOENT"},
    {ENOEXEC, "ENOEXEC"},     {ENOLCK, "ENOLCK"}, {ENOMEM, "ENOMEM"},
    {ENOSPC, "ENOSPC"},       {ENOSYS, "ENOSYS"}, {ENOTDIR, "ENOTDIR"},
    {ENOTEMPTY, "ENOTEMPTY"}, {ENOTTY, "ENOTTY"}, {ENXIO, "ENXIO"},
    {EPERM, "EPERM"},         {EPIPE, "EPIPE"},   {ERANGE, "ERANGE"},
    {EROFS, "EROFS"},         {ESPIPE, "ESPIPE"}, {ESRCH, "ESRCH"},
    {EXDEV, "EXDEV"},
};

int error_row(int number) {
  for (int i = 0; i < error_name_count; i++) {
    if (error_names[i].number == number) return i;
  }
  return -1;
}

// ---- environment, users --------------------------------------------------

const char *get_env(const char *name) {
  return getenv(name);
}

int find_user(const char *user, user_entry &out) {
  // getpwnam's entry lives in the C library's static area: copy it out at
  // once.
  errno = 0;
  struct passwd *pw = getpwnam(user);
  if (!pw) return fail_with(ENOENT);
  try {
    out.name = pw->pw_name ? pw->pw_name : "";
    out.dir = pw->pw_dir ? pw->pw_dir : "";
    out.shell = pw->pw_shell ? pw->pw_shell : "";
  } catch (const std::bad_alloc &) {
    return fail_with(ENOMEM);
  }
  out.uid = (int)pw->pw_uid;
  out.gid = (int)pw->pw_gid;
  return 0;
}

// ---- time ------------------------------------------------------------------

int local_time(int64_t seconds, broken_time &out) {
  time_t t = (time_t)seconds;
  struct tm tm;
  if (!localtime_r(&t, &tm)) return fail_with(errno ? errno : EOVERFLOW);
  out = {tm.tm_sec,  tm.tm_min,  tm.tm_hour, tm.tm_mday, tm.tm_mon,
         tm.tm_year, tm.tm_wday, tm.tm_yday, tm.tm_isdst};
  return 0;
}

int local_time_now(broken_time &out) {
  struct timeval tv;
  if (gettimeofday(&tv, nullptr) != 0) return fail_with(errno);
  return local_time((int64_t)tv.tv_sec, out);
}

int clock_ticks(int32_t &out) {
  // The process's processor time, read directly: clock() wraps its 32-bit
  // count after 36 minutes.
  struct timespec ts;
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts) != 0) return fail_with(errno);
  int64_t ticks = (int64_t)ts.tv_sec * clock_ticks_per_second +
                  (int64_t)ts.tv_nsec * clock_ticks_per_second / 1000000000;
  if (ticks > INT32_MAX) return fail_with(EOVERFLOW);
  out = (int32_t)ticks;
  return 0;
}

// ---- terminal and processes ------------------------------------------------

int read_key(int fd) {
  struct termios saved;
  bool terminal = tcgetattr(fd, &saved) == 0;
  if (terminal) {
    struct termios raw = saved;
    raw.c_lflag &= ~(tcflag_t)(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &raw) != 0) terminal = false;
  }
  unsigned char byte;
  ssize_t n;
  do {
    n = read(fd, &byte, 1);
  } while (n < 0 && errno == EINTR);
  if (terminal) {
    int err = errno;
    tcsetattr(fd, TCSANOW, &saved);
    errno = err;
  }
  return n == 1 ? byte : -1;
}

void flush_c_streams() {
  fflush(nullptr);
}

int run_shell() {
  const char *shell = getenv("SHELL");
  if (!shell || !*shell) shell = "/bin/sh";
  flush_c_streams();
  // As the C library's system() does: while the interpreter runs, an
  // interrupt or quit from the terminal is the interpreter's alone; the
  // child starts with the default actions.
  struct sigaction ignore = {}, saved_int, saved_quit;
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &saved_int);
  sigaction(SIGQUIT, &ignore, &saved_quit);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  char *argv[] = {const_cast<char *>(shell), nullptr};
  pid_t pid;
  int err = posix_spawnp(&pid, shell, nullptr, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  if (err == 0) {
    int status;
    while (waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) {
        err = errno;
        break;
      }
    }
  }
  sigaction(SIGINT, &saved_int, nullptr);
  sigaction(SIGQUIT, &saved_quit, nullptr);
  return err ? fail_with(err) : 0;
}

void exit_program(int status) {
  exit(status);
}

void reserve_standard_descriptors() {
  for (int fd = 0; fd <= 2; fd++) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor: fd itself, the lower ones being open.
    int got = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
    if (got > fd) {
      dup2(got, fd);
      close(got);
    }
  }
}

void ignore_broken_pipes() {
  signal(SIGPIPE, SIG_IGN);
}

} // namespace norva::host
