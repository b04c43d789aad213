// lib_entry.h: the library file's format.
//
// A library file is one value on the runtime's object stream (istream.h)
// and nothing else, no header and no version word: an array, low bound 1,
// of lib_entry records, one per dumped binding of the module library.  A
// lib_entry is a record of six fields, written in this order:
//   cdate      date: six words, day, month, year, hour, minute, second
//   kind       int (du_kind's number)
//   name       text: the unit's name
//   name_key   text: the key the library binds the unit under
//   pdate      date
//   specs      duspecs, in the syntax tree's encodings (tree_codec.h)
// so the array is its identifier (0), the low bound, the size and the
// entries, and each entry its identifier (0), the field count 6 and the
// fields.  Every composite is numbered as the reader will number it and an
// object met again is written as its identifier, so the file is exactly
// what the runtime's own encoders write, and specifications that refer to
// themselves (a parameter whose requirements name it) are written once.
//
// Reading trusts nothing, as the tree decoder does: a back-reference to an
// object of another kind is not_possible "wrong id", a bad count, field
// count or tag "bad format", a count beyond the bytes left end_of_file
// before anything is allocated.  Units named inside the specifications are
// found or made in the module library (xlib::get_du) as they are read.
//
// Failures arrive as clu::signal: not_possible and end_of_file (reading),
// not_possible (writing).
#pragma once

#include "du.h"
#include "tree.h"

#include <deque>
#include <vector>

namespace norva {
struct istream_rep;
}

namespace compiler {

// One dumped binding: the unit's dates, kind and name, the key it is bound
// under, and its recorded specification.
struct lib_entry {
  date cdate;
  du_kind kind = du_kind::clu;
  text name;
  text name_key;
  date pdate;
  duspecs *specs = nullptr;
};

// What a dump writes: for every binding (key, unit) of the module library
// in the table's order, an entry when the unit is unprotected and has a
// specification.  A unit bound under two keys gives two entries.
std::vector<lib_entry> dumpable_entries();

// Writes the entries as the file's one value onto a fresh stream.
void write_library(norva::istream_rep *s, const std::vector<lib_entry> &entries);

// A file as read: each entry once, however often the array names it (an
// element may refer back to an earlier one), and the array's elements in
// index order, pointing into that store.  Moving it keeps the pointers.
struct library_image {
  std::deque<lib_entry> decoded;
  std::vector<const lib_entry *> entries;
};

// Reads the file's one value from a fresh stream.
library_image read_library(norva::istream_rep *s);

} // namespace compiler
