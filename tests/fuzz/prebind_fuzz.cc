// Fuzz target: the pre-linker over arbitrary C files.  The input is split at
// form feeds into files (a.c, b.c, ...), whose heads are read for their
// information lines and string constants; the program they make is decided
// and its op-table written to lines.  Bad input must end in bad_input (a
// message naming the file and line), never in another exception, a crash or
// a run that does not end.
#include "instances.h"
#include "op_table_file.h"
#include "program.h"
#include "source_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Bytes as codes 0..255: the reader's own decoding is not under test here.
std::u16string widened(const uint8_t *data, size_t size) {
  return std::u16string(data, data + size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::u16string all = widened(data, size);
  prebind::program p;
  try {
    size_t at = 0;
    char16_t name = u'a';
    while (at <= all.size()) {
      size_t end = all.find(u'\f', at);
      if (end == std::u16string::npos) end = all.size();
      std::u16string file = std::u16string(1, name) + u".c";
      p.add_file(file, prebind::scan_text(all.substr(at, end - at)));
      at = end + 1;
      if (name < u'z') name++;
    }
    prebind::op_table t = prebind::build_op_table(p);
    std::vector<std::u16string> lines = prebind::op_table_lines(t);
    (void)lines;
  } catch (const prebind::bad_input &e) {
    if (e.message.rfind(u"prebind: ", 0) != 0) {
      fprintf(stderr, "prebind_fuzz: a message without its prefix\n");
      abort();
    }
  }
  return 0;
}
