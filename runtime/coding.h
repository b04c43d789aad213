// coding.h: the five coding systems between 16-bit characters and bytes.
//
// Characters 0x00-0xFF stand for single bytes; a JIS X 0208 character is
// row * 256 + column with row and column in 0x21-0x7E.  The encoder turns a
// character array into a NUL-terminated byte string; decoders are resumable:
// a two-byte code or an escape sequence may be split across calls.
// Everything here lives in the C library's heap, outside the collector.
#pragma once

#include <cstddef>

extern "C" {

enum {
  JA_NOCONV = 0,
  JA_EUCJP = 1,
  JA_SJIS = 2,
  JA_ISO2022JP = 3,
  JA_AUTOCONV = 4, // reading only
};

// Byte classes.
enum {
  JA_JIS = 0x01,     // 0x21-0x7E
  JA_EUC = 0x02,     // 0xA1-0xFE
  JA_SJIS1 = 0x04,   // 0x81-0x9F, 0xE0-0xEF
  JA_SJIS2 = 0x08,   // 0x40-0x7E, 0x80-0xFC
  JA_FINAL1 = 0x40,  // 'B', 'J' after ESC (
  JA_FINAL2 = 0x80,  // '@', 'B' after ESC $
};
extern const unsigned char ja_ctype[256];

typedef struct ja_decoder {
  int system;
  int state;
  int double_mode;    // 1 while the state is a double-byte state (7-11)
  int pending;        // number of held bytes, 0-2
  unsigned char held[2];
} ja_decoder;

typedef size_t (*ja_getsize_fn)(const unsigned short *chars, int n);
typedef size_t (*ja_encode_fn)(const unsigned short *chars, int n, unsigned char *out);
typedef int (*ja_decode_fn)(ja_decoder *d, const unsigned char *bytes, int n,
                            unsigned short *chars);

// Size of the encoding of n characters including the final NUL; 0 when it
// would not fit in memory.
size_t ja_getsize_noconv(const unsigned short *chars, int n);
size_t ja_getsize_eucjp(const unsigned short *chars, int n);
size_t ja_getsize_sjis(const unsigned short *chars, int n);
size_t ja_getsize_iso2022jp(const unsigned short *chars, int n);
// Writes the encoding and the final NUL; returns the byte count without it.
size_t ja_encode_noconv(const unsigned short *chars, int n, unsigned char *out);
size_t ja_encode_eucjp(const unsigned short *chars, int n, unsigned char *out);
size_t ja_encode_sjis(const unsigned short *chars, int n, unsigned char *out);
size_t ja_encode_iso2022jp(const unsigned short *chars, int n, unsigned char *out);
int ja_decode_noconv(ja_decoder *d, const unsigned char *bytes, int n, unsigned short *chars);
int ja_decode_eucjp(ja_decoder *d, const unsigned char *bytes, int n, unsigned short *chars);
int ja_decode_sjis(ja_decoder *d, const unsigned char *bytes, int n, unsigned short *chars);
int ja_decode_iso2022jp(ja_decoder *d, const unsigned char *bytes, int n, unsigned short *chars);
int ja_decode_autoconv(ja_decoder *d, const unsigned char *bytes, int n, unsigned short *chars);

extern const ja_getsize_fn ja_getsize_table[4];
extern const ja_encode_fn ja_encode_table[4];
extern const ja_decode_fn ja_decode_table[5];

// The NUL-terminated encoding of n characters in the encoder's result
// buffer, valid until the next call; null for a system outside 0..3 or when
// the buffer cannot be allocated.  *length (when given) receives the byte
// count without the NUL.
unsigned char *ja_encode(int system, const unsigned short *chars, int n);
unsigned char *ja_encode_length(int system, const unsigned short *chars, int n, size_t *length);

// A new decoder in state 0 (free it with free()); null for a system outside
// 0..4 or when memory is exhausted.
ja_decoder *ja_create_decoder(int system);
void ja_reset_decoder(ja_decoder *d);
// Resets to the start of a byte stream in single-byte (0) or ISO-2022-JP
// double-byte mode (1): nothing held, the mode set.
void ja_reset_decoder_mode(ja_decoder *d, int double_mode);
// Decodes n bytes into chars and returns the number of characters written:
// at most n + 2 (held bytes of an earlier call that an invalid continuation
// turns into characters).
int ja_decode(ja_decoder *d, const unsigned char *bytes, int n, unsigned short *chars);
// Writes the held bytes as characters (at most 2) and returns to state 0.
int ja_flush_decoder(ja_decoder *d, unsigned short *chars);

unsigned int ja_sjis2jis(unsigned int code);
unsigned int ja_jis2sjis(unsigned int code);

// The Shift_JIS decoder takes an SSSE3 path where the processor has one;
// true keeps it to SSE2 (so that the tests can check both).
void ja_decode_sse2_only(bool on);

} // extern "C"

namespace norva {

// The two conversions for inner loops, written without branches: on
// Japanese text the three ranges of the second byte alternate
// unpredictably.  ja_sjis2jis and ja_jis2sjis are these.
inline unsigned sjis_to_jis(unsigned code) {
  unsigned s1 = (code >> 8) & 0xFF, s2 = code & 0xFF;
  // s2 - 0x40 up to 0x7E, s2 + 97 above 0x9E, else s2 - 0x41.
  unsigned c = s2 - 0x40 - (s2 > 0x7E) + 162 * (s2 > 0x9E);
  return c + (s1 + 64 * (code < 0xA000) - 193) * 512 + 0x2121;
}

inline unsigned jis_to_sjis(unsigned code) {
  unsigned a = code - 0x2121;
  unsigned row = a >> 9, b = a & 511;
  // b + 0x40 up to 62, b - 97 above 93, else b + 0x41.
  b = b + 0x40 + (b > 62) - 162 * (b > 93);
  return b + 0x4000 * (row > 30) + row * 256 + 0x8100;
}

} // namespace norva
