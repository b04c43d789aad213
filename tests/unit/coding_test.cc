// Coding systems: byte forms both ways, decoding resumed at every split of
// the input, automatic detection, and the decoder's held bytes.
#include "coding.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::string;
using Chars = std::u16string;

Bytes encode(int system, const Chars &chars) {
  unsigned char *p = ja_encode(system, (const unsigned short *)chars.data(), (int)chars.size());
  EXPECT_NE(p, nullptr);
  return p ? Bytes((const char *)p) : Bytes();
}

// Decodes `bytes` in blocks cut at `cuts` (ascending offsets), then flushes.
Chars decode_split(int system, const Bytes &bytes, const std::vector<size_t> &cuts) {
  ja_decoder *d = ja_create_decoder(system);
  EXPECT_NE(d, nullptr);
  Chars out;
  std::vector<unsigned short> buf(bytes.size() + 3);
  size_t from = 0;
  std::vector<size_t> ends = cuts;
  ends.push_back(bytes.size());
  for (size_t to : ends) {
    int n = ja_decode(d, (const unsigned char *)bytes.data() + from, (int)(to - from), buf.data());
    EXPECT_LE(n, (int)(to - from) + 2);
    out.append(buf.begin(), buf.begin() + n);
    from = to;
  }
  int n = ja_flush_decoder(d, buf.data());
  out.append(buf.begin(), buf.begin() + n);
  free(d);
  return out;
}

Chars decode(int system, const Bytes &bytes) {
  return decode_split(system, bytes, {});
}

TEST(ShiftJisArithmetic, KnownPairsBothWays) {
  struct Case {
    unsigned sjis, jis;
  } cases[] = {{0x8140, 0x2121}, {0x819F, 0x2221}, {0x8180, 0x2160}, {0xE040, 0x5F21},
               {0x829F, 0x2421}, {0x889F, 0x3021}, {0xEAA4, 0x7426}, {0x9FFC, 0x5E7E}};
  for (const Case &c : cases) {
    EXPECT_EQ(ja_sjis2jis(c.sjis), c.jis) << std::hex << c.sjis;
    EXPECT_EQ(ja_jis2sjis(c.jis), c.sjis) << std::hex << c.jis;
  }
  // Every JIS X 0208 code survives the round trip.
  for (unsigned row = 0x21; row <= 0x7E; row++)
    for (unsigned col = 0x21; col <= 0x7E; col++)
      ASSERT_EQ(ja_sjis2jis(ja_jis2sjis(row << 8 | col)), row << 8 | col);
}

TEST(ByteClasses, FlagsOfTheTable) {
  struct Case {
    unsigned byte, cls;
  } cases[] = {
      {0x00, 0},
      {0x21, JA_JIS},
      {0x40, JA_JIS | JA_SJIS2 | JA_FINAL2},
      {'B', JA_JIS | JA_SJIS2 | JA_FINAL1 | JA_FINAL2},
      {'J', JA_JIS | JA_SJIS2 | JA_FINAL1},
      {0x7E, JA_JIS | JA_SJIS2},
      {0x7F, 0},
      {0x80, JA_SJIS2},
      {0x81, JA_SJIS1 | JA_SJIS2},
      {0x9F, JA_SJIS1 | JA_SJIS2},
      {0xA0, JA_SJIS2},
      {0xA1, JA_EUC | JA_SJIS2},
      {0xE0, JA_EUC | JA_SJIS1 | JA_SJIS2},
      {0xEF, JA_EUC | JA_SJIS1 | JA_SJIS2},
      {0xF0, JA_EUC | JA_SJIS2},
      {0xFC, JA_EUC | JA_SJIS2},
      {0xFD, JA_EUC},
      {0xFE, JA_EUC},
      {0xFF, 0},
  };
  for (const Case &c : cases) EXPECT_EQ(ja_ctype[c.byte], c.cls) << std::hex << c.byte;
}

