// The code-conversion file layer: records over C stdio files that buffer
// 16-bit characters, decode a block of bytes per refill, encode and write
// the buffer per flush, and keep ISO-2022-JP shift states in step when
// several records reach one terminal.
#include "ja_file.h"

#include <gc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#include <tmmintrin.h>
#endif

namespace {

constexpr unsigned char ESC = 0x1B;

// The decoders make at most two characters more than the bytes of a block
// (held bytes that an invalid continuation releases): the character buffer
// has that room past JA_BUFSIZE.
constexpr int BUF_CHARS = JA_BUFSIZE + 2;

// The refill's byte buffer, shared by all records.
unsigned char in_bytes[JA_BUFSIZE];
// The flushers' byte buffer, shared by all records: sized for the worst
// case of a full character buffer in ISO-2022-JP (single-byte and
// double-byte characters alternating, 4.5 bytes a character).
unsigned char out_bytes[JA_BUFSIZE * 9 / 2];

#ifndef NORVA_C_HEAP
// The shared byte buffers hold no references: the collector need not scan
// them as roots at every collection (the exclusion only fills a table of
// the collector's, so it may come before the collector starts).
const bool buffers_excluded = [] {
  GC_exclude_static_roots(in_bytes, in_bytes + sizeof in_bytes);
  GC_exclude_static_roots(out_bytes, out_bytes + sizeof out_bytes);
  return true;
}();
#endif

ja_file stdio_records[3];
ja_file *streams[JA_MAX_STREAMS];
bool table_ready;
bool exit_handler_registered;

struct tty_entry {
  char *name;   // device name (C heap copy)
  int fd;       // descriptor of the file that used the terminal last, -1 none
  int shift;    // the terminal's ISO-2022-JP mode
  ja_file *out; // record that writes escape sequences to the terminal, or null
};
tty_entry ttys[JA_MAX_TTYS];
int tty_count;

// Terminal knowledge of a record (`tty_checked`).
enum { TTY_UNKNOWN = 0, TTY_NO = 1, TTY_YES = 2 };

void fill_stdio_record(ja_file *f, FILE *file, int flags) {
  memset(f, 0, sizeof *f);
  f->file = file;
  f->flags = flags;
  f->csys = JA_SJIS;
  f->single_set = f->double_set = 'B';
  f->tty = -1;
}

void ensure_table() {
  if (table_ready) return;
  table_ready = true;
  fill_stdio_record(&stdio_records[0], stdin, JA_READING);
  fill_stdio_record(&stdio_records[1], stdout, JA_WRITING);
  fill_stdio_record(&stdio_records[2], stderr, JA_WRITING | JA_UNBUFFERED);
  for (int i = 0; i < 3; i++) streams[i] = &stdio_records[i];
}

// Records a failure that callers will ask about later and returns -1.
int failed(ja_file *f, int err) {
  if (err == 0) err = EIO;
  f->error = err;
  errno = err;
  return -1;
}

int fd_of(const ja_file *f) {
  return f->file ? fileno(f->file) : -1;
}

// Looks the record's terminal up once: whether the file is a terminal, and
// its entry in the terminal table (none when the device has no name or the
// table is full: the file is then simply not tracked).
bool is_terminal(ja_file *f, ja_file *writer) {
  if (f->tty_checked == TTY_UNKNOWN) {
    int fd = fd_of(f);
    f->tty_checked = fd >= 0 && isatty(fd) ? TTY_YES : TTY_NO;
    if (f->tty_checked == TTY_YES) {
      const char *name = ttyname(fd);
      f->tty = name ? ja_tty_lookup(name, writer) : -1;
    }
  }
  return f->tty_checked == TTY_YES;
}

bool alloc_buffer(ja_file *f) {
  if (f->buf) return true;
  f->buf = (unsigned short *)malloc(sizeof(unsigned short) * (BUF_CHARS + JA_READ_ROOM));
  if (!f->buf) return false;
  memset(f->buf + BUF_CHARS, 0, sizeof(unsigned short) * JA_READ_ROOM);
  f->flags |= JA_OWN_BUFFER;
  f->ptr = f->buf;
  return true;
}

int room_of(const ja_file *f) {
  return f->flags & JA_UNBUFFERED ? 0 : JA_BUFSIZE - (int)(f->ptr - f->buf);
}

// Reads into the refill's byte buffer what the descriptor has: one byte on
// an unbuffered record, else up to a block, at least one byte unless the
// input has ended.  A read returns once something has arrived, so a pipe
// or a terminal is read as its writer sends (a terminal gives a line per
// read); a regular file fills whole blocks.  0 at the end, which stays
// until a seek or ja_clearerr; -1 on an error.
int read_block(ja_file *f) {
  if (f->at_end) return 0;
  size_t want = f->flags & JA_UNBUFFERED ? 1 : JA_BUFSIZE;
  ssize_t n;
  do {
    n = read(fd_of(f), in_bytes, want);
  } while (n < 0 && errno == EINTR);
  if (n == 0) f->at_end = 1;
  return (int)n;
}

// The C file is being used: setvbuf comes too late from now on.
FILE *c_file(ja_file *f) {
  f->c_started = 1;
  return f->file;
}

int write_bytes(ja_file *f, size_t n) {
  if (n == 0) return 0;
  return fwrite(out_bytes, 1, n, c_file(f)) < n ? -1 : 0;
}

// ---- flushers: the buffered characters as bytes, one fwrite -------------------

int flush_noconv(ja_file *f) {
  const unsigned short *p = f->buf, *end = f->ptr;
  unsigned char *o = out_bytes;
  while (p < end) *o++ = (unsigned char)*p++;
  return write_bytes(f, (size_t)(o - out_bytes));
}

int flush_eucjp(ja_file *f) {
  unsigned char *o = out_bytes;
  for (const unsigned short *p = f->buf; p < f->ptr; p++) {
    unsigned c = *p;
    if (c > 0x100) {
      *o++ = (unsigned char)((c >> 8) | 0x80);
      *o++ = (unsigned char)((c & 0xFF) | 0x80);
    } else if (c >= 0xA1 && c <= 0xFE) {
      *o++ = 0x8E;
      *o++ = (unsigned char)c;
    } else {
      *o++ = (unsigned char)c;
    }
  }
  return write_bytes(f, (size_t)(o - out_bytes));
}

#ifdef __SSE2__
// jis_to_sjis on eight codes, the same two bytes for every 16-bit code.
inline __m128i jis_to_sjis_x8(__m128i code) {
  __m128i a = _mm_sub_epi16(code, _mm_set1_epi16(0x2121));
  __m128i row = _mm_srli_epi16(a, 9), b = _mm_and_si128(a, _mm_set1_epi16(511));
  // A code below 0x2121 borrows: jis_to_sjis's 32-bit row then has bit 7
  // set, which the lane's 16-bit shift has lost; it goes back in as bit 15
  // of row * 256.  (Such a row is above 30 either way.)
  __m128i borrow =
      _mm_cmpeq_epi16(_mm_subs_epu16(code, _mm_set1_epi16(0x2120)), _mm_setzero_si128());
  __m128i row_bytes =
      _mm_or_si128(_mm_slli_epi16(row, 8), _mm_and_si128(borrow, _mm_set1_epi16((short)0x8000)));
  __m128i adj = _mm_sub_epi16(_mm_set1_epi16(0x40), _mm_cmpgt_epi16(b, _mm_set1_epi16(62)));
  adj = _mm_sub_epi16(adj,
                      _mm_and_si128(_mm_cmpgt_epi16(b, _mm_set1_epi16(93)), _mm_set1_epi16(162)));
  __m128i high_rows =
      _mm_and_si128(_mm_cmpgt_epi16(row, _mm_set1_epi16(30)), _mm_set1_epi16(0x4000));
  __m128i r = _mm_add_epi16(_mm_add_epi16(b, adj), _mm_add_epi16(high_rows, row_bytes));
  return _mm_add_epi16(r, _mm_set1_epi16((short)0x8100));
}
#endif

#ifdef __SSE2__
// Eight characters as the Shift_JIS bytes each may take, first byte
// first, in its 16-bit lane (`pairs`), and which of them are one byte
// (`narrow`: all ones in the lane).
struct sjis_lanes {
  __m128i pairs, narrow;
};
inline __attribute__((always_inline)) sjis_lanes sjis_lanes_x8(__m128i v) {
  const __m128i high_byte = _mm_set1_epi16((short)0xFF00);
  __m128i narrow = _mm_cmpeq_epi16(_mm_and_si128(v, high_byte), _mm_setzero_si128());
  __m128i sjis = jis_to_sjis_x8(v);
  __m128i first =
      _mm_or_si128(_mm_and_si128(narrow, v), _mm_andnot_si128(narrow, _mm_srli_epi16(sjis, 8)));
  return {_mm_or_si128(first, _mm_slli_epi16(sjis, 8)), narrow};
}

// Eight characters as Shift_JIS bytes at o; returns the new end.  Each
// character is stored as the two bytes it may take, first byte first, and
// the end moves by its length, so a one-byte character's second byte is
// overwritten by the next one: no branch on the mix.
inline unsigned char *sjis_x8(__m128i v, unsigned char *o) {
  auto [pairs, narrow] = sjis_lanes_x8(v);
  unsigned one_byte = (unsigned)_mm_movemask_epi8(narrow);
  alignas(16) unsigned short lanes[8];
  _mm_store_si128((__m128i *)lanes, pairs);
  for (int k = 0; k < 8; k++) {
    memcpy(o, &lanes[k], 2);
    o += 2 - ((one_byte >> (2 * k)) & 1);
  }
  return o;
}
#endif

#ifdef __SSE2__
// The shuffles that keep, of eight characters stored as pairs (first byte,
// second byte), the first byte of each and the second of each two-byte
// one: entry m is for the one-byte characters m (bit k for character k).
struct compaction_table {
  alignas(16) unsigned char shuffle[256][16];
  unsigned char length[256]; // the bytes kept
};
constexpr compaction_table make_compaction_table() {
  compaction_table t{};
  for (int m = 0; m < 256; m++) {
    int n = 0;
    for (int k = 0; k < 8; k++) {
      t.shuffle[m][n++] = (unsigned char)(2 * k);
      if (!(m >> k & 1)) t.shuffle[m][n++] = (unsigned char)(2 * k + 1);
    }
    t.length[m] = (unsigned char)n;
    while (n < 16) t.shuffle[m][n++] = 0x80; // zero, overwritten later
  }
  return t;
}
constexpr compaction_table compaction = make_compaction_table();

// sjis_x8 with SSSE3: one shuffle instead of a store per character.
[[gnu::target("ssse3")]] inline unsigned char *sjis_x8_ssse3(__m128i v, unsigned char *o) {
  auto [pairs, narrow] = sjis_lanes_x8(v);
  // One bit per character from the words' low bytes.
  unsigned one_byte = (unsigned)_mm_movemask_epi8(_mm_packs_epi16(narrow, narrow)) & 0xFF;
  __m128i shuffle = _mm_load_si128((const __m128i *)compaction.shuffle[one_byte]);
  _mm_storeu_si128((__m128i *)o, _mm_shuffle_epi8(pairs, shuffle));
  return o + compaction.length[one_byte];
}

// The whole runs of thirty-two and of eight characters as in flush_sjis,
// with SSSE3.
[[gnu::target("ssse3")]] void sjis_runs_ssse3(const unsigned short *&from,
                                              const unsigned short *end, unsigned char *&to) {
  const unsigned short *p = from;
  unsigned char *o = to;
  const __m128i high_byte = _mm_set1_epi16((short)0xFF00);
  while (end - p >= 32) {
    __m128i v0 = _mm_loadu_si128((const __m128i *)p),
            v1 = _mm_loadu_si128((const __m128i *)(p + 8));
    __m128i v2 = _mm_loadu_si128((const __m128i *)(p + 16)),
            v3 = _mm_loadu_si128((const __m128i *)(p + 24));
    __m128i any = _mm_or_si128(_mm_or_si128(v0, v1), _mm_or_si128(v2, v3));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(any, high_byte), _mm_setzero_si128())) ==
        0xFFFF) {
      _mm_storeu_si128((__m128i *)o, _mm_packus_epi16(v0, v1));
      _mm_storeu_si128((__m128i *)(o + 16), _mm_packus_epi16(v2, v3));
      o += 32;
    } else {
      o = sjis_x8_ssse3(v0, o);
      o = sjis_x8_ssse3(v1, o);
      o = sjis_x8_ssse3(v2, o);
      o = sjis_x8_ssse3(v3, o);
    }
    p += 32;
  }
  for (; end - p >= 8; p += 8) o = sjis_x8_ssse3(_mm_loadu_si128((const __m128i *)p), o);
  from = p;
  to = o;
}

