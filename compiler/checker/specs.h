// specs.h: module specifications as the checker uses them: read with a
// cache per compilation, re-interned in place in the current compilation
// environment, and rebuilt under the bindings the checker environment holds.
//
// A unit's recorded specification outlives the compilation that made it:
// after ce::reset its types interned since the base carry id 0, and a
// specification merged from a library file carries no ids at all.
// c_get_duspecs gives the specification interned now, re-interning it (the
// f_ procedures) on the first use in a compilation; the unit's cache holds
// it until the next reset, also when the unit has none, so an undefined
// module is recorded once per compilation.
//
// The f_ procedures change the specification in place: every type that has
// no id (or every type, when force) is interned again, and each node that
// held it gets the interned one.  The b_ procedures make new nodes: each
// identifier bound to a constant stands for that constant (push_vals,
// push_parms of c_env), so rebuilding a routine type with its formals bound
// to actuals substitutes them, and rebuilding a specification with its
// formals bound to fresh identifiers gives a copy of its own.
#pragma once

#include "c_env.h"

namespace compiler {

duspecs *c_get_duspecs(c_env &env, du *d);

// ---- re-interning in place ----

void f_duspecs(c_env &env, duspecs *s, bool force);
void f_idnkinds(c_env &env, const seq<idn *> &list, bool force);
void f_opspeclist(c_env &env, const seq<clusterop *> &list, bool force);
typespec *f_type(c_env &env, typespec *t, bool force);
seq<typespec *> f_typelist(c_env &env, const seq<typespec *> &list, bool force);
void f_expr(c_env &env, expr *e, bool force);
void f_exprlist(c_env &env, const seq<expr *> &list, bool force);

// ---- rebuilding ----

duspecs *b_duspecs(c_env &env, duspecs *s);
applyinfo *b_applyinfo(c_env &env, const applyinfo *a);
typeinfo *b_typeinfo(c_env &env, const typeinfo *ti);
seq<typeset_value *> b_typesetlist(c_env &env, const seq<typeset_value *> &list);
// The operations of a type set, written for the identifier `fresh`.
seq<operdecl *> b_operdecllist(c_env &env, idn *fresh, const typeset_value *ts);
// The identifier a formal stands for now (itself when it is not bound to
// a parameter).
idn *b_get_idn(idn *i);
// New identifiers with the same spellings and kinds.
seq<idn *> b_parameters(const seq<idn *> &list);
void b_idnkinds(c_env &env, const seq<idn *> &list);
seq<clusterop *> b_opspeclist(c_env &env, const seq<clusterop *> &list);
typespec *b_type(c_env &env, typespec *t);
seq<typespec *> b_typelist(c_env &env, const seq<typespec *> &list);
// Sets e's own type to its rebuilt type.
expr *b_expr(c_env &env, expr *e);
seq<expr *> b_exprlist(c_env &env, const seq<expr *> &list);

// Whether two type lists differ in length or at some position (mismatch2).
bool types_mismatch(const seq<typespec *> &a, const seq<typespec *> &b);

// The nesting of the checker's recursive walks (depth.h).
inline int check_depth = 0;

} // namespace compiler
