// support.h: helpers for tests that call the runtime's C entry points.
#pragma once

#include "rt.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace norva_test {

// A runtime string of a UTF-16 text (codes taken as they are).
inline string S(std::u16string_view text) {
  string s = norva::str_alloc((int64_t)text.size());
  for (size_t i = 0; i < text.size(); i++) s->chars[i] = text[i];
  return s;
}
inline string S(const char *ascii) { return norva::str_ascii(ascii); }

// The codes of a runtime string.
inline std::u16string U(string s) { return std::u16string(s->chars, s->chars + s->size); }
inline std::u16string U(object w) { return U(norva::as_string(w)); }

inline std::string ascii(string s) {
  std::string out;
  for (int i = 0; i < s->size; i++) out += (char)s->chars[i];
  return out;
}
inline std::string ascii(object w) { return ascii(norva::as_string(w)); }

// The pending signal's name as text, for readable failures.
inline std::string pending() { return ascii(signame); }

// The result of a call: its return code must be RET.
#define EXPECT_RET(call) EXPECT_EQ((call), RET) << "signalled " << norva_test::pending()
#define ASSERT_RET(call) ASSERT_EQ((call), RET) << "signalled " << norva_test::pending()
// The call must signal `name`.
#define EXPECT_SIGNAL(call, name)                                                                  \
  do {                                                                                             \
    ASSERT_EQ((call), SIG);                                                                        \
    EXPECT_EQ(norva_test::pending(), name);                                                        \
  } while (0)

// The statement must end the run as the runtime ends a run whose collected
// heap cannot grow: "failure: out of memory" on the error output, status 1.
// It runs in a fresh process of this test (the "threadsafe" death-test
// style re-executes the test there), so the collector starts anew and no
// state of the parent is inherited; a run that goes on is reported as
// ending with status 0.
#define EXPECT_OUT_OF_MEMORY(statement)                                                            \
  do {                                                                                             \
    GTEST_FLAG_SET(death_test_style, "threadsafe");                                                \
    EXPECT_EXIT(                                                                                   \
        {                                                                                          \
          statement;                                                                               \
          std::exit(0);                                                                            \
        },                                                                                         \
        testing::ExitedWithCode(1), "failure: out of memory\n$");                                  \
  } while (0)

// Runs a program and collects its exit status and output streams.  The
// given environment variables come before (and so override) the test's own.
struct RunResult {
  int status = -1;
  std::string out, err;
};
RunResult run_program(const std::vector<std::string> &argv, const std::vector<std::string> &env = {});
// The same with the standard output on the file out_path (r.out stays empty),
// for programs whose output must meet a particular file such as /dev/full.
RunResult run_program_to(const std::vector<std::string> &argv, const std::string &out_path,
                         const std::vector<std::string> &env = {});

// A fresh directory under /tmp, removed with its contents when it goes out of
// scope.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  const std::string &dir() const { return dir_; }
  std::string path(const char *name) const { return dir_ + "/" + name; }

private:
  std::string dir_;
};

// Takes every block the C heap will give, the largest first, and gives them
// back when released or destroyed: in between, malloc fails.  The collected
// heap is not taken; a test whose code also allocates collected memory
// makes room there first (GC_expand_hp).
class CHeapTaken {
public:
  CHeapTaken();
  ~CHeapTaken() { release(); }
  CHeapTaken(const CHeapTaken &) = delete;
  CHeapTaken &operator=(const CHeapTaken &) = delete;
  void release();

private:
  std::vector<void *> blocks_;
};

// A named pipe in a fresh directory whose writing end the test holds open
// (opened for reading and writing, so that the open waits for no reader):
// a file opened on `path()` reads what `write` sends and then waits for
// more until `close_writer` (open it before: an open for reading waits for
// a writer).  `close_writer` may be called from another thread while the
// test's thread waits in a read.
class Fifo {
public:
  Fifo();
  ~Fifo() { close_writer(); }
  Fifo(const Fifo &) = delete;
  Fifo &operator=(const Fifo &) = delete;
  const std::string &path() const { return path_; }
  void write(const std::string &bytes);
  void close_writer();

private:
  TempDir dir_;
  std::string path_;
  int fd_ = -1;
};

// Runs `read` with a watchdog: when it has not returned within ten seconds
// the watchdog closes the fifo's writing end, so that a read waiting for
// more bytes than were sent ends.  True when the watchdog had to.
bool waited_for_writer(Fifo &fifo, const std::function<void()> &read);

void write_bytes(const std::string &path, const std::string &bytes);
std::string read_bytes(const std::string &path);

} // namespace norva_test
