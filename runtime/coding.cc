// The coding systems: byte classes, the stand-alone encoder, resumable
// decoders and the Shift_JIS <-> JIS X 0208 arithmetic.
#include "coding.h"

#include <cstdint>
#include <cstdlib>

#ifdef __SSE2__
#include <emmintrin.h>
#include <tmmintrin.h>
#endif

namespace {

constexpr unsigned char ESC = 0x1B;

// Decoder states (shared by all decoders).
enum State {
  S_SINGLE = 0,     // single-byte
  S_EUC1 = 1,       // EUC-JP first byte held
  S_EUC_SS2 = 2,    // EUC-JP 0x8E held
  S_SJIS1 = 3,      // Shift_JIS first byte held
  S_ESC = 4,        // ESC seen
  S_ESC_PAREN = 5,  // ESC ( seen
  S_ESC_DOLLAR = 6, // ESC $ seen
  S_DOUBLE = 7,     // double-byte mode
  S_DOUBLE1 = 8,    // double-byte first byte held
  S_D_ESC = 9,      // ESC seen in double-byte mode
  S_D_PAREN = 10,   // ESC ( seen in double-byte mode
  S_D_DOLLAR = 11,  // ESC $ seen in double-byte mode
  S_AMBIG = 12,     // (automatic) a byte that starts both Shift_JIS and EUC-JP
};

constexpr unsigned char class_of(unsigned b) {
  unsigned char c = 0;
  if (b >= 0x21 && b <= 0x7E) c |= JA_JIS;
  if (b >= 0xA1 && b <= 0xFE) c |= JA_EUC;
  if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF)) c |= JA_SJIS1;
  if ((b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC)) c |= JA_SJIS2;
  if (b == 'B' || b == 'J') c |= JA_FINAL1;
  if (b == 0x40 || b == 'B') c |= JA_FINAL2;
  return c;
}

struct CtypeTable {
  unsigned char t[256];
  constexpr CtypeTable() : t() {
    for (unsigned b = 0; b < 256; b++) t[b] = class_of(b);
  }
};
constexpr CtypeTable ctype_table;

// The encoder's result buffer (C library heap), reused across calls.
unsigned char *encode_buffer;
size_t encode_capacity;

// The held bytes that belong to each final state (0 for states 0 and 7).
void set_held(ja_decoder *d, int state, unsigned first) {
  d->state = state;
  d->double_mode = state >= S_DOUBLE && state <= S_D_DOLLAR;
  switch (state) {
  case S_SINGLE:
  case S_DOUBLE:
    d->pending = 0;
    break;
  case S_EUC1:
  case S_SJIS1:
  case S_DOUBLE1:
  case S_AMBIG:
    d->pending = 1;
    d->held[0] = (unsigned char)first;
    break;
  case S_EUC_SS2:
    d->pending = 1;
    d->held[0] = 0x8E;
    break;
  case S_ESC:
  case S_D_ESC:
    d->pending = 1;
    d->held[0] = ESC;
    break;
  case S_ESC_PAREN:
  case S_D_PAREN:
    d->pending = 2;
    d->held[0] = ESC;
    d->held[1] = '(';
    break;
  case S_ESC_DOLLAR:
  case S_D_DOLLAR:
    d->pending = 2;
    d->held[0] = ESC;
    d->held[1] = '$';
    break;
  }
}

