// Character streams: the text conventions on byte fixtures, line counts,
// string streams, coding-system names, the error texts, closing and the
// record limit; the primary streams and the program's end in processes;
// terminals under a pseudo-terminal.
#include "support.h"
#include "file_name.h"
#include "ja_file.h"
#include "stream.h"

#include <gc.h>
#include <gc/gc_allocator.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace norva_test;

namespace {

constexpr int END = -1; // end_of_file in a list of characters read

object file_name_of(const std::string &path) {
  return norva::word(norva::fn_parse(S(path.c_str())));
}

// The streams a test opened, closed when it ends, so that tests run in one
// process do not use up the file layer's records for the next ones.  Kept
// where the collector sees them: a stream the test closed itself has left
// the list of open streams and would otherwise be collected before this.
std::vector<object, traceable_allocator<object>> opened;
struct CloseOpened : testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo &) override {
    for (object s : opened) OFstream_Dabort(s);
    opened.clear();
  }
};
const bool listener_added = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new CloseOpened);
  return true;
}();

// stream$open of a path; the stream, or 0 with the signal pending.
object open_stream(const std::string &path, const char *mode) {
  if (OFstream_Dopen(file_name_of(path), S(mode)) != RET) return 0;
  opened.push_back(retval_area[0]);
  return retval_area[0];
}

object open_bytes(const TempDir &dir, const std::string &bytes) {
  std::string p = dir.path("in");
  write_bytes(p, bytes);
  object s = open_stream(p, "read");
  EXPECT_NE(s, 0) << pending();
  return s;
}

object input_of(const char16_t *text) {
  EXPECT_RET(OFstream_Dcreate__input(S(text)));
  return retval_area[0];
}

object new_output() {
  EXPECT_RET(OFstream_Dcreate__output());
  return retval_area[0];
}

std::u16string contents(object s) {
  EXPECT_RET(OFstream_Dget__contents(s));
  return U(retval_area[0]);
}

// Characters read by a reading operation until end_of_file (recorded as END).
std::vector<int> read_chars(object s, int (*op)(object), size_t limit = 100) {
  std::vector<int> out;
  while (out.size() < limit) {
    if (op(s) == SIG) {
      EXPECT_EQ(pending(), "end_of_file");
      out.push_back(END);
      break;
    }
    out.push_back(retval_area[0]);
  }
  return out;
}

// Lines read by getl until end_of_file.
std::vector<std::u16string> read_lines(object s) {
  std::vector<std::u16string> out;
  while (OFstream_Dgetl(s) == RET) out.push_back(U(retval_area[0]));
  EXPECT_EQ(pending(), "end_of_file");
  return out;
}

int lineno(object s) {
  EXPECT_RET(OFstream_Dget__lineno(s));
  return retval_area[0];
}

std::string message() {
  return ascii(sigarg_area[0]);
}

#define EXPECT_NOT_POSSIBLE(call, text)                                                            \
  do {                                                                                             \
    EXPECT_SIGNAL(call, "not_possible");                                                           \
    EXPECT_EQ(message(), text);                                                                    \
  } while (0)

// ---- text conventions -----------------------------------------------------------

TEST(StreamText, ByteFixturesReadWithGetcAndGetl) {
  struct Case {
    const char *what;
    std::string bytes;
    std::vector<int> chars;
    std::vector<std::u16string> lines;
  } cases[] = {
      {"CR LF, lone CR", "a\r\nb\rc", {'a', '\n', 'b', '\r', 'c', END}, {u"a", u"b\rc"}},
      {"no final LF",
       "one\nlast",
       {'o', 'n', 'e', '\n', 'l', 'a', 's', 't', END},
       {u"one", u"last"}},
      {"empty file", "", {END}, {}},
      {"one LF", "\n", {'\n', END}, {u""}},
      {"CR at the end", "a\r", {'a', '\r', END}, {u"a\r"}},
      {"CR CR LF", "\r\r\n", {'\r', '\n', END}, {u"\r"}},
      {"^Z ends the text", "x\x1amore\n", {'x', END}, {u"x"}},
      {"^Z first", "\x1a\n", {END}, {}},
  };
  for (const Case &c : cases) {
    TempDir dir;
    EXPECT_EQ(read_chars(open_bytes(dir, c.bytes), OFstream_Dgetc), c.chars) << c.what;
    EXPECT_EQ(read_lines(open_bytes(dir, c.bytes)), c.lines) << c.what;
  }
}

TEST(StreamText, CtrlZIsSeenAgainByEveryLaterRead) {
  TempDir dir;
  object s = open_bytes(dir, "x\x1a"
                             "after\n");
  EXPECT_RET(OFstream_Dgetl(s));
  EXPECT_EQ(ascii(retval_area[0]), "x");
  for (int i = 0; i < 2; i++) {
    EXPECT_SIGNAL(OFstream_Dgetl(s), "end_of_file");
    EXPECT_SIGNAL(OFstream_Dgetc(s), "end_of_file");
    EXPECT_SIGNAL(OFstream_Dpeekc(s), "end_of_file");
    EXPECT_SIGNAL(OFstream_Dgets(s, S(",")), "end_of_file");
    EXPECT_RET(OFstream_Dempty(s));
    EXPECT_TRUE(retval_area[0]);
  }
  // The image read takes the ^Z itself.
  EXPECT_RET(OFstream_Dgetc__image(s));
  EXPECT_EQ(retval_area[0], 0x1a);
}

TEST(StreamText, ImageReadsTakeBytesAsTheyAre) {
  TempDir dir;
  object s = open_bytes(dir, "a\r\n\x1a"
                             "b,c");
  EXPECT_EQ(read_chars(s, OFstream_Dgetc__image),
            (std::vector<int>{'a', '\r', '\n', 0x1a, 'b', ',', 'c', END}));
  EXPECT_EQ(lineno(s), 1);
  s = open_bytes(dir, "a\r\nb,c");
  EXPECT_RET(OFstream_Dgets__image(s, S(",")));
  EXPECT_EQ(U(retval_area[0]), u"a\r\nb");
  EXPECT_EQ(lineno(s), 2);
  EXPECT_RET(OFstream_Dgetc(s));
  EXPECT_EQ(retval_area[0], ',');
  EXPECT_RET(OFstream_Dgets__image(s, S(",")));
  EXPECT_EQ(U(retval_area[0]), u"c");
  EXPECT_SIGNAL(OFstream_Dgets__image(s, S(",")), "end_of_file");
}

TEST(StreamText, GetsStopsBeforeAStopCharacter) {
  TempDir dir;
  object s = open_bytes(dir, "ab,cd\r\nef");
  EXPECT_RET(OFstream_Dgets(s, S(",")));
  EXPECT_EQ(U(retval_area[0]), u"ab");
  EXPECT_RET(OFstream_Dgetc(s));
  EXPECT_EQ(retval_area[0], ',');
  // A LF is not a stop unless it is listed: lines are read across.
  EXPECT_RET(OFstream_Dgets(s, S(";")));
  EXPECT_EQ(U(retval_area[0]), u"cd\nef");
  EXPECT_EQ(lineno(s), 2);
  EXPECT_SIGNAL(OFstream_Dgets(s, S(";")), "end_of_file");
}