// Whether the flusher uses SSSE3: where the processor has it, unless a
// test asks for SSE2 alone.
bool sjis_ssse3 = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));
#endif

int flush_sjis(ja_file *f) {
  const unsigned short *p = f->buf, *end = f->ptr;
  unsigned char *o = out_bytes;
#ifdef __SSE2__
  // Thirty-two characters of one byte each are packed; any other run of
  // thirty-two goes eight at a time.  The test per thirty-two stays
  // predictable on text that mixes the two kinds.
  if (sjis_ssse3) sjis_runs_ssse3(p, end, o);
  const __m128i high_byte = _mm_set1_epi16((short)0xFF00);
  while (end - p >= 32) {
    __m128i v0 = _mm_loadu_si128((const __m128i *)p),
            v1 = _mm_loadu_si128((const __m128i *)(p + 8));
    __m128i v2 = _mm_loadu_si128((const __m128i *)(p + 16)),
            v3 = _mm_loadu_si128((const __m128i *)(p + 24));
    __m128i any = _mm_or_si128(_mm_or_si128(v0, v1), _mm_or_si128(v2, v3));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(any, high_byte), _mm_setzero_si128())) ==
        0xFFFF) {
      _mm_storeu_si128((__m128i *)o, _mm_packus_epi16(v0, v1));
      _mm_storeu_si128((__m128i *)(o + 16), _mm_packus_epi16(v2, v3));
      o += 32;
    } else {
      o = sjis_x8(v0, o);
      o = sjis_x8(v1, o);
      o = sjis_x8(v2, o);
      o = sjis_x8(v3, o);
    }
    p += 32;
  }
  for (; end - p >= 8; p += 8) o = sjis_x8(_mm_loadu_si128((const __m128i *)p), o);
