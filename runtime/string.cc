// string: CLU's immutable text type, its direct-value routines, the
// conversions to and from C text in Shift_JIS, and `hash`.
#include "rt.h"
#include "array.h"
#include "coding.h"
#include "istream.h"
#include "pstream.h"

#include <gc.h>

#include <cerrno>
#include <cstring>

namespace norva {

string str_alloc_cell(int64_t n) {
  if (n < 0) n = 0;
  string s = (string)gc_alloc_atomic(2 * (uint64_t)n + 6);
  s->size = (int)n;
  return s;
}

string str_ascii(const char *text, size_t n) {
  if (n == 0) return SLNULL;
  string s = str_alloc((int64_t)n);
  for (size_t i = 0; i < n; i++) s->chars[i] = (unsigned char)text[i];
  return s;
}

string str_ascii(const char *text) { return str_ascii(text, strlen(text)); }

namespace {

// Copies `bytes` bytes, at least sizeof(T) and at most twice that, as two
// blocks of T that may overlap: the first and the last.  Both are read
// before either is written.
template <class T> inline void copy_ends(char *to, const char *from, size_t bytes) {
  T head, tail;
  memcpy(&head, from, sizeof head);
  memcpy(&tail, from + bytes - sizeof tail, sizeof tail);
  memcpy(to, &head, sizeof head);
  memcpy(to + bytes - sizeof tail, &tail, sizeof tail);
}

struct sixteen_bytes {
  char b[16];
};

// Appends s's codes to t in place; t has the room.  Chains are mostly
// short parts: up to sixteen codes are copied as two blocks of a fixed
// size, which never reach outside either string.
__attribute__((always_inline)) inline void append_codes(string t, string s) {
  int n = s->size, at = t->size;
  t->size = at + n;
  char *to = (char *)(t->chars + at);
  const char *from = (const char *)s->chars;
  size_t bytes = 2 * (size_t)n;
  if (n > 16) {
    memcpy(to, from, bytes);
  } else if (n >= 8) {
    copy_ends<sixteen_bytes>(to, from, bytes);
  } else if (n >= 4) {
    copy_ends<uint64_t>(to, from, bytes);
  } else if (n >= 2) {
    copy_ends<uint32_t>(to, from, bytes);
  } else if (n == 1) {
    memcpy(to, from, 2);
  }
}

} // namespace

string str_sub(string s, int from, int count) {
  if (count <= 0) return SLNULL;
  string t = str_alloc(count);
  memcpy(t->chars, s->chars + from, 2 * (size_t)count);
  return t;
}

string str_cat(std::initializer_list<string> parts) {
  int64_t n = 0;
  for (string p : parts) n += p->size;
  if (n == 0) return SLNULL;
  string t = str_alloc(n);
  t->size = 0;
  for (string p : parts) append_codes(t, p);
  return t;
}

namespace {

// The sum of the codes in 32-bit unsigned arithmetic, read as signed, taken
// modulo |m| into 0..|m|-1; |m| is computed in 64 bits, so that m = INT_MIN
// has a magnitude.  Written for either code type, so that the runtime's
// strings and the compiler's texts are each read as what they are.
template <class Code> int32_t hash_codes(const Code *codes, size_t n, int32_t m) {
  uint32_t sum = 0;
  for (size_t i = 0; i < n; i++) sum += codes[i];
  int64_t magnitude = m < 0 ? -(int64_t)m : (int64_t)m;
  int64_t v = (int32_t)sum;
  return (int32_t)(v >= 0 ? v % magnitude : (magnitude - (-v) % magnitude) % magnitude);
}

} // namespace

int32_t str_hash(const char16_t *codes, size_t n, int32_t m) { return hash_codes(codes, n, m); }
int32_t str_hash(const unsigned short *codes, size_t n, int32_t m) {
  return hash_codes(codes, n, m);
}

bool str_equal(string a, string b) {
  return a == b || (a->size == b->size && memcmp(a->chars, b->chars, 2 * (size_t)a->size) == 0);
}

char *str_to_cs(string s) { return OFstring_D__s2cs(s); }
string str_from_cs(const char *cs) { return OFstring_D__cs2s(cs); }

char *str_to_host(string s) {
  size_t length = 0;
  unsigned char *bytes = ja_encode_length(JA_SJIS, s->chars, s->size, &length);
  if (!bytes) {
    errno = ENOMEM;
    return nullptr;
  }
  if (memchr(bytes, 0, length)) {
    errno = EINVAL;
    return nullptr;
  }
  char *cs = length < LARGEST_CELL ? (char *)GC_malloc_atomic(length + 1) : nullptr;
  if (!cs) {
    errno = ENOMEM;
    return nullptr;
  }
  memcpy(cs, bytes, length + 1);
  return cs;
}

} // namespace norva