// A character pushed back where the layer's buffer begins (a lone CR, a
// stop character) is still seen by the next read.
TEST(StreamText, NothingGivenBackIsLostAtABlockBoundary) {
  TempDir dir;
  const int before = JA_BUFSIZE - 1;
  std::string lead(before, 'a');
  // The CR is the last character of the first block, its neighbour the
  // first of the second.
  object s = open_bytes(dir, lead + "\rx\n");
  for (int i = 0; i < before; i++) ASSERT_RET(OFstream_Dgetc(s));
  EXPECT_RET(OFstream_Dpeekc(s));
  EXPECT_EQ(retval_area[0], '\r');
  EXPECT_RET(OFstream_Dempty(s));
  EXPECT_FALSE(retval_area[0]);
  EXPECT_EQ(read_chars(s, OFstream_Dgetc), (std::vector<int>{'\r', 'x', '\n', END}));

  s = open_bytes(dir, lead + "\rx\n");
  for (int i = 0; i < before; i++) ASSERT_RET(OFstream_Dgetc(s));
  EXPECT_RET(OFstream_Dgets(s, S("\r")));
  EXPECT_EQ(U(retval_area[0]), u"");
  EXPECT_RET(OFstream_Dgetl(s));
  EXPECT_EQ(U(retval_area[0]), u"\rx");

  // A stop character that is the first of a block.
  s = open_bytes(dir, std::string(JA_BUFSIZE, 'b') + ",c");
  EXPECT_RET(OFstream_Dgets(s, S(",")));
  EXPECT_EQ(retval_area[0] ? U(retval_area[0]).size() : 0, (size_t)JA_BUFSIZE);
  EXPECT_RET(OFstream_Dpeekc(s));
  EXPECT_EQ(retval_area[0], ',');
  EXPECT_RET(OFstream_Dgetl(s));
  EXPECT_EQ(U(retval_area[0]), u",c");
}

TEST(StreamText, LinesLongerThanTheBufferAndSplitCodes) {
  TempDir dir;
  // A two-byte code whose first byte ends the first block; lines across
  // several blocks.
  std::string bytes =
      std::string(JA_BUFSIZE - 1, 'a') + "\x82\xa0z\n" + std::string(40000, 'q') + "\r\nend";
  object s = open_bytes(dir, bytes);
  std::vector<std::u16string> lines = read_lines(s);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], std::u16string(JA_BUFSIZE - 1, u'a') + u"\u2422z");
  EXPECT_EQ(lines[1], std::u16string(40000, u'q'));
  EXPECT_EQ(lines[2], u"end");
}

// Lines read with stream_read_line until end_of_file, newlines kept.  A
// line said to have room after it has those codes read (the sanitizer
// builds catch a read past the buffer); the lines with room are counted in
// *with_room.
std::vector<std::u16string> read_kept_lines(object s, int *with_room = nullptr) {
  std::vector<std::u16string> out;
  norva::line_view line;
  while (norva::stream_read_line(s, line) == RET) {
    out.emplace_back(line.chars, line.chars + line.size);
    EXPECT_EQ(line.has_newline(), out.back().back() == u'\n');
    if (line.has_room) {
      volatile unsigned sum = 0;
      for (int i = 0; i < norva::line_room; i++) sum = sum + line.chars[line.size + i];
      if (with_room) ++*with_room;
    }
  }
  EXPECT_EQ(pending(), "end_of_file");
  return out;
}

// The same lines read as gets up to a LF and then getc (which reads the
// LF or finds the end).
std::vector<std::u16string> read_lines_with_gets(object s) {
  std::vector<std::u16string> out;
  while (OFstream_Dgets(s, S("\n")) == RET) {
    out.push_back(U(retval_area[0]));
    if (OFstream_Dgetc(s) == RET) out.back() += (char16_t)retval_area[0];
  }
  EXPECT_EQ(pending(), "end_of_file");
  return out;
}

// The C++ line read keeps the newline that ended each line, so a last line
// without one shows; its text is what gets and getc read, and the line
// count is getl's.
TEST(StreamText, ALineReadKeepsItsNewline) {
  const std::string a(JA_BUFSIZE - 1, 'a'), b(JA_BUFSIZE, 'b');
  const std::u16string ua(a.begin(), a.end()), ub(b.begin(), b.end());
  struct Case {
    const char *what, *code;
    std::string bytes;
    std::vector<std::u16string> lines;
  } cases[] = {
      {"LF", "sjis", "a\nb\n", {u"a\n", u"b\n"}},
      {"CR LF", "sjis", "a\r\n\r\nb\r\n", {u"a\n", u"\n", u"b\n"}},
      {"lone CR", "sjis", "a\rb\n\r", {u"a\rb\n", u"\r"}},
      {"CR CR LF", "sjis", "\r\r\n", {u"\r\n"}},
      {"no final newline", "sjis", "one\nlast", {u"one\n", u"last"}},
      {"empty file", "sjis", "", {}},
      {"one LF", "sjis", "\n", {u"\n"}},
      {"^Z ends the text", "sjis", "x\ny\x1amore\n", {u"x\n", u"y"}},
      {"^Z after a newline", "sjis", "x\n\x1a\n", {u"x\n"}},
      {"CR LF across blocks", "sjis", a + "\r\nz\r\n", {ua + u"\n", u"z\n"}},
      {"LF first of a block", "sjis", b + "\nz", {ub + u"\n", u"z"}},
      {"CR last of a block, lone", "sjis", a + "\rz\n", {ua + u"\rz\n"}},
      {"^Z first of a block", "sjis", b + "\x1a\n", {ub}},
      {"line over three blocks",
       "sjis",
       std::string(40000, 'q') + "\r\nend",
       {std::u16string(40000, u'q') + u"\n", u"end"}},
      {"Shift_JIS", "sjis", "\x82\xa0z\r\n\x82", {u"\u2422z\n", u"\x82"}},
      {"Shift_JIS code split by a block", "sjis", a + "\x82\xa0z\n", {ua + u"\u2422z\n"}},
      {"EUC-JP", "euc-japan", "a\xb0\xa1\nb", {u"a\u3021\n", u"b"}},
  };
  // A line ending where the buffer's most characters end: a Shift_JIS
  // first byte held at the end of the first block comes out before the
  // whole second block, one character more than its bytes.
  const std::string filler(JA_BUFSIZE - 3, 'f');
  {
    SCOPED_TRACE("line at the buffer's end");
    TempDir dir;
    object s = open_bytes(dir, a + "\x81" + "0\n" + filler + "\n");
    int with_room = 0;
    std::vector<std::u16string> lines = read_kept_lines(s, &with_room);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[1] == std::u16string(filler.begin(), filler.end()) + u"\n");
    // The first line crosses the blocks (no room is promised); the second
    // lies whole in the buffer, up to its last character.
    EXPECT_EQ(with_room, 1);
    OFstream_Dclose(s);
  }
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // Each read on a new stream, closed after (the layer has 20 records).
    auto read_with = [&](auto read) {
      object s = open_bytes(dir, c.bytes);
      EXPECT_RET(OFstream_Dset__input__code(s, S(c.code)));
      auto result = read(s);
      int count = lineno(s);
      OFstream_Dclose(s);
      return std::make_pair(result, count);
    };
    auto [lines, count] = read_with([](object s) { return read_kept_lines(s); });
    EXPECT_TRUE(lines == c.lines) << lines.size() << " lines";
    EXPECT_TRUE(read_with(read_lines_with_gets).first == c.lines);
    EXPECT_EQ(count, read_with(read_lines).second);
  }
}

TEST(StreamText, ALineReadAfterOtherReadsAndOnStrings) {
  TempDir dir;
  // A lone CR given back where the second block begins.
  const int before = JA_BUFSIZE - 1;
  object s = open_bytes(dir, std::string(before, 'a') + "\rx\n");
  for (int i = 0; i < before; i++) ASSERT_RET(OFstream_Dgetc(s));
  EXPECT_RET(OFstream_Dpeekc(s));
  EXPECT_TRUE(read_kept_lines(s) == std::vector<std::u16string>{u"\rx\n"});
  // The rest of a line that getc began.
  s = open_bytes(dir, "ab\ncd");
  EXPECT_RET(OFstream_Dgetc(s));
  EXPECT_TRUE(read_kept_lines(s) == (std::vector<std::u16string>{u"b\n", u"cd"}));
  // String input: no text conventions, the LF kept, no room promised.
  int with_room = 0;
  EXPECT_TRUE(read_kept_lines(input_of(u"a\r\n\nb"), &with_room) ==
              (std::vector<std::u16string>{u"a\r\n", u"\n", u"b"}));
  EXPECT_EQ(with_room, 0);
  EXPECT_TRUE(read_kept_lines(input_of(u"")).empty());
  norva::line_view line;
  EXPECT_SIGNAL(norva::stream_read_line(new_output(), line), "not_possible");
}

