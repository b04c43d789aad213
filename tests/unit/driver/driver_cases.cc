/*
 * Support for the driver tests: it reads case files, converts between byte strings and the
 * runtime's UTF-16 text, provides a temporary working directory and runs a program under a chosen
 * name. Case text passes through u16 on its way into the driver, and output comes back through
 * contents and ascii. A file that can't be opened is reported as a test failure, and the caller
 * then gets an empty list of cases.
 */
#include "driver_cases.h"

#include "platform/host.h"
#include "runtime_calls.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

extern char **environ;

namespace driver_test {

std::vector<text_case> read_cases(const std::string &file) {
  std::ifstream in(file);
  EXPECT_TRUE(in) << "cannot read " << file;
  std::vector<text_case> cases;
  std::vector<std::string> lines;
  // Gives the collected lines to the latest case. It runs at each new input line and once more
  // after the loop, since the last block has no successor to close it.
  auto close_block = [&] {
    if (cases.empty()) return;
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    for (const std::string &l : lines) cases.back().expected += l + "\n";
    lines.clear();
  };
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counted before comments are skipped, so the number matches the line in the file.
    number++;
    if (line.rfind("## ", 0) == 0 || line == "##") continue;
    if (line.rfind("> ", 0) == 0 || line == ">") {
      close_block();
      cases.push_back({line.size() > 2 ? line.substr(2) : "", "", number});
      continue;
    }
    // Lines ahead of the first input belong to no case and are dropped.
    if (!cases.empty()) lines.push_back(line);
  }
  close_block();
  return cases;
}

std::string data_path(const std::string &name) {
  return std::string(NORVA_DRIVER_TEST_DIR) + "/data/" + name;
}

object string_output() {
  return clu::call(OFstream_Dcreate__output());
}

std::string contents(object s) {
  return ascii(clu::text(clu::call(OFstream_Dget__contents(s))));
}

std::u16string u16(const std::string &a) {
  return std::u16string(a.begin(), a.end());
}

std::string ascii(const std::u16string &t) {
  std::string out;
  // One '?' for each code unit beyond ASCII, so a surrogate pair gives two.
  for (char16_t c : t) out += c < 0x80 ? (char)c : '?';
  return out;
}

std::string with_program_name(std::string expected) {
  const std::string name = ascii(frontend::program_name());
  // The search resumes after the inserted name, so a name that itself contains PROG isn't replaced
  // again.
  for (size_t at = expected.find("PROG"); at != std::string::npos;
       at = expected.find("PROG", at + name.size()))
    expected.replace(at, 4, name);
  return expected;
}

in_temp_dir::in_temp_dir() {
  char tmpl[] = "/tmp/norva-driver-XXXXXX";
  EXPECT_TRUE(mkdtemp(tmpl));
  dir_ = tmpl;
  // Must be read before the change of directory, as the destructor returns to it.
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(dir_);
}

in_temp_dir::~in_temp_dir() {
  // The error_code overloads keep a failed cleanup from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(dir_, ignored);
}

void in_temp_dir::file(const std::string &path, const std::string &text) const {
  std::filesystem::path p = std::filesystem::path(dir_) / path;
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

void in_temp_dir::directory(const std::string &path) const {
  std::filesystem::create_directories(std::filesystem::path(dir_) / path);
}

norva_test::RunResult run_named(const std::string &program, const std::string &name,
                                const std::vector<std::string> &args, const std::string &dir,
                                const std::vector<std::string> &env) {
  norva_test::RunResult r;
  char out_name[] = "/tmp/norva-driver-outXXXXXX";
  int out_fd = mkstemp(out_name);
  if (out_fd < 0) return r;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  // Both streams share one open file, so diagnostics land among the output in the order written.
  posix_spawn_file_actions_adddup2(&actions, out_fd, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  std::vector<char *> argv, envp;
  argv.push_back(const_cast<char *>(name.c_str()));
  for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string &e : env) envp.push_back(const_cast<char *>(e.c_str()));
  // The caller's entries stand ahead of the inherited ones.
  for (char **e = environ; *e; e++) envp.push_back(*e);
  envp.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal reports 128 plus its number, as shells do: signal 11 gives 139.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  // Read only after waitpid, when the child has finished writing.
  r.out = norva_test::read_bytes(out_name);
  close(out_fd);
  unlink(out_name);
  return r;
}

bool dos_profile() {
  return norva::host::dos_profile();
}

} // namespace driver_test
