// pstream: the pretty-printing stream behind every type's print.
//
// Columns: `hpos` counts every character given since the last line break,
// also those that were not written; `outcol` is the column of the physical
// line, which a stream with a line length wraps at.  Counts that could pass
// the int range are computed in 64 bits before they are compared.
#include "pstream.h"
#include "array.h"
#include "file_name.h"
#include "int.h"
#include "oplist.h"

#include <cstring>

using namespace norva;

namespace {

// These texts are laid out statically in the form of a string object, so the number in STRING_REP,
// the size field and the count of characters must agree: change all three together.
STRING_REP(14)
lit_illegal_stream = {14, {'i', 'l', 'l', 'e', 'g', 'a', 'l', '_', 's', 't', 'r', 'e', 'a', 'm'}};
STRING_REP(3) lit_dots = {3, {'.', '.', '.'}};
STRING_REP(1) lit_blank = {1, {' '}};

// Adds modulo 2^32, so a count past the int range wraps (2147483647 + 1 gives -2147483648) instead
// of being a signed overflow, which is undefined in C++. `hpos` can therefore turn negative on a
// very long line.
int add_wrapping(int a, int64_t n) {
  return (int)(uint32_t)((uint32_t)a + (uint64_t)n);
}

// A call on the character stream: its signal becomes `failure`.
int on_stream(int rc) {
  return rc == SIG ? op_failed() : RET;
}

// Leaves both columns alone, because callers differ: a real line break clears `hpos` and `outcol`,
// a wrap clears only `outcol`.
int put_lf(pstream_rep *ps) {
  return on_stream(OFstream_Dputc(ps->stream, '\n'));
}

bool holds_lf(string s) {
  for (int i = 0; i < s->size; i++) {
    if (s->chars[i] == '\n') return true;
  }
  return false;
}

// Writes s, wrapping it at the line length (the internal puts).
int puts(pstream_rep *ps, string s) {
  int n = s->size;
  if (n == 0) return RET;
  bool lf = holds_lf(s);
  // The line is full and may not wrap: the text is counted but not written. A text with a line
  // feed must take the loop below, since the feed starts a fresh line.
  if (!ps->wrap && ps->outcol >= ps->line_length && !lf) {
    ps->hpos = add_wrapping(ps->hpos, n);
    return RET;
  }
  // The whole text fits, so one call writes it. The sum is at most `line_length`, so adding n to
  // `outcol` cannot overflow.
  if (!lf && (int64_t)ps->outcol + n <= ps->line_length) {
    ps->hpos = add_wrapping(ps->hpos, n);
    ps->outcol += n;
    return on_stream(OFstream_Dputs(ps->stream, s));
  }
  // Character by character otherwise. With a line length of 80, wrapping on and `outcol` 78,
  // "abcd" writes "ab", a line feed and "cd"; `outcol` ends at 2 while `hpos` has risen by 4.
  for (int i = 0; i < n; i++) {
    unsigned short c = s->chars[i];
    if (c == '\n') {
      if (put_lf(ps) == SIG) return SIG;
      ps->hpos = 0;
      ps->outcol = 0;
      continue;
    }
    if (ps->wrap && ps->outcol >= ps->line_length) {
      if (put_lf(ps) == SIG) return SIG;
      ps->outcol = 0;
    }
    if (ps->outcol < ps->line_length) {
      if (on_stream(OFstream_Dputc(ps->stream, c)) == SIG) return SIG;
      ps->outcol++;
    }
    ps->hpos = add_wrapping(ps->hpos, 1);
  }
  return RET;
}

// Writes n >= 0 blanks (the internal putsp).
int putsp(pstream_rep *ps, int n) {
  if (n == 0) return RET;
  ps->hpos = add_wrapping(ps->hpos, n);
  if (!ps->wrap && ps->outcol >= ps->line_length) return RET;
  int64_t col = (int64_t)ps->outcol + n;
  bool broken = false;
  // Blanks that cross the line end are dropped, not written. With a length of 10, `outcol` 8 and n
  // 5, col is 13: one line feed, then 3 blanks. The test for a positive length keeps the loop
  // finite, as col would otherwise never fall.
  while (col > ps->line_length && ps->line_length > 0) {
    if (put_lf(ps) == SIG) return SIG;
    col -= ps->line_length;
    broken = true;
  }
  ps->outcol = (int)col;
  return on_stream(OFstream_Dputspace(ps->stream, broken ? (int)col : n));
}

// The last element of an array of ints, or `bounds` as failure.
int last_of(array_rep *a, int *out) {
  if (array_size(a) <= 0) return fail("unhandled exception: bounds");
  *out = *a->high_elt;
  return RET;
}

// Ends the output of the current level with "..." and answers false, telling the caller to skip
// the rest. Text, pauses and blanks are then ignored until the ps_stop of this level clears
// `abridged`.
int suppress(pstream_rep *ps) {
  if (puts(ps, (string)&lit_dots) == SIG) return SIG;
  ps->abridged = true;
  return ret_bool(false);
}

string name_text(object stream) {
  if (OFstream_Dget__name(stream) == SIG) return str_ascii("(internal)");
  return fn_unparse(ptr<file_name_rep>(retval_area[0]));
}

} // namespace