// A block whose first byte releases bytes held at the end of the block
// before decodes to more characters than it has bytes (one refill holds
// more than JA_BUFSIZE characters).  Lines and characters read across it
// lose and repeat nothing.
TEST(StreamText, ABlockThatDecodesToMoreCharactersThanBytesLosesNothing) {
  TempDir dir;
  const std::string ESC = "\x1b";
  struct Case {
    const char *what, *code;
    std::string held, breaker; // the end of the first block, the start of the second
    std::u16string out;        // what they decode to
    std::string third;
    std::u16string tail;
  } cases[] = {
      {"sjis first byte", "sjis", "\x81", "0", u"\x81\x30", "\x82\xa0", u"\u2422"},
      {"ESC (", "iso-2022-jp", ESC + "(", "x", u"\x1b(x", ESC + "$B0!" + ESC + "(B", u"\u3021"},
      {"ESC $ in double-byte mode", "iso-2022-jp", ESC + "$B" + ESC + "$", "x", u"\x1b$x",
       "0!" + ESC + "(B", u"\u3021"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string lead(JA_BUFSIZE - c.held.size(), 'a');
    std::string filler(JA_BUFSIZE - c.breaker.size() - 1, ' ');
    object s = open_bytes(dir, lead + c.held + c.breaker + filler + "\n" + c.third + "\nend");
    ASSERT_RET(OFstream_Dset__input__code(s, S(c.code)));
    std::u16string first = std::u16string(lead.begin(), lead.end()) + c.out +
                           std::u16string(filler.begin(), filler.end());
    std::vector<std::u16string> lines = read_lines(s);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0] == first) << lines[0].size() << " characters, not " << first.size();
    EXPECT_EQ(lines[1], c.tail);
    EXPECT_EQ(lines[2], u"end");
    // Character by character from the start: the same text.
    ASSERT_RET(OFstream_Dreset(s));
    std::u16string all;
    while (OFstream_Dgetc(s) == RET) all += (char16_t)retval_area[0];
    EXPECT_EQ(pending(), "end_of_file");
    EXPECT_TRUE(all == first + u"\n" + c.tail + u"\nend") << all.size() << " characters";
    EXPECT_EQ(lineno(s), 3);
  }
}

TEST(StreamText, LineCounts) {
  TempDir dir;
  object s = open_bytes(dir, "a\nb\n\nc");
  EXPECT_EQ(lineno(s), 1);
  EXPECT_RET(OFstream_Dgetc(s));  // a
  EXPECT_RET(OFstream_Dpeekc(s)); // a look at the LF counts nothing
  EXPECT_RET(OFstream_Dempty(s));
  EXPECT_EQ(lineno(s), 1);
  EXPECT_RET(OFstream_Dgetc(s)); // LF
  EXPECT_EQ(lineno(s), 2);
  EXPECT_RET(OFstream_Dgetl(s)); // "b"
  EXPECT_EQ(lineno(s), 3);
  EXPECT_RET(OFstream_Dgetl(s)); // ""
  EXPECT_EQ(lineno(s), 4);
  EXPECT_RET(OFstream_Dgetl(s)); // "c", ended by the end of the file
  EXPECT_EQ(lineno(s), 5);
  EXPECT_RET(OFstream_Dset__lineno(s, 40)); // changes nothing
  EXPECT_EQ(lineno(s), 5);
  EXPECT_RET(OFstream_Dreset(s));
  EXPECT_EQ(lineno(s), 1);
  EXPECT_RET(OFstream_Dgets(s, S("c")));
  EXPECT_EQ(U(retval_area[0]), u"a\nb\n\n");
  EXPECT_EQ(lineno(s), 4);
}

TEST(StreamText, ResetGoesBackToTheStartWithAFreshDecoder) {
  TempDir dir;
  // The first refill ends with a Shift_JIS first byte held.
  std::string bytes = std::string(JA_BUFSIZE - 1, 'a') + "\x82\xa0"
                                                         "b\n";
  object s = open_bytes(dir, bytes);
  EXPECT_RET(OFstream_Dgetc(s));
  EXPECT_RET(OFstream_Dpeekc(s));
  EXPECT_RET(OFstream_Dreset(s));
  std::vector<std::u16string> lines = read_lines(s);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], std::u16string(JA_BUFSIZE - 1, u'a') + u"\u2422b");
  // Reset clears the end: the file reads again.
  EXPECT_RET(OFstream_Dreset(s));
  EXPECT_RET(OFstream_Dgetc(s));
  EXPECT_EQ(retval_area[0], 'a');
}

// ---- pipes -------------------------------------------------------------------------

// A reset that cannot seek leaves everything as it was: what is buffered,
// a character looked at, the line count.
TEST(StreamPipe, AFailedResetLeavesTheInputAsItWas) {
  Fifo fifo;
  fifo.write("abc\ndef\nghi\n");
  object s = open_stream(fifo.path(), "read");
  ASSERT_NE(s, 0) << pending();
  int rc = SIG;
  ASSERT_FALSE(waited_for_writer(fifo, [&] { rc = OFstream_Dgetc(s); }));
  ASSERT_RET(rc);
  EXPECT_EQ(retval_area[0], 'a');
  EXPECT_NOT_POSSIBLE(OFstream_Dreset(s), strerror(ESPIPE));
  ASSERT_RET(OFstream_Dgetl(s));
  EXPECT_EQ(U(retval_area[0]), u"bc");
  EXPECT_EQ(lineno(s), 2);
  ASSERT_RET(OFstream_Dpeekc(s));
  EXPECT_EQ(retval_area[0], 'd');
  EXPECT_NOT_POSSIBLE(OFstream_Dreset(s), strerror(ESPIPE));
  EXPECT_EQ(lineno(s), 2);
  fifo.close_writer();
  EXPECT_EQ(read_lines(s), (std::vector<std::u16string>{u"def", u"ghi"}));
  EXPECT_EQ(lineno(s), 4);
}

// Input buffering turned off on a pipe already read from: every byte comes
// once, in order, those read ahead and those still to come.  The first
// bytes are in the pipe when the stream first reads, the rest arrive a
// little later (a C file waiting for a whole block then reads them ahead
// into a buffer of its own, which turning its buffering off would drop).
// So when buffering is turned back on.
TEST(StreamPipe, TurningInputBufferingOffOrOnLosesNoByte) {
  std::string sent;
  for (int i = 0; i < 20000; i++) sent += (char)('a' + i % 26 + (i / 26 % 2) * ('A' - 'a'));
  for (int flips : {1, 3}) {
    SCOPED_TRACE(flips);
    Fifo fifo;
    fifo.write(sent.substr(0, 15000));
    object s = open_stream(fifo.path(), "read");
    ASSERT_NE(s, 0) << pending();
    std::thread rest([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      fifo.write(sent.substr(15000));
      fifo.close_writer();
    });
    std::string got;
    for (int flip = 0; flip < flips; flip++) {
      EXPECT_RET(OFstream_Dgetc(s));
      got += (char)retval_area[0];
      EXPECT_RET(OFstream_Dset__input__buffered(s, flip % 2 == 1));
    }
    std::vector<int> chars = read_chars(s, OFstream_Dgetc, sent.size() + 1);
    rest.join();
    for (int c : chars) {
      if (c != END) got += (char)c;
    }
    EXPECT_EQ(got.size(), sent.size());
    EXPECT_TRUE(got == sent) << "bytes lost or read twice";
  }
}