using namespace norva;

namespace {

// The shared conversion buffer of _cs2s (collected, reached from this static)
// and the Shift_JIS decoder kept for the run.
unsigned short *conv_buffer;
size_t conv_capacity;
ja_decoder *conv_decoder;

constexpr size_t CONV_INITIAL = 16384;


int three_way(string a, string b) {
  int n = a->size < b->size ? a->size : b->size;
  for (int i = 0; i < n; i++) {
    if (a->chars[i] != b->chars[i]) return (int)a->chars[i] - (int)b->chars[i];
  }
  return a->size - b->size;
}

struct chars_state {
  string s;
  int n;
  int i;
};

// ---- print ----

STRING_REP(3) print_dots = {3, {'.', '.', '.'}};
STRING_REP(2) print_control = {2, {'\\', '^'}};
STRING_REP(2) print_meta_delete = {2, {'\\', '!'}};
STRING_REP(2) print_meta = {2, {'\\', '&'}};
STRING_REP(1) print_backslash = {1, {'\\'}};

// One character of a string's print: a prefix text and one character, or
// for codes above 255 one text "\x" and four hexadecimal digits.
int print_char(pstream_rep *ps, unsigned c) {
  if (c > 255) {
    static const char hex[] = "0123456789abcdef";
    string t = str_alloc(6);
    t->chars[0] = '\\';
    t->chars[1] = 'x';
    for (int k = 0; k < 4; k++) t->chars[2 + k] = (unsigned short)hex[(c >> (12 - 4 * k)) & 15];
    return ps_text(ps, t);
  }
  bool meta = c >= 128;
  unsigned b = c % 128;
  string prefix = nullptr;
  unsigned out = b;
  if (b == 127) {
    prefix = meta ? (string)&print_meta_delete : (string)&print_control;
    out = '?';
  } else if (b == '"' || b == '\\') {
    prefix = meta ? (string)&print_meta : (string)&print_backslash;
  } else if (b >= 32) {
    if (meta) prefix = (string)&print_meta;
  } else if (meta) {
    prefix = (string)&print_meta;
    out = b + 64;
  } else {
    static const char escapes[] = {8, 'b', 9, 't', 10, 'n', 11, 'v', 12, 'p', 13, 'r'};
    prefix = (string)&print_control;
    out = b + 64;
    for (int k = 0; k < 12; k += 2) {
      if ((unsigned)escapes[k] == b) {
        prefix = (string)&print_backslash;
        out = (unsigned)escapes[k + 1];
      }
    }
  }
  if (prefix && ps_text(ps, prefix) == SIG) return SIG;
  return ps_textc(ps, (object)out);
}

} // namespace

