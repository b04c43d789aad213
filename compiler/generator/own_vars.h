// own_vars.h: own variables, which keep their values across calls: those
// of a routine belong to it, those of a cluster are shared by its
// operations.  Either may be initialised in its declaration (own x: T :=
// e); the initialisations run once, on the first call.
//
// A routine's own variables are statics of its C function ("WV" name),
// its initialisations a block at the top of its body guarded by the static
// flag "IV".  A cluster's own variables are file-level statics ("WV" name
// "_IN_C" cluster); its initialisations make up a synthesized operation
// #initown (C function "IF_IN_C" cluster), generated last, and every other
// operation first calls it under the cluster's flag ("IV_IN_C" cluster).
// A module without initialised own variables has no flag and no guard.
// In a module with formals every instance has its own copy: each own
// variable and flag is an array that the pre-linker defines (declared
// extern here, announced by an " own_var," line), indexed by the cluster
// instance ("[pi->clus_own_id]") or the routine instance
// ("[pi->local_own_id]"); the routine's own variables and flag then carry
// its discriminator ("WVcount_INp", "IV_INp").  A parameterized cluster's
// #initown is called through its operation list, as every operation of
// the cluster instance is (param.h).
//
// cluster_own holds the current cluster's own variables from declare to
// undeclare (the end of the cluster), routine_own the current routine's;
// each maps a CLU name to the C reference generated code uses, and vname
// (lv.h) looks there after lv.
#pragma once

#include "gen_text.h"
#include "tree.h"

#include <optional>

namespace compiler {

class g_env;

namespace cluster_own {
// Declares the cluster's own variables; with initialisations, its flag and
// the #initown operation with the statement that calls it.
void declare(g_env &env, const seq<init *> &inits);
// The guard at the top of an operation; false (nothing written) when the
// cluster has no initialisations.
bool put_init(g_env &env);
// The synthesized #initown operation; none without initialisations.
std::optional<applydefn *> initializer();
// Records a cluster own variable's C reference (the first entry of a name counts).
void enter(const text &clu_name, const text &cref);
std::optional<text> lookup(const text &clu_name);
// Forgets every cluster own variable and the initialiser.
void undeclare();
} // namespace cluster_own

namespace routine_own {
// Declares the routine's own variables (their scope ending on end_line)
// and, with initialisations, its flag.
void declare(g_env &env, const seq<init *> &inits, int32_t end_line);
// The guarded initialisation block; false (nothing written) when the
// routine has no initialisations.
bool put_init(g_env &env, int32_t end_line);
void enter(const text &clu_name, const text &cref);
std::optional<text> lookup(const text &clu_name);
// Forgets owns, statements and flag.
void undeclare();
} // namespace routine_own

// own a, b: T := e as the statement a, b := e.
stmt *g_make_assign(const assn *a, int32_t line);

} // namespace compiler
