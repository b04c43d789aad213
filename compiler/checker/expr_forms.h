// expr_forms.h: the cases of c_expr that live in files of their own, and
// what they share with it.
#pragma once

#include "c_env.h"
#include "specs.h"

#include "depth.h"

namespace compiler {

// constructors.cc: T$[low: elts] and T${fields}; the node becomes an
// invocation when T is an abstract type in extend mode.
typespec *c_arraycons(c_env &env, expr *node, acons *a);
typespec *c_selectcons(c_env &env, expr *node, scons *s);

// invoke.cc: c_invoke and c_xinvoke with the first `checked` arguments
// checked already.
seq<typespec *> c_invoke_from(c_env &env, invocation *inv, int32_t checked);
typespec *c_xinvoke_from(c_env &env, invocation *inv, int32_t checked);

// The nesting of one expression in the walks over expressions: three
// levels of the tree (expr, exprabs and the form's record), as the other
// walks count them (depth.h), so that the checker takes the trees the
// dumper and the generator take.
struct expression_levels {
  depth_guard expr{check_depth}, form{check_depth}, record{check_depth};
};

// The interned sequence[t].
typespec *sequence_of(c_env &env, typespec *t);

} // namespace compiler