extern "C" {

// ---- direct-value routines -------------------------------------------------

string OFstring_D__alloc(object n) { return str_alloc(n); }

// The string of the latest _predict and the codes its cell has room for: a
// chain's parts follow its _predict, so each _concat finds its room here
// instead of asking the collector once a part.  The static keeps that one
// string alive, so the address cannot name another string meanwhile.
static string predicted;
static uint32_t predicted_room;

// The codes that the cell of t holds.  n is the size str_alloc made it for:
// a small string's cell is its size class (no call into the collector).
static uint32_t room_of(string t, int64_t n) {
#ifndef NORVA_C_HEAP
  if ((uint64_t)n <= SMALL_STRING_CODES) return (8 * small_string_granules(n) - 4) / 2;
#endif
  (void)n;
  return (uint32_t)((GC_size(t) - 4) / 2);
}

string OFstring_D__predict(object n) {
  string t = str_alloc(n);
  t->size = 0;
  predicted = t;
  predicted_room = room_of(t, n);
  return t;
}

string OFstring_D__concat(string t, string s) {
  // The caller reserved the room with _predict; a part that does not fit in
  // the cell (a size sum that wrapped, a wrong prediction) ends the run
  // instead of writing past it.  Sizes are below 2^31, so their sum does not
  // wrap in 32 bits.
  uint32_t room = t == predicted ? predicted_room : room_of(t, -1);
  if ((uint32_t)t->size + (uint32_t)s->size > room) end_run("string$_concat: no room in the string");
  append_codes(t, s);
  return t;
}

int OFstring_D__equal(string s1, string s2) { return str_equal(s1, s2) ? 1 : 0; }

int OFstring_D__cmp(string s1, string s2) { return three_way(s1, s2); }

char *OFstring_D__s2cs(string s) {
  size_t length = 0;
  unsigned char *bytes = ja_encode_length(JA_SJIS, s->chars, s->size, &length);
  if (!bytes) return nullptr;
  char *cs = length < LARGEST_CELL ? (char *)GC_malloc_atomic(length + 1) : nullptr;
  if (!cs) return nullptr;
  memcpy(cs, bytes, length + 1);
  return cs;
}

string OFstring_D__cs2s(const char *cs) {
  if (cs[0] == 0) return SLNULL;
  if (!conv_decoder) {
    conv_decoder = ja_create_decoder(JA_SJIS);
    if (!conv_decoder) out_of_memory();
  }
  size_t m = strlen(cs) + 1;
  if (!conv_buffer) {
    size_t cap = m > CONV_INITIAL ? m : CONV_INITIAL;
    conv_buffer = (unsigned short *)gc_alloc_atomic(2 * (uint64_t)cap);
    conv_capacity = cap;
  } else if (conv_capacity < m) {
    void *p = 2 * (uint64_t)m <= LARGEST_CELL ? GC_realloc(conv_buffer, 2 * m) : nullptr;
    if (!p) out_of_memory();
    conv_buffer = (unsigned short *)p;
    conv_capacity = m;
  }
  // Decoding k bytes from state 0 gives at most k characters, the flush
  // included, so m - 1 units are always enough.
  int n = ja_decode(conv_decoder, (const unsigned char *)cs, (int)(m - 1), conv_buffer);
  n += ja_flush_decoder(conv_decoder, conv_buffer + n);
  string s = str_alloc(n);
  memcpy(s->chars, conv_buffer, 2 * (size_t)n);
  return s;
}

const char *OFstring_D__copy(const char *cs) { return cs; }

// ---- CLU operations ------------------------------------------------------------

int OFstring_Dsize(string s) { return ret(s->size); }

int OFstring_Dempty(string s) { return ret_bool(s->size == 0); }

int OFstring_Dfetch(string s, object i) {
  if (i < 1 || i > s->size) return signal(SLBOUNDS);
  return ret(s->chars[i - 1]);
}

int OFstring_Dindexs(string pat, string s) {
  int m = pat->size, n = s->size;
  if (m == 0) return ret(1);
  unsigned short c0 = pat->chars[0];
  for (int p = 0; p + m <= n; p++) {
    if (s->chars[p] == c0 && memcmp(s->chars + p + 1, pat->chars + 1, 2 * (size_t)(m - 1)) == 0)
      return ret(p + 1);
  }
  return ret(0);
}

int OFstring_Dindexc(object ch, string s) {
  for (int i = 0; i < s->size; i++) {
    if (s->chars[i] == ch) return ret(i + 1);
  }
  return ret(0);
}

int OFstring_Dc2s(object ch) {
  string t = str_alloc(1);
  t->chars[0] = (unsigned short)ch;
  return ret(t);
}

int OFstring_Dconcat(string s1, string s2) { return ret(str_cat({s1, s2})); }

int OFstring_Dappend(string s, object ch) {
  string t = str_alloc((int64_t)s->size + 1);
  memcpy(t->chars, s->chars, 2 * (size_t)s->size);
  t->chars[s->size] = (unsigned short)ch;
  return ret(t);
}

int OFstring_Drest(string s, object i) {
  if (i < 1 || i > s->size + 1) return signal(SLBOUNDS);
  if (i == 1) return ret(s);
  return ret(str_sub(s, i - 1, s->size - i + 1));
}

int OFstring_Dsubstr(string s, object i, object k) {
  if (k < 0) return signal(SLNEGATIVE_SIZE);
  if (i < 1 || i > s->size + 1) return signal(SLBOUNDS);
  int left = s->size - i + 1;
  return ret(str_sub(s, i - 1, k < left ? k : left));
}

int OFstring_Ds2ac(string s) {
  array_rep *a = OFarray_D__alloc(1, s->size);
  for (int i = 0; i < s->size; i++) a->low_elt[i] = s->chars[i];
  return ret(a);
}

int OFstring_Dac2s(array_rep *a) {
  int64_t n = array_size(a);
  if (n <= 0) return ret(SLNULL);
  string t = str_alloc(n);
  for (int64_t i = 0; i < n; i++) t->chars[i] = (unsigned short)a->low_elt[i];
  return ret(t);
}

int OFstring_Ds2sc(string s) {
  sequence_rep *q = OFsequence_D__alloc(s->size);
  for (int i = 0; i < s->size; i++) q->elts[i] = s->chars[i];
  return ret(q);
}

int OFstring_Dsc2s(sequence_rep *q) {
  if (q->size <= 0) return ret(SLNULL);
  string t = str_alloc(q->size);
  for (int i = 0; i < q->size; i++) t->chars[i] = (unsigned short)q->elts[i];
  return ret(t);
}

int OFstring_Dchars(int init, object **sp, string s) {
  chars_state *st;
  if (init) {
    st = (chars_state *)gc_alloc(sizeof(chars_state));
    st->s = s;
    st->n = s->size;
    st->i = 0;
    *sp = (object *)st;
  } else {
    st = (chars_state *)*sp;
  }
  if (st->i >= st->n) return RET;
  retval_area[0] = st->s->chars[st->i++];
  return YIELD;
}

int OFstring_Dlt(string s1, string s2) { return ret_bool(three_way(s1, s2) < 0); }
int OFstring_Dle(string s1, string s2) { return ret_bool(three_way(s1, s2) <= 0); }
int OFstring_Dge(string s1, string s2) { return ret_bool(three_way(s1, s2) >= 0); }
int OFstring_Dgt(string s1, string s2) { return ret_bool(three_way(s1, s2) > 0); }
int OFstring_Dequal(string s1, string s2) { return ret_bool(str_equal(s1, s2)); }
int OFstring_Dsimilar(string s1, string s2) { return ret_bool(str_equal(s1, s2)); }
int OFstring_Dcopy(string s) { return ret(s); }

int OFstring_Dwidth(string s) {
  int w = 0;
  for (int i = 0; i < s->size; i++) w += s->chars[i] > 255 ? 2 : 1;
  return ret(w);
}

int OFstring_D__gcd(object, object) { return fail("string$_gcd: not implemented"); }

int AFhash(string s, object n) {
  if (n == 0) return fail("unhandled exception: zero_divide");
  return ret(str_hash(s->chars, (size_t)s->size, n));
}

// ---- print, encode, decode ----

// The quoted form with escapes, cut with "..." after 16 * max_width + 3
// characters (the limit computed in 64 bits, so that a huge width means no
// limit instead of wrapping).
int OFstring_Dprint(string s, object psw) {
  pstream_rep *ps = pstream_of(psw);
  int64_t limit = 16 * (int64_t)ps->max_width + 4;
  if (ps_textc(ps, '"') == SIG) return SIG;
  for (int i = 1; i <= s->size; i++) {
    if (i >= limit) {
      if (ps_text(ps, (string)&print_dots) == SIG) return SIG;
      break;
    }
    if (print_char(ps, s->chars[i - 1]) == SIG) return SIG;
  }
  return ps_textc(ps, '"') == SIG ? SIG : RET;
}

// The size, then one word per code; no identifier (strings go by value).
int OFstring_Dencode(string s, object ist) {
  istream_rep *is = istream_of(ist);
  if (ist_puti(is, s->size) == SIG) return SIG;
  for (int i = 0; i < s->size; i++) {
    if (ist_puti(is, s->chars[i]) == SIG) return SIG;
  }
  return RET;
}

int OFstring_Ddecode(object ist) {
  istream_rep *is = istream_of(ist);
  int32_t n;
  if (ist_get_count(is, 4, &n) == SIG) return SIG;
  if (n == 0) return ret(SLNULL);
  string s = str_alloc(n);
  for (int i = 0; i < n; i++) {
    int32_t code;
    if (ist_geti(is, &code) == SIG) return SIG;
    s->chars[i] = (unsigned short)code;
  }
  return ret(s);
}

} // extern "C"
