// lv.h: the variables of the routine being generated.
//
// lv gives each argument, local, own variable and temporary of the routine
// its C text, writes their declarations, and lays out an iterator's work
// array.  In a procedure arguments and locals are C variables "LV" +
// converted name and temporaries are `int` variables t1, t2, ...; in an
// iterator they live in the work array that it allocates on its first call
// and reaches through its `ivarp` argument, so that their values survive
// its yields:
//   word 0                  the resume point
//   words 1 .. nargs        the arguments
//   the next locals.max     the locals; scopes that are not open together
//                           share words
//   INV_TOP = nargs + locals.max + 1, then temps.max words of temporaries
//   WORK_SIZE = INV_TOP + temps.max words in all.
// Own variables of a routine without formals are "WV" + converted name in
// both kinds of routine.  Temporaries are released at the end of every
// statement (end_stmt) and reused by the next.
//
// The state lives for one routine (module state, reset by
// g_env::begin_apply).  Scopes and statements closed without being open
// signal no_scope and no_stmt; a routine kind other than "proctype" and
// "itertype" signals wrong_routine_type.  With the routine frame's
// bracketing none of them occurs.
#pragma once

#include "gen_text.h"
#include "tree.h"

#include <optional>
#include <utility>
#include <vector>

namespace compiler {

class g_env;

namespace lv {

enum class var_kind { local = 1, own = 2, argument = 3 };

void reset();
// A scope of locals opens and closes (its locals go with it).
void begin_scope();
void end_scope();
// Declares a variable of the routine of kind rtype, declared on `line`,
// its scope ending on end_line (for debug information); the variable's C
// text.
text decl(const idn *name, typespec *type, var_kind kind, const text &rtype, int32_t line,
          int32_t end_line);
// A statement opens and closes: the temporaries it took are released.
void begin_stmt();
void end_stmt();
// A new temporary's C text.
text new_temp(const text &rtype);
// The C text of the first argument, then own variable, then local
// (outermost first) of that name.
std::optional<text> name(const text &clu_name);
// The kind of the variable that name finds.
std::optional<var_kind> kind_of_name(const text &clu_name);

// Own, local and temporary declarations, in this order, into the
// declaration part of the innermost block (the routine's, at its end).
void put_all_decls(g_env &env);
// The declarations of the innermost scope's locals (a block, before it
// closes).
void put_local_decls(g_env &env);
// ("INV_TOP", value) and ("WORK_SIZE", value) for an iterator.
std::vector<std::pair<text, text>> iter_defs();

} // namespace lv

// The C text of a variable of the routine: lv's, else an own variable of
// the cluster, else one of the routine; unknown when none has the name.
text vname(const g_env &env, const text &clu_name);

// How a cvt type is read: as the cluster's abstract type or its rep.
enum class cvt_as { abstract_type = 0, rep_type = 1 };
// A cvt type as the current cluster's abstract or rep type; any other type
// as it is.
typespec *g_normalize_type(const g_env &env, typespec *t, cvt_as mode);

} // namespace compiler
