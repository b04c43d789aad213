// param.h: the formal parameters of the module being generated, the lines
// that declare parameterized modules and their instances to the
// pre-linker, and the C references by which generated code reaches an
// instance.
//
// A module with formals (its own or its cluster's) is compiled once as
// generic C; each routine takes a hidden first argument `pi` (param_info)
// through which it reaches its instance's operation list, value parameters
// and own variables.  This module records the formals: the cluster's while
// its bracket is open, the routine's while it is generated.  Formal number
// n ("formal" n "_" in type texts) counts every formal from 1, the
// cluster's first; value-parameter index k ("(pi->vparms[" k "])") counts
// only the value formals, from 0, the cluster's first.  A formal is a type
// parameter when its declared type is `type`.
//
// Which instances a program uses is known only when all its files are
// together, so the pre-linker decides them from the information lines in
// each file's head comment (their grammar is prebind/info_line.h) and
// defines in op-table.c what the references below name:
//   - a reference whose actual parameters are constant is an entry-pointer
//     word "PV" n and the routine's discriminator (n from 1 per routine),
//     declared extern here, holding the instance's entry;
//   - one that depends on a formal is slot k of the routine's operation
//     list, "(pi->oplist[" k "])", k from 0 in the order the routine's code
//     is generated, which is the order of its lines in the file;
//   - a type id is "TV" n and the discriminator, an int, or an int array
//     indexed by "[pi->local_own_id]" when its type depends on a formal.
// Type texts are canonical (p_typespec): two types have the same text
// exactly when they are the same type, fields and tags of a selector in
// the order of their names' codes.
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

// The C reference of an instance, after its information line:
//   entryp_apply  a parameterized procedure or iterator (its unit and
//                 actual parameters); nonparameterized without parameters;
//   entryp_op     an operation of a user cluster with parameters (or with
//                 parameters of its own), of a type parameter, or a
//                 built-in generator's operation with a where clause;
//                 nonparameterized for any other, which is called directly;
//   entryp_selop  a selector operation (get_x, make_x, ...) of a record,
//                 struct, oneof or variant used as a value;
//   entryp_force  force[t] used as a value.
text entryp_apply(g_env &env, const clutype *routine, typespec *type);
text entryp_op(g_env &env, const clusterop *op, typespec *type);
text entryp_selop(g_env &env, const text &type_name, const text &op,
                  const seq<fieldspec *> &fields);
text entryp_force(g_env &env, typespec *t);
// The C reference of a type id of t, after its line " tid," name "," N ","
// T and its debug lines.
text tid(g_env &env, typespec *t);

// The canonical text of a type, appended to out; whether a formal occurs
// in it.  A form no checked type has is a generator error that ends the
// file (failure).
bool p_typespec(g_env &env, const typespec *t, text &out);
// The texts of actual parameters joined by one blank, appended to out: a
// type is its text, a literal "vparm[" its C text "]", a value formal
// "vparm[formal" n "_]"; whether a formal occurs.  Any other expression
// is a generator error that ends the file (failure "unknown parameter
// type").
bool p_exprlist(g_env &env, const seq<expr *> &exprs, text &out);

// Whether the type generator's operations with where clauses take
// operation lists: array, sequence, record, struct, oneof, variant.
bool builtin_tgen(const text &type_name);

// The formal number of a formal's name; none for another name.
std::optional<int32_t> nth_idn(const text &name);
// "(pi->vparms[" k "])" for a value formal; none for another name.
std::optional<text> vparm(const text &name);

} // namespace param

} // namespace compiler
