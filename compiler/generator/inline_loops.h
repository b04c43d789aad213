// inline_loops.h: for statements over built-in iterators as plain C loops,
// and string concatenation chains as one allocation.
//
// A loop writer writes the header of a C for loop over integer counters
// (temporaries of the statement) into the current code buffer and gives
// the text of the current element, which the for statement assigns to
// the loop variable at the start of each pass and then writes the body.
// No iterator state is allocated or freed and nothing is tested for SIG.
// Each loop yields what the runtime's iterator yields:
//   - the bounds (a size, low and high, to) are taken once when the loop
//     starts;
//   - int from_to and from_to_by: a C loop that steps and then compares
//     would wrap at the edge of the int range (generated C is compiled with
//     -fwrapv) and never end where the iterator stops, so the simple loop
//     is written only when a literal bound and step show that the counter
//     cannot pass the edge; otherwise the loop decides before it steps
//     whether a next value lies within the bound, in unsigned arithmetic;
//   - array elements: the body may change the array, so, as the iterator
//     does, the loop ends when the next index is no longer an element, and
//     every element is read through the array's header at its pass.
#pragma once

#include "g_expr.h"

namespace compiler {

class g_env;

text opt_int_from_to(g_env &env, forstmt *f);
text opt_int_from_to_by(g_env &env, forstmt *f);
text opt_string_chars(g_env &env, forstmt *f);
text opt_array_indexes(g_env &env, forstmt *f);
text opt_array_elements(g_env &env, forstmt *f);
text opt_sequence_indexes(g_env &env, forstmt *f);
text opt_sequence_elements(g_env &env, forstmt *f);

// A chain of string concatenations a || b || ..., optimising for time: the
// sizes added (so that the sum cannot wrap: a total above the largest
// string fails to allocate), one cell allocated with that room, each part
// copied in; the text of the temporary holding the result.
text opt_strcat(g_env &env, const invocation *inv);
// The parts of a chain, in source order: (a || b) || (c || d) gives a, b,
// c, d.
std::vector<expr *> get_cated_str(const invocation *inv);
// Whether the expression is a call of string$concat.
bool is_string_concat(const expr *e);

} // namespace compiler