// One step of the ISO-2022-JP machine for the states 0 and 4-11.  `first`
// is the byte held in state 8.  Returns the new state; writes characters
// through `out`.
inline int iso_step(int state, unsigned b, unsigned &first, unsigned short *&out) {
  const unsigned char cls = ctype_table.t[b];
  switch (state) {
  case S_SINGLE:
    if (b == ESC) return S_ESC;
    *out++ = (unsigned short)b;
    return S_SINGLE;
  case S_ESC:
    if (b == '$') return S_ESC_DOLLAR;
    if (b == '(') return S_ESC_PAREN;
    *out++ = ESC;
    *out++ = (unsigned short)b;
    return S_SINGLE;
  case S_ESC_PAREN:
    if (cls & JA_FINAL1) return S_SINGLE;
    *out++ = ESC;
    *out++ = '(';
    *out++ = (unsigned short)b;
    return S_SINGLE;
  case S_ESC_DOLLAR:
    if (cls & JA_FINAL2) return S_DOUBLE;
    *out++ = ESC;
    *out++ = '$';
    *out++ = (unsigned short)b;
    return S_SINGLE;
  case S_DOUBLE:
    if (cls & JA_JIS) {
      first = b;
      return S_DOUBLE1;
    }
    if (b == ESC) return S_D_ESC;
    *out++ = (unsigned short)b;
    return S_DOUBLE;
  case S_DOUBLE1:
    if (cls & JA_JIS) {
      *out++ = (unsigned short)(first * 256 + b);
    } else {
      *out++ = (unsigned short)first;
      *out++ = (unsigned short)b;
    }
    return S_DOUBLE;
  case S_D_ESC:
    if (b == '(') return S_D_PAREN;
    if (b == '$') return S_D_DOLLAR;
    *out++ = ESC;
    *out++ = (unsigned short)b;
    return S_DOUBLE;
  case S_D_PAREN:
    if (cls & JA_FINAL1) return S_SINGLE;
    *out++ = ESC;
    *out++ = '(';
    *out++ = (unsigned short)b;
    return S_DOUBLE;
  case S_D_DOLLAR:
    if (cls & JA_FINAL2) return S_DOUBLE;
    *out++ = ESC;
    *out++ = '$';
    *out++ = (unsigned short)b;
    return S_DOUBLE;
  }
  *out++ = (unsigned short)b; // not reached: other states are not ISO states
  return S_SINGLE;
}

} // namespace

