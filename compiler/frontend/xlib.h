// xlib.h: the module library, the run-wide table from module names to
// description units.
//
// Every unit the compiler refers to is found or made here, so there is one
// unit per name.  A unit is bound under its own name; a library file may
// bind it under a second key as well.  Units are never unbound.  The
// library-file operations (dump, merge, unmerge) reopen this namespace in
// the library-file stage, over the table below.
#pragma once

#include "du.h"
#include "table.h"

namespace compiler::xlib {

// Makes and binds the units of the built-in types and type generators:
// null, bool, int, real, char, string, array, record, oneof, sequence,
// struct, variant, proctype, itertype, type, in this order, with no
// specifications.  Runs once, first at start-up; again, it signals exists.
void init();

// The unit bound to the name; signals not_found.
du *lookup(const text &name);
// Binds the name to the unit; signals exists when the name is bound.
void bind(const text &name, du *d);
// The unit bound to the name, made and bound when there is none.
du *get_du(const text &name);

// "_clu" for clu, "_spc" for spc, "_???" for any other number.
text kind2s(du_kind k);

// The table itself (300 buckets, the runtime string hash): its element
// order is the order of a library dump.
table<text, du *> &tab();

} // namespace compiler::xlib
