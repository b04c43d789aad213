// golden_cases.h: the golden cases of the generator's tests, by file: the
// forms of the generated file (golden_test.cc), whole programs that are
// also linked and run (golden_programs.cc), parameterized modules, with
// programs of several files (golden_params.cc), and inline expansion
// (golden_inline.cc).
#pragma once

#include "golden.h"
#include "trees.h"

#include "g_frame.h"

#include <vector>

namespace gen_test {

std::vector<golden::golden_case> form_cases();
std::vector<golden::golden_case> program_cases();
std::vector<golden::golden_case> param_cases();
// Inline expansion: forms and programs, each in the three modes.
std::vector<golden::golden_case> inline_cases();

// The definitions of one file as the compile pipeline generates them: the
// error flag cleared before each.
inline void generate_all(g_env &env, std::initializer_list<definition *> defs) {
  for (definition *d : defs) {
    env.reset_err();
    g_definition(env, d);
  }
}

// A routine's source lines (the header and the end line).
template <class D> D *at_lines(D *d, int32_t start, int32_t end) {
  d->start_line = start;
  d->end_line = end;
  return d;
}

} // namespace gen_test