#endif
  // One or two bytes a character, chosen without a branch: both bytes are
  // stored and the position moves by the character's length.
  for (; p < end; p++) {
    unsigned c = *p;
    unsigned wide = c >= 0x100;
    unsigned s = norva::jis_to_sjis(c);
    o[0] = (unsigned char)(wide ? s >> 8 : c);
    o[1] = (unsigned char)s;
    o += 1 + wide;
  }
  return write_bytes(f, (size_t)(o - out_bytes));
}

int flush_iso2022jp(ja_file *f) {
  if (f->tty >= 0) ja_tty_sync(f);
  unsigned char *o = out_bytes;
  int shift = f->shift;
  for (const unsigned short *p = f->buf; p < f->ptr; p++) {
    unsigned c = *p;
    if (c >= 0x100) {
      if (!shift) {
        *o++ = ESC;
        *o++ = '$';
        *o++ = (unsigned char)f->double_set;
        shift = 1;
      }
      *o++ = (unsigned char)(c >> 8);
      *o++ = (unsigned char)c;
    } else {
      if (shift) {
        *o++ = ESC;
        *o++ = '(';
        *o++ = (unsigned char)f->single_set;
        shift = 0;
      }
      *o++ = (unsigned char)c;
    }
  }
  f->shift = shift;
  int r = write_bytes(f, (size_t)(o - out_bytes));
  if (f->tty >= 0) ja_tty_set(f);
  return r;
}

