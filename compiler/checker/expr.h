// expr.h: checking expressions and folding constants.
//
// c_expr checks one expression, stores its type in the node and rewrites
// the node in place: a name takes the form of what it denotes, a generator
// instance becomes an apply_ref or a type_expr.  e_expr folds a checked
// constant.
//
// This version checks the forms that constants of headers take (literals,
// names, types, generator instances, operation references, force, anyize,
// type_of, bad); the operator and selection sugar, invocations, sends,
// constructors, up and down end with failure "expression form not checked
// yet: <form>", an internal fault, never a silent pass.
#pragma once

#include "c_env.h"

namespace compiler {

typespec *c_expr(c_env &env, expr *e);
// The folded form of a checked constant (possibly a new node).
expr *e_expr(c_env &env, expr *e);

} // namespace compiler
