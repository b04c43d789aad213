// The dump's texts of strings, chars and reals.
#include "tree_dump.h"

#include "real.h"

#include <cstdio>

namespace compiler {

std::string quoted(const text &s, char quote) {
  std::string out(1, quote);
  for (char16_t c : s) {
    switch (c) {
    case u'\\':
      out += "\\\\";
      break;
    case u'\n':
      out += "\\n";
      break;
    case u'\r':
      out += "\\r";
      break;
    case u'\t':
      out += "\\t";
      break;
    default:
      // Only the delimiter in use is escaped: an apostrophe stays bare in a text but becomes \' in
      // a char.
      if (c == (char16_t)quote) {
        out += '\\';
        out += quote;
      } else if (c >= 0x20 && c < 0x7f) {
        out += (char)c;
      } else {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04X", (unsigned)c);
        out += buf;
      }
    }
  }
  out += quote;
  return out;
}

std::string real_text(float r) {
  char buf[norva::REAL_TEXT_SIZE];
  // buf must end in a zero, where the returned string stops.
  norva::real_format(r, buf);
  return buf;
}

} // namespace compiler
