// libfile.h: library files, which keep the module library's recorded
// specifications between runs: dump, merge and unmerge of the module
// library (xlib.h), over the file format of lib_entry.h.
//
// The commands that read and write library files (dump, merge, unmerge,
// start-up's basic library, make's SPC.lib) call these with a complete
// file name and report the reason of a not_possible themselves:
//
//   try { xlib::merge(fn); } catch (const clu::signal &e) {
//     if (!e.is(frontend::sig_not_possible)) throw;
//     ... "Merging " + name + ": " + e.message() ...
//   }
//
// Nothing here writes a message: every failure of the user's file or of
// the system is clu::signal not_possible with its reason.
#pragma once

#include "runtime_calls.h"

namespace compiler::xlib {

// Writes every binding of the module library whose unit is unprotected
// and has a specification, in the table's order, to the library file f,
// and returns f.  The file is written under f's directory and name with
// the suffix "_l_" and then renamed onto f, replacing it; on any failure
// the temporary is removed and f is left as it was.
// Signals not_possible "nothing to dump" (no file is touched), "nesting
// too deep" for a specification nested beyond the walks' bound, or the
// system's reason when the temporary cannot be opened, written, closed or
// renamed.
frontend::file_name dump(frontend::file_name f);

// Reads the library file f whole, then for each entry in order: the unit
// bound to its name (made and bound when there is none) records the
// entry's specification only when it has none (du::update_specs: marked
// for re-interning, an applytype's name made a type keyword), takes the
// entry's kind and dates in any case, is bound under the entry's key too
// when that key is free, and the specification is re-interned in the
// current compilation environment through the checker environment of the
// central state record (without one: failure).  Units named inside the
// specifications are made in the library as the file is read.
// Signals not_possible with the object stream's reason when f cannot be
// opened or its content is damaged ("bad format", "wrong id"), with
// "unexpected end of file" when it ends inside the value, and with
// "nesting too deep" for specifications nested beyond the walks' bound.
// A damaged or truncated file merges nothing; a failure while an entry is
// re-interned leaves the entries before it merged and that one not.
void merge(frontend::file_name f);

// Reads the library file f as merge does and forgets the specification of
// the unit bound to each entry's name (a protected unit keeps its own);
// names not bound are skipped.  Signals as merge's reading does.
void unmerge(frontend::file_name f);

} // namespace compiler::xlib
