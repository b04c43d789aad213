// string: operations with their signals, direct-value routines, the
// Shift_JIS conversions and hash.
#include "support.h"
#include "array.h"

#include <gc.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

using namespace norva_test;

namespace {

TEST(StringIndexing, FetchRestAndSubstrBounds) {
  string abc = S("abc");
  ASSERT_RET(OFstring_Dfetch(abc, 1));
  EXPECT_EQ(retval_area[0], 'a');
  ASSERT_RET(OFstring_Dfetch(abc, 3));
  EXPECT_EQ(retval_area[0], 'c');
  EXPECT_SIGNAL(OFstring_Dfetch(abc, 0), "bounds");
  EXPECT_SIGNAL(OFstring_Dfetch(abc, 4), "bounds");

  ASSERT_RET(OFstring_Drest(abc, 1));
  EXPECT_EQ(norva::as_string(retval_area[0]), abc) << "rest(s, 1) is s itself";
  ASSERT_RET(OFstring_Drest(abc, 4));
  EXPECT_EQ(norva::as_string(retval_area[0]), SLNULL) << "the shared empty string";
  ASSERT_RET(OFstring_Drest(abc, 2));
  EXPECT_EQ(ascii(retval_area[0]), "bc");
  EXPECT_SIGNAL(OFstring_Drest(abc, 0), "bounds");
  EXPECT_SIGNAL(OFstring_Drest(abc, 5), "bounds");

  struct Case {
    int i, k;
    const char *result; // null: signal
    const char *signal;
  } cases[] = {
      {1, 3, "abc", nullptr},      {1, 10, "abc", nullptr}, {2, 1, "b", nullptr},
      {4, 5, "", nullptr},         {3, 0, "", nullptr},     {5, 0, nullptr, "bounds"},
      {0, 1, nullptr, "bounds"},   {0, -1, nullptr, "negative_size"},
      {5, -1, nullptr, "negative_size"},
  };
  for (const Case &c : cases) {
    int rc = OFstring_Dsubstr(abc, c.i, c.k);
    if (c.result) {
      ASSERT_EQ(rc, RET) << c.i << "," << c.k;
      EXPECT_EQ(ascii(retval_area[0]), c.result) << c.i << "," << c.k;
      if (!*c.result) {
        EXPECT_EQ(norva::as_string(retval_area[0]), SLNULL);
      }
    } else {
      ASSERT_EQ(rc, SIG) << c.i << "," << c.k;
      EXPECT_EQ(pending(), c.signal) << c.i << "," << c.k;
    }
  }
  // A substring that covers the whole string is a new cell.
  ASSERT_RET(OFstring_Dsubstr(abc, 1, 3));
  EXPECT_NE(norva::as_string(retval_area[0]), abc);
}

TEST(StringSearch, IndexsAndIndexc) {
  struct Case {
    const char *pat, *s;
    int expected;
  } cases[] = {
      {"", "abc", 1},   {"", "", 1},      {"abcd", "abc", 0}, {"bc", "abcbc", 2},
      {"c", "abc", 3},  {"abc", "abc", 1}, {"x", "abc", 0},   {"bcb", "abcbc", 2},
      {"cbd", "abcbc", 0},
  };
  for (const Case &c : cases) {
    ASSERT_RET(OFstring_Dindexs(S(c.pat), S(c.s)));
    EXPECT_EQ(retval_area[0], c.expected) << c.pat << " in " << c.s;
  }
  ASSERT_RET(OFstring_Dindexc('b', S("abcb")));
  EXPECT_EQ(retval_area[0], 2);
  ASSERT_RET(OFstring_Dindexc('z', S("abc")));
  EXPECT_EQ(retval_area[0], 0);
  ASSERT_RET(OFstring_Dindexc(0x3042, S(u"a\u3042")));
  EXPECT_EQ(retval_area[0], 2);
}

TEST(StringComparison, OrderIncludesPrefixesAndTwoByteCodes) {
  struct Case {
    std::u16string a, b;
    int sign; // of _cmp(a, b)
  } cases[] = {
      {u"ab", u"abc", -1}, {u"abc", u"abd", -1}, {u"", u"a", -1},
      {u"", u"", 0},       {u"abc", u"abc", 0},  {u"b", u"abc", 1},
      // Codes compare as unsigned 16-bit values: a JIS character is above ASCII.
      {u"\u3042", u"z", 1}, {u"a\u3042", u"a\u3043", -1},
  };
  for (const Case &c : cases) {
    string a = S(c.a), b = S(c.b);
    int cmp = OFstring_D__cmp(a, b);
    EXPECT_EQ((cmp > 0) - (cmp < 0), c.sign);
    ASSERT_RET(OFstring_Dlt(a, b));
    EXPECT_EQ(retval_area[0], c.sign < 0);
    ASSERT_RET(OFstring_Dle(a, b));
    EXPECT_EQ(retval_area[0], c.sign <= 0);
    ASSERT_RET(OFstring_Dge(a, b));
    EXPECT_EQ(retval_area[0], c.sign >= 0);
    ASSERT_RET(OFstring_Dgt(a, b));
    EXPECT_EQ(retval_area[0], c.sign > 0);
    ASSERT_RET(OFstring_Dequal(a, b));
    EXPECT_EQ(retval_area[0], c.sign == 0);
    ASSERT_RET(OFstring_Dsimilar(a, b));
    EXPECT_EQ(retval_area[0], c.sign == 0);
    EXPECT_EQ(OFstring_D__equal(a, b), c.sign == 0);
  }
  // _cmp's value: the code difference, or the size difference for a prefix.
  EXPECT_EQ(OFstring_D__cmp(S("abc"), S("abd")), 'c' - 'd');
  EXPECT_EQ(OFstring_D__cmp(S("abcde"), S("ab")), 3);
  // A fresh empty cell equals the shared one.
  EXPECT_TRUE(OFstring_D__equal(OFstring_D__alloc(0), SLNULL));
}

TEST(StringBuilding, ConcatAppendAndC2s) {
  ASSERT_RET(OFstring_Dconcat(S("ab"), S("cd")));
  EXPECT_EQ(ascii(retval_area[0]), "abcd");
  ASSERT_RET(OFstring_Dconcat(SLNULL, S("")));
  EXPECT_EQ(norva::as_string(retval_area[0]), SLNULL);
  ASSERT_RET(OFstring_Dappend(S("ab"), 0x3042));
  EXPECT_EQ(U(retval_area[0]), u"ab\u3042");
  ASSERT_RET(OFstring_Dappend(SLNULL, 'x'));
  EXPECT_EQ(ascii(retval_area[0]), "x");
  ASSERT_RET(OFstring_Dc2s('q'));
  EXPECT_EQ(ascii(retval_area[0]), "q");
  ASSERT_RET(OFstring_Dcopy(S("s")));
}

TEST(StringBuilding, PredictConcatChainMakesOneCell) {
  string parts[8] = {S("a"), S("bc"), SLNULL, S(u"\u3042"), S("def"), S(""), S("g"), S("hi")};
  int total = 0;
  for (string p : parts) total += p->size;
  string t = OFstring_D__predict(total);
  EXPECT_EQ(t->size, 0);
  EXPECT_NE(t, SLNULL) << "_predict(0) would make a fresh cell too";
  for (string p : parts) EXPECT_EQ(OFstring_D__concat(t, p), t);
  EXPECT_EQ(U(t), u"abc\u3042defghi");
  // The cell was sized for exactly the chain.
  EXPECT_GE(GC_size(t), 4 + 2 * (size_t)total);
  EXPECT_NE(OFstring_D__predict(0), SLNULL);
}

// _concat copies a part of any length, including the sizes where its
// block copies change (1, 2, 4, 8, 16 codes and past), after a prefix of
// any length: exactly the part's codes, nothing past them.
TEST(StringBuilding, ConcatCopiesEveryLengthExactly) {
  for (int prefix = 0; prefix < 4; prefix++) {
    for (int n = 0; n <= 40; n++) {
      string part = norva::str_alloc(n);
      for (int k = 0; k < n; k++) part->chars[k] = (unsigned short)(0x3000 + 7 * k + n);
      string t = OFstring_D__predict(prefix + n + 8);
      for (int k = 0; k < prefix + n + 8; k++) t->chars[k] = 0xFFFF; // beyond the size: a mark
      for (int k = 0; k < prefix; k++) OFstring_D__concat(t, S("p"));
      ASSERT_EQ(OFstring_D__concat(t, part), t);
      ASSERT_EQ(t->size, prefix + n);
      for (int k = 0; k < prefix; k++) ASSERT_EQ(t->chars[k], 'p');
      for (int k = 0; k < n; k++) ASSERT_EQ(t->chars[prefix + k], part->chars[k]) << n << " " << k;
      for (int k = prefix + n; k < prefix + n + 8; k++) ASSERT_EQ(t->chars[k], 0xFFFF) << n;
    }
  }
}

// Cells of every small size class and past the largest, more of each than
// the cache of a class holds, with garbage and collections in between: no
// cell is handed out twice, none is reclaimed while held, and each holds
// its string.
TEST(StringCells, SmallCellsAreDistinctAndOutliveCollections) {
  constexpr int LENGTHS = 131, EACH = 600; // lengths 0..130; 124 is the last cached
  string *held = (string *)GC_malloc(sizeof(string) * LENGTHS * EACH);
  auto code = [](int n, int i, int k) { return (unsigned short)(n * 7 + i * 13 + k + 1); };
  for (int i = 0; i < EACH; i++) {
    for (int n = 0; n < LENGTHS; n++) {
      string s = norva::str_alloc(n);
      ASSERT_EQ(s->size, n);
      for (int k = 0; k < n; k++) s->chars[k] = code(n, i, k);
      held[i * LENGTHS + n] = s;
      (void)norva::str_alloc((n + i) % LENGTHS); // garbage of another class
    }
    if (i % 50 == 49) GC_gcollect();
  }
  GC_gcollect();
  std::vector<string> cells(held, held + LENGTHS * EACH);
  std::sort(cells.begin(), cells.end());
  EXPECT_EQ(std::adjacent_find(cells.begin(), cells.end()), cells.end());
  for (int i = 0; i < EACH; i++) {
    for (int n = 0; n < LENGTHS; n++) {
      string s = held[i * LENGTHS + n];
      ASSERT_EQ(s->size, n) << n << " " << i;
      ASSERT_GE(GC_size(s), 4 + 2 * (size_t)n) << n;
      for (int k = 0; k < n; k++) ASSERT_EQ(s->chars[k], code(n, i, k)) << n << " " << i;
    }
  }
}

// A cell of n codes takes 2n + 6 bytes, which wraps to 2 for n = 2^31 - 2
// and to 0 for 2^31 - 3 in 32 bits; from about 2^31 bytes (n near 2^30) up
// the collector aborts instead of failing when the system gives it the
// room.  Each must end the run cleanly, never make a small cell that the
// caller then fills; the last code is written to show where the cell ends.
TEST(StringBuildingDeathTest, HugeCellsEndTheRunOutOfMemory) {
  for (object n :
       {INT_MAX, INT_MAX - 1, INT_MAX - 2, INT_MAX - 3, 1 << 30, (1 << 30) - (1 << 20)}) {
    SCOPED_TRACE(n);
    EXPECT_OUT_OF_MEMORY(OFstring_D__alloc(n)->chars[n - 1] = 'x');
    EXPECT_OUT_OF_MEMORY(OFstring_D__predict(n)->chars[n - 1] = 'x');
  }
}

// A chain whose parts do not fit the predicted cell (a size sum that
// wrapped, a wrong prediction) ends the run at the part that would write
// past the cell, before any of it is copied: parts up to the cell's last
// code are copied, the next is refused, and a forged size of 2^30 codes on
// a string of two is never read past its end.
TEST(StringBuildingDeathTest, ConcatRefusesToWritePastItsCell) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char *message = "failure: string\\$_concat: no room in the string\n$";
  for (int predicted : {3, 200}) {
    EXPECT_EXIT(
        {
          string t = OFstring_D__predict(predicted);
          OFstring_D__concat(t, S("ab"));
          // The cell holds as many codes as its size class has room for.
          std::string rest((GC_size(t) - 4) / 2 - 2, 'q');
          OFstring_D__concat(t, S(rest.c_str()));
          std::fprintf(stderr, "%d fit\n", t->size);
          OFstring_D__concat(t, S("d"));
          std::exit(0);
        },
        testing::ExitedWithCode(1), " fit\n" + std::string(message));
  }
  for (int forged : {1 << 30, INT_MAX}) {
    EXPECT_EXIT(
        {
          string t = OFstring_D__predict(4);
          OFstring_D__concat(t, S("x"));
          string big = S("yz");
          big->size = forged;
          OFstring_D__concat(t, big);
          std::exit(0);
        },
        testing::ExitedWithCode(1), message);
  }
}

