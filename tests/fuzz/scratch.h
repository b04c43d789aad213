// scratch.h: the two scratch files a fuzz target writes and reads back,
// in /dev/shm where it can be written (else /tmp), named after the target
// and the process, and removed when the process exits normally.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace fuzz_scratch {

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

} // namespace fuzz_scratch