TEST(Encoder, ByteFormsOfEachSystem) {
  struct Case {
    int system;
    Chars chars;
    Bytes bytes;
  } cases[] = {
      {JA_NOCONV, u"a\u00b1\u3021", "a\xb1\x21"},
      {JA_EUCJP, u"a\u3021", "a\xb0\xa1"},
      {JA_EUCJP, u"\u00b1", "\x8e\xb1"},
      {JA_EUCJP, u"\u0080\u00a0\u00ff", "\x80\x80\x80\xa0\x80\xff"},
      {JA_SJIS, u"a\u3021\u00b1", "a\x88\x9f\xb1"},
      {JA_SJIS, u"\u2121", "\x81\x40"},
      {JA_ISO2022JP, u"a\u3021b", "a\x1b$B\x30\x21\x1b(Bb"},
      {JA_ISO2022JP, u"\u3021", "\x1b$B\x30\x21\x1b(B"},
      {JA_ISO2022JP, u"\u3021\u3022", "\x1b$B\x30\x21\x30\x22\x1b(B"},
      {JA_ISO2022JP, u"ab", "ab"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(encode(c.system, c.chars), c.bytes) << c.system;
    size_t size =
        ja_getsize_table[c.system]((const unsigned short *)c.chars.data(), (int)c.chars.size());
    // The size routine counts the NUL; ISO-2022-JP's is exact, the others
    // are exact for the characters they encode here.
    EXPECT_EQ(size, c.bytes.size() + 1) << c.system;
  }
  EXPECT_EQ(ja_encode(JA_AUTOCONV, (const unsigned short *)u"a", 1), nullptr);
  EXPECT_EQ(ja_encode(5, (const unsigned short *)u"a", 1), nullptr);
  EXPECT_EQ(ja_encode(-1, (const unsigned short *)u"a", 1), nullptr);
}

TEST(Decoder, RefusesAnUnknownSystem) {
  EXPECT_EQ(ja_create_decoder(5), nullptr);
  EXPECT_EQ(ja_create_decoder(-1), nullptr);
  for (int system = 0; system <= 4; system++) {
    ja_decoder *d = ja_create_decoder(system);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->system, system);
    EXPECT_EQ(d->state, 0);
    free(d);
  }
}

TEST(Decoder, ByteFormsOfEachSystem) {
  struct Case {
    int system;
    Bytes bytes;
    Chars chars;
  } cases[] = {
      {JA_NOCONV, "a\x88\x9f", u"a\u0088\u009f"},
      {JA_EUCJP, "a\xb0\xa1", u"a\u3021"},
      {JA_EUCJP, "\x8e\xb1", u"\u00b1"},
      {JA_EUCJP,
       "\x8e"
       "a",
       u"\u008ea"},
      {JA_EUCJP,
       "\xb0"
       "a",
       u"\u00b0a"},
      {JA_EUCJP, "\x80\xff", u"\u0080\u00ff"},
      {JA_SJIS, "\x81\x40\x81\x9f\x81\x80\xe0\x40", u"\u2121\u2221\u2160\u5f21"},
      {JA_SJIS, "\xb1z", u"\u00b1z"},
      {JA_SJIS, "\x81\x20", u"\u0081 "},
      {JA_ISO2022JP, "a\x1b$B\x30\x21\x1b(Bb", u"a\u3021b"},
      {JA_ISO2022JP, "\x1b$@\x30\x21\x1b(J!", u"\u3021!"},
      {JA_ISO2022JP, "\x1bx", u"\u001bx"},
      {JA_ISO2022JP, "\x1b(x", u"\u001b(x"},
      {JA_ISO2022JP, "\x1b$x", u"\u001b$x"},
      {JA_ISO2022JP, "\x1b$B\x30\x0a", u"\u0030\u000a"},
      {JA_ISO2022JP, "\x1b$B\x0a\x1bz\x1b(z\x1b$z", u"\n\u001bz\u001b(z\u001b$z"},
      {JA_ISO2022JP, "\x1b$B\x1b$B\x30\x21", u"\u3021"},
  };
  for (const Case &c : cases) EXPECT_EQ(decode(c.system, c.bytes), c.chars) << c.system;
}

