// du.h: description units as the syntax tree refers to them.
//
// A description unit stands for one module known by name (a procedure, an
// iterator, a cluster, a type generator, a selector type or a built-in
// type).  The module library makes exactly one unit per name for the whole
// run, so trees hold units by pointer and share them: `similar` compares
// units by name, `copy` returns the same unit, and library files write a
// unit as its name and read it back through the module library.  The module
// library adds the rest of a unit's state (dates, kind, specifications).
#pragma once

#include "seq.h"

namespace compiler {

struct du {
  text name; // the module's name, also its unique name
};

} // namespace compiler
