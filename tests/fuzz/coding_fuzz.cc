// Fuzz target: the coding systems.  Arbitrary bytes are decoded in blocks
// cut at points the input chooses, through the resumable decoders exactly
// as the file layer drives them (a call per block, the held bytes flushed
// at the end), and through the file layer itself (ja_fopen, ja_getc) under
// full, line and no buffering.  Every result is compared with a plain
// byte-at-a-time model of the decoders written here, state by state; the
// decoded text is encoded by ja_encode and written through the file
// layer's flushers, both compared with models of the encoders; and the
// well-formed part of the text (the characters the system can represent)
// must decode back from its encoding to itself, whatever the block split,
// and encode again to the same bytes.
//
// Input: byte 0 chooses the system (bits 0-2, modulo 5), a decoder started
// in double-byte mode (bit 3), the file layer's buffering (bits 4-5,
// modulo 3), single-character writes (bit 6) and the other ISO-2022-JP
// designators (bit 7); byte 1 (bits 0-3) is the number k of block lengths
// that follow, used in turn (0 makes an empty call), and its bit 7 repeats
// the text until it is longer than the file layer's buffer (so
// that codes meet the ends of its blocks); the rest is the text.
#include "coding.h"
#include "ja_file.h"
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using text = std::vector<unsigned short>;
using bytes = std::vector<unsigned char>;

[[noreturn]] void finding(const char *what, int system) {
  fprintf(stderr, "coding_fuzz: %s (system %d)\n", what, system);
  abort();
}

// ---- the model -----------------------------------------------------------------

constexpr unsigned ESC = 0x1B;

bool jis(unsigned b) { return b >= 0x21 && b <= 0x7E; }
bool euc(unsigned b) { return b >= 0xA1 && b <= 0xFE; }
bool sjis1(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF); }
bool sjis2(unsigned b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }
bool final1(unsigned b) { return b == 'B' || b == 'J'; }
bool final2(unsigned b) { return b == 0x40 || b == 'B'; }

unsigned model_sjis2jis(unsigned code) {
  unsigned s1 = code >> 8, s2 = code & 0xFF;
  unsigned c = s2 <= 0x7E ? s2 - 0x40 : s2 > 0x9E ? s2 + 97 : s2 - 0x41;
  return c + (s1 + (code < 0xA000 ? 64 : 0) - 193) * 512 + 0x2121;
}

unsigned model_jis2sjis(unsigned code) {
  unsigned a = code - 0x2121, row = a >> 9, b = a % 512;
  if (b <= 62)
    b += 0x40;
  else if (b > 93)
    b -= 97;
  else
    b += 0x41;
  return b + (row > 30 ? 0x4000 : 0) + row * 256 + 0x8100;
}

bool jis_char(unsigned c) { return jis(c >> 8) && jis(c & 0xFF); }

struct model_decoder {
  int system;
  int state = 0;
  unsigned first = 0;

  // The held bytes of the state.
  std::vector<unsigned> held() const {
    switch (state) {
    case 1:
    case 3:
    case 8:
    case 12:
      return {first};
    case 2:
      return {0x8E};
    case 4:
    case 9:
      return {ESC};
    case 5:
    case 10:
      return {ESC, '('};
    case 6:
    case 11:
      return {ESC, '$'};
    default:
      return {};
    }
  }