TEST(Decoder, AutomaticDetection) {
  struct Case {
    Bytes bytes;
    Chars chars;
  } cases[] = {
      // Alone, an ambiguous pair is EUC-JP.
      {"\xe0\xa1", u"\u6021"},
      // With more Shift_JIS pairs than EUC pairs it is Shift_JIS.
      {"\x81\x40\x81\x40\xe0\xa1", Chars(u"\u2121\u2121") + (char16_t)ja_sjis2jis(0xE0A1)},
      // A tie of unambiguous pairs keeps EUC-JP.
      {"\x81\x40\xb0\xa1\xe0\xa1", u"\u2121\u3021\u6021"},
      // Half-width katakana then ASCII: two characters.
      {"\xb1z", u"\u00b1z"},
      // An EUC-JP half-width katakana reads as a Shift_JIS code.
      {"\x8e\xb1", Chars(1, (char16_t)ja_sjis2jis(0x8EB1))},
      // Two Shift_JIS half-width katakana read as one EUC-JP character.
      {"\xb1\xb2", u"\u3132"},
      // Escape sequences are followed.
      {"a\x1b$B\x30\x21\x1b(Bb", u"a\u3021b"},
      // Unambiguous EUC-JP and Shift_JIS pairs.
      {"\xb0\xa1", u"\u3021"},
      {"\x88\x9f", u"\u3021"},
  };
  for (const Case &c : cases) EXPECT_EQ(decode(JA_AUTOCONV, c.bytes), c.chars);
}

TEST(Decoder, HeldBytesCarryAcrossCallsAndFlush) {
  ja_decoder *d = ja_create_decoder(JA_SJIS);
  unsigned short out[8];
  EXPECT_EQ(ja_decode(d, (const unsigned char *)"a\x81", 2, out), 1);
  EXPECT_EQ(d->state, 3);
  EXPECT_EQ(d->pending, 1);
  EXPECT_EQ(d->held[0], 0x81);
  EXPECT_EQ(ja_decode(d, (const unsigned char *)"\x40", 1, out), 1);
  EXPECT_EQ(out[0], 0x2121);
  EXPECT_EQ(d->pending, 0);

  EXPECT_EQ(ja_decode(d, (const unsigned char *)"\x81", 1, out), 0);
  EXPECT_EQ(ja_flush_decoder(d, out), 1);
  EXPECT_EQ(out[0], 0x81);
  EXPECT_EQ(ja_flush_decoder(d, out), 0) << "a second flush gives nothing";
  free(d);

  // The ISO-2022-JP double flag follows the state.
  d = ja_create_decoder(JA_ISO2022JP);
  EXPECT_EQ(ja_decode(d, (const unsigned char *)"\x1b", 1, out), 0);
  EXPECT_EQ(d->state, 4);
  EXPECT_EQ(ja_decode(d, (const unsigned char *)"$B", 2, out), 0);
  EXPECT_EQ(d->state, 7);
  EXPECT_EQ(d->double_mode, 1);
  EXPECT_EQ(ja_decode(d, (const unsigned char *)"\x30", 1, out), 0);
  EXPECT_EQ(d->state, 8);
  EXPECT_EQ(ja_decode(d, (const unsigned char *)"\x21\x1b", 2, out), 1);
  EXPECT_EQ(out[0], 0x3021);
  EXPECT_EQ(d->state, 9) << "ESC seen in double-byte mode";
  EXPECT_EQ(ja_decode(d, (const unsigned char *)"(", 1, out), 0);
  EXPECT_EQ(d->state, 10);
  EXPECT_EQ(d->pending, 2);
  EXPECT_EQ(ja_flush_decoder(d, out), 2);
  EXPECT_EQ(out[0], 0x1b);
  EXPECT_EQ(out[1], '(');
  EXPECT_EQ(d->state, 0);
  EXPECT_EQ(d->double_mode, 0);
  free(d);
}

