// g_invoke.h: calls, and the argument lists they evaluate.
//
// Every routine returns RET, SIG or YIELD and leaves its results in
// retval_area.  A call that can signal is written as the condition of an
// if statement whose block jumps to the innermost handler label; its first
// result is then read as "retval_area[0]".  A call that cannot signal is a
// statement of its own.  Inline forms (a macro, a conversion _cvt(x)) are
// expressions: no statement is written for them and no test follows.
//
// Arguments are computed left to right, and each call writes its result
// into the one retval_area, so an argument's value must be saved when a
// later argument calls again: every argument before the last one that
// contains a call is saved in a temporary when it contains a call or reads
// an own variable (the later call may change it); the last one is left in
// retval_area[0] where it is used once.
#pragma once

#include "g_expr.h"

#include <optional>
#include <vector>

namespace compiler {

class g_env;

// The texts of the arguments, in order.  no_copy: each text is used once;
// otherwise a text with a call inside is also saved for the last such
// argument, unless it is exactly "retval_area[0]" (used twice, it must not
// be computed twice).
std::vector<text> g_exprlist(g_env &env, const seq<expr *> &exprs, bool no_copy);
// Whether the expression contains an invocation.
bool has_invoke(const expr *e);

// The routine value a call goes through: an own variable is read before
// the arguments when one of them calls (the call may change it).
text g_callee_value(g_env &env, const invocation *inv, const text &value);

// The call text of an invocation: a call that still needs writing (with its
// test when it can signal), or an inline form.
struct call_text {
  text code;
  bool can_signal = true;
  bool inline_form = false;
};
call_text invoke_body(g_env &env, const invocation *inv);
// Writes the call and its test; the text of an inline form instead, which
// writes nothing.
std::optional<text> g_invoke(g_env &env, const invocation *inv);
// An invocation used as a statement, and as a value (its first result).
void g_invoke_stmt(g_env &env, const invocation *inv);
text invoke_expr(g_env &env, const invocation *inv);
// An inline macro's text, after writing its checks.
text g_invoke_macro(g_env &env, const invocation *inv, const routine_const &rc);

// The texts joined by ", ".
text g_fold_as(const std::vector<text> &texts);

} // namespace compiler