TEST(StringWidth, TwoColumnsAboveCode255) {
  ASSERT_RET(OFstring_Dwidth(S(u"\u3042\u3044a")));
  EXPECT_EQ(retval_area[0], 5);
  ASSERT_RET(OFstring_Dwidth(S(u"\u00ff")));
  EXPECT_EQ(retval_area[0], 1);
}

TEST(StringChars, IteratorYieldsEachCharacterThenFinishes) {
  string s = S("xyz");
  object *state = nullptr;
  std::string seen;
  int rc = OFstring_Dchars(TRUE, &state, s);
  while (rc == YIELD) {
    seen += (char)retval_area[0];
    rc = OFstring_Dchars(FALSE, &state, 0);
  }
  EXPECT_EQ(rc, RET);
  EXPECT_EQ(seen, "xyz");
  EXPECT_NE(state, nullptr);

  // An iterator that finishes on its first call still leaves its state.
  object *empty_state = nullptr;
  EXPECT_EQ(OFstring_Dchars(TRUE, &empty_state, SLNULL), RET);
  EXPECT_NE(empty_state, nullptr);
}

TEST(StringConversions, ArraysAndSequencesOfChars) {
  string s = S(u"a\u3042c");
  ASSERT_RET(OFstring_Ds2ac(s));
  array_rep *a = norva::ptr<array_rep>(retval_area[0]);
  EXPECT_EQ(norva::array_low(a), 1);
  EXPECT_EQ(norva::array_size(a), 3);
  EXPECT_EQ(a->origin[2], 0x3042);
  // ac2s keeps the low 16 bits of each element.
  a->origin[3] = 0x10000 + 'z';
  ASSERT_RET(OFstring_Dac2s(a));
  EXPECT_EQ(U(retval_area[0]), u"a\u3042z");
  ASSERT_RET(OFstring_Dac2s(OFarray_D__alloc(5, 0)));
  EXPECT_EQ(norva::as_string(retval_area[0]), SLNULL);

  ASSERT_RET(OFstring_Ds2sc(s));
  sequence_rep *q = norva::ptr<sequence_rep>(retval_area[0]);
  ASSERT_EQ(q->size, 3);
  EXPECT_EQ(q->elts[1], 0x3042);
  ASSERT_RET(OFstring_Dsc2s(q));
  EXPECT_EQ(U(retval_area[0]), u"a\u3042c");
  ASSERT_RET(OFstring_Dsc2s(OFsequence_D__alloc(0)));
  EXPECT_EQ(norva::as_string(retval_area[0]), SLNULL);
}

