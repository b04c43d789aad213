// The code-conversion file layer: output byte forms, decoding across
// refills, push-back, buffering modes, repositioning, the record limit.
#include "support.h"
#include "ja_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace norva_test;

namespace {

off_t size_of(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// Writes characters to a new file in a coding system and returns its bytes
// after closing.
std::string written(const std::vector<unsigned short> &chars, ja_csys csys) {
  TempDir dir;
  std::string p = dir.path("out");
  ja_file *f = ja_fopen(p.c_str(), "wb");
  EXPECT_NE(f, nullptr);
  if (!f) return "";
  EXPECT_EQ(ja_setcsys(f, &csys), 0);
  for (unsigned short c : chars) EXPECT_EQ(ja_putc(c, f), c);
  EXPECT_EQ(ja_fclose(f), 0);
  return read_bytes(p);
}

// Every character of a file read in a coding system, until the end.
std::vector<int> read_all(const std::string &path, int system) {
  std::vector<int> out;
  ja_file *f = ja_fopen(path.c_str(), "rb");
  EXPECT_NE(f, nullptr);
  if (!f) return out;
  ja_csys csys = {system, 'B', 'B'};
  ja_setcsys(f, &csys);
  for (int c; (c = ja_getc(f)) != -1;) out.push_back(c);
  EXPECT_FALSE(ja_ferror(f));
  ja_fclose(f);
  return out;
}

int open_descriptors() {
  int n = 0;
  DIR *d = opendir("/proc/self/fd");
  while (readdir(d)) n++;
  closedir(d);
  return n;
}

const std::string ESC = "\x1b";

// The first index where two long runs of characters differ, -1 when none.
long first_difference(const std::vector<int> &a, const std::vector<int> &b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; i++) {
    if (a[i] != b[i]) return (long)i;
  }
  return a.size() == b.size() ? -1 : (long)n;
}

TEST(JaFileOutput, ByteFormsOfEachSystem) {
  struct Case {
    const char *what;
    std::vector<unsigned short> chars;
    ja_csys csys;
    std::string bytes;
  } cases[] = {
      {"iso-2022-jp", {'a', 0x3021, 'b'}, {3, 'B', 'B'}, "a" + ESC + "$B\x30\x21" + ESC + "(Bb"},
      {"iso-2022-jp 1978",
       {'a', 0x3021, 'b'},
       {3, 'B', '@'},
       "a" + ESC + "$@\x30\x21" + ESC + "(Bb"},
      {"iso-2022-jp roman", {0x3021, 'b'}, {3, 'J', 'B'}, ESC + "$B\x30\x21" + ESC + "(Jb"},
      // Ending in double-byte mode: closing returns to single-byte mode.
      {"iso-2022-jp closed in double mode",
       {0x3021},
       {3, 'J', 'B'},
       ESC + "$B\x30\x21" + ESC + "(J"},
      {"iso-2022-jp single only", {'x', 'y'}, {3, 'B', 'B'}, "xy"},
      {"euc-jp",
       {0xB1, 0x85, 0x3021, 'a'},
       {1, 0, 0},
       "\x8e\xb1\x85\xb0\xa1"
       "a"},
      {"sjis",
       {0x2121, 'a', 0xB1, 0x2422},
       {2, 0, 0},
       "\x81\x40"
       "a\xb1\x82\xa0"},
      {"noconv",
       {0x3021, 'a', 0x1FF},
       {0, 0, 0},
       "\x21"
       "a\xff"},
      {"automatic writes Shift_JIS", {0x2121, 'z'}, {4, 0, 0}, "\x81\x40z"},
  };
  for (const Case &c : cases) EXPECT_EQ(written(c.chars, c.csys), c.bytes) << c.what;
}

TEST(JaFileOutput, ShiftJisFilesHoldWhatTheEncoderGives) {
  // Long texts whose two-byte characters come at every density and offset,
  // and every mix of one- and two-byte characters in a run of eight at
  // every alignment; the file must hold the stand-alone encoder's bytes,
  // on the flusher's SSSE3 path (where the processor has it) and on SSE2.
  std::vector<std::vector<unsigned short>> texts;
  std::mt19937 rng(5);
  auto wide = [&] { return (unsigned short)((0x21 + rng() % 0x5E) << 8 | (0x21 + rng() % 0x5E)); };
  auto narrow = [&] {
    return (unsigned short)(rng() % 4 ? 0x20 + rng() % 0x5F : 0xA1 + rng() % 0x3F);
  };
  for (int density : {0, 2, 10, 50, 90, 100}) {
    std::vector<unsigned short> chars;
    for (int i = 0; i < 3 * JA_BUFSIZE + 77; i++)
      chars.push_back((int)(rng() % 100) < density ? wide() : narrow());
    texts.push_back(chars);
  }
  for (int offset = 0; offset < 8; offset++) {
    std::vector<unsigned short> chars(offset, 'a');
    for (int mix = 0; mix < 256; mix++) {
      for (int k = 0; k < 8; k++) chars.push_back(mix >> k & 1 ? narrow() : wide());
    }
    texts.push_back(chars);
  }
  for (bool sse2_only : {false, true}) {
    ja_sjis_sse2_only(sse2_only);
    for (size_t t = 0; t < texts.size(); t++) {
      const std::vector<unsigned short> &chars = texts[t];
      size_t length = 0;
      unsigned char *bytes = ja_encode_length(JA_SJIS, chars.data(), (int)chars.size(), &length);
      std::string expected((const char *)bytes, length), got = written(chars, {2, 0, 0});
      // The first byte that differs, not two long texts.
      size_t at = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end()).first -
                  got.begin();
      EXPECT_EQ(got.size(), expected.size()) << t << (sse2_only ? " SSE2" : "");
      EXPECT_EQ(at, got.size()) << t << (sse2_only ? " SSE2" : "");
    }
  }
  ja_sjis_sse2_only(false);
}

