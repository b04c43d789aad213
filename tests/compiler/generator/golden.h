// golden.h: golden generated C.  A case generates one or more C files with
// one generator environment, reset for each file as the compile pipeline
// resets it, and each file written by the generator (through the runtime's
// stream, so in Shift_JIS with the host's line ends) must equal, byte for
// byte, data/<file>.c; what the generator wrote on its error stream must
// equal data/<case>.err (no such file: nothing).  data/<file>.clu holds the
// CLU source each file stands for.
//
// With NORVA_UPDATE_GOLDEN=1 the harness rewrites the .c and .err files
// from what was generated instead of comparing (review the change with git
// diff); a case without errors then has no .err file.  A file that is a
// whole program also has data/<file>.stdout (and .stderr, .status): the
// test run-golden-programs links and runs it, with the files that
// data/<file>.link names (one stem a line) when the program has several.
//
// A source may be generated in several optimisation modes: data/<file>.c
// without optimisation, data/<file>.space.c and data/<file>.time.c
// optimising for space and for time, all standing for data/<file>.clu.
// A program's expected output is the same in every mode unless
// data/<file>.opt.<kind> (both optimising modes) or data/<file>.<mode>.<kind>
// says otherwise.  A program may call C routines of data/<file>.fixture.c,
// which is linked with each mode's file.
//
// Cases are C++ producers for now: they build the checked trees by hand
// (trees.h) and generate them with g_definition as the compile pipeline
// does.  Once the checker exists, a producer can instead run the pipeline
// on data/<file>.clu (parse, check, g_definition for each definition,
// end_all); the comparison stays.
#pragma once

#include "g_env.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace golden {

// The files of one case, generated in order.
class files {
public:
  using generator = std::function<void(compiler::g_env &)>;
  // Generates data/<stem>.c's counterpart: the environment is reset for the
  // file, `generate` writes its definitions, end_all writes the file.
  void file(const std::string &stem, const generator &generate) {
    files_.push_back({stem, generate, [] {}});
  }
  // The file's counterpart in each mode: data/<stem>.c, <stem>.space.c,
  // <stem>.time.c.
  void in_modes(const std::string &stem, const generator &generate);

  struct one {
    std::string stem;
    generator generate;
    // The file's own settings, after the case's.
    std::function<void()> settings;
  };
  const std::vector<one> &all() const { return files_; }

private:
  std::vector<one> files_;
};

struct golden_case {
  std::string name;
  // Lists the case's files; called before anything is generated.
  std::function<void(files &)> produce;
  // The compiler's settings for the case (debug, optimisation, the id
  // directive's text), set before the first file; put back afterwards.
  std::function<void()> settings = [] {};
};

// The case's name, for test reports.
inline void PrintTo(const golden_case &c, std::ostream *os) {
  *os << c.name;
}

// Generates the case's files and compares them (or rewrites them).
void check(const golden_case &c);

// The files of data/ that no case produces or stands on (.c, .err, .clu).
std::vector<std::string> orphans(const std::vector<golden_case> &cases);

// Whether the golden files are being rewritten.
bool updating();

} // namespace golden