// Texts in each system whose decoding must not depend on where the input is
// cut into blocks.
TEST(Decoder, EverySplitGivesTheSameCharacters) {
  struct Case {
    int system;
    Bytes bytes;
  } cases[] = {
      {JA_SJIS, "a\x81\x40\x88\x9f\xb1\x81z\xe0"},
      {JA_EUCJP, "a\xb0\xa1\x8e\xb1\xb0z\x8e"},
      {JA_ISO2022JP, "a\x1b$B\x30\x21\x30\x22\x1b(Bb\x1bz\x1b$B\x1b(z\x30"},
      {JA_AUTOCONV, "a\xb0\xa1\x1b$B\x30\x21\x1b(Bb\x88\x9f"},
  };
  for (const Case &c : cases) {
    Chars whole = decode(c.system, c.bytes);
    for (size_t i = 0; i <= c.bytes.size(); i++) {
      EXPECT_EQ(decode_split(c.system, c.bytes, {i}), whole) << c.system << " cut at " << i;
      for (size_t j = i; j <= c.bytes.size(); j++)
        ASSERT_EQ(decode_split(c.system, c.bytes, {i, j}), whole)
            << c.system << " cut at " << i << "," << j;
    }
  }
}

// Encoding then decoding gives the characters back for every system.
TEST(Coding, RoundTripOfRandomTexts) {
  std::mt19937 rng(12345);
  auto random_char = [&](int system) -> char16_t {
    switch (rng() % 4) {
    case 0:
      return (char16_t)(0x20 + rng() % 0x5F);
    case 1:
      return system == JA_ISO2022JP ? u'x' : (char16_t)(0xA1 + rng() % 0x3F);
    default:
      return (char16_t)((0x21 + rng() % 0x5E) << 8 | (0x21 + rng() % 0x5E));
    }
  };
  for (int system : {JA_EUCJP, JA_SJIS, JA_ISO2022JP}) {
    for (int t = 0; t < 200; t++) {
      Chars text;
      int n = 1 + rng() % 40;
      for (int i = 0; i < n; i++) text += random_char(system);
      Bytes bytes = encode(system, text);
      ASSERT_EQ(decode(system, bytes), text) << system;
      size_t cut = rng() % (bytes.size() + 1);
      ASSERT_EQ(decode_split(system, bytes, {cut}), text) << system;
    }
  }
}

// Random bytes and cuts through the Shift_JIS decoder against the rule.
void check_shift_jis_against_byte_rule() {
  auto reference = [](const Bytes &bytes) {
    Chars out;
    for (size_t i = 0; i < bytes.size(); i++) {
      unsigned b = (unsigned char)bytes[i];
      if (!(ja_ctype[b] & JA_SJIS1)) {
        out += (char16_t)b;
      } else if (i + 1 == bytes.size()) {
        out += (char16_t)b; // held, then flushed
      } else {
        unsigned b2 = (unsigned char)bytes[++i];
        if (ja_ctype[b2] & JA_SJIS2) {
          out += (char16_t)ja_sjis2jis(b << 8 | b2);
        } else {
          out += (char16_t)b;
          out += (char16_t)b2;
        }
      }
    }
    return out;
  };
  std::mt19937 rng(99);
  // Byte pools weighted towards the interesting classes.
  const Bytes leads = "\x81\x82\x88\x9f\xe0\xef";
  const Bytes trails = "\x40\x7e\x80\x9e\x9f\xa0\xfc";
  auto random_byte = [&]() -> char {
    switch (rng() % 5) {
    case 0:
      return leads[rng() % leads.size()];
    case 1:
      return trails[rng() % trails.size()];
    case 2:
      return (char)(rng() % 256);
    default:
      return (char)(0x20 + rng() % 0x5F);
    }
  };
  for (int t = 0; t < 3000; t++) {
    Bytes bytes;
    // Mixed, mostly pairs, mostly lead-class bytes, or long stretches of
    // ASCII, of pairs and of mixed bytes in turn (the decoder changes its
    // way with the kind of text).
    int mode = t % 4;
    int n = (int)(rng() % (mode == 3 ? 1200 : 200));
    if (mode == 3) {
      while ((int)bytes.size() < n) {
        int kind = (int)(rng() % 3), stretch = 16 + (int)(rng() % 100);
        for (int k = 0; k < stretch; k++) {
          if (kind == 0) {
            bytes += (char)(0x20 + rng() % 0x5F);
          } else if (kind == 1) {
            bytes += leads[rng() % leads.size()];
            bytes += trails[rng() % trails.size()];
          } else {
            bytes += random_byte();
          }
        }
      }
    }
    for (int i = 0; i < n && mode != 3; i++) {
      if (mode == 1 && rng() % 8) {
        bytes += leads[rng() % leads.size()];
        bytes += trails[rng() % trails.size()];
      } else if (mode == 2 && rng() % 4) {
        bytes += leads[rng() % leads.size()];
      } else {
        bytes += random_byte();
      }
    }
    Chars want = reference(bytes);
    ASSERT_EQ(decode(JA_SJIS, bytes), want) << t;
    size_t cut = rng() % (bytes.size() + 1);
    ASSERT_EQ(decode_split(JA_SJIS, bytes, {cut}), want) << t << " cut at " << cut;
  }
}

