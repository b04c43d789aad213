// g_names.h: the C names that depend on what is being generated, and the
// texts that name results, signal arguments and CLU entities in comments.
//
// The conversion rules themselves (prefixes, discriminators, the escape of
// "_" and of wide characters) are programs/cname.h, shared with the
// pre-linker and the check of the basic library; the names here apply them
// to the current routine and cluster of the generator environment.  The
// current routine is named by its CLU name: "p" for a procedure or
// iterator, "t$op" for an operation.
#pragma once

#include "gen_text.h"
#include "tree.h"

#include <optional>

namespace compiler {

class g_env;

// The C function of a CLU routine name ("t$op" or "p").
text g_name_routine(const text &clu_name);
// Entry-pointer word n, type-id variable n of the current routine:
// "PV" n / "TV" n and the routine's discriminator.
text g_name_entryp(const g_env &env, int32_t n);
text g_name_tid_var(const g_env &env, int32_t n);
// The own-initialisation flag of the current routine (with its
// discriminator when it has formals) and of the current cluster.
text g_name_own_flag(const g_env &env);
text g_name_own_flag_clu(const g_env &env);
// Own variable v of the current routine, of the current cluster.
text g_name_own_var_apply(const g_env &env, const text &v);
text g_name_own_var_clu(const g_env &env, const text &v);
// "(pi->oplist[" k "])"
text g_name_oplistref(int32_t k);

// Result i and signal argument i (from 1): "retval_area[" i-1 "]",
// "sigarg_area[" i-1 "]".  The runtime's areas hold 20 words: position 21
// is a generator error ("more than 20 results", "more than 20 signal
// arguments"), reported once for each list of positions, which always
// passes 21 on its way up; the text is still given, for a file that is
// dropped.  A position below 1 is an internal failure.
text g_name_result(g_env &env, int32_t i);
text g_name_xresult(g_env &env, int32_t i);

// The C type of every CLU value.
text g_name_type(const typespec *t);

// t "$" op
text g_cluname_op(const text &t, const text &op);
// The CLU-style name of a type for debug information: the unit's name for
// a cluster, built-in or selector type, "proctype" or "itertype",
// "#tparm" for a type parameter, "any", "type", "#cvt", else "#unknown".
text g_cluname_type(const typespec *t);
// The CLU name of a called routine for debug information: the unit's
// name, type "$" op for an operation, "force"; none for another callee.
std::optional<text> g_cluname_routine(const expr *callee);

} // namespace compiler
