// The program entry run as a process with some standard streams closed or
// sharing one file, as a shell starts it with "2>&-", ">&-", "<&-" or
// ">log 2>&1".
#include "support.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

extern char **environ;

namespace {

using norva_test::read_bytes;
using norva_test::run_program;
using norva_test::RunResult;
using norva_test::TempDir;
using norva_test::write_bytes;

const std::string probe = std::string(NORVA_FIXTURE_DIR) + "/entry_probe";

// The probe started by the shell with the given redirections.
RunResult run_redirected(const std::string &redirections, const std::vector<std::string> &args) {
  std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" " + redirections, probe};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_program(argv);
}

// The probe with its primary output on a pipe whose reader has gone (as
// "prog | head -1" leaves it), its error output on the file err_path and
// the default action for SIGPIPE; the wait status, or -1.
int run_into_closed_pipe(const std::vector<std::string> &args, const std::string &err_path) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  close(fds[0]);
  std::vector<std::string> argv = {probe};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char *> argp;
  for (std::string &a : argv) argp.push_back(a.data());
  argp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  pid_t pid;
  int err = posix_spawn(&pid, argp[0], &actions, &attr, argp.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(fds[1]);
  int status = -1;
  if (err == 0) waitpid(pid, &status, 0);
  return status;
}

TEST(ProgramEntry, ClosedStandardStreams) {
  struct Case {
    std::vector<std::string> args; // "@FILE@" stands for a file of the run
    const char *redirections;
    int status;
    const char *out, *err;
    const char *file; // the file's text afterwards
  } cases[] = {
      // Nothing was written, so nothing is lost: the closed stream does
      // not fail the run, at the end of start_up or in quit_.
      {{"none"}, "2>&-", 0, "", "", nullptr},
      {{"none"}, ">&-", 0, "", "", nullptr},
      {{"none"}, "<&-", 0, "", "", nullptr},
      {{"quit"}, "2>&-", 0, "", "", nullptr},
      {{"quit"}, ">&-", 0, "", "", nullptr},
      {{"say"}, "2>&-", 0, "text\n", "", nullptr},
      // Output that cannot be written still fails the run.
      {{"say"}, ">&-", 1, "", "Bad file descriptor\n", nullptr},
      // The file the program opens first is not taken for the closed
      // stream: neither the failure's message nor the primary output goes
      // into it, and the primary input does not read it.
      {{"write", "@FILE@"}, "2>&-", 1, "text\n", "", "data\n"},
      {{"write", "@FILE@"}, ">&-", 1, "", "boom\n", "data\n"},
      {{"read", "@FILE@"}, "<&-", 0, "no input\n", "", "secret\n"},
  };
  for (const Case &c : cases) {
    TempDir dir;
    std::string file = dir.path("out.txt");
    write_bytes(file, "secret\n");
    std::vector<std::string> args;
    for (const std::string &a : c.args) args.push_back(a == "@FILE@" ? file : a);
    std::string shown = c.args[0] + " " + c.redirections;
    RunResult r = run_redirected(c.redirections, args);
    EXPECT_EQ(r.status, c.status) << shown;
    EXPECT_EQ(r.out, c.out) << shown;
    EXPECT_EQ(r.err, c.err) << shown;
    if (c.file) {
      EXPECT_EQ(read_bytes(file), c.file) << shown;
    }
  }
}

TEST(ProgramEntry, FailureMessageComesAfterTheOutputInOneFile) {
  TempDir dir;
  std::string log = dir.path("log"), file = dir.path("out.txt");
  RunResult r = run_redirected(">" + log + " 2>&1", {"write", file});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(read_bytes(log), "text\nboom\n");
  EXPECT_EQ(read_bytes(file), "data\n");
}

// Output that can no longer be written (the reader of the pipe has gone)
// does not cost the failure its message: the run ends with status 1 and
// the message, not silently by SIGPIPE.
TEST(ProgramEntry, FailureMessageSurvivesABrokenPipe) {
  TempDir dir;
  std::string err = dir.path("err"), file = dir.path("out.txt");
  int status = run_into_closed_pipe({"write", file}, err);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_EQ(read_bytes(err), "boom\n");
  EXPECT_EQ(read_bytes(file), "data\n");
}

// A run ended from inside the runtime (an array$_alloc it cannot signal
// from, a heap that cannot grow) still writes what the program wrote
// before its line: to the primary output and to the files it opened.
TEST(ProgramEntry, AnEndedRunWritesTheOutputBeforeItsLine) {
  TempDir dir;
  std::string log = dir.path("log"), file = dir.path("out.txt");
  RunResult r = run_redirected(">" + log + " 2>&1", {"alloc", file});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(read_bytes(log), "text\nfailure: array$_alloc: bounds out of range\n");
  EXPECT_EQ(read_bytes(file), "data\n");
}

} // namespace
