/*
 * Sorts the information lines of the files into typed lists and words the error messages. add_file
 * parses line by line and appends each record, with its file index and line number, to the list
 * for its kind. Syntax errors carry a position in a line and leave here as bad_input with file,
 * line and column.
 */
#include "program.h"

#include "c_literal.h"

#include <string>

namespace prebind {

namespace {

std::u16string decimal(long n) {
  std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

// "a.c:5:12: " + message, the column counted from 1.
[[noreturn]] void fail_in_line(const std::u16string &file, const numbered_line &line,
                               const syntax_error &e) {
  throw bad_input{message(file + u":" + decimal(line.number) + u":" + decimal((long)e.at + 1) +
                          u": " + e.message)};
}

} // namespace

std::u16string message(std::u16string_view text) {
  return u"prebind: " + std::u16string(text);
}

std::u16string program::where(const location &l) const {
  return files.at(l.file) + u":" + decimal(l.line);
}

void program::fail(const location &l, std::u16string_view text) const {
  throw bad_input{message(where(l) + u": " + std::u16string(text))};
}

void program::add_file(std::u16string name, const file_lines &lines) {
  // Taken before the push, so it is the index the name gets.
  int file = (int)files.size();
  files.push_back(name);
  // A string constant's content, read when a value parameter names it.
  string_lookup strings = [&](std::u16string_view constant) -> std::u16string {
    auto c = lines.constants.find(std::u16string(constant));
    if (c == lines.constants.end()) {
      // Position 0 is provisional: read_literal_text moves it to where the name stands.
      throw syntax_error{0, u"the string constant " + std::u16string(constant) +
                                u" is not defined in this file"};
    }
    try {
      return string_constant_content(c->second.text);
    } catch (const syntax_error &e) {
      // Throws bad_input, which the handler for syntax_error below does not catch, so the message
      // keeps the line of the constant, not that of the information line naming it.
      fail_in_line(name, c->second, e);
    }
  };
  for (const numbered_line &line : lines.info) {
    info record;
    try {
      record = read_info_line(line.text, strings);
    } catch (const syntax_error &e) {
      fail_in_line(name, line, e);
    }
    location at{file, line.number};
    if (auto *d = std::get_if<module_decl>(&record)) decls.push_back({std::move(*d), at});
    if (auto *r = std::get_if<reference>(&record)) references.push_back({std::move(*r), at});
    if (auto *o = std::get_if<own_var>(&record)) owns.push_back({std::move(*o), at});
    if (auto *t = std::get_if<tid_var>(&record)) tids.push_back({std::move(*t), at});
  }
}

} // namespace prebind
