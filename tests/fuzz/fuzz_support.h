// fuzz_support.h: what the fuzz targets share.
#pragma once

#include "rt.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz_support {

// A runtime string for a report: printable ASCII as it is, any other code
// as <hex>.
inline std::string shown(string s) {
  std::string out;
  for (int i = 0; i < s->size; i++) {
    unsigned c = s->chars[i];
    if (c >= 0x20 && c < 0x7F) {
      out += (char)c;
    } else {
      char buf[12];
      snprintf(buf, sizeof buf, "<%X>", c);
      out += buf;
    }
  }
  return out;
}

// The two scratch files a target writes and reads back, in /dev/shm where
// it can be written (else /tmp), named after the target and the process,
// and removed when the process exits normally.

inline std::string in_path, out_path;

inline void remove_files() {
  unlink(in_path.c_str());
  unlink(out_path.c_str());
}

inline void choose(const char *target) {
  const char *dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string base = std::string(dir) + "/norva-" + target + "-" + std::to_string(getpid());
  in_path = base + ".in";
  out_path = base + ".out";
  std::atexit(remove_files);
}

} // namespace fuzz_support