// A read returns as soon as a line has arrived, while the writer keeps the
// pipe open: a filter or a command interpreter on a pipe answers line by
// line.  The same with the input unbuffered.
TEST(StreamPipe, ALineIsReadAsSoonAsItArrives) {
  for (bool buffered : {true, false}) {
    SCOPED_TRACE(buffered ? "buffered" : "unbuffered");
    Fifo fifo;
    object s = open_stream(fifo.path(), "read");
    ASSERT_NE(s, 0) << pending();
    ASSERT_RET(OFstream_Dset__input__buffered(s, buffered));
    for (const char16_t *line : {u"first", u"second \u2422"}) {
      std::u16string text = line;
      fifo.write(text == u"first" ? "first\n" : "second \x82\xa0\n");
      int rc = SIG;
      bool waited = waited_for_writer(fifo, [&] { rc = OFstream_Dgetl(s); });
      ASSERT_FALSE(waited) << "getl waited for more than the line";
      ASSERT_RET(rc);
      EXPECT_EQ(U(retval_area[0]), text);
    }
    fifo.write("x");
    bool waited = waited_for_writer(fifo, [&] { EXPECT_RET(OFstream_Dgetc(s)); });
    EXPECT_FALSE(waited) << "getc waited for more than one character";
    EXPECT_EQ(retval_area[0], 'x');
  }
}

// ---- writing -----------------------------------------------------------------------

TEST(StreamWrite, TextAndImageForms) {
  TempDir dir;
  std::string p = dir.path("out");
  object s = open_stream(p, "write");
  ASSERT_NE(s, 0);
  EXPECT_RET(OFstream_Dputl(s, S("x")));
  EXPECT_RET(OFstream_Dputc__image(s, '\n'));
  EXPECT_RET(OFstream_Dputs(s, S(u"a\nb")));
  EXPECT_RET(OFstream_Dputc(s, 0x2422));
  EXPECT_RET(OFstream_Dputs__image(s, S("\n")));
  EXPECT_RET(OFstream_Dclose(s));
  // Under the posix profile a newline is one LF.
  EXPECT_EQ(read_bytes(p), "x\n\na\nb\x82\xa0\n");
  // Append adds at the end.
  s = open_stream(p, "append");
  EXPECT_RET(OFstream_Dputl(s, S("y")));
  EXPECT_RET(OFstream_Dclose(s));
  EXPECT_EQ(read_bytes(p), "x\n\na\nb\x82\xa0\ny\n");
}

TEST(StreamWrite, FieldsAndSpaces) {
  struct Case {
    const char *op;
    std::u16string str;
    int w;
    std::u16string out;
  } cases[] = {
      {"left", u"ab", 5, u"ab   "},
      {"left", u"abcdef", 3, u"abcdef"},
      {"right", u"ab", 5, u"   ab"},
      {"right", u"abcdef", 3, u"abcdef"},
      {"left", u"\u3021b", 4, u"\u3021b "}, // a two-column character
      {"right", u"", 2, u"  "},
      {"space", u"", 3, u"   "},
      {"space", u"", 0, u""},
  };
  for (const Case &c : cases) {
    object s = new_output();
    std::string op = c.op;
    int r = op == "left"    ? OFstream_Dputleft(s, S(c.str), c.w)
            : op == "right" ? OFstream_Dputright(s, S(c.str), c.w)
                            : OFstream_Dputspace(s, c.w);
    EXPECT_EQ(r, RET) << c.op;
    EXPECT_EQ(contents(s), c.out) << c.op << " " << c.w;
  }
  object s = new_output();
  EXPECT_SIGNAL(OFstream_Dputleft(s, S("ab"), -1), "negative_field_width");
  EXPECT_SIGNAL(OFstream_Dputright(s, S("ab"), -1), "negative_field_width");
  EXPECT_SIGNAL(OFstream_Dputspace(s, -1), "negative_field_width");
  EXPECT_EQ(contents(s), u"");
}

TEST(StreamWrite, OutputBytesOfEachCodingSystem) {
  struct Case {
    const char *code;
    std::string bytes;
  } cases[] = {
      {"sjis", "a\x88\x9f"
               "b\xb1\n"},
      {"euc-japan", "a\xb0\xa1"
                    "b\x8e\xb1\n"},
      {"noconv", "a!b\xb1\n"}, // the low byte
      {"iso-2022-jp", "a\x1b$B\x30\x21\x1b(Bb\xb1\n"},
      {"iso-2022-jp[jisx0201,jisx0208-1978]", "a\x1b$@\x30\x21\x1b(Jb\xb1\n"},
      {"autoconv", "a\x88\x9f"
                   "b\xb1\n"},
  };
  for (const Case &c : cases) {
    TempDir dir;
    std::string p = dir.path("out");
    object s = open_stream(p, "write");
    EXPECT_RET(OFstream_Dset__output__code(s, S(c.code)));
    EXPECT_RET(OFstream_Dputl(s, S(u"a\u3021b\u00b1")));
    EXPECT_RET(OFstream_Dclose(s));
    EXPECT_EQ(read_bytes(p), c.bytes) << c.code;
  }
}

TEST(StreamWrite, UnbufferedOutputReachesTheFileAtOnce) {
  TempDir dir;
  std::string p = dir.path("out");
  object s = open_stream(p, "write");
  EXPECT_RET(OFstream_Dget__output__buffered(s));
  EXPECT_TRUE(retval_area[0]);
  EXPECT_RET(OFstream_Dputs(s, S("ab")));
  EXPECT_EQ(read_bytes(p), "");
  EXPECT_RET(OFstream_Dset__output__buffered(s, false)); // flushes first
  EXPECT_EQ(read_bytes(p), "ab");
  EXPECT_RET(OFstream_Dputc(s, 'c'));
  EXPECT_EQ(read_bytes(p), "abc");
  EXPECT_RET(OFstream_Dset__output__buffered(s, true));
  EXPECT_RET(OFstream_Dputc(s, 'd'));
  EXPECT_EQ(read_bytes(p), "abc");
  EXPECT_RET(OFstream_Dflush(s));
  EXPECT_EQ(read_bytes(p), "abcd");
  EXPECT_RET(OFstream_Dreset(s)); // back to the start: overwrites
  EXPECT_RET(OFstream_Dputs(s, S("Z")));
  EXPECT_RET(OFstream_Dclose(s));
  EXPECT_EQ(read_bytes(p), "Zbcd");
}

// ---- string streams --------------------------------------------------------------

TEST(StringStream, Input) {
  EXPECT_SIGNAL(OFstream_Dgetl(input_of(u"")), "end_of_file");
  object s = input_of(u"\n");
  EXPECT_RET(OFstream_Dgetl(s));
  EXPECT_EQ(U(retval_area[0]), u"");
  EXPECT_SIGNAL(OFstream_Dgetl(s), "end_of_file");

  s = input_of(u"ab,cd\nef\r\n");
  EXPECT_RET(OFstream_Dgets(s, S(",")));
  EXPECT_EQ(U(retval_area[0]), u"ab");
  EXPECT_RET(OFstream_Dgetc(s));
  EXPECT_EQ(retval_area[0], ',');
  EXPECT_RET(OFstream_Dpeekc(s));
  EXPECT_EQ(retval_area[0], 'c');
  EXPECT_RET(OFstream_Dgetl(s));
  EXPECT_EQ(U(retval_area[0]), u"cd");
  EXPECT_EQ(lineno(s), 2);
  // No text conventions on strings: the CR stays.
  EXPECT_RET(OFstream_Dgetl(s));
  EXPECT_EQ(U(retval_area[0]), u"ef\r");
  EXPECT_EQ(lineno(s), 3);
  EXPECT_RET(OFstream_Dempty(s));
  EXPECT_TRUE(retval_area[0]);
  EXPECT_RET(OFstream_Dpending(s));
  EXPECT_FALSE(retval_area[0]);
  EXPECT_RET(OFstream_Dreset(s));
  EXPECT_EQ(lineno(s), 1);
  EXPECT_EQ(read_chars(s, OFstream_Dgetc__image, 3), (std::vector<int>{'a', 'b', ','}));
  EXPECT_EQ(lineno(s), 1);
  EXPECT_RET(OFstream_Dgets__image(s, S("\r")));
  EXPECT_EQ(U(retval_area[0]), u"cd\nef");
  EXPECT_EQ(lineno(s), 2);
}

