// g_stmt.h: checked statements as C statements.
//
// g_stmt writes one statement into the current code buffer, g_body a
// block in a C block and a variable scope of its own.  end_line, passed
// down, is the line of the last statement of the enclosing body: it ends
// the scope of the variables declared there (debugging information only).
// Every statement is bracketed by lv's begin_stmt and end_stmt, so its
// temporaries are reused by the next statement.
//
// Exceptions are return codes and jumps.  A statement with an except or
// resignal clause gets a handler label of its own ("except" n, numbered
// per routine); every call inside it that returns SIG, and every exit
// inside it, jumps there; the handler code follows the statement inside
// "if (FALSE)", so that it is entered only by a jump.  A handler that does
// not catch the signal jumps to the enclosing one, and the routine-level
// label except0 ends the routine with out_handler.
//
// Iterators: a for loop calls the iterator with TRUE and the address of a
// state pointer, then with FALSE, as long as it yields; the loop frees the
// state afterwards and tests for SIG.  A yield stores its number in the
// work array's word 0, returns YIELD and places the label "yield" n where
// the iterator's prologue resumes.
#pragma once

#include "gen_text.h"
#include "tree.h"

#include <vector>

namespace compiler {

class g_env;

void g_stmt(g_env &env, const stmt *s, int32_t end_line);
void g_body(g_env &env, const body *b);

// ---- declarations and assignments ----

// Declares the names of the declaration as locals (their C declarations are
// written with the block's).
void g_decl(g_env &env, const decl *d, int32_t line, int32_t end_line);
void g_declinit(g_env &env, const assn *a, int32_t line, int32_t end_line);
void g_assign(g_env &env, const assn *a);
void g_simple_assign(g_env &env, const idn *target, expr *e);
// x, y := e1, e2: every value is computed before any target changes.
void g_multi_assign(g_env &env, const seq<idn *> &targets, const seq<expr *> &exprs);
// x, y := f(...): the call, then the targets from retval_area in order.
void g_inv_assign(g_env &env, const std::vector<const idn *> &targets, const invocation *inv);
// The number of names the declarations declare, and the names in order.
int32_t g_nr_vars(const seq<decl *> &decls);
std::vector<const idn *> g_idns_in_decllist(const seq<decl *> &decls);

// ---- loops, if, tagcase ----

void g_while(g_env &env, const whilestmt *w);
void g_for(g_env &env, forstmt *f);
void g_if(g_env &env, const ifstmt *i);
void g_tagcase(g_env &env, const tagcase *t);
// The tag's 1-based position in the field list, in decimal; wrong_tag when
// absent.
text g_tag_number(const text &tag, const seq<fieldspec *> &fields);

// ---- return, yield ----

void g_return(g_env &env, const seq<expr *> &exprs);
void g_yield(g_env &env, const seq<expr *> &exprs);

// ---- exceptions ----

void g_except(g_env &env, const except *x, int32_t end_line);
// Generates the statement under a new handler label, which it answers.
text g_attached_stmt(g_env &env, const stmt *s, int32_t end_line);
void g_resignal(g_env &env, const resignal *r, int32_t end_line);
// signal name(args): return SIG; exit name(args): jump to the handler.
void g_signal(g_env &env, const condition *c);
void g_exit(g_env &env, const condition *c);
// The test of signame against the names: "OMstring_Dequal(signame, <S>)"
// joined by " || ".
text g_except_check(g_env &env, const seq<text> &names);

} // namespace compiler