  // States 4-11 of ISO-2022-JP.
  void iso(unsigned b, text &out) {
    switch (state) {
    case 0:
      if (b == ESC)
        state = 4;
      else
        out.push_back(b);
      return;
    case 4:
      if (b == '$') {
        state = 6;
      } else if (b == '(') {
        state = 5;
      } else {
        out.insert(out.end(), {(unsigned short)ESC, (unsigned short)b});
        state = 0;
      }
      return;
    case 5:
      if (!final1(b)) out.insert(out.end(), {(unsigned short)ESC, '(', (unsigned short)b});
      state = 0;
      return;
    case 6:
      if (final2(b)) {
        state = 7;
      } else {
        out.insert(out.end(), {(unsigned short)ESC, '$', (unsigned short)b});
        state = 0;
      }
      return;
    case 7:
      if (jis(b)) {
        first = b;
        state = 8;
      } else if (b == ESC) {
        state = 9;
      } else {
        out.push_back(b);
      }
      return;
    case 8:
      if (jis(b))
        out.push_back(first * 256 + b);
      else
        out.insert(out.end(), {(unsigned short)first, (unsigned short)b});
      state = 7;
      return;
    case 9:
      if (b == '(') {
        state = 10;
      } else if (b == '$') {
        state = 11;
      } else {
        out.insert(out.end(), {(unsigned short)ESC, (unsigned short)b});
        state = 7;
      }
      return;
    case 10:
      if (final1(b)) {
        state = 0;
      } else {
        out.insert(out.end(), {(unsigned short)ESC, '(', (unsigned short)b});
        state = 7;
      }
      return;
    case 11:
      if (!final2(b)) out.insert(out.end(), {(unsigned short)ESC, '$', (unsigned short)b});
      state = 7;
      return;
    }
  }

  void call(const unsigned char *p, size_t n, text &out) {
    size_t start = out.size();
    long euc_pairs = 0, sjis_pairs = 0, ambiguous = 0;
    for (size_t i = 0; i < n; i++) {
      unsigned b = p[i];
      switch (system) {
      case JA_NOCONV:
        out.push_back(b);
        break;
      case JA_EUCJP:
        if (state == 1) {
          if (euc(b))
            out.push_back((first & 0x7F) * 256 + (b & 0x7F));
          else
            out.insert(out.end(), {(unsigned short)first, (unsigned short)b});
          state = 0;
        } else if (state == 2) {
          if (!euc(b)) out.push_back(0x8E);
          out.push_back(b);
          state = 0;
        } else if (euc(b)) {
          first = b;
          state = 1;
        } else if (b == 0x8E) {
          state = 2;
        } else {
          out.push_back(b);
        }
        break;
      case JA_SJIS:
        if (state == 3) {
          if (sjis2(b))
            out.push_back(model_sjis2jis(first * 256 + b));
          else
            out.insert(out.end(), {(unsigned short)first, (unsigned short)b});
          state = 0;
        } else if (sjis1(b)) {
          first = b;
          state = 3;
        } else {
          out.push_back(b);
        }
        break;
      case JA_ISO2022JP:
        iso(b, out);
        break;
      case JA_AUTOCONV:
        if (state == 0) {
          if (jis(b)) {
            out.push_back(b);
          } else if (b == ESC) {
            state = 4;
          } else if (euc(b) && sjis1(b)) {
            first = b;
            state = 12;
          } else if (euc(b)) {
            first = b;
            state = 1;
          } else if (sjis1(b)) {
            first = b;
            state = 3;
          } else {
            out.push_back(b);
          }
        } else if (state == 1 || state == 3 || state == 12) {
          bool as_euc = euc(b) && state != 3, as_sjis = sjis2(b) && state != 1;
          if (as_euc && as_sjis) {
            out.push_back(first * 256 + b);
            ambiguous++;
          } else if (as_euc) {
            out.push_back((first & 0x7F) * 256 + (b & 0x7F));
            euc_pairs++;
          } else if (as_sjis) {
            out.push_back(model_sjis2jis(first * 256 + b));
            sjis_pairs++;
          } else {
            out.insert(out.end(), {(unsigned short)first, (unsigned short)b});
          }
          state = 0;
        } else {
          iso(b, out);
        }
        break;
      }
    }
    if (ambiguous) {
      for (size_t i = start; i < out.size(); i++) {
        if (out[i] & 0x8000)
          out[i] = euc_pairs < sjis_pairs ? model_sjis2jis(out[i]) : out[i] & 0x7F7F;
      }
    }
  }
};