extern "C" {

const unsigned char ja_ctype[256] = {
#define R(i) ctype_table.t[i], ctype_table.t[i + 1], ctype_table.t[i + 2], ctype_table.t[i + 3]
#define R16(i) R(i), R(i + 4), R(i + 8), R(i + 12)
    R16(0x00), R16(0x10), R16(0x20), R16(0x30), R16(0x40), R16(0x50), R16(0x60), R16(0x70),
    R16(0x80), R16(0x90), R16(0xA0), R16(0xB0), R16(0xC0), R16(0xD0), R16(0xE0), R16(0xF0),
#undef R16
#undef R
};

unsigned int ja_sjis2jis(unsigned int code) { return norva::sjis_to_jis(code); }
unsigned int ja_jis2sjis(unsigned int code) { return norva::jis_to_sjis(code); }

// ---- sizes ----------------------------------------------------------------

static size_t checked_size(uint64_t bytes) { return bytes > SIZE_MAX ? 0 : (size_t)bytes; }

size_t ja_getsize_noconv(const unsigned short *, int n) {
  return checked_size((uint64_t)(n < 0 ? 0 : n) + 1);
}

// Counts the characters at or above `limit`, in blocks whose 32-bit sums
// cannot overflow (the loop vectorises).
static uint64_t count_at_least(const unsigned short *chars, int n, unsigned limit) {
  uint64_t total = 0;
  for (int at = 0; at < n;) {
    int end = n - at > (1 << 24) ? at + (1 << 24) : n;
    uint32_t k = 0;
    for (int i = at; i < end; i++) k += chars[i] >= limit;
    total += k;
    at = end;
  }
  return total;
}

size_t ja_getsize_eucjp(const unsigned short *chars, int n) {
  if (n < 0) n = 0;
  return checked_size(1 + (uint64_t)n + count_at_least(chars, n, 0x80));
}

size_t ja_getsize_sjis(const unsigned short *chars, int n) {
  if (n < 0) n = 0;
  return checked_size(1 + (uint64_t)n + count_at_least(chars, n, 0x100));
}

size_t ja_getsize_iso2022jp(const unsigned short *chars, int n) {
  uint64_t size = 1;
  bool dbl = false;
  for (int i = 0; i < n; i++) {
    bool wide = chars[i] >= 0x100;
    if (wide != dbl) {
      size += 3;
      dbl = wide;
    }
    size += wide ? 2 : 1;
  }
  if (dbl) size += 3;
  return checked_size(size);
}

// ---- encoders -------------------------------------------------------------

size_t ja_encode_noconv(const unsigned short *chars, int n, unsigned char *out) {
  for (int i = 0; i < n; i++) out[i] = (unsigned char)chars[i];
  out[n < 0 ? 0 : n] = 0;
  return n < 0 ? 0 : (size_t)n;
}

size_t ja_encode_eucjp(const unsigned short *chars, int n, unsigned char *out) {
  unsigned char *p = out;
  for (int i = 0; i < n; i++) {
    unsigned c = chars[i];
    if (c < 0x80) {
      *p++ = (unsigned char)c;
    } else if (c >= 0xA1 && c <= 0xFE) {
      *p++ = 0x8E;
      *p++ = (unsigned char)c;
    } else {
      *p++ = (unsigned char)((c >> 8) | 0x80);
      *p++ = (unsigned char)((c & 0xFF) | 0x80);
    }
  }
  *p = 0;
  return (size_t)(p - out);
}

size_t ja_encode_sjis(const unsigned short *chars, int n, unsigned char *out) {
  unsigned char *p = out;
  for (int i = 0; i < n; i++) {
    unsigned c = chars[i];
    if (c < 0x100) {
      *p++ = (unsigned char)c;
    } else {
      unsigned s = ja_jis2sjis(c);
      *p++ = (unsigned char)(s >> 8);
      *p++ = (unsigned char)s;
    }
  }
  *p = 0;
  return (size_t)(p - out);
}

size_t ja_encode_iso2022jp(const unsigned short *chars, int n, unsigned char *out) {
  unsigned char *p = out;
  bool dbl = false;
  for (int i = 0; i < n; i++) {
    unsigned c = chars[i];
    if (c >= 0x100) {
      if (!dbl) {
        *p++ = ESC;
        *p++ = '$';
        *p++ = 'B';
        dbl = true;
      }
      *p++ = (unsigned char)(c >> 8);
      *p++ = (unsigned char)c;
    } else {
      if (dbl) {
        *p++ = ESC;
        *p++ = '(';
        *p++ = 'B';
        dbl = false;
      }
      *p++ = (unsigned char)c;
    }
  }
  if (dbl) {
    *p++ = ESC;
    *p++ = '(';
    *p++ = 'B';
  }
  *p = 0;
  return (size_t)(p - out);
}

const ja_getsize_fn ja_getsize_table[4] = {ja_getsize_noconv, ja_getsize_eucjp, ja_getsize_sjis,
                                           ja_getsize_iso2022jp};
const ja_encode_fn ja_encode_table[4] = {ja_encode_noconv, ja_encode_eucjp, ja_encode_sjis,
                                         ja_encode_iso2022jp};

unsigned char *ja_encode_length(int system, const unsigned short *chars, int n, size_t *length) {
  if (system < 0 || system > 3) return nullptr;
  if (n < 0) n = 0;
  size_t size = ja_getsize_table[system](chars, n);
  if (size == 0) return nullptr;
  if (size > encode_capacity) {
    free(encode_buffer);
    encode_buffer = (unsigned char *)malloc(size);
    encode_capacity = encode_buffer ? size : 0;
    if (!encode_buffer) return nullptr;
  }
  size_t len = ja_encode_table[system](chars, n, encode_buffer);
  if (length) *length = len;
  return encode_buffer;
}

unsigned char *ja_encode(int system, const unsigned short *chars, int n) {
  return ja_encode_length(system, chars, n, nullptr);
}

// ---- decoders -------------------------------------------------------------

ja_decoder *ja_create_decoder(int system) {
  if (system < 0 || system > 4) return nullptr;
  ja_decoder *d = (ja_decoder *)malloc(sizeof(ja_decoder));
  if (!d) return nullptr;
  d->system = system;
  ja_reset_decoder(d);
  return d;
}

void ja_reset_decoder(ja_decoder *d) {
  d->state = S_SINGLE;
  d->double_mode = 0;
  d->pending = 0;
  d->held[0] = d->held[1] = 0;
}

void ja_reset_decoder_mode(ja_decoder *d, int double_mode) {
  ja_reset_decoder(d);
  // Only the systems that follow escape sequences have a double-byte mode.
  if (double_mode && (d->system == JA_ISO2022JP || d->system == JA_AUTOCONV)) set_held(d, S_DOUBLE, 0);
}

int ja_decode_noconv(ja_decoder *d, const unsigned char *bytes, int n, unsigned short *chars) {
  for (int i = 0; i < n; i++) chars[i] = bytes[i];
  set_held(d, S_SINGLE, 0);
  return n < 0 ? 0 : n;
}

int ja_decode_eucjp(ja_decoder *d, const unsigned char *bytes, int n, unsigned short *chars) {
  unsigned short *out = chars;
  int state = d->state;
  unsigned first = d->held[0];
  const unsigned char *p = bytes, *end = bytes + (n < 0 ? 0 : n);
  while (p < end) {
#ifdef __SSE2__
    // A run of ASCII bytes sixteen at a time, each byte its character.
    // Every byte makes at most one character but for the one held from
    // the last call, so out stays at most one ahead of p: a store of
    // sixteen stays within the n + 2 characters of the caller's buffer.
    if (state == S_SINGLE && *p < 0x80) {
      const __m128i zero = _mm_setzero_si128();
      while (end - p >= 16) {
        __m128i v = _mm_loadu_si128((const __m128i *)p);
        _mm_storeu_si128((__m128i *)out, _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128((__m128i *)(out + 8), _mm_unpackhi_epi8(v, zero));
        int high = _mm_movemask_epi8(v);
        int k = high ? __builtin_ctz((unsigned)high) : 16;
        p += k;
        out += k;
        if (high) break;
      }
      if (p == end) break;
    }
#endif
    unsigned b = *p++;
    unsigned char cls = ctype_table.t[b];
    switch (state) {
    case S_EUC1:
      if (cls & JA_EUC) {
        *out++ = (unsigned short)(((first & 0x7F) << 8) | (b & 0x7F));
      } else {
        *out++ = (unsigned short)first;
        *out++ = (unsigned short)b;
      }
      state = S_SINGLE;
      break;
    case S_EUC_SS2:
      if (!(cls & JA_EUC)) *out++ = 0x8E;
      *out++ = (unsigned short)b;
      state = S_SINGLE;
      break;
    default:
      if (b < 0x80) {
        *out++ = (unsigned short)b;
      } else if (cls & JA_EUC) {
        first = b;
        state = S_EUC1;
      } else if (b == 0x8E) {
        state = S_EUC_SS2;
      } else {
        *out++ = (unsigned short)b;
      }
      break;
    }
  }
  set_held(d, state, first);
  return (int)(out - chars);
}

#ifdef __SSE2__
namespace {

// Bytes of v within [lo, hi]: 0xFF where they are.
inline __m128i in_range_bytes(__m128i v, unsigned char lo, unsigned char hi) {
  __m128i shifted = _mm_sub_epi8(v, _mm_set1_epi8((char)lo));
  __m128i over = _mm_subs_epu8(shifted, _mm_set1_epi8((char)(hi - lo)));
  return _mm_cmpeq_epi8(over, _mm_setzero_si128());
}
// The same as a 16-bit mask.
inline uint32_t in_range(__m128i v, unsigned char lo, unsigned char hi) {
  return (uint32_t)_mm_movemask_epi8(in_range_bytes(v, lo, hi));
}

// sjis_to_jis on eight codes (first byte high).
inline __m128i sjis_to_jis_x8(__m128i code) {
  __m128i s1 = _mm_srli_epi16(code, 8), s2 = _mm_and_si128(code, _mm_set1_epi16(0xFF));
  __m128i c = _mm_sub_epi16(s2, _mm_set1_epi16(0x40));
  c = _mm_add_epi16(c, _mm_cmpgt_epi16(s2, _mm_set1_epi16(0x7E)));
  c = _mm_add_epi16(c, _mm_and_si128(_mm_cmpgt_epi16(s2, _mm_set1_epi16(0x9E)), _mm_set1_epi16(162)));
  __m128i low_row = _mm_and_si128(_mm_cmpgt_epi16(_mm_set1_epi16(0xA0), s1), _mm_set1_epi16(64));
  __m128i row = _mm_sub_epi16(_mm_add_epi16(s1, low_row), _mm_set1_epi16(193));
  return _mm_add_epi16(_mm_add_epi16(c, _mm_slli_epi16(row, 9)), _mm_set1_epi16(0x2121));
}

// One 16-byte block decoded from state 0 (a pair that starts at its last
// byte takes the next one).  Which bytes start a character follows from the
// runs of first-byte-class bytes: within a run the bytes alternate first,
// second, first, ..., and the byte after a run of odd length is a second
// byte.
struct sjis_block {
  enum { SINGLES, PAIRS, MIXED, INVALID } kind;
  __m128i v;         // the bytes
  __m128i chosen[2]; // MIXED: the character that would start at each byte
  uint32_t starts;   // MIXED: the bytes that start one
  int length;        // MIXED: the bytes taken (16 or 17)
  bool simple;       // MIXED without shortcuts: sixteen singles or eight pairs
};

// With `shortcuts` false every valid block is MIXED (its characters
// gathered as for any mixed block, sixteen singles or eight pairs alike),
// and `simple` tells whether it was one of those two.
inline __attribute__((always_inline)) sjis_block classify_sjis(const unsigned char *p,
                                                               bool shortcuts = true) {
  const __m128i zero = _mm_setzero_si128();
  sjis_block b;
  b.v = _mm_loadu_si128((const __m128i *)p);
  __m128i lead_bytes =
      _mm_or_si128(in_range_bytes(b.v, 0x81, 0x9F), in_range_bytes(b.v, 0xE0, 0xEF));
  uint32_t lead = (uint32_t)_mm_movemask_epi8(lead_bytes);
  if (shortcuts && lead == 0) {
    b.kind = sjis_block::SINGLES;
    return b;
  }
  uint32_t run_start = lead & ~(lead << 1);
  uint32_t even_runs = ((lead + (run_start & 0x5555)) ^ lead);
  uint32_t odd_runs = ((lead + (run_start & 0xAAAA)) ^ lead);
  uint32_t second = (even_runs & 0x2AAAA) | (odd_runs & 0x15555); // bits 1..16
  __m128i next = _mm_loadu_si128((const __m128i *)(p + 1));       // bit i: byte i + 1
  uint32_t trail = in_range(next, 0x40, 0x7E) | in_range(next, 0x80, 0xFC);
  if ((second >> 1) & ~trail) {
    b.kind = sjis_block::INVALID;
    return b;
  }
  if (shortcuts && second == 0xAAAA) {
    b.kind = sjis_block::PAIRS;
    return b;
  }
  b.kind = sjis_block::MIXED;
  b.simple = (lead == 0) | (second == 0xAAAA);
  b.starts = ~second & 0xFFFF;
  b.length = 16 + (int)(second >> 16);
  __m128i pair_even = _mm_or_si128(_mm_slli_epi16(b.v, 8), _mm_srli_epi16(b.v, 8));
  __m128i pair_odd = _mm_or_si128(_mm_slli_epi16(next, 8), _mm_srli_epi16(next, 8));
  __m128i code_even = sjis_to_jis_x8(pair_even), code_odd = sjis_to_jis_x8(pair_odd);
  for (int half = 0; half < 2; half++) {
    __m128i codes =
        half ? _mm_unpackhi_epi16(code_even, code_odd) : _mm_unpacklo_epi16(code_even, code_odd);
    __m128i bytes = half ? _mm_unpackhi_epi8(b.v, zero) : _mm_unpacklo_epi8(b.v, zero);
    __m128i is_lead = half ? _mm_unpackhi_epi8(lead_bytes, lead_bytes)
                           : _mm_unpacklo_epi8(lead_bytes, lead_bytes);
    b.chosen[half] = _mm_or_si128(_mm_and_si128(is_lead, codes), _mm_andnot_si128(is_lead, bytes));
  }
  return b;
}

// The blocks of sixteen single bytes and of eight pairs; false for the
// others.
inline __attribute__((always_inline)) bool simple_sjis_block(const sjis_block &b,
                                                             unsigned short *&out) {
  if (b.kind == sjis_block::SINGLES) {
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128((__m128i *)out, _mm_unpacklo_epi8(b.v, zero));
    _mm_storeu_si128((__m128i *)(out + 8), _mm_unpackhi_epi8(b.v, zero));
    out += 16;
    return true;
  }
  if (b.kind == sjis_block::PAIRS) {
    __m128i code = _mm_or_si128(_mm_slli_epi16(b.v, 8), _mm_srli_epi16(b.v, 8));
    _mm_storeu_si128((__m128i *)out, sjis_to_jis_x8(code));
    out += 8;
    return true;
  }
  return false;
}

// Decodes whole 16-byte blocks from state 0 while at least 17 bytes
// remain.  A block with a first byte followed by an invalid second byte is
// left to the caller.
void decode_sjis_blocks(const unsigned char *&p, const unsigned char *end, unsigned short *&out) {
  while (end - p >= 17) {
    sjis_block b = classify_sjis(p);
    if (b.kind == sjis_block::INVALID) return;
    if (simple_sjis_block(b, out)) {
      p += 16;
      continue;
    }
    alignas(16) unsigned short at[16];
    _mm_store_si128((__m128i *)at, b.chosen[0]);
    _mm_store_si128((__m128i *)(at + 8), b.chosen[1]);
    for (uint32_t starts = b.starts; starts; starts &= starts - 1)
      *out++ = at[__builtin_ctz(starts)];
    p += b.length;
  }
}

// The shuffles that gather the 16-bit lanes m (bit k for lane k) of a
// vector at its start, and how many they are.
struct lane_table {
  alignas(16) unsigned char shuffle[256][16];
  unsigned char count[256];
};
constexpr lane_table make_lane_table() {
  lane_table t{};
  for (int m = 0; m < 256; m++) {
    int n = 0;
    for (int k = 0; k < 8; k++) {
      if (m >> k & 1) {
        t.shuffle[m][2 * n] = (unsigned char)(2 * k);
        t.shuffle[m][2 * n + 1] = (unsigned char)(2 * k + 1);
        n++;
      }
    }
    t.count[m] = (unsigned char)n;
    for (int k = 2 * n; k < 16; k++) t.shuffle[m][k] = 0x80;
  }
  return t;
}
constexpr lane_table lanes = make_lane_table();

// The characters of a mixed block, by two shuffles.  Each store of eight
// may reach past the characters made so far but never past 16 characters
// beyond the block's start, which stays within the n characters that n
// bytes can make, as at least 17 bytes remain.
[[gnu::target("ssse3")]] inline __attribute__((always_inline)) void
gather_sjis_block(const sjis_block &b, const unsigned char *&p, unsigned short *&out) {
  unsigned low = b.starts & 0xFF, high = b.starts >> 8;
  _mm_storeu_si128(
      (__m128i *)out,
      _mm_shuffle_epi8(b.chosen[0], _mm_load_si128((const __m128i *)lanes.shuffle[low])));
  out += lanes.count[low];
  _mm_storeu_si128(
      (__m128i *)out,
      _mm_shuffle_epi8(b.chosen[1], _mm_load_si128((const __m128i *)lanes.shuffle[high])));
  out += lanes.count[high];
  p += b.length;
}

// The same with SSSE3, mixed blocks gathered by shuffles.
[[gnu::target("ssse3")]] void decode_sjis_blocks_ssse3(const unsigned char *&from,
                                                       const unsigned char *end,
                                                       unsigned short *&to) {
  const unsigned char *p = from;
  unsigned short *out = to;
  // Two for each mixed block, less one for each simple one: three mixed
  // blocks among few simple ones mark text that mixes.
  int mixing = 0;
  while (end - p >= 17) {
    sjis_block b = classify_sjis(p);
    if (b.kind == sjis_block::INVALID) break;
    if (simple_sjis_block(b, out)) {
      p += 16;
      mixing -= mixing > 0;
      continue;
    }
    gather_sjis_block(b, p, out);
    mixing += 2;
    if (mixing < 6) continue;
    // Where singles, pairs and mixed blocks alternate at random the
    // shortcuts' branches would be mispredicted about every other block:
    // every block goes the mixed way until four simple ones in a row
    // (counted without a branch) bring the shortcuts back.
    for (int simple_run = 0; simple_run < 4 && end - p >= 17;) {
      sjis_block m = classify_sjis(p, false);
      if (m.kind == sjis_block::INVALID) goto done;
      gather_sjis_block(m, p, out);
      simple_run = (simple_run + 1) & -(int)m.simple;
    }
    mixing = 0;
  }
done:
  from = p;
  to = out;
}

// Whether the decoder uses SSSE3: where the processor has it, unless a test
// asks for SSE2 alone.
bool decode_ssse3 = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));

} // namespace
#endif