namespace norva {

// The result is false only when the level is abridged. True does not promise that each character
// was written: an unwrapped line may have cut the text.
int ps_text(pstream_rep *ps, string s) {
  if (ps->abridged) return ret_bool(false);
  if (puts(ps, s) == SIG) return SIG;
  return ret_bool(true);
}

int ps_text(pstream_rep *ps, const char *text) {
  return ps_text(ps, str_ascii(text));
}

int ps_textc(pstream_rep *ps, object c) {
  if (ps->abridged) return ret_bool(false);
  if (c == '\n') {
    if (put_lf(ps) == SIG) return SIG;
    ps->hpos = 0;
    ps->outcol = 0;
    return ret_bool(true);
  }
  ps->hpos = add_wrapping(ps->hpos, 1);
  if (ps->wrap || ps->outcol < ps->line_length) {
    if (ps->outcol >= ps->line_length) {
      if (put_lf(ps) == SIG) return SIG;
      ps->outcol = 0;
    }
    if (on_stream(OFstream_Dputc(ps->stream, c)) == SIG) return SIG;
    ps->outcol++;
  }
  return ret_bool(true);
}

// `depth` rises even while abridged, so that each ps_stop still finds its partner, but only a
// level opened before the abridging gets entries in `counts` and `bases`. The base is `hpos` after
// the opening text, so later lines align behind it. With `max_depth` 4, the fifth level writes its
// opening text, gets its entries and then shows "...".
int ps_start(pstream_rep *ps, string open) {
  ps->depth++;
  if (ps->abridged) return ret_bool(false);
  if (puts(ps, open) == SIG) return SIG;
  if (!array_addh(ps->counts, 0) || !array_addh(ps->bases, ps->hpos))
    return fail("unhandled exception: bounds");
  if (ps->depth <= ps->max_depth) return ret_bool(true);
  return suppress(ps);
}

int ps_pause(pstream_rep *ps, string sep) {
  if (ps->abridged) return ret_bool(false);
  if (puts(ps, sep) == SIG) return SIG;
  // Outside any level there is no base or count to consult: a pause is a plain line break, even in
  // flat mode.
  if (ps->depth == 0) {
    if (put_lf(ps) == SIG) return SIG;
    ps->hpos = 0;
    ps->outcol = 0;
    return ret_bool(true);
  }
  if (ps->flat) {
    if (puts(ps, (string)&lit_blank) == SIG) return SIG;
  } else {
    int base = 0;
    if (last_of(ps->bases, &base) == SIG) return SIG;
    if (put_lf(ps) == SIG) return SIG;
    ps->hpos = 0;
    ps->outcol = 0;
    // putsp needs n >= 0, and a base can be negative after a wrapped `hpos` or through set_indent.
    if (base > 0 && putsp(ps, base) == SIG) return SIG;
  }
  int count = 0;
  if (last_of(ps->counts, &count) == SIG) return SIG;
  if (!array_has_index(ps->counts, ps->depth)) return fail("unhandled exception: bounds");
  // The count rises after the separator and line break, so the dots stand where the next component
  // would. With `max_width` 4, the fourth pause makes the count 4 and writes "...".
  count = add_wrapping(count, 1);
  *array_slot(ps->counts, ps->depth) = count;
  if (count < ps->max_width) return ret_bool(true);
  return suppress(ps);
}

int ps_stop(pstream_rep *ps, string close) {
  ps->depth--;
  // A level opened while abridged has no entries. If the fifth level was abridged, a sixth makes
  // `depth` 6 with 5 bases; its stop gives 5 >= 5 and returns. The fifth level's own stop gives 4
  // >= 5, false, and goes on to remove its entries.
  if (ps->depth >= array_size(ps->bases)) return ret_bool(false);
  if (array_size(ps->bases) <= 0 || array_size(ps->counts) <= 0)
    return fail("unhandled exception: bounds");
  array_trim(ps->bases, array_low(ps->bases), array_size(ps->bases) - 1);
  array_trim(ps->counts, array_low(ps->counts), array_size(ps->counts) - 1);
  // Must precede nothing but the closing text: a level with entries can only have been abridged at
  // itself, so its end lifts the suppression, and the closing text appears even after "...".
  ps->abridged = false;
  if (puts(ps, close) == SIG) return SIG;
  return ret_bool(true);
}

} // namespace norva

