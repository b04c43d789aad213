// type_print.h: how messages print types, callees and operation
// references: a short form that names the generator and counts what it
// does not spell out.
//
//   int   array[int]   record[..2..]   proctype[..2..1..0..]   ?type?
//   type_of(foo)   return_type_of(?type?)   array[int]$fetch   t$copy[..1..]
//
// A generator instance with one parameter shows it, with more their count;
// a routine type counts its arguments, results and signals.  The printers
// only read; they are used for messages, never for names in output.
#pragma once

#include "tree.h"

namespace compiler {

text get_type_print(const typespec *t);
text get_clutype_print(const clutype *c);
// A literal, a name or a type as written; "..." for anything else.
text get_expr_print(const expr *e);
// T$name, without the "%" of a hidden operation, with "[..n..]" when the
// reference has parameters.  An empty name is an internal fault (failure).
text get_clusterop_print(const clusterop *op);
// The callee of an invocation.
text get_inv_print(const invocation *inv);

} // namespace compiler