const ja_flusher flushers[4] = {flush_noconv, flush_eucjp, flush_sjis, flush_iso2022jp};

void choose_flusher(ja_file *f) {
  if (f->flusher) return;
  if (f->csys == JA_AUTOCONV) f->csys = JA_SJIS; // automatic detection writes Shift_JIS
  f->flusher = flushers[f->csys];
}

// The terminal entries that refer to a record being closed: a writer that
// no longer exists, and a last user whose descriptor may be reused.
void forget_terminal_user(ja_file *f, int fd) {
  for (int i = 0; i < tty_count; i++) {
    if (ttys[i].out == f) ttys[i].out = nullptr;
    if (fd >= 0 && ttys[i].fd == fd) {
      ttys[i].fd = -1;
      ttys[i].shift = 0;
    }
  }
}

} // namespace

extern "C" {

// ---- records -------------------------------------------------------------

ja_file *ja_stdio(int which) {
  ensure_table();
  return which >= 0 && which < 3 ? &stdio_records[which] : nullptr;
}

int ja_flags(const char *mode) {
  int flags;
  switch (mode[0]) {
  case 'r':
    flags = JA_READING;
    break;
  case 'w':
  case 'a':
    flags = JA_WRITING;
    break;
  default:
    return -1;
  }
  if (mode[1] == '+' || (mode[1] == 'b' && mode[2] == '+')) flags |= JA_READ_WRITE;
  return flags;
}

ja_file *ja_flookup(void) {
  ensure_table();
  for (int i = 0; i < JA_MAX_STREAMS; i++) {
    if (streams[i] && streams[i]->flags == 0) return streams[i];
  }
  for (int i = 0; i < JA_MAX_STREAMS; i++) {
    if (!streams[i]) {
      ja_file *f = (ja_file *)calloc(1, sizeof(ja_file));
      if (!f) return nullptr;
      streams[i] = f;
      return f;
    }
  }
  errno = EMFILE;
  return nullptr;
}

ja_file *ja_create_stream(const char *mode, FILE *file, ja_file *record) {
  int flags = ja_flags(mode);
  if (flags < 0) {
    errno = EINVAL;
    return nullptr;
  }
  if (!record) record = ja_flookup();
  if (!record) return nullptr;
  memset(record, 0, sizeof *record);
  record->file = file;
  record->flags = flags;
  record->csys = JA_SJIS;
  record->single_set = record->double_set = 'B';
  record->tty = -1;
  return record;
}

ja_file *ja_fopen(const char *path, const char *mode) {
  if (ja_flags(mode) < 0) {
    errno = EINVAL;
    return nullptr;
  }
  // Take the record first: a "w" open of a file that then finds no record
  // would truncate it for nothing.
  ja_file *record = ja_flookup();
  if (!record) {
    errno = EMFILE;
    return nullptr;
  }
  FILE *file = fopen(path, mode);
  if (!file) return nullptr;
  struct stat st;
  if (fstat(fileno(file), &st) == 0 && S_ISDIR(st.st_mode)) {
    fclose(file);
    errno = EISDIR;
    return nullptr;
  }
  return ja_create_stream(mode, file, record);
}

int ja_forall(int (*f)(ja_file *)) {
  ensure_table();
  int r = 0;
  for (int i = 0; i < JA_MAX_STREAMS; i++) {
    if (streams[i] && streams[i]->flags != 0) r |= f(streams[i]);
  }
  return r;
}

int ja_fclose(ja_file *f) {
  int r = 0, err = 0;
  if (!(f->flags & JA_READING)) {
    if (ja_fflush(f) < 0) {
      r = -1;
      err = errno;
    }
    if (f->csys == JA_ISO2022JP && f->shift == 1) {
      if (ja_setcset(0, f) < 0 && r == 0) {
        r = -1;
        err = errno;
      }
      f->shift = 0;
    }
  }
  if (f->flags & JA_OWN_BUFFER) free(f->buf);
  free(f->decoder);
  forget_terminal_user(f, fd_of(f));
  FILE *file = f->file;
  memset(f, 0, sizeof *f); // free
  f->tty = -1;
  if (file && fclose(file) == EOF && r == 0) {
    r = -1;
    err = errno;
  }
  if (r < 0) errno = err ? err : EIO;
  return r;
}

// ---- reading ---------------------------------------------------------------

int ja_fill(ja_file *f) {
  f->cnt = 0;
  if (f->flags & JA_WRITING) return failed(f, EBADF);
  if (!alloc_buffer(f)) return failed(f, ENOMEM);
  if (!f->decoder && !(f->decoder = ja_create_decoder(f->csys))) return failed(f, ENOMEM);
  if (is_terminal(f, nullptr) && !(f->flags & JA_UNBUFFERED)) f->flags |= JA_LINE_BUFFERED;
  if (f->tty >= 0) ja_tty_sync(f);
  f->ptr = f->buf;
  int made = 0, n;
  while ((n = read_block(f)) > 0) {
    made = ja_decode(f->decoder, in_bytes, n, f->buf);
    if (made > 0) break; // else the block only began or ended a sequence
  }
  if (made == 0) {
    // A read error is reported only when nothing was read: characters that
    // came before it are delivered first.
    if (n < 0) return failed(f, errno);
    made = ja_flush_decoder(f->decoder, f->buf); // the held bytes, once
    if (made == 0) return -1;
  }
  f->flags |= JA_READING;
  f->shift = f->decoder->double_mode;
  if (f->tty >= 0) ja_tty_set(f);
  f->cnt = made - 1;
  return *f->ptr++;
}

int ja_ungetc(int c, ja_file *f) {
  if (c == -1 || !(f->flags & JA_READING) || !f->buf || f->ptr <= f->buf) return -1;
  *--f->ptr = (unsigned short)c;
  f->cnt++;
  return c;
}

// ---- writing ---------------------------------------------------------------

int ja_flush(int c, ja_file *f) {
  if (!f->buf) {
    if (!alloc_buffer(f)) return failed(f, ENOMEM);
    if (is_terminal(f, f)) f->flags |= JA_LINE_BUFFERED;
    ja_init();
  }
  choose_flusher(f);
  // Write out first only when there is no room: a LF on a line-buffered
  // file is stored and then written with its line.
  if (f->ptr - f->buf >= JA_BUFSIZE && ja_fflush(f) < 0) return -1;
  *f->ptr++ = (unsigned short)c;
  f->flags |= JA_WRITING;
  f->cnt = room_of(f);
  if ((f->flags & JA_UNBUFFERED) || ((f->flags & JA_LINE_BUFFERED) && c == '\n')) {
    if (ja_fflush(f) < 0) return -1;
  }
  return c;
}

int ja_fnputs(const unsigned short *chars, int n, ja_file *f) {
  if (n <= 0) return 0;
  int i = 0;
  // The first character takes the single-character write when the buffer
  // is still to be made or full; an unbuffered record's buffer is always
  // empty between calls and takes the whole text below.
  if (!f->buf || (f->cnt <= 0 && !(f->flags & JA_UNBUFFERED))) {
    if (ja_putc(chars[0], f) < 0) return -1;
    i = 1;
  }
  if (f->flags & JA_LINE_BUFFERED && !(f->flags & JA_UNBUFFERED)) {
    for (; i < n; i++) {
      if (ja_putc(chars[i], f) < 0) return -1;
    }
    return 0;
  }
  // Fully buffered: copy what fits, flush when full.  Unbuffered: the same,
  // and nothing stays in the buffer when the call returns.
  while (i < n) {
    int room = JA_BUFSIZE - (int)(f->ptr - f->buf);
    if (room == 0) {
      if (ja_fflush(f) < 0) return -1;
      continue;
    }
    int k = n - i < room ? n - i : room;
    memcpy(f->ptr, chars + i, sizeof(unsigned short) * (size_t)k);
    f->ptr += k;
    i += k;
    f->flags |= JA_WRITING;
    f->cnt = room_of(f);
  }
  if ((f->flags & JA_UNBUFFERED) && f->ptr > f->buf) return ja_fflush(f);
  return 0;
}

int ja_fflush(ja_file *f) {
  if (!f) {
    ensure_table();
    int r = 0;
    for (int i = 0; i < JA_MAX_STREAMS; i++) {
      if (streams[i] && streams[i]->flags != 0 && ja_fflush(streams[i]) < 0) r = -1;
    }
    return r;
  }
  bool writing =
      (f->flags & JA_WRITING) || ((f->flags & JA_READ_WRITE) && !(f->flags & JA_READING));
  if (!f->buf || !writing) return 0;
  // The terminal is put into this record's mode only for text to write.
  if (f->tty >= 0 && f->ptr > f->buf) ja_tty_sync(f);
  choose_flusher(f);
  int r = 0, err = 0;
  if (f->ptr > f->buf && f->flusher(f) < 0) {
    r = -1;
    err = errno;
  }
  if (fflush(c_file(f)) == EOF && r == 0) {
    r = -1;
    err = errno;
  }
  f->ptr = f->buf;
  f->cnt = room_of(f);
  return r < 0 ? failed(f, err) : 0;
}

int fnputs(const char *bytes, int n, FILE *file) {
  if (n <= 0) return 0;
  return fwrite(bytes, 1, (size_t)n, file) == 0 ? -1 : 0;
}

// ---- positions, buffering, coding systems ------------------------------------

int ja_fseek(ja_file *f, long offset, int whence) {
  if (whence != SEEK_SET) {
    errno = EINVAL;
    return -1;
  }
  ja_fpos pos = {offset, 0};
  return ja_fsetpos(f, &pos);
}

int ja_fsetpos(ja_file *f, const ja_fpos *pos) {
  int r = 0, err = 0;
  if ((f->flags & JA_WRITING) && ja_fflush(f) < 0) {
    r = -1;
    err = errno;
  }
  // Reads go to the descriptor, so the seek does too; the C file, flushed,
  // holds no bytes of its own.  A seek that fails (a pipe, a terminal)
  // changes nothing: what is buffered, pushed back or held by the decoder
  // is still to be read.
  if (f->c_started && fflush(f->file) == EOF && r == 0) {
    r = -1;
    err = errno;
  }
  if (lseek(fd_of(f), pos->offset, SEEK_SET) < 0) return -1;
  f->ptr = f->buf;
  f->cnt = 0;
  f->at_end = 0;
  f->shift = pos->shift;
  // Nothing the decoder held or the mode it was in belongs to the new
  // position: it starts over in the position's mode.
  if (f->decoder) ja_reset_decoder_mode(f->decoder, pos->shift);
  if (f->flags & JA_READ_WRITE) f->flags &= ~(JA_READING | JA_WRITING);
  if (r < 0) errno = err;
  return r;
}

int ja_setvbuf(ja_file *f, char *buf, int mode) {
  int c_mode;
  switch (mode) {
  case 0:
    f->flags &= ~(JA_LINE_BUFFERED | JA_UNBUFFERED);
    c_mode = _IOFBF;
    break;
  case 1:
    f->flags = (f->flags | JA_LINE_BUFFERED) & ~JA_UNBUFFERED;
    c_mode = _IOLBF;
    break;
  case 2:
    f->flags = (f->flags | JA_UNBUFFERED) & ~JA_LINE_BUFFERED;
    c_mode = _IONBF;
    break;
  default:
    errno = EINVAL;
    return -1;
  }
  (void)buf; // the C file keeps no buffer of the caller's
  // A record being written takes the new rule from its next character on.
  if (f->buf && (f->flags & JA_WRITING)) f->cnt = room_of(f);
  // The layer's own rule is all that counts: refills read the descriptor
  // and every flush flushes the C file.  C allows setvbuf only before any
  // other operation on the file (glibc drops what it has read ahead of a
  // pipe), so the C file's buffering is set only while it is untouched.
  if (f->c_started) return 0;
  return setvbuf(c_file(f), nullptr, c_mode, BUFSIZ);
}

int ja_setcsys(ja_file *f, const ja_csys *csys) {
  if (csys->system < 0 || csys->system > JA_AUTOCONV) {
    errno = EINVAL;
    return -1;
  }
  f->csys = csys->system;
  f->single_set = csys->single_set;
  f->double_set = csys->double_set;
  f->flusher = nullptr;
  if (f->decoder) {
    f->decoder->system = csys->system;
    ja_reset_decoder(f->decoder);
  }
  return 0;
}

int ja_getcsys(ja_file *f, ja_csys *csys) {
  csys->system = f->csys;
  csys->single_set = f->single_set;
  csys->double_set = f->double_set;
  return 0;
}

int ja_setcset(int mode, ja_file *f) {
  if (mode != 0 && mode != 1) {
    errno = EINVAL;
    return -1;
  }
  unsigned char seq[3] = {ESC, (unsigned char)(mode ? '$' : '('),
                          (unsigned char)(mode ? f->double_set : f->single_set)};
  fwrite(seq, 1, 3, c_file(f));
  if (f->tty >= 0) fflush(f->file);
  return ferror(f->file) ? -1 : mode;
}

int ja_ferror(ja_file *f) {
  if (f->error) {
    errno = f->error;
    return 1;
  }
  if (ferror(f->file)) {
    if (errno == 0) errno = EIO;
    return 1;
  }
  return 0;
}

void ja_clearerr(ja_file *f) {
  clearerr(f->file);
  f->error = 0;
  f->at_end = 0;
}

// ---- exit and terminals --------------------------------------------------------

void ja_init(void) {
  if (exit_handler_registered) return;
  exit_handler_registered = true;
  atexit(ja_cleanup);
}

void ja_cleanup(void) {
  ja_forall(ja_fclose);
}

int ja_tty_lookup(const char *name, ja_file *out) {
  for (int i = 0; i < tty_count; i++) {
    if (strcmp(ttys[i].name, name) == 0) {
      if (!ttys[i].out) ttys[i].out = out;
      return i;
    }
  }
  if (tty_count == JA_MAX_TTYS) return -1; // full: the file stays untracked
  char *copy = strdup(name);
  if (!copy) return -1;
  ttys[tty_count] = {copy, -1, 0, out};
  return tty_count++;
}

int ja_tty_sync(ja_file *f) {
  if (f->tty < 0) return -1;
  tty_entry &t = ttys[f->tty];
  if (t.fd == -1 || t.fd == fd_of(f) || t.shift == f->shift) return 0;
  if (!t.out) {
    ja_file *w = ja_fopen(t.name, "w");
    if (!w) return -1;
    w->tty = f->tty;
    w->tty_checked = TTY_YES;
    t.out = w;
  }
  if (ja_setcset(f->shift, t.out) < 0) return -1;
  return ja_tty_set(f);
}

int ja_tty_set(ja_file *f) {
  if (f->tty < 0) return -1;
  ttys[f->tty].fd = fd_of(f);
  ttys[f->tty].shift = f->shift;
  return 0;
}

void ja_sjis_sse2_only(bool on) {
#ifdef __SSE2__
  sjis_ssse3 = !on && __builtin_cpu_supports("ssse3");
#else
  (void)on;
#endif
}

} // extern "C"
