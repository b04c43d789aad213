// stmt.h: checking statements.
//
// The statements of a routine body are checked in order and rewritten in
// place into the plain forms the generator reads: every declaration holds
// its checked type; x.f := e and a[i] := e become invocations of T$set_f
// and T$store; a statement send becomes an invocation; a value flowing into
// a variable, result or signal value of type any is wrapped in anyize (or,
// for a multiple assignment from one call, a declaration initialised from
// one call and the variables of a for loop, listed in the anyize_decls of
// the statement); a value for a cvt result or signal value is wrapped in up.
// A for loop written with a send gets its call as an invocation.
//
// Nothing here stops at an error: each one is a message through the
// c_env, and checking goes on with the next statement.  Scopes, the loop
// stack and the handler stack are opened and closed in pairs on every path.
//
// stmt.cc holds blocks, declarations, assignments and loops; tagcase.cc the
// tagcase statement; handlers.cc return, yield, signal, exit, except,
// resignal and force; conditions.h the checks of a caught condition's
// values.
#pragma once

#include "c_env.h"

#include <vector>

namespace compiler {

// ---- blocks, declarations, assignments, loops (stmt.cc) ----

// A block in a scope of its own.
void c_body(c_env &env, body *b);
void c_stmt(c_env &env, stmt *s);
// The declared type checked in place, the names declared as variables.
void c_decl(c_env &env, decl *d);
void c_decllist(c_env &env, const seq<decl *> &decls);
// The same for own variables.
void c_own_decls(c_env &env, const seq<decl *> &decls);
// A declaration with initialisation (own: of own variables).
void c_declinit(c_env &env, assn *a, bool own);
// The declared variables against the value types; the anyize list.
seq<decl *> c_decl_assn(c_env &env, const seq<decl *> &decls, const seq<typespec *> &types);
void c_assn(c_env &env, assn *a);
// Existing variables against the value types; the anyize list.
seq<decl *> c_mult_assn(c_env &env, const seq<idn *> &idns, const seq<typespec *> &types);
void c_variables(c_env &env, const seq<idn *> &idns);
// Whether the values are the one result of a call whose results are not
// known (counts and types are then not compared).
bool c_return_type(const seq<typespec *> &types);
void c_sugarassn(c_env &env, stmt *s, sugarassn *a);
// The arguments of T$store for name[e] := value.
seq<expr *> c_idn_store(c_env &env, named_ref *r, expr *value);
void c_while(c_env &env, whilestmt *w);
void c_for(c_env &env, forstmt *f);
void c_if(c_env &env, ifstmt *i);
// The loop variables of a for loop whose callee has no routine type.
void c_unknown_assn(c_env &env, idns_or_decls *vars);

// ---- tagcase (tagcase.cc) ----

void c_tagcase(c_env &env, tagcase *t);
// The declared type, or the unknown type when nothing is declared.
typespec *c_mdecl(c_env &env, mdecl *m);

// ---- results and exceptions (handlers.cc) ----

// The values of return and yield, checked; the sequence to store.
seq<expr *> c_return(c_env &env, const seq<expr *> &exprs);
seq<expr *> c_yield(c_env &env, const seq<expr *> &exprs);
void c_signal(c_env &env, condition *c);
void c_exit(c_env &env, condition *c);
// The values against result or signal types; what: "return", "yield",
// "signal".  The values, wrapped where they go into any or cvt.
seq<expr *> c_values(c_env &env, const seq<typespec *> &types, const seq<expr *> &exprs,
                     const text &what);
void c_except(c_env &env, except *x);
void c_resignal(c_env &env, resignal *r);
void c_forcestmt(c_env &env, forcestmt *f);

} // namespace compiler
