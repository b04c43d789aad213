// lexer_support.h: sources on files and message streams for the tests of
// the lexer and the parser environment.
#pragma once

#include "support.h"

#include "module_fixtures.h"

#include "ce.h"
#include "p_env.h"
#include "runtime_calls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace frontend_test {

inline std::u16string u16(const std::string &s) {
  return std::u16string(s.begin(), s.end());
}

// A stream on a host path, named by it (mode "read" or "write").
inline object open_file(const std::string &path, const char16_t *mode) {
  return frontend::open_stream(frontend::parse_file_name(u16(path)), mode);
}

// A compilation environment over the process's module library.
struct library_ce {
  bool library = (module_test::init_library_once(), true); // before c, which needs it
  compiler::ce c;
};

// A source file holding `bytes` (in Shift_JIS where not ASCII), opened for
// reading, and a string stream for the messages, with an environment on
// them.  The files are closed at the end.
struct scanned {
  norva_test::TempDir dir;
  library_ce library;
  compiler::ce &ce = library.c;
  clu::ref<void> messages;
  std::vector<clu::ref<void>> files;
  std::unique_ptr<compiler::p_env> env;

  explicit scanned(const std::string &bytes, const char *name = "source.clu") {
    messages = (void *)(intptr_t)clu::call(OFstream_Dcreate__output());
    env = std::make_unique<compiler::p_env>(ce, another(bytes, name), messages.word());
  }
  // Open streams are listed until closed, and so kept.
  ~scanned() {
    for (const clu::ref<void> &f : files) OFstream_Dclose(f.word());
    OFstream_Dclose(messages.word());
  }
  compiler::p_env &operator*() { return *env; }
  compiler::p_env *operator->() { return env.get(); }

  // Everything written on the message stream so far (ASCII).
  std::string written() const {
    return norva_test::ascii(clu::call(OFstream_Dget__contents(env_messages())));
  }
  object env_messages() const { return messages.word(); }

  // Another file in the same directory, opened for reading.
  object another(const std::string &bytes, const char *name) {
    std::string path = dir.path(name);
    norva_test::write_bytes(path, bytes);
    object s = open_file(path, u"read");
    files.emplace_back((void *)(intptr_t)s);
    return s;
  }
};

// The data file holding the expected text; NORVA_UPDATE_GOLDEN=1 rewrites
// it from the actual text instead (review the change).
inline void expect_golden(const std::string &actual, const std::string &file) {
  std::string path = std::string(FRONTEND_TEST_DATA) + "/" + file;
  if (std::getenv("NORVA_UPDATE_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "missing " << path;
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(actual, expected.str()) << "golden file " << path;
}

} // namespace frontend_test
