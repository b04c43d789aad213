// on_terminal: runs a program on a pseudo-terminal as a user at a terminal
// would, typing the lines of its own standard input one at a time.
//
//   on_terminal PROMPT PROGRAM [ARG...] < lines
//
// Each line is typed when the program's output ends with PROMPT (since the
// last line typed), and end of input (^D) when no line is left.  What the
// terminal shows (the program's output and the terminal's echo of each
// typed line) is written to the standard output with CR LF as LF.  The
// exit status is the program's, or 124 when it has not ended within 20
// seconds (it is then killed).
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <iostream>
#include <poll.h>
#include <string>
#include <vector>

namespace {

void write_all(int fd, const std::string &s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t n = write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += (size_t)n;
  }
}

// What the terminal showed, CR LF (and a lone CR) as LF.
std::string as_lines(const std::string &shown) {
  std::string out;
  for (size_t i = 0; i < shown.size(); i++) {
    if (shown[i] != '\r') {
      out += shown[i];
    } else if (i + 1 >= shown.size() || shown[i + 1] != '\n') {
      out += '\n';
    }
  }
  return out;
}

bool ends_with(const std::string &s, const std::string &tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::cerr << "usage: on_terminal PROMPT PROGRAM [ARG...] < lines\n";
    return 2;
  }
  const std::string prompt = argv[1];
  std::vector<std::string> lines;
  for (std::string line; std::getline(std::cin, line);) lines.push_back(line + "\n");

  int master;
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) {
    perror("forkpty");
    return 2;
  }
  if (pid == 0) {
    execvp(argv[2], argv + 2);
    perror(argv[2]);
    _exit(127);
  }

  std::string shown, since_typed;
  size_t next = 0;
  bool ended_input = false;
  const time_t deadline = time(nullptr) + 20;
  for (;;) {
    if (!ended_input && ends_with(since_typed, prompt)) {
      since_typed.clear();
      if (next < lines.size()) {
        write_all(master, lines[next++]);
      } else {
        write_all(master, "\x04"); // end of input at the start of a line
        ended_input = true;
      }
    }
    if (time(nullptr) > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      std::cout << as_lines(shown) << "\n(on_terminal: no end within 20 seconds)\n";
      return 124;
    }
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char buf[4096];
    ssize_t n = read(master, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break; // EIO: the program has closed the terminal
    shown.append(buf, (size_t)n);
    since_typed.append(buf, (size_t)n);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::cout << as_lines(shown);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
