// g_frame.h: the generator's entry point, and the frames of modules and
// routines.
//
// The compile pipeline, per output file:
//   env.reset(error stream, temporary file name);
//   for each definition: env.reset_err(); g_definition(env, d);
//                        clean := env.get_err() == 0;
//   env.end_all();   (writes the file; the pipeline keeps it only when
//                     every definition was clean)
// A generator error is a line on the error stream with the flag set, and
// generation goes on; a module with one ends with the line "** generator
// failed ** module name is " (a cluster: "** generate failed ** ...")
// after an empty line.  An internal fault (a form the checker does not
// leave, a name no variable has) is failure (clu::signal), which abandons
// the file: the pipeline reports it and deletes the temporary.
//
// Every routine is one C function: its two comments, the head, the
// own-variable set-up, "/* begin body */", the body, "/* end body */", the
// fall-off (return(RET), or noretval for a procedure with results whose
// body does not end with a return), the routine-level handler except0
// that ends the routine with out_handler, and the declarations gathered
// while the body was generated; an iterator also gets its prologue (the
// work array on the first call, the resume switch after) and the
// INV_TOP and WORK_SIZE definitions around the function.
#pragma once

#include "gen_text.h"
#include "tree.h"

namespace compiler {

class g_env;

// A definition the checker accepted: a procedure, iterator or cluster
// writes its module; equates, selectors and applytypes write nothing.
void g_definition(g_env &env, const definition *d);
void g_applydefn(g_env &env, const applydefn *d);
void g_typedefn(g_env &env, const typedefn *t);
// One routine: a procedure, an iterator, an operation of the current
// cluster, or the cluster's #initown.
void g_apply(g_env &env, const applydefn *d);

} // namespace compiler
