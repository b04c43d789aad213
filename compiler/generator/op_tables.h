// op_tables.h: what the generator knows of the built-in operations: which
// of them can signal, and the policy that writes some of them inline.
//
// A plain call of an operation that can signal is written with the test of
// its return code and the jump to the handler; one that cannot is written
// as a statement.  So the table below must never call an operation unable
// to signal when its runtime entry can return SIG: its signal would be
// dropped silently.  An operation counts as unable to signal only where
// its entry point never returns SIG, failure included (print writes to a
// stream, _gcd always fails); the test of the table reads the runtime's
// sources.  A type not in the table (a user cluster, stream, file_name)
// has every operation able to signal.
#pragma once

#include "g_expr.h"

namespace compiler {

class g_env;

// Whether the operation op of the built-in type can never signal.  For
// record, struct, oneof and variant op is the base name of a selector
// operation ("get" for get_a).
bool no_exception_op(const text &type, const text &op);

// The inline form of a built-in operation when the compiler optimises;
// none when the operation is to be called (always, without optimisation).
// The selector form passes the field number as the macro's first argument.
std::optional<routine_const> g_try_inline(g_env &env, const text &type, const text &op);
std::optional<routine_const> g_try_inline_selop(g_env &env, const text &type, const text &base,
                                                int32_t k);

} // namespace compiler
