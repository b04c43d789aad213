// restrict.h: where clauses and type sets.
//
// A where clause restricts a type parameter (or a local type name) to the
// types that have the listed operations: t has op: T, t in S (a type set
// by name), t in {s | s has ...}.  Checking a clause replaces the
// restricted name by the formal it stands for and the two `in` forms by
// the `has` form of their operations; adding it appends the operations to
// the requirements in the formal's kind, where operation lookup on the
// parameter finds them.
#pragma once

#include "c_env.h"

namespace compiler {

void c_restrictlist(c_env &env, const seq<restrict *> &where);
void c_add_restricts(c_env &env, const seq<restrict *> &where);
// Appends the operations to the requirements of a type_parm or type_local.
void c_add_opspecs(c_env &env, idn *i, const seq<operdecl *> &operdecls);
// The operations of the declarations, in order.
seq<clusterop *> c_new_requires(const seq<clusterop *> &old, const seq<operdecl *> &operdecls);
// Each listed operation's parameters and type, checked in place.
void c_operdecllist(c_env &env, const seq<operdecl *> &operdecls);
// The operations a type set requires, with the set's variable; what runs
// depends on whether specifications are built, a header is rechecked or a
// body is checked.
typeset_value *c_xtypeset(c_env &env, typeset *ts);

} // namespace compiler
