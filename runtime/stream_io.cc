// Reading and writing characters on streams: the text conventions (CR LF,
// a lone CR kept, ^Z as the end), line counting, terminal prompts, the
// image operations that bypass the conventions, and string streams.
#include "stream.h"
#include "platform/host.h"

#include <cerrno>
#include <climits>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

using namespace norva;

namespace {

constexpr int LF = '\n', CR = '\r', CTRL_Z = 26, BLANK = ' ';
// Results of the internal reads besides a character.
constexpr int END = -1;    // the end of the input
constexpr int FAILED = -2; // a signal is pending

// Under the dos profile a newline is written as CR LF, else as LF.
const bool write_crlf = host::dos_profile();

inline bool line_special(unsigned c) {
  return c <= 26 && ((1u << c) & ((1u << LF) | (1u << CR) | (1u << CTRL_Z)));
}

// The first LF, CR or ^Z in [p, end), or end.
#ifdef __SSE2__
// Where each of the eight characters of v is a LF, a CR or a ^Z: 0xFFFF.
inline __m128i line_special_lanes(__m128i v) {
  return _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(LF)), _mm_cmpeq_epi16(v, _mm_set1_epi16(CR))),
      _mm_cmpeq_epi16(v, _mm_set1_epi16(CTRL_Z)));
}
#endif
inline const unsigned short *find_line_special(const unsigned short *p, const unsigned short *end) {
#ifdef __SSE2__
  // Sixteen characters a step, their two masks packed into one: a line
  // takes a few steps, and the loop's exit is its one unpredictable branch.
  while (end - p >= 16) {
    __m128i a = line_special_lanes(_mm_loadu_si128((const __m128i *)p));
    __m128i b = line_special_lanes(_mm_loadu_si128((const __m128i *)(p + 8)));
    if (int m = _mm_movemask_epi8(_mm_packs_epi16(a, b))) return p + __builtin_ctz((unsigned)m);
    p += 16;
  }
  if (end - p >= 8) {
    if (int m = _mm_movemask_epi8(line_special_lanes(_mm_loadu_si128((const __m128i *)p))))
      return p + __builtin_ctz((unsigned)m) / 2;
    p += 8;
  }
#endif
  while (p < end && !line_special(*p)) p++;
  return p;
}

// Whether [p, p + n) holds a LF.
bool holds_lf(const unsigned short *p, int n) {
  const unsigned short *end = p + n;
#ifdef __SSE2__
  const __m128i lf = _mm_set1_epi16(LF);
  for (; end - p >= 8; p += 8) {
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_loadu_si128((const __m128i *)p), lf))) return true;
  }
#endif
  for (; p < end; p++) {
    if (*p == LF) return true;
  }
  return false;
}

// ---- collected character buffers ---------------------------------------------

// A growable run of characters in collected memory.
struct char_buffer {
  unsigned short *chars;
  int count;
  int capacity;
};

void reserve(unsigned short *&chars, int count, int &capacity, int64_t more) {
  int64_t need = (int64_t)count + more;
  if (need <= capacity) return;
  if (need > INT_MAX / 2) out_of_memory();
  int64_t cap = capacity < 256 ? 256 : (int64_t)capacity * 2;
  while (cap < need) cap *= 2;
  if (cap > INT_MAX / 2) cap = INT_MAX / 2;
  unsigned short *grown = (unsigned short *)gc_alloc_atomic(2 * (uint64_t)cap);
  if (count) memcpy(grown, chars, 2 * (size_t)count);
  chars = grown;
  capacity = (int)cap;
}

void add(char_buffer &b, const unsigned short *p, int n) {
  reserve(b.chars, b.count, b.capacity, n);
  memcpy(b.chars + b.count, p, 2 * (size_t)n);
  b.count += n;
}

inline void add(char_buffer &b, int c) {
  if (b.count == b.capacity) reserve(b.chars, b.count, b.capacity, 1);
  b.chars[b.count++] = (unsigned short)c;
}

// n codes from p to out; the ranges do not overlap.  Lines are short: a
// call of memcpy and its choice of a loop would cost as much as the copy.
inline void copy_codes(unsigned short *out, const unsigned short *p, int n) {
#ifdef __SSE2__
  if (n >= 8) {
    // Eight a step, the last eight from the end (again over some when n is
    // not a multiple of eight).
    for (int i = 0; i < n - 8; i += 8)
      _mm_storeu_si128((__m128i *)(out + i), _mm_loadu_si128((const __m128i *)(p + i)));
    _mm_storeu_si128((__m128i *)(out + n - 8), _mm_loadu_si128((const __m128i *)(p + n - 8)));
    return;
  }
#endif
  memcpy(out, p, 2 * (size_t)n);
}

