// op_tables.h: what the generator knows of the built-in operations: which
// of them can signal, which have inline forms, and the policy that writes
// them inline.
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
//
// Inline forms are the runtime headers' macros (glo.h):
//   - the inline table: macros that give the operation's result and never
//     signal (int arithmetic wraps instead of signalling overflow), written
//     when optimising; array set_low, addl and addh defer to the runtime at
//     the limit of the index range and yield its return code, which is
//     tested like a call's;
//   - the raising table: macros valid once a check macro is false, written
//     after that check when optimising for time;
//   - the inline loops: for statements over seven built-in iterators written
//     as C loops when optimising (inline_loops.h).
// Without optimisation every operation is a call.
#pragma once

#include "g_expr.h"

namespace compiler {

class g_env;

// Whether the operation op of the built-in type can never signal.  For
// record, struct, oneof and variant op is the base name of a selector
// operation ("get" for get_a).
bool no_exception_op(const text &type, const text &op);
// Whether the operation has an inline macro of the inline table.
bool inline_expandable(const text &type, const text &op);
// Whether the operation has a macro of the raising table.
bool inline_expandable_and_signal(const text &type, const text &op);
// The checks of the raising table's macro for the operation; none when it
// has none.
std::optional<raising_info> raising_exception(const text &type, const text &op);
// The writer of the inline loop over the iterator; null when it has none.
loop_writer inline_iter(const text &type, const text &op);
// Whether the operation's inline macro yields its return code.
bool inline_yields_code(const text &type, const text &op);

// The inline form of a built-in operation by the optimisation mode; none
// when the operation is to be called (always, without optimisation).  The
// selector form passes the field number k as the macro's first argument.
std::optional<routine_const> g_try_inline(g_env &env, const text &type, const text &op);
std::optional<routine_const> g_try_inline_selop(g_env &env, const text &type, const text &base,
                                                int32_t k);

} // namespace compiler