int ja_decode_sjis(ja_decoder *d, const unsigned char *bytes, int n, unsigned short *chars) {
  unsigned short *out = chars;
  int state = d->state;
  unsigned first = d->held[0];
  const unsigned char *p = bytes, *end = bytes + (n < 0 ? 0 : n);
  if (state == S_SJIS1 && p < end) {
    unsigned b = *p++;
    if (ctype_table.t[b] & JA_SJIS2) {
      *out++ = (unsigned short)ja_sjis2jis(first << 8 | b);
    } else {
      *out++ = (unsigned short)first;
      *out++ = (unsigned short)b;
    }
    state = S_SINGLE;
  }
  for (;;) {
#ifdef __SSE2__
    if (decode_ssse3) {
      decode_sjis_blocks_ssse3(p, end, out);
    } else {
      decode_sjis_blocks(p, end, out);
    }
    // Past a block the vector path refused, or in the last bytes: one
    // character at a time.
    const unsigned char *stop = end - p >= 17 ? p + 16 : end;
#else
    const unsigned char *stop = end;
#endif
    while (p < stop) {
      unsigned b = *p++;
      if (!(ctype_table.t[b] & JA_SJIS1)) {
        *out++ = (unsigned short)b;
        continue;
      }
      if (p == end) {
        first = b;
        state = S_SJIS1;
        break;
      }
      unsigned b2 = *p++;
      if (ctype_table.t[b2] & JA_SJIS2) {
        *out++ = (unsigned short)norva::sjis_to_jis(b << 8 | b2);
      } else {
        *out++ = (unsigned short)b;
        *out++ = (unsigned short)b2;
      }
    }
    if (p >= end) break;
  }
  set_held(d, state, first);
  return (int)(out - chars);
}

