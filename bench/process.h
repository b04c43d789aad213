// process.h: what the benchmarks that time whole programs share.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

// Starts a program with posix_spawnp and waits for it to end, so that a caller can time it whole;
// the child reads /dev/null and sends both its outputs to one log file.
extern char **environ;

namespace bench {

// Runs a command in dir with its output on log; its exit status.
inline int run(const std::vector<std::string> &argv, const std::string &dir, const std::string &log,
        const std::vector<std::string> &env = {}) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // The actions take effect in the order added: a relative log path is opened from the caller's
  // directory, before the child moves to dir.
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  std::vector<char *> args, envp;
  for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string &e : env) envp.push_back(const_cast<char *>(e.c_str()));
  // The caller's entries stand before the inherited ones, so a lookup that takes the first match
  // finds them.
  for (char **e = environ; *e; e++) envp.push_back(*e);
  envp.push_back(nullptr);
  pid_t pid;
  // This value does not count as a normal exit, so a failed spawn returns -1, as does a child
  // killed by a signal.
  int status = -1;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) == 0)
    waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace bench
