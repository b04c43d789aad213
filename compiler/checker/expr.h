// expr.h: checking expressions and invocations.
//
// c_expr checks one expression, stores its type in the node and rewrites
// the node in place into the forms the generator reads:
//
//   literals            kept; operator sugar over literals is folded into one
//   idn                 only variables (var, own_var, vparm); a constant
//                       takes its value's form, a type name becomes a
//                       type_expr, an operation of the cluster an op
//   infix, minus, not   invoke of T$op (first operand's type T); a ~ before
//                       a comparison becomes bool$not of it
//   fetch, get          invoke of T$fetch (x, i) and T$get_f (x)
//   ref_bracket         apply_ref, type_expr, op, or T$fetch (a[i])
//   send                invoke of T$name[parms] (x, args)
//   invoke              invoke; a user applytype value called becomes an
//                       invocation of its %call operation
//   acons, scons        kept, elements and fields checked; in extend mode a
//                       constructor of an abstract type becomes an invoke
//                       of T$cons, T$cons2, T$create or T$new
//   cand, cor, up, down, force, op, apply_ref, type_expr, type_of  kept
//   anyize              made here, around a value of another type where
//                       any is expected
//   bad                 only after an error was reported
//
// Every error is one message (c_env) and the unknown type in place of what
// was wrong; later checks accept the unknown type silently.  Nodes made by
// a rewrite take the current line of the checker environment.
#pragma once

#include "c_env.h"
#include "const_eval.h"

#include <vector>

namespace compiler {

// ---- expressions ----

// Checks, rewrites, stores and returns the type.
typespec *c_expr(c_env &env, expr *e);
// c_expr of each, in order; their types.
seq<typespec *> c_exprlist(c_env &env, const seq<expr *> &exprs);

// The type of the named field, its flag in `seen` set: "duplicate
// selector" when it was set already, "not a legal selector" (and the
// unknown type) when no field has the name and the list is not empty.
// `seen` has one flag per field, in field order (tagcase arms use it too).
typespec *c_sel(c_env &env, const seq<fieldspec *> &fields, std::vector<bool> &seen,
                const text &name);

// A new expression anyize (e), of type any.
expr *anyize_of(c_env &env, expr *e);
// e itself made anyize of a new node holding its former form and type.
void anyize_in_place(c_env &env, expr *e);

// ---- invocations ----

// Checks the callee and the arguments (from the second when first_checked:
// the sugar forms check their object first) and returns the result types.
seq<typespec *> c_invoke(c_env &env, invocation *inv, bool first_checked);
// An invocation used as a value: exactly one result.
typespec *c_xinvoke(c_env &env, invocation *inv, bool first_checked);
// The arguments against the routine type's, its signals matched with the
// handlers; its result types.
seq<typespec *> c_call(c_env &env, const applytype *a, invocation *inv);
// The count, then the type of each argument against the formals; an
// argument going into any is wrapped in anyize.
void c_args(c_env &env, const seq<typespec *> &formals, invocation *inv);

// x!name[parms](args): the invocation of T$name[parms] (x, args), with x
// checked (T its type).
invocation *c_sugarsend(c_env &env, send_call *s);
// A send used as a value: the node becomes the invocation.
typespec *c_xsend(c_env &env, expr *node, send_call *s);
// A send statement: the statement becomes the invocation statement.
seq<typespec *> c_send(c_env &env, stmt *statement, send_call *s);

} // namespace compiler
