#include "shell.h"

#include "clu_call.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char **environ;

namespace linker {

namespace {

bool safe_in_word(char16_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
  case '_':
  case '.':
  case '/':
  case '+':
  case ',':
  case ':':
  case '@':
  case '%':
  case '-':
    return true;
  default:
    return false;
  }
}

// ---- signals while a command runs ---------------------------------------------------

constexpr int passed_on[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
constexpr int passed_on_count = sizeof passed_on / sizeof passed_on[0];

// Read and written by the handler: where the signals go while a command
// runs (its process group as -group, or the shell alone), 0 before it
// starts and once it has ended; whether the command shares norbind's
// process group on a terminal; SIGTERM or SIGHUP received while it ran;
// and a signal received when no command ran.
volatile sig_atomic_t command_target = 0;
volatile sig_atomic_t command_on_terminal = 0;
volatile sig_atomic_t stopping_signal = 0;
volatile sig_atomic_t late_signal = 0;
struct sigaction saved_actions[passed_on_count];
struct sigaction saved_child_action;

void pass_on(int sig) {
  int to = command_target;
  if (to == 0) {
    late_signal = sig;
    return;
  }
  bool stopping = sig == SIGTERM || sig == SIGHUP;
  if (stopping) stopping_signal = sig;
  // The terminal's interrupt or quit has reached the command already.
  if (!stopping && command_on_terminal) return;
  kill(to, sig);
  // A stopped command would not see the signal until it went on.
  kill(to, SIGCONT);
}

// Whether norbind runs in the foreground of a terminal that one of its
// standard streams is on.  A command in a process group of its own would
// be a background job there, stopped when it writes to the terminal under
// "stty tostop", so it stays in norbind's group, where the terminal's
// interrupt, quit and hangup reach it directly.
bool in_terminal_foreground() {
  pid_t group = getpgrp();
  for (int fd = 0; fd <= 2; fd++) {
    if (isatty(fd) && tcgetpgrp(fd) == group) return true;
  }
  return false;
}

[[noreturn]] void end_by(int sig) {
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  _exit(128 + sig);
}

sigset_t passed_on_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : passed_on) sigaddset(&set, sig);
  return set;
}

void install_handlers() {
  struct sigaction handler = {};
  handler.sa_handler = pass_on;
  handler.sa_mask = passed_on_set();
  handler.sa_flags = SA_RESTART;
  for (int i = 0; i < passed_on_count; i++) {
    sigaction(passed_on[i], nullptr, &saved_actions[i]);
    if (saved_actions[i].sa_handler != SIG_IGN) sigaction(passed_on[i], &handler, nullptr);
  }
  // A SIGCHLD that norbind's parent ignored would have the system reap the
  // shell unseen, and waiting for it fail as if the command had: it gets
  // the default action while a command runs, in the command too.
  struct sigaction child = {};
  child.sa_handler = SIG_DFL;
  sigaction(SIGCHLD, &child, &saved_child_action);
}

void restore_handlers() {
  for (int i = 0; i < passed_on_count; i++) sigaction(passed_on[i], &saved_actions[i], nullptr);
  sigaction(SIGCHLD, &saved_child_action, nullptr);
}

int exit_status_of(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Starts the shell on the command, in a new process group when own_group
// is true, with the signal mask norbind had before it blocked the
// passed-on signals; the process number, or 0.
pid_t start_shell(const char *command, const sigset_t &mask, bool own_group) {
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | (own_group ? POSIX_SPAWN_SETPGROUP : 0));
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setsigmask(&attr, &mask);
  char *argv[] = {const_cast<char *>("sh"), const_cast<char *>("-c"), const_cast<char *>(command),
                  nullptr};
  pid_t pid = 0;
  int err = posix_spawn(&pid, "/bin/sh", nullptr, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  return err == 0 ? pid : 0;
}

} // namespace

std::u16string shell_word(std::u16string_view name) {
  std::u16string word;
  if (!name.empty() && (name[0] == '-' || name[0] == '@')) word = u"./";
  word += name;
  bool safe = !word.empty();
  for (char16_t c : word) safe = safe && safe_in_word(c);
  if (safe) return word;
  std::u16string quoted = u"'";
  for (char16_t c : word) {
    if (c == '\'') {
      quoted += u"'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += u"'";
  return quoted;
}

shell_command::shell_command(std::u16string_view command) {
  char *cs = OFstring_D__s2cs(clu::str(command));
  // Blocked until the command's group is known, so that no signal finds
  // the command started and not yet reachable.
  sigset_t blocked = passed_on_set(), mask;
  sigprocmask(SIG_BLOCK, &blocked, &mask);
  stopping_signal = 0;
  late_signal = 0;
  bool on_terminal = in_terminal_foreground();
  command_on_terminal = on_terminal;
  install_handlers();
  pid_t pid = cs ? start_shell(cs, mask, !on_terminal) : 0;
  command_target = pid <= 0 ? 0 : on_terminal ? pid : -pid;
  sigprocmask(SIG_SETMASK, &mask, nullptr);
  if (pid <= 0) return;
  int status;
  int rc;
  while ((rc = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  command_target = 0;
  if (rc == pid) status_ = exit_status_of(status);
}

// A signal that came after the command ended (or when none could start)
// is norbind's own: it ends norbind now, after the caller has dealt with
// the command's result.
shell_command::~shell_command() {
  sigset_t blocked = passed_on_set(), mask;
  sigprocmask(SIG_BLOCK, &blocked, &mask);
  restore_handlers();
  sigprocmask(SIG_SETMASK, &mask, nullptr);
  if (int sig = stopping_signal ? stopping_signal : late_signal) end_by(sig);
}

int shell_command::stop_signal() const {
  return stopping_signal;
}

void shell_command::end_by_signal() const {
  end_by(stopping_signal);
}

} // namespace linker
