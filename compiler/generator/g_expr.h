// g_expr.h: checked expressions as C expression texts.
//
// g_expr turns one expression of the checker's output into the C text of
// its value.  Whatever statements the value needs first (calls with their
// return-code tests, the temporaries of cand, cor and constructors) are
// written into the current code buffer before the text is returned; the
// caller places the text where the value is used.  Only the forms the
// checker leaves reach it: acons, anyize, apply_ref, assigned_lv, the
// literals, cand, cor, down, up, force, idn, invoke, op, scons.
// type_expr and type_of are refused with a generator error, any other form
// is an internal error; both end the file with failure "no return values".
//
// Routine constants (a procedure p, an operation T$op, force[T]) are the
// callees of calls.  g_callee gives, for a callee, either a text (a value
// to call through: a variable, a call's result, an instance reference) or
// a routine_const that says how the call is made.  Used as a value
// elsewhere, a routine constant is its C function (g_expr), declared at
// file level when it is a routine of the program, so that a routine named
// before it is defined is known to the C compiler.
#pragma once

#include "gen_text.h"
#include "tree.h"

#include <optional>
#include <variant>
#include <vector>

namespace compiler {

class g_env;

// ---- routine constants ----

// A check written before an inline macro: the macro `macro` applied to the
// macro arguments at `args` (1-based) is nonzero when the operation would
// signal `signal`.
struct raise_check {
  std::vector<int32_t> args;
  text macro;
  text signal;
};
struct raising_info {
  std::vector<raise_check> checks;
  int32_t temps = 0; // scratch temporaries appended to the macro's arguments
};

// Writes the header of an inline loop over a built-in iterator and gives
// the text of the current element.
using loop_writer = text (*)(g_env &env, forstmt *f);

// How a call is made: an inline loop (only a for statement's iterator), an
// inline macro, a direct call of the C function, a call through a value.
enum class const_kind { iter, macro, plain, value };

struct routine_const {
  bool can_signal = true;            // the call can return SIG: it is tested
  text cname;                        // the function, or the macro; empty for an inline loop
  std::optional<raising_info> guard; // checks before a macro
  const_kind kind = const_kind::plain;
  std::optional<text> lead;   // a first argument before the user's
  loop_writer iter = nullptr; // kind iter
  // kind macro: the macro yields the operation's return code (it defers to
  // the runtime, which may signal), tested as a call's is.
  bool yields_code = false;
};

// A callee: the text of a value to call through, or a routine constant.
using callee_form = std::variant<text, routine_const>;

// ---- expressions ----

// The C text of an expression's value.
text g_expr(g_env &env, expr *e);
// The callee of an invocation.  Generated with the environment's invoke
// depth above 0, so that an invocation inside it keeps its result in a
// temporary (the enclosing call's arguments would overwrite it).
callee_form g_callee(g_env &env, expr *callee);
// A routine constant (an apply_ref, op or force expression): how to call
// it, or the text of the instance reference to call through.  applied: it
// is a callee; otherwise it is used as a value, and a routine of the
// program is then declared at file level ("extern int\t<C name>();").
callee_form g_routine_const(g_env &env, expr *e, bool applied);

// A name: a value parameter of the module, else a variable of the routine
// or an own variable of its cluster.
text idn_expr(g_env &env, const idn *i);
// x cand y, x cor y: the text of a temporary holding the result; the right
// operand's statements run only when the left operand does not decide.
text cand_expr(g_env &env, const condop *c);
text cor_expr(g_env &env, const condop *c);
// "anyize(" tid ", " value ")".
text g_anyize_expr(g_env &env, expr *inner);

// Whether the operation of a built-in type generator (array, record, ...)
// has a where clause: it takes its components' operations (an operation
// list), so it is reached through an instance.
bool g_has_where(const du *d, const text &opname);
// The 1-based position of a field or tag name; bad_selector when absent.
int32_t g_sel_id(const seq<fieldspec *> &fields, const text &name);

// A field or tag name that the type does not have (internal: does not
// occur after checking).
struct bad_selector : compiler_signal {
  explicit bad_selector(const text &name)
      : compiler_signal("bad_selector", std::string(name.begin(), name.end())) {}
};

// A generator error that abandons the file: message on the error stream,
// the error flag set, then failure "no return values".
[[noreturn]] void g_refuse(g_env &env, const text &message);

// ---- constructors ----

// T$[low: e1, ...] and T${a: e1, ...}: the text of the temporary holding
// the new object.
text g_arraycons(g_env &env, const acons *a);
text g_selectcons(g_env &env, const scons *s);
// The text of a constructor's low bound: a temporary holding it, or "1".
text g_low(g_env &env, const low_bound *low);
// The allocations, which set no return code and leave retval_area alone.
text g_alloc_array(const text &low, int32_t n);
text g_alloc_sequence(const text &low, int32_t n);

} // namespace compiler