inline string make_string(const unsigned short *p, int n) {
  if (n == 0) return SLNULL;
  string t = str_alloc(n);
  copy_codes(t->chars, p, n);
  return t;
}

// The scratch buffers of line reads, gets and gets_image, reused by every call
// (reached from static data, so the collector keeps them).
char_buffer line_scratch, gets_scratch, gets_image_scratch;

void append_output(stream_rep *s, const unsigned short *p, int n) {
  // An empty text adds nothing; a string stream may have no buffer yet,
  // and memcpy from or to a null pointer is undefined even for no bytes.
  if (n == 0) return;
  reserve(s->chars, s->count, s->capacity, n);
  memcpy(s->chars + s->count, p, 2 * (size_t)n);
  s->count += n;
}

void append_output(stream_rep *s, int c) {
  if (s->count == s->capacity) reserve(s->chars, s->count, s->capacity, 1);
  s->chars[s->count++] = (unsigned short)c;
}

bool in_stops(string stops, int c) {
  for (int i = 0; i < stops->size; i++) {
    if (stops->chars[i] == c) return true;
  }
  return false;
}

// ---- reading through the layer ---------------------------------------------------

// One character from the look-ahead, else from the layer; -1 at the end.
inline int raw_read(stream_rep *s, ja_file *f) {
  if (s->lookahead >= 0) {
    int c = s->lookahead;
    s->lookahead = -1;
    return c;
  }
  return ja_getc(f);
}

// Gives back the character just read.  The layer takes it unless its
// buffer position is at the start; then the stream keeps it.
inline void give_back(stream_rep *s, ja_file *f, int c) {
  if (c < 0) return;
  if (s->lookahead < 0 && ja_ungetc(c, f) == c) return;
  s->lookahead = c;
}

// A text character: CR LF is LF, a lone CR stays, ^Z is the end and stays
// unread so that every later read ends there too.
int text_read(stream_rep *s, ja_file *f) {
  int c = raw_read(s, f);
  if (c == CR) {
    int d = raw_read(s, f);
    if (d == LF) return LF;
    give_back(s, f, d);
    return CR;
  }
  if (c == CTRL_Z) {
    give_back(s, f, c);
    return -1;
  }
  return c;
}

// The end of the input, or a system error when the file reports one.
int end_or_error(ja_file *f) {
  if (ja_ferror(f)) {
    syserror();
    return FAILED;
  }
  return END;
}

int next_text(stream_rep *s, ja_file *f) {
  int c = text_read(s, f);
  return c >= 0 ? c : end_or_error(f);
}

int next_raw(stream_rep *s, ja_file *f) {
  int c = raw_read(s, f);
  return c >= 0 ? c : end_or_error(f);
}

int text_write(ja_file *f, int c) {
  if (c == LF && write_crlf && ja_putc(CR, f) < 0) return -1;
  return ja_putc(c, f);
}

int text_write(ja_file *f, const unsigned short *p, int n) {
  for (int i = 0; i < n; i++) {
    if (text_write(f, p[i]) < 0) return -1;
  }
  return 0;
}

// Before a terminal read: the prompt when a line starts, and whatever the
// output half holds when the input half is about to wait for a line.
void before_terminal_read(stream_rep *s, bool prompt) {
  if (prompt && s->at_line_start && s->prompt->size != 0) {
    text_write(s->output, s->prompt->chars, s->prompt->size); // failures ignored
    ja_fflush(s->output);
  } else if (s->lookahead < 0 && s->input->cnt <= 0) {
    ja_fflush(s->output);
  }
}

// The next character without taking it: a character, END or FAILED.
int peek(stream_rep *s) {
  switch (s->kind) {
  case STREAM_READ_FILE: {
    int c = next_text(s, s->input);
    give_back(s, s->input, c);
    return c;
  }
  case STREAM_TERMINAL: {
    before_terminal_read(s, true);
    int c = next_text(s, s->input);
    give_back(s, s->input, c);
    s->at_line_start = false; // the prompt has been written for this line
    return c;
  }
  case STREAM_STRING_INPUT:
    return s->position <= s->text->size ? s->text->chars[s->position - 1] : END;
  default:
    stream_cannot_read();
    return FAILED;
  }
}

int check_more(int c) {
  if (c == FAILED) return SIG;
  if (c == END) return signal(SLEND_OF_FILE);
  return RET;
}

