/*
 * Runs child programs with their output captured and sets up conditions that tests need: scratch
 * directories, an exhausted C heap, a pipe held open. Both run functions go through one spawn,
 * which sends the child's streams to files, waits for it to end and then reads them back. The fifo
 * lives in a temporary directory of its own, and the timed read closes it from a second thread to
 * free a stuck reader.
 */
#include "support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

extern char **environ;

namespace norva_test {

static std::string slurp(int fd) {
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, (size_t)n);
  return text;
}

static RunResult spawn(const std::vector<std::string> &argv, const std::string *out_path,
                       const std::vector<std::string> &env) {
  RunResult r;
  char out_name[] = "/tmp/norva-test-outXXXXXX", err_name[] = "/tmp/norva-test-errXXXXXX";
  // Files, not pipes: the child can write any amount without blocking, though nothing is read
  // until it has ended.
  int out_fd = out_path ? -1 : mkstemp(out_name), err_fd = mkstemp(err_name);
  if ((!out_path && out_fd < 0) || err_fd < 0) return r;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (out_path)
    posix_spawn_file_actions_addopen(&actions, 1, out_path->c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  else
    posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<char *> args, envp;
  for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
  args.push_back(nullptr);
  // The given variables come first: getenv takes the first match.
  for (const std::string &e : env) envp.push_back(const_cast<char *>(e.c_str()));
  for (char **e = environ; *e; e++) envp.push_back(*e);
  envp.push_back(nullptr);
  pid_t pid;
  // args[0] is used as a path, with no PATH search; if the start fails, status stays -1.
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by a signal maps above 128, as in a shell: SIGKILL (9) gives 137.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  if (!out_path) {
    // The child's descriptor shares this file offset, which its output has moved to the end.
    lseek(out_fd, 0, SEEK_SET);
    r.out = slurp(out_fd);
    close(out_fd);
    unlink(out_name);
  }
  lseek(err_fd, 0, SEEK_SET);
  r.err = slurp(err_fd);
  close(err_fd);
  unlink(err_name);
  return r;
}

RunResult run_program(const std::vector<std::string> &argv, const std::vector<std::string> &env) {
  return spawn(argv, nullptr, env);
}

RunResult run_program_to(const std::vector<std::string> &argv, const std::string &out_path,
                         const std::vector<std::string> &env) {
  return spawn(argv, &out_path, env);
}

TempDir::TempDir() {
  char tmpl[] = "/tmp/norva-test-XXXXXX";
  if (mkdtemp(tmpl)) dir_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ignored;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
}

CHeapTaken::CHeapTaken() {
  // Reserved up front, and the loop stops at capacity, so push_back never has to allocate from the
  // heap being drained.
  blocks_.reserve(1 << 18);
  for (size_t size = (size_t)1 << 28; size >= 64; size /= 2) {
    while (blocks_.size() < blocks_.capacity()) {
      void *b = malloc(size);
      if (!b) break;
      blocks_.push_back(b);
    }
  }
}

void CHeapTaken::release() {
  for (void *b : blocks_) free(b);
  blocks_.clear();
}

Fifo::Fifo() : path_(dir_.path("fifo")) {
  if (mkfifo(path_.c_str(), 0600) == 0) fd_ = open(path_.c_str(), O_RDWR);
  EXPECT_GE(fd_, 0) << "no fifo at " << path_;
}

void Fifo::write(const std::string &bytes) {
  // A write may take only part of the bytes, so each pass resumes after those already sent.
  for (size_t done = 0; done < bytes.size();) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    ASSERT_GT(n, 0) << "writing the fifo";
    done += (size_t)n;
  }
}

void Fifo::close_writer() {
  if (fd_ >= 0) close(fd_);
  // Makes a second close, such as the destructor's, do nothing.
  fd_ = -1;
}

bool waited_for_writer(Fifo &fifo, const std::function<void()> &read) {
  std::mutex m;
  std::condition_variable done_cv;
  bool done = false, waited = false;
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> lock(m);
    // The predicate also covers a read that finishes before this wait begins, when the
    // notification alone would be missed.
    if (!done_cv.wait_for(lock, std::chrono::seconds(10), [&] { return done; })) {
      waited = true;
      fifo.close_writer();
    }
  });
  read();
  {
    std::lock_guard<std::mutex> lock(m);
    done = true;
  }
  done_cv.notify_one();
  // The join must precede the return: the thread uses these locals by reference, and waited is
  // final only once it ends.
  watchdog.join();
  return waited;
}

void write_bytes(const std::string &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string read_bytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

} // namespace norva_test
