// table[key, val]: every operation and signal, the cache's three states
// (seen through how often the hash is called), the order of elements on a
// fixed set of keys, rehash, and the string hash shared with the runtime.
#include "support.h"

#include "clu_call.h"
#include "table.h"

#include <climits>
#include <string>
#include <vector>

namespace {

using compiler::string_equal;
using compiler::string_hash;
using compiler::table;
using compiler::text;

// Keys that are objects: equal by content, cached by identity (the pointer).
struct counted {
  int hashes = 0;
  table<const text *, int> t;
  explicit counted(int32_t size = 7)
      : t(
            size, [this](const text *const &k, int32_t n) { return hashes++, string_hash(*k, n); },
            [](const text *const &a, const text *const &b) { return *a == *b; }) {}
};

template <class K, class V> std::vector<K> keys_of(table<K, V> &t) {
  std::vector<K> keys;
  for (const auto &[k, v] : t.elements()) keys.push_back(k);
  return keys;
}

template <class V> table<text, V> strings(int32_t size) {
  return table<text, V>(size, string_hash, string_equal);
}

std::string failure_of(const clu::signal &s) {
  std::u16string m = s.message();
  return std::string(m.begin(), m.end());
}

TEST(TableCreate, SizeMustBePositive) {
  for (int32_t size : {0, -5}) EXPECT_THROW(strings<int>(size), compiler::bad_size) << size;
  table<text, int> t = strings<int>(3);
  EXPECT_TRUE(t.empty());
  EXPECT_EQ(t.count(), 0);
  EXPECT_EQ(t.sizes(), std::vector<int32_t>{3});
}

TEST(TableOrder, BucketsInOrderEachChainNewestFirst) {
  // The string hash of one letter is its code mod 7: b -> bucket 1, c -> 2,
  // and a, h, o -> 7.
  table<text, int> t = strings<int>(7);
  int i = 0;
  for (const char16_t *k : {u"a", u"b", u"c", u"h", u"o"}) t.bind(k, i++);
  EXPECT_EQ(keys_of(t), (std::vector<text>{u"b", u"c", u"o", u"h", u"a"}));
  EXPECT_EQ(t.sizes(), (std::vector<int32_t>{4, 2, 0, 1}));
  EXPECT_EQ(t.count(), 5);

  table<text, int> one = strings<int>(1);
  for (const char16_t *k : {u"x", u"y", u"z"}) one.bind(k, 0);
  EXPECT_EQ(keys_of(one), (std::vector<text>{u"z", u"y", u"x"}));
}

TEST(TableOrder, AlterKeepsTheChainAndRemoveUnlinks) {
  table<text, int> t = strings<int>(7);
  for (const char16_t *k : {u"a", u"h", u"o"}) t.bind(k, 1);
  t.alter(u"h", 5);
  EXPECT_EQ(keys_of(t), (std::vector<text>{u"o", u"h", u"a"}));
  EXPECT_EQ(t.lookup(u"h"), 5);
  t.alter(u"v", 6); // v is 118 = 6 mod 7: the new head of bucket 7
  EXPECT_EQ(keys_of(t), (std::vector<text>{u"v", u"o", u"h", u"a"}));
  EXPECT_EQ(t.remove(u"o"), 1);
  t.delete_(u"zz");
  t.delete_(u"a");
  EXPECT_EQ(keys_of(t), (std::vector<text>{u"v", u"h"}));
  EXPECT_THROW(t.remove(u"o"), compiler::not_found);
}

TEST(TableCache, AMissThenABindHashesOnce) {
  counted c;
  text k = u"key";
  EXPECT_THROW(c.t.lookup(&k), compiler::not_found);
  EXPECT_EQ(c.hashes, 1);
  c.t.bind(&k, 4); // the cached miss gives the bucket
  EXPECT_EQ(c.hashes, 1);
  EXPECT_EQ(c.t.lookup(&k), 4); // a cached hit
  EXPECT_TRUE(c.t.exists(&k));
  EXPECT_EQ(c.hashes, 1);

  text k2 = u"other";
  EXPECT_EQ(c.t.mlookup(&k2, -1), -1);
  EXPECT_EQ(c.t.mbind(&k2, 9), 9) << "inserted";
  EXPECT_EQ(c.hashes, 2);
  EXPECT_EQ(c.t.mbind(&k2, 10), 9) << "found, from the cache";
  EXPECT_EQ(c.hashes, 2);
}

TEST(TableCache, AnEqualKeyOfAnotherObjectGoesThroughItsBucket) {
  counted c;
  text stored = u"key", asked = u"key";
  c.t.bind(&stored, 1);
  int before = c.hashes;
  EXPECT_EQ(c.t.lookup(&asked), 1);
  EXPECT_EQ(c.hashes, before + 1);
  // The cache now holds the stored key object, not the argument.
  EXPECT_EQ(c.t.get_pair(&stored).key, &stored);
  EXPECT_EQ(c.hashes, before + 1);
  EXPECT_EQ(c.t.get_pair(&asked).key, &stored);
  EXPECT_EQ(c.hashes, before + 2);
}

TEST(TableCache, BindOfABoundKeyKeepsTheOldValueAndCachesIt) {
  counted c;
  text k = u"k", again = u"k";
  c.t.bind(&k, 1);
  EXPECT_THROW(c.t.bind(&k, 2), compiler::exists) << "a cached hit";
  EXPECT_THROW(c.t.bind(&again, 3), compiler::exists) << "found in its bucket";
  int before = c.hashes;
  EXPECT_EQ(c.t.lookup(&k), 1);
  EXPECT_EQ(c.hashes, before) << "the existing entry is cached";
}

TEST(TableCache, RemoveAlwaysHashesAndClearsTheCache) {
  counted c;
  text k = u"k";
  c.t.bind(&k, 1);
  int before = c.hashes;
  EXPECT_EQ(c.t.remove(&k), 1);
  EXPECT_EQ(c.hashes, before + 1);
  EXPECT_THROW(c.t.lookup(&k), compiler::not_found);
  EXPECT_EQ(c.hashes, before + 2) << "nothing was cached";
  EXPECT_THROW(c.t.remove(&k), compiler::not_found);
  EXPECT_THROW(c.t.lookup(&k), compiler::not_found);
  EXPECT_EQ(c.hashes, before + 3) << "a failed remove leaves the cached miss";
}

TEST(TableCache, FlushesForgetTheCache) {
  counted c;
  text k = u"k";
  c.t.bind(&k, 1);
  c.t.flush();
  EXPECT_TRUE(c.t.empty());
  EXPECT_THROW(c.t.lookup(&k), compiler::not_found);
  c.t.bind(&k, 2);
  c.t.cond_flush([](int) { return false; });
  int before = c.hashes;
  EXPECT_EQ(c.t.lookup(&k), 2);
  EXPECT_EQ(c.hashes, before + 1);
}

TEST(TableFlush, ConditionalFlushesKeepTheRestInOrder) {
  table<text, int> t = strings<int>(7);
  int i = 0;
  for (const char16_t *k : {u"a", u"b", u"c", u"h", u"o"}) t.bind(k, i++);
  t.cond_flush([](int v) { return v % 2 == 1; }); // b (1) and h (3)
  EXPECT_EQ(keys_of(t), (std::vector<text>{u"c", u"o", u"a"}));
  t.pcond_flush([](int v, int limit) { return v > limit; }, 2); // o (4)
  EXPECT_EQ(keys_of(t), (std::vector<text>{u"c", u"a"}));
  t.cond_flush([](int) { return true; });
  EXPECT_TRUE(t.empty());
  EXPECT_EQ(t.count(), 0);
}

TEST(TableRehash, GathersTheChainsAndRebucketsInListOrder) {
  // Keys are ints; the first hash puts each in bucket k mod 3, the second
  // everything in bucket 1.
  table<int, int> t(
      3, [](const int &k, int32_t n) { return k % n; },
      [](const int &a, const int &b) { return a == b; });
  for (int k : {0, 1, 2, 3, 4, 5}) t.bind(k, k);
  EXPECT_EQ(keys_of(t), (std::vector<int>{3, 0, 4, 1, 5, 2}));
  // Each bucket's chain goes in front of those gathered before it: 5 2 4 1
  // 3 0; each node in that order then becomes the head of bucket 1.
  t.rehash([](const int &, int32_t) { return 0; });
  EXPECT_EQ(keys_of(t), (std::vector<int>{0, 3, 1, 4, 2, 5}));
  EXPECT_EQ(t.sizes(), (std::vector<int32_t>{2, 0, 0, 0, 0, 0, 1}));
}

TEST(TableElements, TheBodyMayDeleteTheEntryJustYielded) {
  table<int, int> t(
      4, [](const int &k, int32_t n) { return k % n; },
      [](const int &a, const int &b) { return a == b; });
  for (int k : {0, 4, 8, 1}) t.bind(k, k);
  std::vector<int> seen;
  for (const auto &[k, v] : t.elements()) {
    seen.push_back(k);
    t.delete_(k);
    if (k == 4) {
      t.bind(3, 3);   // a later bucket: seen
      t.bind(12, 12); // the current one: not seen
    }
  }
  EXPECT_EQ(seen, (std::vector<int>{8, 4, 0, 1, 3}));
  EXPECT_EQ(keys_of(t), std::vector<int>{12});
}

TEST(TableFailures, ProceduresThatFailEndTheOperationWithFailure) {
  table<int, int> out_of_range(
      4, [](const int &, int32_t n) { return n; },
      [](const int &a, const int &b) { return a == b; });
  try {
    out_of_range.bind(1, 1);
    ADD_FAILURE() << "bound";
  } catch (const clu::signal &s) {
    EXPECT_TRUE(s.is(u"failure"));
    EXPECT_EQ(failure_of(s), "unhandled exception: bounds");
  }
  table<int, int> signalling(
      4, [](const int &k, int32_t n) { return k % n; },
      [](const int &, const int &) -> bool { throw compiler::not_found(); });
  signalling.bind(1, 1);
  try {
    signalling.lookup(5); // walks bucket 1, where equal signals
    ADD_FAILURE() << "found";
  } catch (const compiler::not_found &) {
    ADD_FAILURE() << "the procedure's not_found passed as the table's";
  } catch (const clu::signal &s) {
    EXPECT_EQ(failure_of(s), "unhandled exception: not_found");
  }
}

TEST(StringHash, IsTheRuntimesHash) {
  struct Case {
    text s;
    int32_t n;
  } cases[] = {
      {u"ab", 10},
      {u"ab", -10},
      {u"", 7},
      {u"ab", 1},
      {u"\u7e7e\u7e7e", 1000},
      {u"ab", INT_MIN},
      {u"int", 300},
      {text(70000, u'\u7e7e'), 7},
      {text(70000, u'\u7e7e'), INT_MIN},
  };
  for (const Case &c : cases) {
    ASSERT_RET(AFhash(norva_test::S(c.s), c.n));
    EXPECT_EQ(string_hash(c.s, c.n), retval_area[0]) << c.n;
    EXPECT_EQ(norva::str_hash(c.s.data(), c.s.size(), c.n), retval_area[0]);
  }
}

} // namespace
