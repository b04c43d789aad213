// The non-template parts of table: the string hash and what a failed
// procedure becomes.
#include "table.h"

#include "clu_call.h"
#include "rt.h"

namespace compiler {

int32_t string_hash(const text &s, int32_t n) {
  return norva::str_hash(s.data(), s.size(), n);
}

bool string_equal(const text &a, const text &b) {
  return a == b;
}

void table_procedure_failed() {
  try {
    throw;
  } catch (const compiler_signal &s) {
    std::string name = s.name();
    throw clu::failure(u"unhandled exception: " + std::u16string(name.begin(), name.end()));
  } catch (const clu::signal &s) {
    throw clu::unhandled(s);
  }
}

void table_hash_out_of_range() {
  throw clu::failure(u"unhandled exception: bounds");
}

} // namespace compiler
