// Writes the pre-linker's table of the type generators' operations in the
// form of "basic_spec generic-ops": type, operation, component operation
// ("-" for a selector operation), count of arguments.
#include "builtin_ops.h"

#include <iostream>
#include <string>

namespace {

std::string ascii(std::u16string_view s) {
  return std::string(s.begin(), s.end());
}

} // namespace

int main() {
  for (const prebind::generic_op &g : prebind::generic_ops()) {
    std::cout << ascii(g.type) << " " << ascii(g.op) << " "
              << (g.selector() ? "-" : ascii(g.component)) << " " << g.nargs << "\n";
  }
  return 0;
}
