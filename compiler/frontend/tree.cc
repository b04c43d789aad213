// What the tree's types need beyond their headers: the wrong_tag signal and
// the spelling of tags.
#include "tree.h"

namespace compiler {

void throw_wrong_tag(const char *oneof, const char *tag) {
  throw wrong_tag(std::string(oneof) + " is not " + tag_spelling(tag));
}

std::string tag_spelling(const char *name) {
  std::string s(name);
  if (!s.empty() && s.back() == '_') s.pop_back();
  return s;
}

} // namespace compiler