int getc_slow(stream_rep *s) {
  int c;
  switch (s->kind) {
  case STREAM_READ_FILE:
    c = next_text(s, s->input);
    if (c < 0) return check_more(c);
    if (c == LF) s->line++;
    return ret(c);
  case STREAM_TERMINAL:
    before_terminal_read(s, true);
    c = next_text(s, s->input);
    if (c < 0) return check_more(c);
    if (c == LF) s->line++;
    s->at_line_start = c == LF;
    return ret(c);
  case STREAM_STRING_INPUT:
    if (s->position > s->text->size) return signal(SLEND_OF_FILE);
    c = s->text->chars[s->position++ - 1];
    if (c == LF) s->line++;
    return ret(c);
  default:
    return stream_cannot_read();
  }
}

// The rest of a line from a file or terminal, its LF kept, in the scratch
// buffer of line reads (or, when it lies whole in the layer's buffer, in
// that buffer).
int read_line(stream_rep *s, line_view &line) {
  ja_file *f = s->input;
  // Most lines lie whole in the layer's buffer: no copy.
  if (s->lookahead < 0 && f->cnt > 0) {
    const unsigned short *p = f->ptr, *end = p + f->cnt, *q = find_line_special(p, end);
    if (q < end && *q == LF) {
      line = {p, (int)(q - p) + 1, true};
      f->cnt -= line.size;
      f->ptr = (unsigned short *)q + 1;
      return RET;
    }
  }
  char_buffer &b = line_scratch;
  b.count = 0;
  for (;;) {
    if (s->lookahead < 0 && f->cnt > 0) {
      const unsigned short *p = f->ptr, *end = p + f->cnt, *q = find_line_special(p, end);
      add(b, p, (int)(q - p));
      f->cnt -= (int)(q - p);
      f->ptr = (unsigned short *)q;
      // A LF, or a CR LF within the buffer, ends the line here.
      int newline = q == end ? 0 : *q == LF ? 1 : *q == CR && q + 1 < end && q[1] == LF ? 2 : 0;
      if (newline) {
        f->cnt -= newline;
        f->ptr += newline;
        add(b, LF);
        break;
      }
    }
    int c = next_text(s, f);
    if (c == FAILED) return SIG;
    if (c == END) break;
    add(b, c);
    if (c == LF) break;
  }
  line = {b.chars, b.count};
  return RET;
}

// A read file whose buffer holds the whole line: no look-ahead needed,
// the line is not at the end.  Takes the line (its LF kept) and counts it;
// false, with nothing taken, for every other case.
inline bool take_buffered_line(stream_rep *s, line_view &line) {
  if (s->kind != STREAM_READ_FILE || s->lookahead >= 0) return false;
  ja_file *f = s->input;
  const unsigned short *p = f->ptr, *end = p + (f->cnt > 0 ? f->cnt : 0);
  const unsigned short *q = find_line_special(p, end);
  if (q == end || *q != LF) return false;
  line = {p, (int)(q - p) + 1, true};
  f->cnt -= line.size;
  f->ptr = (unsigned short *)q + 1;
  s->line++;
  return true;
}

// next_line where take_buffered_line has failed.
int next_line_read(stream_rep *s, line_view &line) {
  int c = peek(s);
  if (c < 0) return check_more(c);
  if (s->kind == STREAM_STRING_INPUT) {
    string t = s->text;
    int from = s->position - 1, i = from;
    while (i < t->size && t->chars[i] != LF) i++;
    if (i < t->size) i++; // the LF
    line = {t->chars + from, i - from};
    s->position = i + 1;
    s->line++;
    return RET;
  }
  if (read_line(s, line) == SIG) return SIG;
  s->line++;
  if (s->kind == STREAM_TERMINAL) s->at_line_start = true;
  return RET;
}

// The next line of a readable stream, its LF kept: RET, or SIG with
// end_of_file or a failure pending.
inline int next_line(stream_rep *s, line_view &line) {
  return take_buffered_line(s, line) ? RET : next_line_read(s, line);
}

// One image character of a terminal: a key straight from the console at
// the start of a line (nothing buffered), else the input half's next
// character.  `from_console` tells which.
int terminal_image_char(stream_rep *s, bool &from_console) {
  ja_file *f = s->input;
  from_console = s->at_line_start && s->lookahead < 0 && f->cnt <= 0;
  if (from_console) {
    ja_fflush(s->output);
    errno = 0;
    int c = host::read_key(fileno(f->file));
    if (c >= 0) return c;
    if (errno == 0) return END; // nothing more to read
    syserror();
    return FAILED;
  }
  before_terminal_read(s, false);
  return next_raw(s, f);
}