TEST(StringStream, Output) {
  object s = new_output();
  EXPECT_RET(OFstream_Dputl(s, S(u"a\u3021")));
  EXPECT_RET(OFstream_Dputc__image(s, 'b'));
  EXPECT_RET(OFstream_Dputs__image(s, S("\n")));
  EXPECT_EQ(contents(s), u"a\u3021\nb\n");
  EXPECT_EQ(contents(s), u"a\u3021\nb\n"); // the characters stay
  std::u16string big(100000, u'z');
  EXPECT_RET(OFstream_Dputs(s, S(big)));
  EXPECT_EQ(contents(s).size(), 100005u);
  EXPECT_RET(OFstream_Dreset(s));
  EXPECT_EQ(contents(s), u"");
}

// A new string stream has no buffer: empty texts written first must not copy
// through a null pointer (the sanitizer builds stop on it).
TEST(StringStream, EmptyTextsOnANewOutputStream) {
  object s = new_output();
  EXPECT_RET(OFstream_Dputs(s, S("")));
  EXPECT_RET(OFstream_Dputl(s, S("")));
  EXPECT_RET(OFstream_Dputs(s, S("")));
  EXPECT_EQ(contents(s), u"\n");
}

// ---- queries and error texts -----------------------------------------------------

TEST(StreamErrors, OperationsOnTheWrongKindOfStream) {
  TempDir dir;
  object rf = open_bytes(dir, "text\n");
  object wf = open_stream(dir.path("w"), "write");
  object si = input_of(u"text");
  object so = new_output();
  object cl = new_output();
  EXPECT_RET(OFstream_Dclose(cl));
  const char *cannot_read = "cannot read from this stream",
             *cannot_write = "cannot write to this stream";
  struct Case {
    const char *what;
    std::function<int()> call;
    const char *text; // not_possible with this text; null: RET
  } cases[] = {
      {"getc write file", [&] { return OFstream_Dgetc(wf); }, cannot_read},
      {"getl string output", [&] { return OFstream_Dgetl(so); }, cannot_read},
      {"peekc closed", [&] { return OFstream_Dpeekc(cl); }, cannot_read},
      {"empty write file", [&] { return OFstream_Dempty(wf); }, cannot_read},
      {"gets closed", [&] { return OFstream_Dgets(cl, S(",")); }, cannot_read},
      {"getc_image write file", [&] { return OFstream_Dgetc__image(wf); }, cannot_read},
      {"gets_image string output", [&] { return OFstream_Dgets__image(so, S(",")); }, cannot_read},
      {"putc read file", [&] { return OFstream_Dputc(rf, 'x'); }, cannot_write},
      {"puts string input", [&] { return OFstream_Dputs(si, S("x")); }, cannot_write},
      {"putl closed", [&] { return OFstream_Dputl(cl, S("x")); }, cannot_write},
      {"putc_image read file", [&] { return OFstream_Dputc__image(rf, 'x'); }, cannot_write},
      {"puts_image closed", [&] { return OFstream_Dputs__image(cl, S("x")); }, cannot_write},
      {"putleft read file", [&] { return OFstream_Dputleft(rf, S("x"), 3); }, cannot_write},
      {"putright string input", [&] { return OFstream_Dputright(si, S("x"), 3); }, cannot_write},
      {"putspace closed", [&] { return OFstream_Dputspace(cl, 2); }, cannot_write},
      {"get_contents write file", [&] { return OFstream_Dget__contents(wf); },
       "not a string output stream"},
      {"get_name string", [&] { return OFstream_Dget__name(so); }, "no name for this stream"},
      {"get_lineno write file", [&] { return OFstream_Dget__lineno(wf); }, "no line numbers"},
      {"get_lineno string output", [&] { return OFstream_Dget__lineno(so); }, "no line numbers"},
      {"get_date string", [&] { return OFstream_Dget__date(si); }, "cannot get date"},
      {"set_date", [&] { return OFstream_Dset__date(rf, 0); }, "cannot set date"},
      {"display read file", [&] { return OFstream_Ddisplay(rf); }, cannot_write},
      {"display string output", [&] { return OFstream_Ddisplay(so); }, cannot_write},
      {"display write file", [&] { return OFstream_Ddisplay(wf); }, nullptr},
      {"set_output_buffered string output",
       [&] { return OFstream_Dset__output__buffered(so, false); }, "output is always buffered"},
      {"set_output_buffered read file", [&] { return OFstream_Dset__output__buffered(rf, false); },
       cannot_write},
      {"set_input_buffered string input", [&] { return OFstream_Dset__input__buffered(si, false); },
       "input is always buffered"},
      {"set_input_buffered write file", [&] { return OFstream_Dset__input__buffered(wf, false); },
       cannot_read},
      {"set_eof_flag false read file", [&] { return OFstream_Dset__eof__flag(rf, false); },
       "cannot disable eof on this stream"},
      {"set_eof_flag false closed", [&] { return OFstream_Dset__eof__flag(cl, false); },
       "cannot disable eof on this stream"},
      {"set_eof_flag true write file", [&] { return OFstream_Dset__eof__flag(wf, true); },
       "cannot enable eof on this stream"},
      {"set_eof_flag true string output", [&] { return OFstream_Dset__eof__flag(so, true); },
       "cannot enable eof on this stream"},
      {"set_eof_flag true string input", [&] { return OFstream_Dset__eof__flag(si, true); },
       nullptr},
      {"set_eof_flag false write file", [&] { return OFstream_Dset__eof__flag(wf, false); },
       nullptr},
      {"set_code string", [&] { return OFstream_Dset__code(si, S("sjis")); },
       "cannot set code on this stream"},
      {"set_input_code write file", [&] { return OFstream_Dset__input__code(wf, S("sjis")); },
       "cannot set code on this stream"},
      {"set_output_code read file", [&] { return OFstream_Dset__output__code(rf, S("sjis")); },
       "cannot set code on this stream"},
      {"get_code closed", [&] { return OFstream_Dget__code(cl); },
       "cannot get code from this stream"},
      {"get_input_code write file", [&] { return OFstream_Dget__input__code(wf); },
       "cannot get code from this stream"},
      {"get_output_code string", [&] { return OFstream_Dget__output__code(so); },
       "cannot get code from this stream"},
      {"set_code bad name", [&] { return OFstream_Dset__code(rf, S("utf-8")); },
       "bad coding system"},
      {"open bad mode", [&] { return OFstream_Dopen(file_name_of(dir.path("w")), S("readwrite")); },
       "bad access mode"},
  };
  for (const Case &c : cases) {
    int r = c.call();
    if (!c.text) {
      EXPECT_EQ(r, RET) << c.what << ": " << pending();
      continue;
    }
    ASSERT_EQ(r, SIG) << c.what;
    EXPECT_EQ(pending(), "not_possible") << c.what;
    EXPECT_EQ(message(), c.text) << c.what;
  }
  EXPECT_SIGNAL(OFstream_Dget__line__length(wf), "no_limit");
  EXPECT_SIGNAL(OFstream_Dget__page__length(si), "no_limit");
  OFstream_Dclose(rf);
  OFstream_Dclose(wf);
}

TEST(StreamErrors, OperationsThatAreNotImplemented) {
  object s = new_output();
  struct Case {
    const char *name;
    std::function<int()> call;
  } cases[] = {
      {"putzero", [&] { return OFstream_Dputzero(s, S("x"), 3); }},
      {"getbuf", [&] { return OFstream_Dgetbuf(s, S(",")); }},
      {"add_script", [&] { return OFstream_Dadd__script(s, s); }},
      {"rem_script", [&] { return OFstream_Drem__script(s, s); }},
      {"unscript", [&] { return OFstream_Dunscript(s); }},
      {"modify_display", [&] { return OFstream_Dmodify__display(s, 0); }},
      {"get_rescan", [&] { return OFstream_Dget__rescan(s); }},
      {"set_rescan", [&] { return OFstream_Dset__rescan(s, 1); }},
      {"_reset", [&] { return OFstream_D__reset(s); }},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(c.call(), SIG) << c.name;
    EXPECT_EQ(pending(), "failure");
    EXPECT_EQ(message(), std::string("stream$") + c.name + ": not implemented");
  }
}

