// param.h: the formal parameters of the module being generated, and the
// lines that declare a parameterized module to the pre-linker.
//
// A module with formals (its own or its cluster's) is compiled once as
// generic C; each routine takes a hidden first argument `pi` (param_info)
// through which it reaches its instance's value parameters and own
// variables.  This module records the formals: the cluster's while its
// bracket is open, the routine's while it is generated.  Formal number n
// ("formal" n "_" in type texts) counts every formal from 1, the cluster's
// first; value-parameter index k ("(pi->vparms[" k "])") counts only the
// value formals, from 0, the cluster's first.  A formal is a type parameter
// when its declared type is `type`.
//
// The references to instances (entry pointers, operation-list slots,
// type ids) and the canonical type texts of the pre-linker's call lines
// belong here too.  They are not written yet: each reference is a
// generator error for now, so a definition that needs one fails instead of
// calling a generic routine without its operations.
#pragma once

#include "gen_text.h"
#include "tree.h"

#include <optional>

namespace compiler {

class code_man;
class g_env;

// The number of names the declarations declare.
int32_t g_nr_idns(const seq<decl *> &decls);

namespace param {

// Records the cluster's formals and adds the line " param_mod_decl,cluster,"
// name "," count; nonparameterized when there are no declarations.
void begin_cluster(const idn *cluster, const seq<decl *> &parms, code_man &co);
void end_cluster();
// Records the routine's formals and adds its declaration line: "
// param_mod_decl,clus_op," nargs "," cluster "," op for an operation, "
// param_mod_decl,apply," nargs "," name for a procedure or iterator (nargs:
// the argument names, plus 2 for an iterator's init and ivarp);
// nonparameterized when neither the routine nor its cluster has formals.
// Call after g_env::begin_apply has set the routine's name and kind.
void new_apply(g_env &env, const applydefn *d);
// Forgets the routine's formals (a routine without any).
void forget_apply();

// The C reference of an instance: of a parameterized procedure or iterator
// (its unit and actual parameters; its type), of an operation of a type
// with parameters or of a type parameter, or of a built-in generator's
// operation with a where clause; of a selector operation used as a value;
// of force[t].
text entryp_apply(g_env &env, const clutype *routine, typespec *type);
text entryp_op(g_env &env, const clusterop *op, typespec *type);
text entryp_selop(g_env &env, const text &type_name, const text &op,
                  const seq<fieldspec *> &fields);
text entryp_force(g_env &env, typespec *t);
// The C reference of a type id of t.
text tid(g_env &env, typespec *t);
// Until then: the generator error for what needs an instance, and a text
// that the failed file never uses.
text not_generated(g_env &env, const text &what);

// The formal number of a formal's name; none for another name.
std::optional<int32_t> nth_idn(const text &name);
// "(pi->vparms[" k "])" for a value formal; none for another name.
std::optional<text> vparm(const text &name);

} // namespace param

} // namespace compiler