// The Shift_JIS decoder takes whole blocks of sixteen bytes at once; it
// must give exactly what the byte-at-a-time rule gives, on any bytes and
// any cuts: long runs of first-byte-class bytes, invalid second bytes, a
// pair across a block edge; on its SSSE3 path (where the processor has
// it) and on SSE2 alone.
TEST(Decoder, ShiftJisMatchesTheByteRuleOnRandomBytes) {
  for (bool sse2_only : {false, true}) {
    SCOPED_TRACE(sse2_only ? "SSE2" : "default");
    ja_decode_sse2_only(sse2_only);
    check_shift_jis_against_byte_rule();
    ja_decode_sse2_only(false);
    if (HasFatalFailure()) return;
  }
}

// Random bytes and cuts through the EUC-JP decoder against the byte rule:
// runs of ASCII long enough for its sixteen-byte steps, ending at every
// offset of a step, between pairs, half-width katakana and stray bytes.
TEST(Decoder, EucJpMatchesTheByteRuleOnRandomBytes) {
  auto reference = [](const Bytes &bytes) {
    Chars out;
    auto euc = [](unsigned b) { return (ja_ctype[b] & JA_EUC) != 0; };
    for (size_t i = 0; i < bytes.size(); i++) {
      unsigned b = (unsigned char)bytes[i];
      if (b < 0x80 || (!euc(b) && b != 0x8E)) {
        out += (char16_t)b;
      } else if (i + 1 == bytes.size()) {
        out += (char16_t)b; // held, then flushed
      } else {
        unsigned b2 = (unsigned char)bytes[++i];
        if (!euc(b2)) {
          out += (char16_t)b;
          out += (char16_t)b2;
        } else {
          out += (char16_t)(b == 0x8E ? b2 : ((b & 0x7F) << 8 | (b2 & 0x7F)));
        }
      }
    }
    return out;
  };
  std::mt19937 rng(7);
  // Half-width katakana's lead byte, lead bytes of pairs, and bytes that
  // lead nothing, each then followed by whatever comes next.
  const Bytes odd = "\x80\x8E\xA0\xA1\xFE\xFF";
  for (int t = 0; t < 3000; t++) {
    Bytes bytes;
    int n = (int)(rng() % 120);
    while ((int)bytes.size() < n) {
      switch (rng() % 4) {
      case 0:
        bytes += odd[rng() % odd.size()];
        break;
      case 1:
        bytes += (char)(0xA1 + rng() % 0x5E);
        bytes += (char)(0xA1 + rng() % 0x5E);
        break;
      default:
        for (int k = 0, run = (int)(rng() % 40); k < run; k++) bytes += (char)(rng() % 0x80);
      }
    }
    Chars want = reference(bytes);
    ASSERT_EQ(decode(JA_EUCJP, bytes), want) << t;
    size_t cut = rng() % (bytes.size() + 1);
    ASSERT_EQ(decode_split(JA_EUCJP, bytes, {cut}), want) << t << " cut at " << cut;
  }
}

} // namespace
