// const_eval.h: folding checked constant expressions at compile time.
//
// e_expr gives the value of a checked expression as an expression of the
// same type: a literal, a sequence constructor of constants, a struct
// constructor of constants, an invocation of a oneof's make_ operation,
// a reference to a routine or a type, or a bad expression of the unknown
// type after a reported error.  Equates, constant parameters and operator
// sugar over literals are folded with it.  The operations of int, real,
// char, string, sequences and the rest are folded with the runtime's own
// (its C++ cores, else its entry points on runtime values made for the
// call and turned back into compiler data at once), so a folded constant
// is exactly what the program would compute; an operation that would
// signal reports "invocation of 'T$op' evaluates to 'sig' exception".
// Arrays, records and variants are never constant.
#pragma once

#include "c_env.h"

namespace compiler {

// The folded expression (possibly the same node, possibly a new one).  A
// parameter used alone (type_local, type_parm, vparm) stays symbolic.
expr *e_expr(c_env &env, expr *e);
// The same without the exception for parameters.
expr *e_expr1(c_env &env, expr *e);
seq<expr *> e_exprlist(c_env &env, const seq<expr *> &exprs);

} // namespace compiler
