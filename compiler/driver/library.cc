// The library-file stage is not built yet: each operation fails with
// not_possible, which its command reports.
#include "library.h"

namespace driver::library {

namespace {

[[noreturn]] void not_built() {
  throw clu::not_possible(u"library files are not implemented yet");
}

} // namespace

frontend::file_name dump(frontend::file_name) {
  not_built();
}
void merge(frontend::file_name) {
  not_built();
}
void unmerge(frontend::file_name) {
  not_built();
}

} // namespace driver::library