TEST(StringCText, ShiftJisBothWays) {
  // 0x2421 (HIRAGANA SMALL A) is 0x82 0x9F; half-width katakana stay one byte.
  string s = S(u"A\u2421\u00b1z");
  char *cs = OFstring_D__s2cs(s);
  ASSERT_NE(cs, nullptr);
  EXPECT_STREQ(cs, "A\x82\x9f\xb1z");
  EXPECT_EQ(U(OFstring_D__cs2s(cs)), u"A\u2421\u00b1z");
  EXPECT_EQ(OFstring_D__cs2s(""), SLNULL);
  EXPECT_STREQ(OFstring_D__s2cs(SLNULL), "");
  // A first byte at the very end of the text stays a character of its own.
  EXPECT_EQ(U(OFstring_D__cs2s("ab\x81")), u"ab\u0081");
  // Longer than the initial conversion buffer.
  std::string big(40000, 'q');
  big += "\x82\xa0";
  string b = OFstring_D__cs2s(big.c_str());
  ASSERT_EQ(b->size, 40001);
  EXPECT_EQ(b->chars[40000], 0x2422);
  EXPECT_STREQ(OFstring_D__copy("same"), "same");
}

TEST(StringHash, SumModuloMagnitude) {
  struct Case {
    std::u16string s;
    int n, expected;
  } cases[] = {
      {u"ab", 10, 5},  {u"ab", -10, 5}, {u"", 7, 0},
      {u"ab", 1, 0},   {u"\u7e7e\u7e7e", 1000, (0x7e7e * 2) % 1000},
      {u"ab", -2147483647 - 1, 195},
  };
  for (const Case &c : cases) {
    ASSERT_RET(AFhash(S(c.s), c.n));
    EXPECT_EQ(retval_area[0], c.expected) << c.n;
  }
  EXPECT_SIGNAL(AFhash(S("ab"), 0), "failure");
  EXPECT_EQ(ascii(sigarg_area[0]), "unhandled exception: zero_divide");
}

TEST(StringHash, NegativeSumsWrapIntoTheRange) {
  // 70000 codes of 0x7e7e sum past 2^31: the 32-bit sum is negative.
  std::u16string big(70000, u'\u7e7e');
  int64_t wide = 70000LL * 0x7e7e;
  int32_t sum = (int32_t)(uint32_t)wide;
  ASSERT_LT(sum, 0);
  for (int n : {7, 1000, 2147483647, -2147483647 - 1}) {
    ASSERT_RET(AFhash(S(big), n));
    int64_t m = n < 0 ? -(int64_t)n : n;
    int64_t want = ((int64_t)sum % m + m) % m;
    EXPECT_EQ(retval_area[0], want) << n;
    EXPECT_GE(retval_area[0], 0);
  }
}

TEST(StringGcd, IsNotImplemented) {
  EXPECT_SIGNAL(OFstring_D__gcd(0, 0), "failure");
  EXPECT_EQ(ascii(sigarg_area[0]), "string$_gcd: not implemented");
}

} // namespace
