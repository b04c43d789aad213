// program.h: the information lines of all the C files of a program, read
// into records that remember the file and line they came from.
#pragma once

#include "info_line.h"
#include "source_file.h"

#include <string>
#include <vector>

namespace prebind {

// Bad input: the whole message, naming the file and line at fault.
struct bad_input {
  std::u16string message;
};

struct location {
  int file = -1; // index in program::files
  int line = 0;
};

template <class T> struct located {
  T item;
  location where;
};

class program {
public:
  // The files in the order given.
  std::vector<std::u16string> files;
  std::vector<located<module_decl>> decls;
  std::vector<located<reference>> references;
  std::vector<located<own_var>> owns;
  std::vector<located<tid_var>> tids;

  // Reads the information lines of a file; signals bad_input.
  void add_file(std::u16string name, const file_lines &lines);

  // "a.c:5".
  std::u16string where(const location &l) const;
  // Signals bad_input "prebind: a.c:5: " + message.
  [[noreturn]] void fail(const location &l, std::u16string_view message) const;
};

// "prebind: " + text.
std::u16string message(std::u16string_view text);

} // namespace prebind
