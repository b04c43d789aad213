#include "console.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace norva::host {

int read_key(int fd) {
  struct termios saved;
  bool raw = tcgetattr(fd, &saved) == 0;
  if (raw) {
    struct termios t = saved;
    // No line editing, no echo, no signal keys: the key comes back as its
    // byte, as the DOS service gives it.
    t.c_lflag &= ~(tcflag_t)(ICANON | ECHO | ISIG);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    raw = tcsetattr(fd, TCSANOW, &t) == 0;
  }
  unsigned char b;
  ssize_t n;
  do {
    n = read(fd, &b, 1);
  } while (n < 0 && errno == EINTR);
  int err = errno;
  if (raw) tcsetattr(fd, TCSANOW, &saved);
  if (n == 1) return b;
  errno = n == 0 ? 0 : err;
  return -1;
}

} // namespace norva::host
