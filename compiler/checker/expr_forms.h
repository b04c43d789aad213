// expr_forms.h: the cases of c_expr that live in files of their own, and
// what they share with it.
#pragma once

#include "c_env.h"

namespace compiler {

// constructors.cc: T$[low: elts] and T${fields}; the node becomes an
// invocation when T is an abstract type in extend mode.
typespec *c_arraycons(c_env &env, expr *node, acons *a);
typespec *c_selectcons(c_env &env, expr *node, scons *s);

// invoke.cc: c_invoke and c_xinvoke with the first `checked` arguments
// checked already.
seq<typespec *> c_invoke_from(c_env &env, invocation *inv, int32_t checked);
typespec *c_xinvoke_from(c_env &env, invocation *inv, int32_t checked);

// The interned sequence[t].
typespec *sequence_of(c_env &env, typespec *t);

} // namespace compiler
