// own_vars.h: the own variables that the routine being generated can name
// beyond its own variables in lv: those of its cluster, and those of a
// routine with formals, whose C references index the instance's arrays.
//
// cluster_own holds the current cluster's own variables from its
// declaration to the end of the cluster, routine_own the current routine's
// until its end; each maps a CLU name to the C reference generated code
// uses.  vname (lv.h) looks here after lv.  The declarations themselves
// and the once-only initialisation are written by the own-variable
// generator, which enters each variable here as it declares it.
#pragma once

#include "gen_text.h"

#include <optional>

namespace compiler {

namespace cluster_own {
// Records a cluster own variable's C reference (the first entry of a name counts).
void enter(const text &clu_name, const text &cref);
std::optional<text> lookup(const text &clu_name);
// Forgets every cluster own variable.
void undeclare();
} // namespace cluster_own

namespace routine_own {
void enter(const text &clu_name, const text &cref);
std::optional<text> lookup(const text &clu_name);
void undeclare();
} // namespace routine_own

} // namespace compiler