// The stand-alone encoder (and, with `flusher`, the file layer's flushers,
// which write EUC-JP 0x80-0xA0, 0xFF and 0x100 as their low byte).
bytes model_encode(int system, const text &t, bool flusher, unsigned single_set = 'B',
                   unsigned double_set = 'B') {
  bytes out;
  bool dbl = false;
  for (unsigned c : t) {
    switch (system) {
    case JA_NOCONV:
      out.push_back(c & 0xFF);
      break;
    case JA_EUCJP:
      if (c < 0x80 || (flusher && c <= 0x100 && !euc(c))) {
        out.push_back(c & 0xFF);
      } else if (euc(c)) {
        out.insert(out.end(), {0x8E, (unsigned char)c});
      } else {
        out.insert(out.end(), {(unsigned char)((c >> 8) | 0x80), (unsigned char)((c & 0xFF) | 0x80)});
      }
      break;
    case JA_SJIS:
      if (c < 0x100) {
        out.push_back(c);
      } else {
        unsigned s = model_jis2sjis(c);
        out.insert(out.end(), {(unsigned char)(s >> 8), (unsigned char)s});
      }
      break;
    case JA_ISO2022JP:
      if (c >= 0x100) {
        if (!dbl) out.insert(out.end(), {ESC, '$', (unsigned char)double_set});
        dbl = true;
        out.insert(out.end(), {(unsigned char)(c >> 8), (unsigned char)c});
      } else {
        if (dbl) out.insert(out.end(), {ESC, '(', (unsigned char)single_set});
        dbl = false;
        out.push_back(c);
      }
      break;
    }
  }
  if (dbl) out.insert(out.end(), {ESC, '(', (unsigned char)single_set});
  return out;
}

// Whether a character belongs to the well-formed text of a system: one
// that its encoding gives back whatever surrounds it.  Automatic detection
// is fed EUC-JP or ISO-2022-JP made of ASCII and JIS X 0208, which it reads
// without guessing.
bool well_formed(int system, unsigned c) {
  switch (system) {
  case JA_NOCONV:
    return c < 0x100;
  case JA_EUCJP:
    return c < 0x80 || euc(c) || jis_char(c);
  case JA_SJIS:
    return (c < 0x100 && !sjis1(c)) || jis_char(c);
  case JA_ISO2022JP:
    return (c < 0x100 && c != ESC) || jis_char(c);
  default:
    return (c < 0x80 && c != ESC) || jis_char(c);
  }
}

// ---- the runtime ------------------------------------------------------------------

struct input {
  int system;
  bool start_double, putc_writes, other_designators;
  int buffering; // 0 full, 1 line, 2 none
  std::vector<size_t> lengths;
  const unsigned char *data;
  size_t size;
};

// The blocks of the input's split: lengths in turn until the text is used.
std::vector<std::pair<size_t, size_t>> blocks(const input &in, size_t size) {
  std::vector<std::pair<size_t, size_t>> out;
  size_t at = 0, k = 0;
  if (in.lengths.empty()) return {{0, size}};
  // Empty calls are kept, but no more of them than the text has bytes.
  size_t empty = 0;
  while (at < size) {
    size_t n = in.lengths[k++ % in.lengths.size()];
    if (n == 0 && ++empty > size) n = 1;
    if (n > size - at) n = size - at;
    out.push_back({at, n});
    at += n;
  }
  return out;
}

