// driver_cases.h: the data files of the driver's tests and what the tests
// share.
//
// A case file holds blocks: a line "> input" and the expected lines after
// it, up to the next "> " line; lines that begin with "## " are comments,
// and empty lines at the end of a block are dropped.
#pragma once

#include "support.h"

#include "clu_call.h"

#include <string>
#include <vector>

namespace driver_test {

struct text_case {
  std::string input;
  std::string expected; // each line ended by "\n"
  int line = 0;         // of the input in the file
};

std::vector<text_case> read_cases(const std::string &file);

// The path of a file under tests/unit/driver/data.
std::string data_path(const std::string &name);

// A string output stream and its text so far (as ASCII bytes; the cases
// are ASCII).
object string_output();
std::string contents(object s);

std::u16string u16(const std::string &ascii);
std::string ascii(const std::u16string &text);

// The program's own name in a line is written PROG in the cases.
std::string with_program_name(std::string expected);

// The working directory for the body of a test: a fresh temporary
// directory entered on construction, left (and removed) on destruction.
// The tests name files below it relatively, so that the names reach the
// same host files under both host profiles.
class in_temp_dir {
public:
  in_temp_dir();
  ~in_temp_dir();
  in_temp_dir(const in_temp_dir &) = delete;
  in_temp_dir &operator=(const in_temp_dir &) = delete;
  // Makes a file (and its directories) with the given text.
  void file(const std::string &path, const std::string &text = "") const;
  void directory(const std::string &path) const;
  const std::string &path() const { return dir_; }

private:
  std::string dir_;
  std::string previous_;
};

// Runs program with argv[0] = name (the program name the runtime reports)
// and the given arguments in the directory dir; its standard output and
// exit status.
norva_test::RunResult run_named(const std::string &program, const std::string &name,
                                const std::vector<std::string> &args, const std::string &dir,
                                const std::vector<std::string> &env = {});

bool dos_profile();

} // namespace driver_test
