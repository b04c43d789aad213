// pstream.h: the pretty-printing stream, for the print operations of every
// type.
//
// A pstream is a record (fields in alphabetical order of their names) over
// a writable character stream.  A print operation describes its value as
// text pieces and nesting levels; the pstream decides line breaks and cuts
// off what is nested too deeply or has too many elements with "...".
//
// The cores below follow the calling convention: RET with the bool result
// in retval_area[0] (whether the output was written), or SIG with
// `failure` when the character stream failed.
#pragma once

#include "rt.h"

namespace norva {

struct pstream_rep {
  int size;          // 13: twelve fields and the size word
  int abridged;      // output suppressed after a "..." of the current level
  array_rep *bases;  // per open level: the column its continuation lines start at
  array_rep *counts; // per open level: the pauses so far
  int depth;         // starts not yet matched by a stop, suppressed ones included
  int flat;          // elements separated by a blank instead of a line break
  int hpos;          // characters given since the last line break
  int line_length;   // the stream's, or PSTREAM_NO_LENGTH
  int max_depth;     // the deepest level whose contents are printed
  int max_width;     // elements printed per level
  int outcol;        // the column of the physical line
  object stream;     // the character stream
  int wrap;          // long lines are broken at line_length
};
static_assert(sizeof(pstream_rep) == 13 * sizeof(object), "a record of twelve words");

constexpr int PSTREAM_NO_LENGTH = 0x3fffffff;

inline pstream_rep *pstream_of(object ps) {
  return ptr<pstream_rep>(ps);
}

int ps_text(pstream_rep *ps, string s);
int ps_textc(pstream_rep *ps, object c);
int ps_start(pstream_rep *ps, string open);
int ps_pause(pstream_rep *ps, string sep);
int ps_stop(pstream_rep *ps, string close);
// pstream$text of an ASCII text.
int ps_text(pstream_rep *ps, const char *text);

} // namespace norva