// Decodes through ja_decode block by block and compares each call with the
// model: the characters, the state, the double flag and the held bytes.
text decode_split(const input &in, int system, const unsigned char *data, size_t size,
                  bool start_double) {
  ja_decoder *d = ja_create_decoder(system);
  if (!d) finding("no decoder", system);
  model_decoder m{system};
  if (start_double) {
    ja_reset_decoder_mode(d, 1);
    if (system == JA_ISO2022JP || system == JA_AUTOCONV) m.state = 7;
  }
  text out, expected;
  for (auto [at, n] : blocks(in, size)) {
    // Exactly the room the decoders may need, so that a write past it is
    // caught by AddressSanitizer.
    unsigned short *chars = (unsigned short *)malloc(sizeof(unsigned short) * (n + 2));
    int made = ja_decode(d, data + at, (int)n, chars);
    if (made < 0 || (size_t)made > n + 2) finding("a decode call made too many characters", system);
    out.insert(out.end(), chars, chars + made);
    free(chars);
    m.call(data + at, n, expected);
    if (out != expected) finding("decoded characters differ from the model", system);
    if (d->state != m.state) finding("decoder state differs from the model", system);
    if (d->double_mode != (d->state >= 7 && d->state <= 11)) finding("double flag out of step", system);
    std::vector<unsigned> held = m.held();
    if (d->pending != (int)held.size()) finding("held byte count differs from the model", system);
    for (size_t i = 0; i < held.size(); i++) {
      if (d->held[i] != held[i]) finding("held bytes differ from the model", system);
    }
  }
  unsigned short rest[2];
  int n = ja_flush_decoder(d, rest);
  std::vector<unsigned> held = m.held();
  if (n != (int)held.size()) finding("flush gave a wrong count", system);
  for (int i = 0; i < n; i++) {
    if (rest[i] != held[i]) finding("flush gave wrong characters", system);
    out.push_back(rest[i]);
  }
  if (d->state != 0 || d->double_mode != 0 || d->pending != 0) finding("flush left a state", system);
  if (ja_flush_decoder(d, rest) != 0) finding("a second flush gave characters", system);
  free(d);
  return out;
}

using fuzz_support::in_path;
using fuzz_support::out_path;

void write_file(const std::string &path, const unsigned char *data, size_t size) {
  FILE *f = fopen(path.c_str(), "wb");
  if (!f || (size && fwrite(data, 1, size, f) != size) || fclose(f) != 0) abort();
}

bytes read_file(const std::string &path) {
  bytes b;
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) abort();
  int c;
  while ((c = getc(f)) != EOF) b.push_back((unsigned char)c);
  fclose(f);
  return b;
}

const int vbuf_mode[3] = {0, 1, 2};

// Reads the bytes back through the file layer with the input's buffering
// and compares with the model fed the blocks that buffering reads: a
// refill reads what the descriptor has, which on a regular file is a
// whole block under line buffering too (a terminal gives a line), and one
// byte unbuffered.  The blocks matter to automatic detection, which
// decides per block.
void read_through_file(const input &in, const unsigned char *data, size_t size) {
  write_file(in_path, data, size);
  ja_file *f = ja_fopen(in_path.c_str(), "r");
  if (!f) finding("ja_fopen for reading failed", in.system);
  ja_csys cs{in.system, 'B', 'B'};
  if (ja_setcsys(f, &cs) != 0 || ja_setvbuf(f, nullptr, vbuf_mode[in.buffering]) != 0)
    finding("setting up the read record failed", in.system);
  text got;
  int c;
  while ((c = ja_getc(f)) != -1) got.push_back((unsigned short)c);
  if (ja_ferror(f)) finding("the read record reports an error", in.system);
  if (ja_getc(f) != -1) finding("a read after the end gave a character", in.system);
  ja_fclose(f);

  model_decoder m{in.system};
  text expected;
  size_t at = 0;
  while (at < size) {
    size_t n;
    if (in.buffering == 2) {
      n = 1;
    } else {
      n = size - at < (size_t)JA_BUFSIZE ? size - at : (size_t)JA_BUFSIZE;
    }
    m.call(data + at, n, expected);
    at += n;
  }
  for (unsigned h : m.held()) expected.push_back(h);
  if (got != expected) finding("the file layer read other characters than the model", in.system);
}