TEST(StreamQueries, KindsFlagsNamesAndIdentity) {
  TempDir dir;
  std::string p = dir.path("in");
  write_bytes(p, "x");
  object fn = file_name_of(p);
  ASSERT_RET(OFstream_Dopen(fn, S("read")));
  object rf = retval_area[0];
  opened.push_back(rf);
  object so = new_output();
  EXPECT_RET(OFstream_Dget__name(rf));
  EXPECT_EQ(retval_area[0], fn);
  struct Flag {
    int (*op)(object);
    int read_file, string_output;
  } flags[] = {
      {OFstream_Dcan__read, 1, 0},
      {OFstream_Dcan__write, 0, 1},
      {OFstream_Dis__closed, 0, 0},
      {OFstream_Dis__terminal, 0, 0},
      {OFstream_Dget__input__buffered, 1, 0},
      {OFstream_Dget__output__buffered, 0, 1},
      {OFstream_Dget__eof__flag, 1, 0},
  };
  for (const Flag &f : flags) {
    EXPECT_RET(f.op(rf));
    EXPECT_EQ(retval_area[0], f.read_file);
    EXPECT_RET(f.op(so));
    EXPECT_EQ(retval_area[0], f.string_output);
  }
  EXPECT_RET(OFstream_Dget__prompt(rf));
  EXPECT_EQ(retval_area[0], norva::word(SLNULL));
  EXPECT_RET(OFstream_Dset__prompt(rf, S("> "))); // no effect on a file
  EXPECT_RET(OFstream_Dget__prompt(rf));
  EXPECT_EQ(ascii(retval_area[0]), "");
  EXPECT_RET(OFstream_Dequal(rf, rf));
  EXPECT_TRUE(retval_area[0]);
  EXPECT_RET(OFstream_Dsimilar(rf, so));
  EXPECT_FALSE(retval_area[0]);
  EXPECT_RET(OFstream_Dcopy(rf));
  EXPECT_EQ(retval_area[0], rf);
  // The date of an open file is its modification time.
  struct stat st;
  ASSERT_EQ(stat(p.c_str(), &st), 0);
  struct tm tm;
  localtime_r(&st.st_mtime, &tm);
  ASSERT_RET(OFstream_Dget__date(rf));
  const int *d = (const int *)retval_area[0]; // size, day, hour, minute, month, second, year
  EXPECT_EQ(d[1], tm.tm_mday);
  EXPECT_EQ(d[2], tm.tm_hour);
  EXPECT_EQ(d[3], tm.tm_min);
  EXPECT_EQ(d[4], tm.tm_mon + 1);
  EXPECT_EQ(d[6], tm.tm_year + 1900);
  OFstream_Dclose(rf);
}

TEST(StreamCodes, NamesInBothSyntaxesRoundTrip) {
  struct Case {
    const char *set, *get; // get null: bad coding system
  } cases[] = {
      {"sjis", "sjis"},
      {"default", "sjis"},
      {"noconv", "noconv"},
      {"euc-japan", "euc-japan"},
      {"autoconv", "autoconv"},
      {"iso-2022-jp", "iso-2022-jp[ascii,jisx0208-1983]"},
      {" iso-2022-jp [ ascii , jisx0208-1978 ] ", "iso-2022-jp[ascii,jisx0208-1978]"},
      {"iso-2022-jp[jisx0201,jisx0208-1983]", "iso-2022-jp[jisx0201,jisx0208-1983]"},
      {"ujis", "euc-japan"},
      {"jis", "iso-2022-jp[ascii,jisx0208-1983]"},
      {"jisx0201/jisx0208-1978", "iso-2022-jp[jisx0201,jisx0208-1978]"},
      {"ascii", "noconv"},
      {"auto", "autoconv"},
      {"sjis/", "sjis"},
      {"ascii/sjis", "sjis"},
      {"utf-8", nullptr},
      {"", nullptr},
      {"/sjis", nullptr},
      {"iso-2022-jp[ascii]", nullptr},
      {"iso-2022-jp[ascii,jisx0208-1983", nullptr},
      {"sjis[ascii,jisx0208-1983]", nullptr},
      {"iso-2022-jp[ascii,jisx0208-1990]", nullptr},
  };
  TempDir dir;
  object s = open_bytes(dir, "");
  for (const Case &c : cases) {
    ASSERT_RET(OFstream_Dset__code(s, S("euc-japan")));
    int r = OFstream_Dset__code(s, S(c.set));
    if (!c.get) {
      EXPECT_EQ(r, SIG) << c.set;
      EXPECT_EQ(message(), "bad coding system") << c.set;
      EXPECT_RET(OFstream_Dget__code(s));
      EXPECT_EQ(ascii(retval_area[0]), "euc-japan") << c.set << " changed the system";
      continue;
    }
    EXPECT_EQ(r, RET) << c.set << ": " << message();
    EXPECT_RET(OFstream_Dget__code(s));
    EXPECT_EQ(ascii(retval_area[0]), c.get) << c.set;
    EXPECT_RET(OFstream_Dget__input__code(s));
    EXPECT_EQ(ascii(retval_area[0]), c.get) << c.set;
  }
  OFstream_Dclose(s);
}

TEST(StreamCodes, InputDecodedInTheChosenSystem) {
  TempDir dir;
  object s = open_bytes(dir, "a\xb0\xa1\n");
  EXPECT_RET(OFstream_Dset__input__code(s, S("euc-japan")));
  EXPECT_RET(OFstream_Dgetl(s));
  EXPECT_EQ(U(retval_area[0]), u"a\u3021");
  s = open_bytes(dir, "a\x1b$B\x30\x21\x1b(B\n");
  EXPECT_RET(OFstream_Dset__code(s, S("iso-2022-jp")));
  EXPECT_RET(OFstream_Dgetl(s));
  EXPECT_EQ(U(retval_area[0]), u"a\u3021");
}

// ---- opening, closing, the record limit -------------------------------------------

int open_descriptors() {
  int n = 0;
  DIR *d = opendir("/proc/self/fd");
  while (readdir(d)) n++;
  closedir(d);
  return n;
}

TEST(StreamOpen, FailuresCarryTheSystemText) {
  TempDir dir;
  int before = open_descriptors();
  EXPECT_EQ(open_stream(dir.path("missing"), "read"), 0);
  EXPECT_EQ(pending(), "not_possible");
  EXPECT_EQ(message(), strerror(ENOENT));
  // A directory opens on this host but is no file.
  EXPECT_EQ(open_stream(dir.path(""), "read"), 0);
  EXPECT_EQ(message(), strerror(EISDIR));
  EXPECT_EQ(open_stream(dir.path("missing/x"), "write"), 0);
  EXPECT_EQ(message(), strerror(ENOENT));
  EXPECT_EQ(open_descriptors(), before);
}

