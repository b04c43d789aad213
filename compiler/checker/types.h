// types.h: checking type specifications, module names, formal parameters,
// equates and constant parameters.
//
// The parser makes types with id 0 that may hold the parse-only forms
// xname (a name with parameters) and xsel (a user selector with fields);
// c_type resolves every name by its kind and returns the interned type,
// which holds neither.  A generator instance has its parameters checked
// against the generator's specification (c_gen_parms, oplookup.h) when it
// is first interned in a compilation, and again whenever a parameterised
// header is rechecked.  Errors are messages; the unknown type (or form)
// takes the place of what was wrong.
#pragma once

#include "c_env.h"

namespace compiler {

typespec *c_type(c_env &env, typespec *t);
seq<typespec *> c_typelist(c_env &env, const seq<typespec *> &types);
// The value types of each exception checked in place; a listed "failure"
// is reported.
void c_exceptionlist(c_env &env, const seq<exception *> &signals);
// Rechecks the generator parameters inside an interned type.
void c_type1(c_env &env, typespec *t);

// The form a type name, a generator with parameters and a user selector
// with fields stand for.
typeabs *c_idn_type(c_env &env, idn *i);
typeabs *c_idn_gen(c_env &env, named_ref *r);
typeabs *c_xsel_type(c_env &env, xseltype *x);

// What a module name denotes, by the unit's specification and what the
// context expects.
idnkind *c_get_idnkind(c_env &env, du *d, lookup_context context);

// ---- formal parameters, equates, constants ----

struct parm_result {
  typespec *type;
  idnkind *kind;
};
// One formal parameter of a declaration: a new identifier carries the
// parameter for good; the name becomes a constant naming it.
parm_result c_parm_type(c_env &env, idn *name, typespec *declared);
idnkind *c_equateval(c_env &env, equateval *value);
idnkind *c_equate_expr(c_env &env, expr *e);
idnkind *c_pathname(c_env &env, const text &name);
// A constant parameter checked and folded (possibly a new node).
expr *c_const(c_env &env, expr *e);
seq<expr *> c_constlist(c_env &env, const seq<expr *> &list);

} // namespace compiler
