// source_file.h: what prebind takes from one C file: the information lines
// of its head comment and the string constants that their value
// parameters name.
//
// The head is the run of lines at the top of the file that begin with
// "/*" (the version line, the option line, debug and information lines);
// it ends at the first other line.  A file without information lines is
// read no further.  Otherwise the rest is read for the string constants
// (the lines "[static ]STRING_REP(n) name = ..." and "[static ]string_rep
// name = ..."), which stand after the head.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace prebind {

struct numbered_line {
  int number;
  std::u16string text;
};

struct file_lines {
  std::vector<numbered_line> info;
  std::map<std::u16string, numbered_line> constants;
};

// Takes the lines of a file one at a time.
class line_scanner {
public:
  void add(std::u16string line);
  // False once nothing further of the file can matter.
  bool wants_more() const { return in_head_ || !lines_.info.empty(); }
  const file_lines &lines() const { return lines_; }
  file_lines take() { return std::move(lines_); }

private:
  file_lines lines_;
  int number_ = 0;
  bool in_head_ = true;
};

// Reads the file at a host path through the runtime's streams (CR LF or
// LF line ends, Shift_JIS text) and closes it.  Signals clu::signal
// not_possible when it cannot be opened or read.
file_lines read_source_file(std::u16string_view path);

// The lines of a text, split at LF, for the tests.
file_lines scan_text(std::u16string_view text);

} // namespace prebind
