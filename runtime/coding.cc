// The coding systems: byte classes, the stand-alone encoder, resumable
// decoders and the Shift_JIS <-> JIS X 0208 arithmetic.
#include "coding.h"

#include <cstdint>
#include <cstdlib>

#ifdef __SSE2__
#include <emmintrin.h>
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

// Both conversions are written without branches: on Japanese text the
// three ranges of the second byte alternate unpredictably.
unsigned int ja_sjis2jis(unsigned int code) {
  unsigned s1 = (code >> 8) & 0xFF, s2 = code & 0xFF;
  // s2 - 0x40 up to 0x7E, s2 + 97 above 0x9E, else s2 - 0x41.
  unsigned c = s2 - 0x40 - (s2 > 0x7E) + 162 * (s2 > 0x9E);
  return c + (s1 + 64 * (code < 0xA000) - 193) * 512 + 0x2121;
}

unsigned int ja_jis2sjis(unsigned int code) {
  unsigned a = code - 0x2121;
  unsigned row = a >> 9, b = a & 511;
  // b + 0x40 up to 62, b - 97 above 93, else b + 0x41.
  b = b + 0x40 + (b > 62) - 162 * (b > 93);
  return b + 0x4000 * (row > 30) + row * 256 + 0x8100;
}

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
  if (double_mode) set_held(d, S_DOUBLE, 0);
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
#ifdef __SSE2__
  const unsigned char *next_block = p; // where sixteen ASCII bytes are tried next
#endif
  while (p < end) {
#ifdef __SSE2__
    // Sixteen ASCII bytes at once (no byte with its top bit set), widened;
    // after a block that is not all ASCII, its bytes go one by one.
    if (p >= next_block && end - p >= 16) {
      __m128i v = _mm_loadu_si128((const __m128i *)p);
      if (_mm_movemask_epi8(v) == 0) {
        __m128i zero = _mm_setzero_si128();
        _mm_storeu_si128((__m128i *)out, _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128((__m128i *)(out + 8), _mm_unpackhi_epi8(v, zero));
        p += 16;
        out += 16;
        continue;
      }
      next_block = p + 16;
    }
#endif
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
      *out++ = (unsigned short)ja_sjis2jis(b << 8 | b2);
    } else {
      *out++ = (unsigned short)b;
      *out++ = (unsigned short)b2;
    }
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

} // extern "C"