TEST(StreamOpen, TwentyRecordsInAllAndNoLeakOverFailedOpens) {
  TempDir dir;
  std::string p = dir.path("f");
  write_bytes(p, "keep");
  int before = open_descriptors();
  std::vector<object> open;
  // The three standard records count; every other one is free here.
  for (int i = 0; i < JA_MAX_STREAMS - 3; i++) {
    object s = open_stream(p, "read");
    ASSERT_NE(s, 0) << i << ": " << message();
    open.push_back(s);
  }
  int full = open_descriptors();
  for (int i = 0; i < 100; i++) {
    EXPECT_EQ(open_stream(p, i % 2 ? "read" : "write"), 0);
    EXPECT_EQ(message(), strerror(EMFILE));
  }
  EXPECT_EQ(open_descriptors(), full);
  EXPECT_EQ(read_bytes(p), "keep"); // the failed "write" opens truncated nothing
  EXPECT_RET(OFstream_Dclose(open.back()));
  open.back() = open_stream(p, "read");
  EXPECT_NE(open.back(), 0);
  for (object s : open) EXPECT_RET(OFstream_Dclose(s));
  EXPECT_EQ(open_descriptors(), before);
  // Failed opens of a missing file leave nothing behind either.
  for (int i = 0; i < 100; i++) EXPECT_EQ(open_stream(dir.path("missing"), "read"), 0);
  EXPECT_EQ(open_descriptors(), before);
}

std::vector<object> listed_streams() {
  std::vector<object> out;
  object *state = nullptr;
  int r = OFstream_D__open__streams(true, &state);
  while (r == YIELD) {
    out.push_back(retval_area[0]);
    r = OFstream_D__open__streams(false, &state);
  }
  EXPECT_EQ(r, RET);
  return out;
}

bool listed(object s) {
  for (object t : listed_streams()) {
    if (t == s) return true;
  }
  return false;
}

TEST(StreamClose, ClosedStreamsLeaveTheListAndSlotsAreReused) {
  object a = new_output(), b = new_output(), c = new_output();
  for (object s : {a, b, c}) EXPECT_TRUE(listed(s));
  // Listed in slot order.
  std::vector<object> all = listed_streams();
  for (size_t i = 1; i < all.size(); i++)
    EXPECT_LT(norva::stream_of(all[i - 1])->slot, norva::stream_of(all[i])->slot);
  int slot_b = norva::stream_of(b)->slot;
  EXPECT_RET(OFstream_Dclose(b));
  EXPECT_RET(OFstream_Dclose(b)); // a second close does nothing
  EXPECT_FALSE(listed(b));
  EXPECT_RET(OFstream_Dis__closed(b));
  EXPECT_TRUE(retval_area[0]);
  EXPECT_NOT_POSSIBLE(OFstream_Dputs(b, S("x")), "cannot write to this stream");
  // A new stream takes the first free slot: b's, or one freed before it.
  object d = new_output();
  EXPECT_LE(norva::stream_of(d)->slot, slot_b);
  for (object s : {a, c, d}) EXPECT_RET(OFstream_Dclose(s));
}

TEST(StreamClose, AFailedFinalFlushStillClosesTheStream) {
  int before = open_descriptors();
  object s = open_stream("/dev/full", "write");
  ASSERT_NE(s, 0);
  EXPECT_RET(OFstream_Dputl(s, S("lost"))); // buffered
  EXPECT_NOT_POSSIBLE(OFstream_Dclose(s), strerror(ENOSPC));
  EXPECT_RET(OFstream_Dis__closed(s));
  EXPECT_TRUE(retval_area[0]);
  EXPECT_FALSE(listed(s));
  EXPECT_RET(OFstream_Dclose(s));
  EXPECT_EQ(open_descriptors(), before);
  // abort never signals.
  s = open_stream("/dev/full", "write");
  EXPECT_RET(OFstream_Dputl(s, S("lost")));
  EXPECT_RET(OFstream_Dabort(s));
  EXPECT_FALSE(listed(s));
  EXPECT_EQ(open_descriptors(), before);
}

TEST(StreamRead, ABufferThatCannotBeAllocatedIsNotTheEnd) {
#ifdef NORVA_C_HEAP
  GTEST_SKIP() << "collected blocks come from the C heap in this build: it cannot run out "
                  "while the collected heap keeps room";
#endif
  TempDir dir;
  object s = open_bytes(dir, "text\n");
  // The collected heap keeps room for the signal's message: only the C
  // heap runs out here.
  GC_expand_hp(1 << 20);
  OFstring_D__cs2s("warm");
  CHeapTaken taken;
  int r = OFstream_Dgetl(s);
  taken.release();
  ASSERT_EQ(r, SIG);
  EXPECT_EQ(pending(), "not_possible");
  EXPECT_EQ(message(), strerror(ENOMEM));
  OFstream_Dclose(s);
}

// The first write to a file stream allocates the layer's buffer.  When that
// fails, every kind of write signals not_possible with the system's text;
// the stream stays open and writes what comes once memory is back.
TEST(StreamWrite, ABufferThatCannotBeAllocatedIsNotPossible) {
#ifdef NORVA_C_HEAP
  GTEST_SKIP() << "collected blocks come from the C heap in this build: it cannot run out "
                  "while the collected heap keeps room";
#endif
  TempDir dir;
  string lost = S("lost"), lost_line = S("lost\nline"), kept = S("kept");
  struct Case {
    const char *what;
    std::function<int(object)> write;
  } cases[] = {
      {"putc", [](object s) { return OFstream_Dputc(s, 'x'); }},
      {"putc of a newline", [](object s) { return OFstream_Dputc(s, '\n'); }},
      {"puts", [&](object s) { return OFstream_Dputs(s, lost); }},
      {"puts with a newline", [&](object s) { return OFstream_Dputs(s, lost_line); }},
      {"putl", [&](object s) { return OFstream_Dputl(s, lost); }},
      {"putc_image", [](object s) { return OFstream_Dputc__image(s, 'x'); }},
      {"puts_image", [&](object s) { return OFstream_Dputs__image(s, lost); }},
      {"putspace", [](object s) { return OFstream_Dputspace(s, 3); }},
  };
  // The collected heap keeps room for the signal's message: only the C
  // heap runs out here.
  GC_expand_hp(1 << 20);
  OFstring_D__cs2s("warm");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string p = dir.path("out");
    object s = open_stream(p, "write");
    ASSERT_NE(s, 0);
    CHeapTaken taken;
    int r = c.write(s);
    taken.release();
    ASSERT_EQ(r, SIG);
    EXPECT_EQ(pending(), "not_possible");
    EXPECT_EQ(message(), strerror(ENOMEM));
    EXPECT_RET(OFstream_Dputl(s, kept));
    EXPECT_RET(OFstream_Dclose(s));
    EXPECT_EQ(read_bytes(p), "kept\n");
  }
}

// ---- processes: the primary streams and the end of a run -----------------------------

std::string fixture(const char *name) {
  return std::string(NORVA_FIXTURE_DIR) + "/" + name;
}

TEST(StreamProcess, OutputIsWrittenAtTheEndWithoutAClose) {
  struct Case {
    const char *how;
    int status;
    const char *err;
  } cases[] = {
      {"write", 0, ""}, // start_up returns: main closes every stream
      {"exit", 0, ""},  // the C library's exit: the layer's exit handler
      {"fail", 1, "x\n"},
  };
  for (const Case &c : cases) {
    TempDir dir;
    std::string out = dir.path("out");
    RunResult r = run_program_to({fixture("stream_probe"), c.how}, out.c_str());
    EXPECT_EQ(r.status, c.status) << c.how;
    EXPECT_EQ(r.err, c.err) << c.how;
    EXPECT_EQ(read_bytes(out), "x\n") << c.how;
  }
}

TEST(StreamProcess, OutputThatCannotBeWrittenAtTheEndFailsTheRun) {
  RunResult r = run_program_to({fixture("stream_probe"), "write"}, "/dev/full");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, std::string(strerror(ENOSPC)) + "\n");
}

TEST(StreamProcess, QuitFailsTheRunWhenOutputCannotBeWritten) {
  RunResult r = run_program_to({fixture("rt_probe"), "quit"}, "/dev/full");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, std::string(strerror(ENOSPC)) + "\n");
  TempDir dir;
  std::string out = dir.path("out");
  r = run_program_to({fixture("rt_probe"), "quit"}, out.c_str());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_bytes(out), "partial");
}