// Every code, the legal ones 0..0x7E7E among them, is written as the two
// bytes of ja_jis2sjis (or as its byte below 0x100) whichever path of the
// flusher takes it: the runs of eight (a whole buffer in one flush), the
// one-at-a-time tail (a flush after every seven characters), on SSSE3 and
// on SSE2.  Codes below 0x2121 are where a 16-bit lane's subtraction
// borrows.
TEST(JaFileOutput, ShiftJisBytesOfEveryCodeOnEveryPath) {
  std::vector<unsigned short> codes;
  std::string expected;
  for (unsigned c = 0; c <= 0xFFFF; c++) {
    codes.push_back((unsigned short)c);
    if (c < 0x100) {
      expected += (char)c;
    } else {
      unsigned s = ja_jis2sjis(c);
      expected += (char)(s >> 8);
      expected += (char)s;
    }
  }
  TempDir dir;
  std::string p = dir.path("out");
  for (bool sse2_only : {false, true}) {
    ja_sjis_sse2_only(sse2_only);
    for (int per_flush : {(int)JA_BUFSIZE, 7}) {
      SCOPED_TRACE(std::string(sse2_only ? "SSE2" : "SSSE3") + ", flushes of " +
                   std::to_string(per_flush));
      ja_file *f = ja_fopen(p.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      for (size_t i = 0; i < codes.size(); i += (size_t)per_flush) {
        int n = (int)std::min(codes.size() - i, (size_t)per_flush);
        ASSERT_EQ(ja_fnputs(codes.data() + i, n, f), 0);
        ASSERT_EQ(ja_fflush(f), 0);
      }
      ASSERT_EQ(ja_fclose(f), 0);
      std::string got = read_bytes(p);
      EXPECT_EQ(got.size(), expected.size());
      // The first code whose bytes differ, not two long texts.
      size_t at = 0;
      for (unsigned c = 0; c <= 0xFFFF; c++) {
        size_t n = c < 0x100 ? 1 : 2;
        if (got.compare(at, n, expected, at, n) != 0) {
          std::ostringstream bytes;
          for (size_t k = at; k < at + n && k < got.size(); k++)
            bytes << " " << std::hex << (unsigned)(unsigned char)got[k];
          ADD_FAILURE() << "code 0x" << std::hex << c << " written as" << bytes.str();
          break;
        }
        at += n;
      }
    }
  }
  ja_sjis_sse2_only(false);
}

TEST(JaFileOutput, AutomaticSystemReadsBackAsShiftJisAfterWriting) {
  TempDir dir;
  ja_file *f = ja_fopen(dir.path("a").c_str(), "wb");
  ja_csys csys = {JA_AUTOCONV, 0, 0};
  ja_setcsys(f, &csys);
  ja_putc('x', f);
  ja_getcsys(f, &csys);
  EXPECT_EQ(csys.system, JA_SJIS);
  ja_fclose(f);
}

TEST(JaFileOutput, ChangingTheSystemRewritesWhatIsBuffered) {
  TempDir dir;
  std::string p = dir.path("a");
  ja_file *f = ja_fopen(p.c_str(), "wb");
  ja_putc(0x3021, f); // buffered, not yet written
  ja_csys euc = {JA_EUCJP, 0, 0};
  ja_setcsys(f, &euc);
  EXPECT_EQ(ja_fflush(f), 0);
  EXPECT_EQ(read_bytes(p), "\xb0\xa1");
  ja_fclose(f);
}

TEST(JaFileOutput, BufferingModesDecideWhenBytesReachTheFile) {
  TempDir dir;
  std::string p = dir.path("a");
  ja_file *f = ja_fopen(p.c_str(), "wb");
  // Fully buffered: nothing until 16384 characters wait.
  for (int i = 0; i < JA_BUFSIZE; i++) ja_putc('a', f);
  EXPECT_EQ(size_of(p), 0);
  ja_putc('b', f);
  EXPECT_EQ(size_of(p), JA_BUFSIZE);
  ja_fflush(f);
  EXPECT_EQ(size_of(p), JA_BUFSIZE + 1);
  // Line-buffered: at every LF.
  ja_setvbuf(f, nullptr, 1);
  ja_putc('c', f);
  EXPECT_EQ(size_of(p), JA_BUFSIZE + 1);
  ja_putc('\n', f);
  EXPECT_EQ(size_of(p), JA_BUFSIZE + 3);
  // Unbuffered: after every character, also through the bulk write.
  ja_setvbuf(f, nullptr, 2);
  ja_putc('d', f);
  EXPECT_EQ(size_of(p), JA_BUFSIZE + 4);
  const unsigned short text[] = {'e', 'f', 'g'};
  ja_fnputs(text, 3, f);
  EXPECT_EQ(size_of(p), JA_BUFSIZE + 7);
  // Back to full buffering: waits for the close.
  ja_setvbuf(f, nullptr, 0);
  ja_putc('h', f);
  EXPECT_EQ(size_of(p), JA_BUFSIZE + 7);
  EXPECT_EQ(ja_fclose(f), 0);
  EXPECT_EQ(size_of(p), JA_BUFSIZE + 8);
  EXPECT_EQ(read_bytes(p).substr(JA_BUFSIZE), "bc\ndefgh");
}

TEST(JaFileOutput, BulkWriteLongerThanTheBuffer) {
  TempDir dir;
  std::string p = dir.path("a");
  std::vector<unsigned short> text(3 * JA_BUFSIZE + 11);
  std::string expected;
  for (size_t i = 0; i < text.size(); i++) {
    text[i] = (unsigned short)('a' + i % 26);
    expected += (char)('a' + i % 26);
  }
  ja_file *f = ja_fopen(p.c_str(), "wb");
  ja_putc('<', f);
  EXPECT_EQ(ja_fnputs(text.data(), (int)text.size(), f), 0);
  ja_fclose(f);
  EXPECT_EQ(read_bytes(p), "<" + expected);
}

TEST(JaFileInput, SequencesSplitAcrossARefillDecodeWhole) {
  TempDir dir;
  std::string p = dir.path("a");
  struct Case {
    const char *what;
    int system;
    std::string tail;
    std::vector<int> chars;
  } cases[] = {
      {"sjis two-byte code", 2, "\x82\xa0z", {0x2422, 'z'}},
      {"euc-jp two-byte code", 1, "\xb0\xa1z", {0x3021, 'z'}},
      {"iso-2022-jp escape", 3, ESC + "$B\x30\x21" + ESC + "(Bz", {0x3021, 'z'}},
      {"automatic", 4, "\x82\xa0z", {0x2422, 'z'}},
  };
  for (const Case &c : cases) {
    // The first byte of the sequence is the last byte of the first block.
    write_bytes(p, std::string(JA_BUFSIZE - 1, 'a') + c.tail);
    std::vector<int> got = read_all(p, c.system);
    std::vector<int> want(JA_BUFSIZE - 1, 'a');
    want.insert(want.end(), c.chars.begin(), c.chars.end());
    EXPECT_EQ(got, want) << c.what;
  }
}

// Bytes held at the end of one block that the first byte of the next does
// not continue come out as characters with it: one full block then decodes
// to one or two characters more than it has bytes, past JA_BUFSIZE.  Every
// character must come out once, in order, across the three refills.
struct ExpandingCase {
  const char *what;
  int system;
  std::string held;      // the last bytes of the first block
  std::string breaker;   // the first bytes of the second block
  std::vector<int> out;  // what held + breaker decode to
  char filler;           // the rest of the second block
  std::string third;     // the third block
  std::vector<int> tail; // what it decodes to
};

std::vector<ExpandingCase> expanding_cases() {
  return {
      {"sjis first byte", 2, "\x81", "0", {0x81, '0'}, 'b', "\x82\xa0", {0x2422}},
      {"euc-jp first byte", 1, "\xb0", "0", {0xB0, '0'}, 'b', "\xb0\xa1", {0x3021}},
      {"euc-jp single shift", 1, "\x8e", "0", {0x8E, '0'}, 'b', "\x8e\xb1", {0xB1}},
      {"iso-2022-jp ESC (", 3, ESC + "(", "x", {0x1B, '(', 'x'}, 'b', ESC + "$B0!", {0x3021}},
      {"iso-2022-jp ESC $", 3, ESC + "$", "x", {0x1B, '$', 'x'}, 'b', ESC + "$B0!", {0x3021}},
      // In double-byte mode: the mode holds across the big block, whose
      // blanks are no JIS bytes and stay single characters.
      {"iso-2022-jp double ESC (",
       3,
       ESC + "$B" + ESC + "(",
       "x",
       {0x1B, '(', 'x'},
       ' ',
       "0!",
       {0x3021}},
      {"automatic ESC (", 4, ESC + "(", "x", {0x1B, '(', 'x'}, 'b', "\x82\xa0", {0x2422}},
      {"automatic sjis first byte", 4, "\x81", "0", {0x81, '0'}, 'b', "\x82\xa0", {0x2422}},
  };
}

// The file of a case and every character it decodes to.
std::string expanding_file(const ExpandingCase &c, std::vector<int> &want) {
  std::string lead(JA_BUFSIZE - c.held.size(), 'a');
  std::string second = c.breaker + std::string(JA_BUFSIZE - c.breaker.size(), c.filler);
  want.assign(lead.begin(), lead.end());
  want.insert(want.end(), c.out.begin(), c.out.end());
  want.insert(want.end(), JA_BUFSIZE - c.breaker.size(), (unsigned char)c.filler);
  want.insert(want.end(), c.tail.begin(), c.tail.end());
  return lead + c.held + second + c.third;
}

TEST(JaFileInput, ABlockThatDecodesToMoreCharactersThanBytesLosesNothing) {
  TempDir dir;
  std::string p = dir.path("a");
  for (const ExpandingCase &c : expanding_cases()) {
    SCOPED_TRACE(c.what);
    std::vector<int> want;
    write_bytes(p, expanding_file(c, want));
    ja_file *f = ja_fopen(p.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ja_csys csys = {c.system, 'B', 'B'};
    ja_setcsys(f, &csys);
    std::vector<int> got;
    int first_block = (int)(JA_BUFSIZE - c.held.size());
    for (int i = 0; i < first_block; i++) got.push_back(ja_getc(f));
    // The second refill holds more characters than a block has bytes.
    got.push_back(ja_getc(f));
    EXPECT_EQ(f->cnt + 1, (int)(JA_BUFSIZE - c.breaker.size() + c.out.size()));
    EXPECT_GT(f->cnt + 1, JA_BUFSIZE);
    for (int ch; (ch = ja_getc(f)) != -1;) got.push_back(ch);
    EXPECT_FALSE(ja_ferror(f));
    ja_fclose(f);
    EXPECT_EQ(got.size(), want.size());
    EXPECT_EQ(first_difference(got, want), -1);
  }
}

TEST(JaFileInput, AHeldByteAtTheEndComesOutOnceThenTheEnd) {
  TempDir dir;
  std::string p = dir.path("a");
  write_bytes(p, "a\x81");
  ja_file *f = ja_fopen(p.c_str(), "rb");
  EXPECT_EQ(ja_getc(f), 'a');
  EXPECT_EQ(ja_getc(f), 0x81);
  for (int i = 0; i < 3; i++) EXPECT_EQ(ja_getc(f), -1);
  EXPECT_FALSE(ja_ferror(f));
  ja_fclose(f);
}

TEST(JaFileInput, OnePushBackAfterAReadButNotASecondAtTheBufferStart) {
  TempDir dir;
  std::string p = dir.path("a");
  write_bytes(p, "xy");
  ja_file *f = ja_fopen(p.c_str(), "rb");
  EXPECT_EQ(ja_ungetc('q', f), -1); // nothing read yet
  EXPECT_EQ(ja_getc(f), 'x');       // the refill: the position was at the start
  EXPECT_EQ(ja_ungetc('x', f), 'x');
  EXPECT_EQ(ja_ungetc('w', f), -1);
  EXPECT_EQ(ja_ungetc(-1, f), -1);
  EXPECT_EQ(ja_getc(f), 'x');
  EXPECT_EQ(ja_getc(f), 'y');
  ja_fclose(f);
}

TEST(JaFileInput, RepositioningStartsTheDecoderOver) {
  TempDir dir;
  std::string p = dir.path("a");
  // The first block ends with a Shift_JIS first byte held by the decoder.
  std::string bytes = std::string(JA_BUFSIZE - 1, 'a') + "\x82\xa0zz";
  write_bytes(p, bytes);
  ja_file *f = ja_fopen(p.c_str(), "rb");
  EXPECT_EQ(ja_getc(f), 'a');
  EXPECT_EQ(ja_fseek(f, 0, SEEK_SET), 0);
  std::vector<int> got;
  for (int c; (c = ja_getc(f)) != -1;) got.push_back(c);
  std::vector<int> want(JA_BUFSIZE - 1, 'a');
  want.insert(want.end(), {0x2422, 'z', 'z'});
  EXPECT_EQ(got, want);
  // An ISO-2022-JP file read into double-byte mode, then back to its start.
  write_bytes(p, "ab" + ESC + "$B\x30\x21");
  ja_fclose(f);
  f = ja_fopen(p.c_str(), "rb");
  ja_csys iso = {JA_ISO2022JP, 'B', 'B'};
  ja_setcsys(f, &iso);
  EXPECT_EQ(ja_getc(f), 'a');
  EXPECT_EQ(ja_getc(f), 'b');
  EXPECT_EQ(ja_getc(f), 0x3021);
  EXPECT_EQ(f->shift, 1);
  EXPECT_EQ(ja_fseek(f, 0, SEEK_SET), 0);
  EXPECT_EQ(ja_getc(f), 'a');
  EXPECT_EQ(ja_getc(f), 'b');
  EXPECT_EQ(ja_fseek(f, 0, SEEK_CUR), -1); // only from the start
  ja_fclose(f);
}

// A seek that fails (a pipe) changes nothing: the characters buffered, the
// one pushed back, a first byte the decoder holds and the ISO-2022-JP mode
// all carry on.
TEST(JaFileInput, AFailedRepositioningLeavesTheRecordAsItWas) {
  struct Case {
    const char *what;
    int system;
    std::string first, second; // sent before and after the failed seeks
    std::vector<int> chars;
  } cases[] = {
      {"buffered and pushed back", JA_SJIS, "abc", "", {'a', 'b', 'c'}},
      {"a held first byte", JA_SJIS, "a\x82", "\xa0z", {'a', 0x2422, 'z'}},
      {"double-byte mode", JA_ISO2022JP, "a" + ESC + "$B", "0!", {'a', 0x3021}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Fifo fifo;
    fifo.write(c.first);
    ja_file *f = ja_fopen(fifo.path().c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ja_csys csys = {c.system, 'B', 'B'};
    ja_setcsys(f, &csys);
    int first = -1;
    ASSERT_FALSE(waited_for_writer(fifo, [&] { first = ja_getc(f); }));
    ASSERT_EQ(ja_ungetc(first, f), first);
    int shift = f->shift;
    errno = 0;
    EXPECT_EQ(ja_fseek(f, 0, SEEK_SET), -1);
    EXPECT_EQ(errno, ESPIPE);
    ja_fpos pos = {0, 1};
    EXPECT_EQ(ja_fsetpos(f, &pos), -1);
    EXPECT_EQ(f->shift, shift);
    fifo.write(c.second);
    fifo.close_writer();
    std::vector<int> got;
    for (int ch; (ch = ja_getc(f)) != -1;) got.push_back(ch);
    EXPECT_FALSE(ja_ferror(f));
    EXPECT_EQ(got, c.chars);
    ja_fclose(f);
  }
}

TEST(JaFileRecords, TwentyInAllThenTooManyOpenFiles) {
  TempDir dir;
  std::string p = dir.path("a");
  write_bytes(p, "keep");
  int before = open_descriptors();
  std::vector<ja_file *> open;
  for (int i = 0; i < JA_MAX_STREAMS - 3; i++) {
    ja_file *f = ja_fopen(p.c_str(), "rb");
    ASSERT_NE(f, nullptr) << i;
    open.push_back(f);
  }
  // No record left: the open fails with EMFILE, a "w" open leaves the file
  // as it was, and no descriptor stays behind however often it is tried.
  int with_all = open_descriptors();
  for (int i = 0; i < 200; i++) {
    errno = 0;
    EXPECT_EQ(ja_fopen(p.c_str(), i % 2 ? "rb" : "wb"), nullptr);
    EXPECT_EQ(errno, EMFILE);
  }
  EXPECT_EQ(open_descriptors(), with_all);
  EXPECT_EQ(read_bytes(p), "keep");
  // Closing any record makes it usable again.
  ja_fclose(open.back());
  open.pop_back();
  ja_file *again = ja_fopen(p.c_str(), "rb");
  EXPECT_NE(again, nullptr);
  open.push_back(again);
  for (ja_file *f : open) ja_fclose(f);
  EXPECT_EQ(open_descriptors(), before);
}

TEST(JaFileRecords, DirectoriesAndBadModesAreRefused) {
  TempDir dir;
  int before = open_descriptors();
  errno = 0;
  EXPECT_EQ(ja_fopen(dir.path("").c_str(), "rb"), nullptr);
  EXPECT_EQ(errno, EISDIR);
  EXPECT_EQ(ja_fopen(dir.path("x").c_str(), "q"), nullptr);
  EXPECT_EQ(ja_fopen(dir.path("missing/x").c_str(), "rb"), nullptr);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(open_descriptors(), before);
}

TEST(JaFileRecords, ModeFlags) {
  struct Case {
    const char *mode;
    int flags;
  } cases[] = {{"r", JA_READING},
               {"rb", JA_READING},
               {"w", JA_WRITING},
               {"ab", JA_WRITING},
               {"r+", JA_READING | JA_READ_WRITE},
               {"wb+", JA_WRITING | JA_READ_WRITE},
               {"x", -1},
               {"", -1}};
  for (const Case &c : cases) EXPECT_EQ(ja_flags(c.mode), c.flags) << c.mode;
}

TEST(JaFileRecords, AFailedFinalFlushStillFreesTheRecord) {
  ja_file *f = ja_fopen("/dev/full", "wb");
  ASSERT_NE(f, nullptr);
  ja_putc('x', f);
  errno = 0;
  EXPECT_EQ(ja_fclose(f), -1);
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_EQ(f->flags, 0);
}

TEST(JaFileRecords, ABufferThatCannotBeAllocatedIsAnErrorNotTheEnd) {
  TempDir dir;
  std::string p = dir.path("a");
  write_bytes(p, "text");
  ja_file *f = ja_fopen(p.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // Take the whole C heap, then ask for the first refill.
  CHeapTaken taken;
  errno = 0;
  int c = ja_getc(f);
  int err = errno, reported = ja_ferror(f);
  taken.release();
  EXPECT_EQ(c, -1);
  EXPECT_TRUE(reported);
  EXPECT_EQ(err, ENOMEM);
  ja_clearerr(f);
  EXPECT_EQ(ja_getc(f), 't');
  ja_fclose(f);
}

// The first write of a record allocates its buffer.  When that fails, the
// write fails with ENOMEM, kept for ja_ferror; the record stays usable, and
// nothing of the failed write reaches the file.
TEST(JaFileRecords, ABufferThatCannotBeAllocatedFailsTheWrite) {
  TempDir dir;
  const unsigned short lost[] = {'x', 'y'}, rest[] = {'k', '!'};
  struct Case {
    const char *what;
    int (*write)(ja_file *, const unsigned short *);
  } cases[] = {
      {"putc", [](ja_file *f, const unsigned short *t) { return ja_putc(t[0], f) < 0 ? -1 : 0; }},
      {"fnputs", [](ja_file *f, const unsigned short *t) { return ja_fnputs(t, 2, f); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string p = dir.path(c.what);
    ja_file *f = ja_fopen(p.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    CHeapTaken taken;
    errno = 0;
    int r = c.write(f, lost);
    int err = errno, reported = ja_ferror(f);
    taken.release();
    EXPECT_EQ(r, -1);
    EXPECT_EQ(err, ENOMEM);
    EXPECT_TRUE(reported);
    EXPECT_EQ(f->buf, nullptr);
    ja_clearerr(f);
    EXPECT_EQ(ja_putc('o', f), 'o');
    EXPECT_EQ(ja_fnputs(rest, 2, f), 0);
    EXPECT_EQ(ja_fclose(f), 0);
    EXPECT_EQ(read_bytes(p), "ok!");
  }
}

// A pseudo-terminal kept open for a test: its master and the slave's name.
struct Pty {
  int master = -1, slave = -1;
  std::string name;
  Pty() {
    char n[64];
    if (openpty(&master, &slave, n, nullptr, nullptr) == 0) name = n;
  }
  ~Pty() {
    close(master);
    close(slave);
  }
  std::string drain() const {
    std::string out;
    char buf[256];
    int flags = fcntl(master, F_GETFL);
    fcntl(master, F_SETFL, flags | O_NONBLOCK);
    ssize_t n;
    while ((n = read(master, buf, sizeof buf)) > 0) out.append(buf, (size_t)n);
    fcntl(master, F_SETFL, flags);
    return out;
  }
};

TEST(JaFileTerminals, AFullTableLeavesFurtherTerminalsUntracked) {
  std::vector<std::unique_ptr<Pty>> ptys;
  int tracked = 0;
  for (int i = 0; i < JA_MAX_TTYS + 5; i++) {
    ptys.push_back(std::make_unique<Pty>());
    ASSERT_FALSE(ptys.back()->name.empty());
    ja_file *f = ja_fopen(ptys.back()->name.c_str(), "w");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ja_putc('t', f), 't');
    EXPECT_EQ(ja_fflush(f), 0);
    EXPECT_LT(f->tty, JA_MAX_TTYS);
    tracked += f->tty >= 0;
    EXPECT_EQ(ja_fclose(f), 0);
    EXPECT_EQ(ptys.back()->drain(), "t"); // written, tracked or not
  }
  EXPECT_LE(tracked, JA_MAX_TTYS);
  EXPECT_GE(tracked, 1);
}

TEST(JaFileTerminals, AClosedWriterLeavesTheTerminalTable) {
  // The first writer of a terminal becomes its escape-sequence writer.
  // Once it is closed, its record may be reused for an ordinary file,
  // which must never receive a terminal's escape sequence.
  Pty pty;
  ASSERT_FALSE(pty.name.empty());
  ja_csys iso = {JA_ISO2022JP, 'B', 'B'};
  ja_file *w1 = ja_fopen(pty.name.c_str(), "w");
  ASSERT_NE(w1, nullptr);
  ja_setcsys(w1, &iso);
  ja_putc(0x3021, w1);
  ja_fflush(w1);               // leaves the terminal in double-byte mode
  EXPECT_EQ(ja_fclose(w1), 0); // and back to single-byte mode
  EXPECT_EQ(pty.drain(), ESC + "$B\x30\x21" + ESC + "(B");
  TempDir dir;
  std::string p = dir.path("plain");
  ja_file *plain = ja_fopen(p.c_str(), "w");
  ASSERT_NE(plain, nullptr);
  ja_file *w2 = ja_fopen(pty.name.c_str(), "w");
  ASSERT_NE(w2, nullptr);
  ja_setcsys(w2, &iso);
  ja_putc('a', w2);
  EXPECT_EQ(ja_fflush(w2), 0);
  EXPECT_EQ(ja_fclose(w2), 0);
  EXPECT_EQ(ja_fclose(plain), 0);
  EXPECT_EQ(read_bytes(p), "");
  EXPECT_EQ(pty.drain(), "a");
}

TEST(JaFileTerminals, RecordsOnOneTerminalKeepItsModeInStep) {
  // Two ISO-2022-JP writers on one terminal, each with its own mode: before
  // a writer's text the terminal is switched to that writer's mode.
  Pty pty;
  ja_csys iso = {JA_ISO2022JP, 'B', 'B'};
  ja_file *w1 = ja_fopen(pty.name.c_str(), "w"), *w2 = ja_fopen(pty.name.c_str(), "w");
  ASSERT_TRUE(w1 && w2);
  ja_setcsys(w1, &iso);
  ja_setcsys(w2, &iso);
  ja_putc(0x3021, w1);
  ja_fflush(w1);
  EXPECT_EQ(pty.drain(), ESC + "$B\x30\x21"); // the terminal is left in double-byte mode
  ja_putc('a', w2);
  ja_fflush(w2);
  EXPECT_EQ(pty.drain(), ESC + "(Ba");
  ja_putc(0x3022, w1); // w1 still thinks double-byte: the terminal is put back
  ja_fflush(w1);
  EXPECT_EQ(pty.drain(), ESC + "$B\x30\x22");
  ja_fclose(w2);
  ja_fclose(w1);
  EXPECT_EQ(pty.drain(), ESC + "(B");
}

} // namespace