int put_char(stream_rep *s, int c) {
  switch (s->kind) {
  case STREAM_WRITE_FILE:
  case STREAM_TERMINAL:
    return text_write(s->output, c) < 0 ? syserror() : RET;
  case STREAM_STRING_OUTPUT:
    append_output(s, c);
    return RET;
  default:
    return stream_cannot_write();
  }
}

int put_blanks(stream_rep *s, int64_t n) {
  for (int64_t i = 0; i < n; i++) {
    if (put_char(s, BLANK) == SIG) return SIG;
  }
  return RET;
}

int64_t display_width(string str) {
  int64_t w = 0;
  for (int i = 0; i < str->size; i++) w += str->chars[i] > 255 ? 2 : 1;
  return w;
}

} // namespace

int norva::stream_read_line(object s, line_view &line) {
  return next_line(stream_of(s), line);
}

extern "C" {

// ---- reading ---------------------------------------------------------------------

int OFstream_Dgetc(object sw) {
  stream_rep *s = stream_of(sw);
  // The common case inline: a plain character in a read file's buffer.
  if (s->kind == STREAM_READ_FILE && s->lookahead < 0) {
    ja_file *f = s->input;
    if (f->cnt > 0) {
      unsigned c = *f->ptr;
      if (c != CR && c != CTRL_Z) {
        f->ptr++;
        f->cnt--;
        if (c == LF) s->line++;
        return ret((object)c);
      }
    }
  }
  return getc_slow(s);
}

int OFstream_Dpeekc(object sw) {
  int c = peek(stream_of(sw));
  return c >= 0 ? ret(c) : check_more(c);
}

int OFstream_Dempty(object sw) {
  int c = peek(stream_of(sw));
  if (c == FAILED) return SIG;
  return ret_bool(c == END);
}

int OFstream_Dpending(object sw) {
  int c = peek(stream_of(sw));
  return ret_bool(c >= 0);
}

int OFstream_Dgetl(object sw) {
  line_view line;
  // next_line is inline: a line lying whole in a read file's buffer is
  // taken without a call.
  if (next_line(stream_of(sw), line) == SIG) return SIG;
  return ret(make_string(line.chars, line.size - line.has_newline()));
}

int OFstream_Dgets(object sw, string stops) {
  stream_rep *s = stream_of(sw);
  int c = peek(s);
  if (c < 0) return check_more(c);
  if (s->kind == STREAM_STRING_INPUT) {
    string t = s->text;
    int from = s->position - 1, i = from;
    for (; i < t->size && !in_stops(stops, t->chars[i]); i++) {
      if (t->chars[i] == LF) s->line++;
    }
    s->position = i + 1;
    return ret(make_string(t->chars + from, i - from));
  }
  ja_file *f = s->input;
  char_buffer &b = gets_scratch;
  b.count = 0;
  int last = -1;
  for (;;) {
    c = next_text(s, f);
    if (c == FAILED) return SIG;
    if (c == END) break;
    if (in_stops(stops, c)) {
      give_back(s, f, c);
      break;
    }
    add(b, c);
    if (c == LF) s->line++;
    last = c;
  }
  // A stop character given back is not read yet: only what was taken
  // decides whether the next read starts a line.
  if (s->kind == STREAM_TERMINAL) s->at_line_start = last == LF;
  return ret(make_string(b.chars, b.count));
}

int OFstream_Dgetc__image(object sw) {
  stream_rep *s = stream_of(sw);
  int c;
  switch (s->kind) {
  case STREAM_READ_FILE:
    c = next_raw(s, s->input);
    return c >= 0 ? ret(c) : check_more(c);
  case STREAM_TERMINAL: {
    bool from_console;
    c = terminal_image_char(s, from_console);
    if (c < 0) return check_more(c);
    if (!from_console) {
      if (c == LF) s->line++;
      s->at_line_start = c == LF;
    }
    return ret(c);
  }
  case STREAM_STRING_INPUT:
    if (s->position > s->text->size) return signal(SLEND_OF_FILE);
    return ret(s->text->chars[s->position++ - 1]);
  default:
    return stream_cannot_read();
  }
}

int OFstream_Dgets__image(object sw, string stops) {
  stream_rep *s = stream_of(sw);
  char_buffer &b = gets_image_scratch;
  b.count = 0;
  switch (s->kind) {
  case STREAM_STRING_INPUT: {
    string t = s->text;
    if (s->position > t->size) return signal(SLEND_OF_FILE);
    int from = s->position - 1, i = from;
    for (; i < t->size && !in_stops(stops, t->chars[i]); i++) {
      if (t->chars[i] == LF) s->line++;
    }
    s->position = i + 1;
    return ret(make_string(t->chars + from, i - from));
  }
  case STREAM_READ_FILE:
  case STREAM_TERMINAL: {
    ja_file *f = s->input;
    bool terminal = s->kind == STREAM_TERMINAL;
    bool read_any = false;
    int last = -1; // the last character taken
    for (;;) {
      bool from_console = false;
      int c = terminal ? terminal_image_char(s, from_console) : next_raw(s, f);
      if (c == FAILED) return SIG;
      if (c == END) {
        if (!read_any) return signal(SLEND_OF_FILE);
        break;
      }
      read_any = true;
      if (in_stops(stops, c)) {
        give_back(s, f, c);
        break;
      }
      add(b, c);
      if (c == LF) s->line++;
      last = c;
    }
    if (terminal && last >= 0) s->at_line_start = last == LF;
    return ret(make_string(b.chars, b.count));
  }
  default:
    return stream_cannot_read();
  }
}

// ---- writing ---------------------------------------------------------------------

int OFstream_Dputc(object sw, object c) {
  stream_rep *s = stream_of(sw);
  // The common case inline: a character that is not a newline, with room
  // in a write file's buffer.
  if (s->kind == STREAM_WRITE_FILE && c != LF) {
    ja_file *f = s->output;
    if (--f->cnt >= 0) {
      *f->ptr++ = (unsigned short)c;
      return RET;
    }
    f->cnt++;
  }
  return put_char(s, c);
}

int OFstream_Dputs(object sw, string str) {
  stream_rep *s = stream_of(sw);
  switch (s->kind) {
  case STREAM_WRITE_FILE:
    if (!holds_lf(str->chars, str->size)) {
      return ja_fnputs(str->chars, str->size, s->output) < 0 ? syserror() : RET;
    }
    [[fallthrough]];
  case STREAM_TERMINAL:
    return text_write(s->output, str->chars, str->size) < 0 ? syserror() : RET;
  case STREAM_STRING_OUTPUT:
    append_output(s, str->chars, str->size);
    return RET;
  default:
    return stream_cannot_write();
  }
}

int OFstream_Dputl(object sw, string str) {
  if (OFstream_Dputs(sw, str) == SIG) return SIG;
  return OFstream_Dputc(sw, LF);
}

int OFstream_Dputc__image(object sw, object c) {
  stream_rep *s = stream_of(sw);
  switch (s->kind) {
  case STREAM_WRITE_FILE:
  case STREAM_TERMINAL:
    return ja_putc((unsigned short)c, s->output) < 0 ? syserror() : RET;
  case STREAM_STRING_OUTPUT:
    append_output(s, c);
    return RET;
  default:
    return stream_cannot_write();
  }
}

int OFstream_Dputs__image(object sw, string str) {
  stream_rep *s = stream_of(sw);
  switch (s->kind) {
  case STREAM_WRITE_FILE:
  case STREAM_TERMINAL:
    return ja_fnputs(str->chars, str->size, s->output) < 0 ? syserror() : RET;
  case STREAM_STRING_OUTPUT:
    append_output(s, str->chars, str->size);
    return RET;
  default:
    return stream_cannot_write();
  }
}

int OFstream_Dputleft(object sw, string str, object w) {
  if (w < 0) return signal(SLNEGATIVE_FIELD_WIDTH);
  if (OFstream_Dputs(sw, str) == SIG) return SIG;
  return put_blanks(stream_of(sw), (int64_t)w - display_width(str));
}

int OFstream_Dputright(object sw, string str, object w) {
  if (w < 0) return signal(SLNEGATIVE_FIELD_WIDTH);
  stream_rep *s = stream_of(sw);
  if (!stream_can_write(s)) return stream_cannot_write();
  if (put_blanks(s, (int64_t)w - display_width(str)) == SIG) return SIG;
  return OFstream_Dputs(sw, str);
}

int OFstream_Dputspace(object sw, object n) {
  if (n < 0) return signal(SLNEGATIVE_FIELD_WIDTH);
  stream_rep *s = stream_of(sw);
  if (!stream_can_write(s)) return stream_cannot_write();
  return put_blanks(s, n);
}

int OFstream_Dflush(object sw) {
  stream_rep *s = stream_of(sw);
  if (s->kind == STREAM_WRITE_FILE || s->kind == STREAM_TERMINAL) {
    if (ja_fflush(s->output) < 0) return syserror();
  }
  return RET;
}

} // extern "C"
