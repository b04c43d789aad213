// definition.h: checking one top-level definition.
//
// A module is checked in two passes over the same tree.  The SPECS pass
// checks the header alone and builds the module's interface specification
// with interned types; it becomes the unit's cached specification for the
// current compilation, where the compile pipeline takes it to compare and
// record.  The MAIN pass checks the header again in body context, with the
// formal parameters bound to those of the specification just built, then
// the own variables and the bodies.  The tree is annotated in place:
// checked types replace the parsed ones, the parameters' identifiers are
// replaced by the formals, a hidden cluster operation is renamed "%" +
// name.  A cluster's stored specification keeps only its exported
// operations.
#pragma once

#include "c_env.h"

#include "signals.h"

namespace compiler {

// The name denotes no module.
struct no_du : compiler_signal {
  no_du() : compiler_signal("no_du") {}
};

void c_definition(c_env &env, definition *d);

// The unit a module name denotes by its current kind; signals no_du.
du *c_module_idn(const idn *i);

} // namespace compiler