TEST(StreamProcess, NewlinesFollowTheHostProfile) {
  TempDir dir;
  std::string out = dir.path("out");
  run_program_to({fixture("stream_probe"), "image"}, out.c_str());
  EXPECT_EQ(read_bytes(out), "x\n\n");
  RunResult r =
      run_program_to({fixture("stream_probe"), "image"}, out.c_str(), {"NORVA_PLATFORM=dos"});
  EXPECT_EQ(r.status, 0);
  // Text writing makes CR LF; the image write of a LF stays one byte.
  EXPECT_EQ(read_bytes(out), "x\r\n\n");
  r = run_program_to({fixture("stream_probe"), "err"}, out.c_str(), {"NORVA_PLATFORM=dos"});
  EXPECT_EQ(r.err, "e\r\n");
}

TEST(StreamProcess, PrimaryStreamsOfFilesAreNotTerminals) {
  TempDir dir;
  std::string out = dir.path("out");
  RunResult r = run_program_to({fixture("stream_probe"), "info"}, out.c_str());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_bytes(out),
            "input 0 output 0 same 0 error 0 distinct 1 length -1 page -1\nno name\n");
}

// ---- terminals ---------------------------------------------------------------------

struct Step {
  std::string wait_for; // output text to wait for before sending
  std::string send;
  bool raw = false; // wait until the terminal leaves line mode first
};

struct TerminalRun {
  int status = -1;
  std::string out;
};

// Runs a program with standard input, output and error on a new
// pseudo-terminal without output processing (the program's bytes arrive as
// written), following a script of output to wait for and input to send.
TerminalRun run_on_terminal(const std::vector<std::string> &argv, const std::vector<Step> &steps,
                            bool echo = false, const char *stdout_path = nullptr) {
  TerminalRun r;
  struct termios t = {};
  t.c_iflag = ICRNL;
  t.c_oflag = 0;
  t.c_cflag = CS8 | CREAD;
  t.c_lflag = ISIG | ICANON | (echo ? ECHO : 0);
  t.c_cc[VEOF] = 4;
  t.c_cc[VINTR] = 3;
  t.c_cc[VERASE] = 127;
  t.c_cc[VMIN] = 1;
  cfsetispeed(&t, B38400);
  cfsetospeed(&t, B38400);
  int master;
  pid_t pid = forkpty(&master, nullptr, &t, nullptr);
  if (pid == 0) {
    if (stdout_path) dup2(open(stdout_path, O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    std::vector<char *> args;
    for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  if (pid < 0) return r;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  size_t step = 0, searched = 0;
  for (;;) {
    while (step < steps.size()) {
      size_t at = r.out.find(steps[step].wait_for, searched);
      if (at == std::string::npos) break;
      searched = at + steps[step].wait_for.size();
      if (steps[step].raw) {
        struct termios now;
        while (tcgetattr(master, &now) == 0 && (now.c_lflag & ICANON) &&
               std::chrono::steady_clock::now() < deadline)
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      if (write(master, steps[step].send.data(), steps[step].send.size()) < 0) break;
      step++;
    }
    struct pollfd p = {master, POLLIN, 0};
    if (std::chrono::steady_clock::now() > deadline) break;
    if (poll(&p, 1, 200) <= 0) continue;
    char buf[4096];
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break; // the program has closed the terminal
    r.out.append(buf, (size_t)n);
  }
  int status = 0;
  if (std::chrono::steady_clock::now() > deadline) kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  close(master);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

TEST(StreamTerminal, OneSharedTerminalStreamForInputAndOutput) {
  TerminalRun r = run_on_terminal({fixture("stream_probe"), "info"}, {});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("input 1 output 1 same 1 error 1 distinct 1 length 80 page 24\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("name /dev/pts/"), std::string::npos) << r.out;
}

TEST(StreamTerminal, PromptOnlyAtTheStartOfEachLine) {
  // The prompt comes once before each line, also when the line is looked
  // at with empty and peekc first; the end of input ends the echo.
  for (const char *peek : {"", "peek"}) {
    TerminalRun r =
        run_on_terminal({fixture("stream_probe"), "echo", peek}, {{"(norva) ", "abc\n"},
                                                                  {"(norva) ", "\n"},
                                                                  {"(norva) ", "x"},
                                                                  {"", "y\n"},
                                                                  {"(norva) ", "\x04"}});
    EXPECT_EQ(r.status, 0) << peek;
    EXPECT_EQ(r.out, "(norva) got:abc\n(norva) got:\n(norva) got:xy\n(norva) ") << peek;
  }
  // The empty prompt writes nothing.
  TerminalRun r = run_on_terminal({fixture("stream_probe"), "silent"}, {{"", "abc\n\x04"}});
  EXPECT_EQ(r.out, "got:abc\n");
}

TEST(StreamTerminal, ImageReadAtLineStartIsOneKeyWithoutEcho) {
  TerminalRun r = run_on_terminal({fixture("stream_probe"), "key"}, {{"ready\n", "q", true}}, true);
  EXPECT_EQ(r.status, 0) << r.out;
  // The key is not echoed; the terminal echoes again afterwards.
  EXPECT_EQ(r.out, "ready\nkey=113 echo 1\n");
}

TEST(StreamOpen, ATerminalDeviceIsATerminalStreamOfTwoRecords) {
  int master, slave;
  char name[64];
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  object t = open_stream(name, "write");
  ASSERT_NE(t, 0) << message();
  EXPECT_RET(OFstream_Dis__terminal(t));
  EXPECT_TRUE(retval_area[0]);
  EXPECT_RET(OFstream_Dget__line__length(t));
  EXPECT_EQ(retval_area[0], 80);
  EXPECT_RET(OFstream_Dclose(t));
  // With one record left the second half cannot be had: the first is
  // closed again and the open fails with the reason.
  TempDir dir;
  std::string p = dir.path("f");
  write_bytes(p, "");
  std::vector<object> files;
  for (int i = 0; i < JA_MAX_STREAMS - 4; i++) files.push_back(open_stream(p, "read"));
  int before = open_descriptors();
  EXPECT_EQ(open_stream(name, "read"), 0);
  EXPECT_EQ(message(), strerror(EMFILE));
  EXPECT_EQ(open_descriptors(), before);
  object last = open_stream(p, "read"); // the record is free again
  EXPECT_NE(last, 0);
  close(master);
  close(slave);
}

TEST(StreamTerminal, OutputIsOnTheTerminalBeforeItWaitsForInput) {
  // The question has no newline: it must be written before the read waits.
  TerminalRun r = run_on_terminal({fixture("stream_probe"), "ask"}, {{"name? ", "bob\n"}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "name? hello bob\n");
}

TEST(StreamTerminal, AStopLfGivenBackDoesNotStartALine) {
  // gets stops before the LF; the line starts after the LF is read, so the
  // prompt comes once per line.
  TerminalRun r = run_on_terminal({fixture("stream_probe"), "gets"},
                                  {{"> ", "ab\ncd\n"}, {"[cd]\n> ", "\x04"}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "> [ab]\n10\n> [cd]\n> ");
}

TEST(StreamTerminal, ResetReadsOnAfterTheEndOfInput) {
  TerminalRun r = run_on_terminal(
      {fixture("stream_probe"), "again"},
      {{"(norva) ", "a\n"}, {"(norva) ", "\x04"}, {"", "b\n"}, {"got:b\n(norva) ", "\x04"}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "(norva) got:a\n(norva) got:b\n(norva) ");
}

TEST(StreamTerminal, OnlyTheInputATerminal) {
  // The primary input is a terminal stream whose output half is the
  // terminal device: the prompt goes there, the program's output to the
  // file.
  TempDir dir;
  std::string out = dir.path("out");
  TerminalRun r =
      run_on_terminal({fixture("stream_probe"), "echo"},
                      {{"(norva) ", "abc\n"}, {"(norva) ", "\x04"}}, false, out.c_str());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "(norva) (norva) ");
  EXPECT_EQ(read_bytes(out), "got:abc\n");
}

} // namespace
