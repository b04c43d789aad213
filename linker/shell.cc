#include "shell.h"

#include "clu_call.h"

#include <sys/wait.h>

#include <cstdlib>

namespace linker {

namespace {

bool safe_in_word(char16_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
  case '_':
  case '.':
  case '/':
  case '+':
  case ',':
  case ':':
  case '@':
  case '%':
  case '-':
    return true;
  default:
    return false;
  }
}

} // namespace

std::u16string shell_word(std::u16string_view name) {
  std::u16string word;
  if (!name.empty() && name[0] == '-') word = u"./";
  word += name;
  bool safe = !word.empty();
  for (char16_t c : word) safe = safe && safe_in_word(c);
  if (safe) return word;
  std::u16string quoted = u"'";
  for (char16_t c : word) {
    if (c == '\'') {
      quoted += u"'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += u"'";
  return quoted;
}

int external_system(std::u16string_view command) {
  char *cs = OFstring_D__s2cs(clu::str(command));
  if (!cs) return -1;
  int status = std::system(cs);
  if (status == -1) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

} // namespace linker