// Writes t through the file layer and compares the file with the model of
// the flushers.
void write_through_file(const input &in, const text &t) {
  ja_file *f = ja_fopen(out_path.c_str(), "w");
  if (!f) finding("ja_fopen for writing failed", in.system);
  unsigned single_set = in.other_designators ? 'J' : 'B';
  unsigned double_set = in.other_designators ? '@' : 'B';
  ja_csys cs{in.system, (unsigned short)single_set, (unsigned short)double_set};
  if (ja_setcsys(f, &cs) != 0 || ja_setvbuf(f, nullptr, vbuf_mode[in.buffering]) != 0)
    finding("setting up the write record failed", in.system);
  if (in.putc_writes) {
    for (unsigned short c : t) {
      if (ja_putc(c, f) < 0) finding("ja_putc failed", in.system);
    }
  } else if (ja_fnputs(t.data(), (int)t.size(), f) != 0) {
    finding("ja_fnputs failed", in.system);
  }
  if (ja_fclose(f) != 0) finding("ja_fclose of the written file failed", in.system);
  int written = in.system == JA_AUTOCONV ? JA_SJIS : in.system;
  if (read_file(out_path) != model_encode(written, t, true, single_set, double_set))
    finding("the file layer wrote other bytes than the model", in.system);
}

bytes encode(int system, const text &t) {
  size_t n = 0;
  unsigned char *b = ja_encode_length(system, t.data(), (int)t.size(), &n);
  if (!b) finding("ja_encode refused a system it writes", system);
  if (b[n] != 0) finding("ja_encode gave no final NUL", system);
  return bytes(b, b + n);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz_support::choose("coding-fuzz");
  // The conversion arithmetic is its own inverse on every JIS X 0208 code.
  for (unsigned row = 0x21; row <= 0x7E; row++) {
    for (unsigned col = 0x21; col <= 0x7E; col++) {
      unsigned c = row * 256 + col, s = ja_jis2sjis(c);
      if (s != model_jis2sjis(c) || !sjis1(s >> 8) || !sjis2(s & 0xFF) || ja_sjis2jis(s) != c)
        finding("ja_jis2sjis and ja_sjis2jis are not inverse", JA_SJIS);
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  input in;
  in.system = (data[0] & 7) % 5;
  in.start_double = data[0] & 8;
  in.buffering = ((data[0] >> 4) & 3) % 3;
  in.putc_writes = data[0] & 0x40;
  in.other_designators = data[0] & 0x80;
  size_t k = data[1] % 16, at = 2;
  for (; k > 0 && at < size; k--) in.lengths.push_back(data[at++]);
  in.data = data + at;
  in.size = size - at;
  bytes repeated;
  if ((data[1] & 0x80) && in.size > 0) {
    while (repeated.size() <= (size_t)JA_BUFSIZE) repeated.insert(repeated.end(), in.data, in.data + in.size);
    in.data = repeated.data();
    in.size = repeated.size();
  }

  // Arbitrary bytes, split as the input says, and the same unsplit.
  text t = decode_split(in, in.system, in.data, in.size, in.start_double);
  if (in.system != JA_AUTOCONV) {
    input whole = in;
    whole.lengths.clear();
    if (decode_split(whole, in.system, in.data, in.size, in.start_double) != t)
      finding("the result depends on the block split", in.system);
  }
  read_through_file(in, in.data, in.size);

  // The decoded text encoded.
  if (in.system == JA_AUTOCONV) {
    if (ja_encode(JA_AUTOCONV, t.data(), (int)t.size()) != nullptr)
      finding("ja_encode accepted automatic detection", in.system);
  } else if (encode(in.system, t) != model_encode(in.system, t, false)) {
    finding("ja_encode differs from the model", in.system);
  }
  write_through_file(in, t);

  // Well-formed text: decoding its encoding gives it back under any split,
  // and encoding that again gives the same bytes.
  text wf;
  for (unsigned short c : t) {
    if (well_formed(in.system, c)) wf.push_back(c);
  }
  int via = in.system != JA_AUTOCONV ? in.system : in.start_double ? JA_ISO2022JP : JA_EUCJP;
  bytes b = encode(via, wf);
  text back = decode_split(in, in.system, b.data(), b.size(), false);
  if (back != wf) finding("well-formed text did not decode back from its encoding", in.system);
  if (encode(via, back) != b) finding("well-formed text did not encode to the same bytes", in.system);
  return 0;
}
