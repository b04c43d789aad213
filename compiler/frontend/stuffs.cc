// The way a recorded applytype specification reaches the parser.
#include "stuffs.h"

#include "cmpvar.h"

namespace compiler {

namespace {

type_keyword_adder &adder() {
  static type_keyword_adder add = nullptr;
  return add;
}

} // namespace

void set_type_keyword_adder(type_keyword_adder add) {
  adder() = add;
}

void enter_type_keyword(du *d) {
  ::stuffs *s = cmpvar::stuffs();
  if (!s || !s->penv || !adder()) return;
  adder()(*s->penv, d);
}

} // namespace compiler