int ja_decode_iso2022jp(ja_decoder *d, const unsigned char *bytes, int n, unsigned short *chars) {
  unsigned short *out = chars;
  int state = d->state;
  unsigned first = d->held[0];
  const unsigned char *p = bytes, *end = bytes + (n < 0 ? 0 : n);
  while (p < end) {
    unsigned b = *p++;
    if (state == S_SINGLE && b != ESC) {
      *out++ = (unsigned short)b;
      continue;
    }
    state = iso_step(state, b, first, out);
  }
  set_held(d, state, first);
  return (int)(out - chars);
}

int ja_decode_autoconv(ja_decoder *d, const unsigned char *bytes, int n, unsigned short *chars) {
  unsigned short *out = chars;
  int state = d->state;
  unsigned first = d->held[0];
  long euc_pairs = 0, sjis_pairs = 0, ambiguous = 0;
  const unsigned char *p = bytes, *end = bytes + (n < 0 ? 0 : n);
  while (p < end) {
    unsigned b = *p++;
    unsigned char cls = ctype_table.t[b];
    switch (state) {
    case S_SINGLE:
      if (cls & JA_JIS) {
        *out++ = (unsigned short)b;
      } else if (b == ESC) {
        state = S_ESC;
      } else if ((cls & (JA_EUC | JA_SJIS1)) == (JA_EUC | JA_SJIS1)) {
        first = b;
        state = S_AMBIG;
      } else if (cls & JA_EUC) {
        first = b;
        state = S_EUC1;
      } else if (cls & JA_SJIS1) {
        first = b;
        state = S_SJIS1;
      } else {
        *out++ = (unsigned short)b;
      }
      break;
    case S_EUC1:
      if (cls & JA_EUC) {
        *out++ = (unsigned short)(((first & 0x7F) << 8) | (b & 0x7F));
        euc_pairs++;
      } else {
        *out++ = (unsigned short)first;
        *out++ = (unsigned short)b;
      }
      state = S_SINGLE;
      break;
    case S_SJIS1:
      if (cls & JA_SJIS2) {
        *out++ = (unsigned short)ja_sjis2jis(first << 8 | b);
        sjis_pairs++;
      } else {
        *out++ = (unsigned short)first;
        *out++ = (unsigned short)b;
      }
      state = S_SINGLE;
      break;
    case S_AMBIG:
      if ((cls & (JA_EUC | JA_SJIS2)) == (JA_EUC | JA_SJIS2)) {
        *out++ = (unsigned short)(first << 8 | b); // provisional, top bit set
        ambiguous++;
      } else if (cls & JA_EUC) {
        *out++ = (unsigned short)(((first & 0x7F) << 8) | (b & 0x7F));
        euc_pairs++;
      } else if (cls & JA_SJIS2) {
        *out++ = (unsigned short)ja_sjis2jis(first << 8 | b);
        sjis_pairs++;
      } else {
        *out++ = (unsigned short)first;
        *out++ = (unsigned short)b;
      }
      state = S_SINGLE;
      break;
    default:
      state = iso_step(state, b, first, out);
      break;
    }
  }
  if (ambiguous) {
    bool as_sjis = euc_pairs < sjis_pairs;
    for (unsigned short *c = chars; c < out; c++) {
      if (*c & 0x8000) *c = (unsigned short)(as_sjis ? ja_sjis2jis(*c) : (*c & 0x7F7F));
    }
  }
  set_held(d, state, first);
  return (int)(out - chars);
}

const ja_decode_fn ja_decode_table[5] = {ja_decode_noconv, ja_decode_eucjp, ja_decode_sjis,
                                         ja_decode_iso2022jp, ja_decode_autoconv};

int ja_decode(ja_decoder *d, const unsigned char *bytes, int n, unsigned short *chars) {
  if (d->system < 0 || d->system > 4) return 0;
  return ja_decode_table[d->system](d, bytes, n, chars);
}

int ja_flush_decoder(ja_decoder *d, unsigned short *chars) {
  int n = d->pending;
  for (int i = 0; i < n; i++) chars[i] = d->held[i];
  ja_reset_decoder(d);
  return n;
}

void ja_decode_sse2_only(bool on) {
#ifdef __SSE2__
  decode_ssse3 = !on && __builtin_cpu_supports("ssse3");
#else
  (void)on;
#endif
}

} // extern "C"
