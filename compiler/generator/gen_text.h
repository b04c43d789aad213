// gen_text.h: the text of generated C as the generator holds it, and the
// generator's own signals.
//
// Generated C is held as compiler text (16-bit codes, as CLU names are):
// C names and numbers are ASCII, but comments and the id string carry CLU
// names and text, which the output stream writes in Shift_JIS.
#pragma once

#include "seq.h"
#include "signals.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace compiler {

// An ASCII text (a C name from the name rules, a number) as compiler text.
inline text to_text(std::string_view ascii) {
  return text(ascii.begin(), ascii.end());
}
// The decimal text of n, "-" first for a negative n.
inline text dec(int64_t n) {
  return to_text(std::to_string(n));
}

// ---- signals of the generator's modules ----

// A literal version that the generator does not write (set_char_version,
// set_string_version).
struct wrong_version : compiler_signal {
  wrong_version() : compiler_signal("wrong_version") {}
};
// A cluster's field was asked for outside a cluster.
struct no_cluster : compiler_signal {
  no_cluster() : compiler_signal("no_cluster") {}
};
// lv: a scope or a statement closed that was not open.
struct no_scope : compiler_signal {
  no_scope() : compiler_signal("no_scope") {}
};
struct no_stmt : compiler_signal {
  no_stmt() : compiler_signal("no_stmt") {}
};
// A routine kind other than "proctype" and "itertype".
struct wrong_routine_type : compiler_signal {
  wrong_routine_type() : compiler_signal("wrong_routine_type") {}
};
// vname: no variable of the routine or its cluster has the name.
struct unknown : compiler_signal {
  explicit unknown(const text &name)
      : compiler_signal("unknown", std::string(name.begin(), name.end())) {}
};
// param: a module without formal parameters where formals were expected.
struct nonparameterized : compiler_signal {
  nonparameterized() : compiler_signal("nonparameterized") {}
};

} // namespace compiler