extern "C" {

int OFpstream_Dcreate(object s, object max_depth, object max_width) {
  if (OFstream_Dcan__write(s) == SIG) return op_failed();
  if (!retval_area[0]) return signal((string)&lit_illegal_stream);
  pstream_rep *ps = (pstream_rep *)gc_alloc(sizeof(pstream_rep));
  ps->size = 13;
  ps->abridged = false;
  ps->bases = array_create(1);
  ps->counts = array_create(1);
  ps->depth = 0;
  ps->flat = false;
  ps->hpos = 0;
  ps->line_length = PSTREAM_NO_LENGTH;
  ps->max_depth = max_depth;
  ps->max_width = max_width;
  ps->outcol = 0;
  ps->stream = s;
  ps->wrap = true;
  // The length is copied here and governs wrapping from now on, while get_line_length asks the
  // stream anew. The signal SLNO_LIMIT means no line length, hence no wrapping; any other signal
  // is a failure.
  if (OFstream_Dget__line__length(s) == RET) {
    ps->line_length = retval_area[0];
  } else if (str_equal(signame, SLNO_LIMIT)) {
    ps->wrap = false;
  } else {
    return op_failed();
  }
  return ret(ps);
}

int OFpstream_Dprimary__output(void) {
  static pstream_rep *primary;
  // Set only after both calls succeed, so a failed first call is tried again. All callers share
  // one stream, with its depth, columns and limits.
  if (!primary) {
    if (OFstream_Dprimary__output() == SIG) return op_failed();
    if (OFpstream_Dcreate(retval_area[0], 4, 4) == SIG) return op_failed();
    primary = pstream_of(retval_area[0]);
  }
  return ret(primary);
}

int OFpstream_Dstart(object ps, string open) {
  return ps_start(pstream_of(ps), open);
}
int OFpstream_Dstop(object ps, string close) {
  return ps_stop(pstream_of(ps), close);
}
int OFpstream_Dpause(object ps, string sep) {
  return ps_pause(pstream_of(ps), sep);
}
int OFpstream_Dtext(object ps, string s) {
  return ps_text(pstream_of(ps), s);
}
int OFpstream_Dtextc(object ps, object c) {
  return ps_textc(pstream_of(ps), c);
}

int OFpstream_Dputspace(object psw, object n) {
  pstream_rep *ps = pstream_of(psw);
  if (n < 0) return signal(SLNEGATIVE_FIELD_WIDTH);
  if (ps->abridged) return ret_bool(false);
  if (putsp(ps, n) == SIG) return SIG;
  return ret_bool(true);
}

int OFpstream_Dputleft(object psw, string s, object w) {
  pstream_rep *ps = pstream_of(psw);
  if (w < 0) return signal(SLNEGATIVE_FIELD_WIDTH);
  if (ps_text(ps, s) == SIG) return SIG;
  // Kept because OFpstream_Dputspace overwrites retval_area[0]. The result tells whether the text
  // was accepted.
  object written = retval_area[0];
  int64_t blanks = (int64_t)w - s->size;
  if (blanks > 0 && OFpstream_Dputspace(psw, (object)blanks) == SIG) return SIG;
  return ret(written);
}

int OFpstream_Dputright(object psw, string s, object w) {
  pstream_rep *ps = pstream_of(psw);
  if (w < 0) return signal(SLNEGATIVE_FIELD_WIDTH);
  // Width 5 and "abc" give 2 blanks; a text longer than the width is written whole, without
  // blanks.
  int64_t blanks = (int64_t)w - s->size;
  if (blanks > 0 && OFpstream_Dputspace(psw, (object)blanks) == SIG) return SIG;
  return ps_text(ps, s);
}

int OFpstream_Dget__depth(object ps) {
  return ret(pstream_of(ps)->depth);
}
int OFpstream_Dget__hpos(object ps) {
  return ret(pstream_of(ps)->hpos);
}
int OFpstream_Dget__max__depth(object ps) {
  return ret(pstream_of(ps)->max_depth);
}
int OFpstream_Dset__max__depth(object ps, object n) {
  pstream_of(ps)->max_depth = n;
  return RET;
}
int OFpstream_Dget__max__width(object ps) {
  return ret(pstream_of(ps)->max_width);
}
int OFpstream_Dset__max__width(object ps, object n) {
  pstream_of(ps)->max_width = n;
  return RET;
}
int OFpstream_Dget__flat(object ps) {
  return ret_bool(pstream_of(ps)->flat);
}
int OFpstream_Dset__flat(object ps, object b) {
  pstream_of(ps)->flat = b != 0;
  return RET;
}
int OFpstream_Dget__wrap(object ps) {
  return ret_bool(pstream_of(ps)->wrap);
}
int OFpstream_Dset__wrap(object ps, object b) {
  pstream_of(ps)->wrap = b != 0;
  return RET;
}

int OFpstream_Dget__indent(object psw) {
  pstream_rep *ps = pstream_of(psw);
  if (array_size(ps->bases) <= 0) return ret(0);
  return ret(*ps->bases->high_elt);
}

int OFpstream_Dset__indent(object psw, object n) {
  pstream_rep *ps = pstream_of(psw);
  // Changes the column the next pause of this level indents to. Without an entry for the current
  // depth, as at depth 0, nothing happens.
  if (array_has_index(ps->bases, ps->depth)) *array_slot(ps->bases, ps->depth) = n;
  return RET;
}

int OFpstream_Dget__line__length(object ps) {
  return OFstream_Dget__line__length(pstream_of(ps)->stream);
}
int OFpstream_Dget__page__length(object ps) {
  return OFstream_Dget__page__length(pstream_of(ps)->stream);
}

int OFpstream_Dequal(object a, object b) {
  return ret_bool(a == b);
}

// Forgets open levels and columns without writing a line feed; limits, flat and wrap settings
// stay.
int OFpstream_Dreset(object psw) {
  pstream_rep *ps = pstream_of(psw);
  ps->hpos = 0;
  ps->outcol = 0;
  ps->depth = 0;
  ps->abridged = false;
  array_trim(ps->bases, array_low(ps->bases), 0);
  array_trim(ps->counts, array_low(ps->counts), 0);
  return RET;
}

// Describes one pstream on another, for example "pstream[4d 4w i m (internal)]" for limits 4 and
// 4, not flat, wrapping, on a stream whose name cannot be had. False results are ignored, as an
// abridged target merely drops the text.
int OFpstream_Dprint(object psw, object pw) {
  pstream_rep *ps = pstream_of(psw), *p = pstream_of(pw);
  char depth[INT_TEXT_SIZE], width[INT_TEXT_SIZE];
  int_format(ps->max_depth, depth);
  int_format(ps->max_width, width);
  string parts[] = {str_ascii("pstream["),
                    str_ascii(depth),
                    str_ascii("d "),
                    str_ascii(width),
                    str_ascii(ps->flat ? "w f " : "w i "),
                    str_ascii(ps->wrap ? "m " : "s "),
                    name_text(ps->stream)};
  for (string s : parts) {
    if (ps_text(p, s) == SIG) return SIG;
  }
  if (ps_textc(p, ']') == SIG) return SIG;
  return RET;
}

} // extern "C"
