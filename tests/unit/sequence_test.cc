// sequence: bounds and signals (checked before allocating), fresh cells,
// conversions to and from arrays, iterators and the generic operations.
#include "component_ops.h"
#include "array.h"

#include <climits>

using namespace norva_test;

namespace {

// Calls the sequence operations directly and compares what they leave behind with plain C++
// vectors. A call returns a code, with its result word in retval_area[0] or a pending signal, so a
// result has to be read or saved before the next call replaces it. seq_of builds the inputs, elts
// turns a sequence back into a vector, and Q views a result word as a cell. The generic operations
// take their element operation through an Ops table, and the tests that count its calls set the
// shared op_calls to 0 first.
sequence_rep *Q(object w) {
  return norva::ptr<sequence_rep>(w);
}

// Writes the slots straight after allocation, so inputs do not depend on the add or fill
// operations under test. An empty vector gives a sequence of size 0.
sequence_rep *seq_of(std::vector<object> v) {
  sequence_rep *q = OFsequence_D__alloc((object)v.size());
  for (size_t k = 0; k < v.size(); k++) q->elts[k] = v[k];
  return q;
}
std::vector<object> elts(sequence_rep *q) {
  return std::vector<object>(q->elts, q->elts + q->size);
}
std::vector<object> elts(object w) {
  return elts(Q(w));
}

TEST(SequenceAccess, FetchEndsAndSize) {
  sequence_rep *q = seq_of({7, 8, 9});
  // Indexes run from 1 to the size. The extreme values matter because turning an index into an
  // offset by subtracting 1 would overflow for INT_MIN.
  struct Case {
    int i;
    bool ok;
  } cases[] = {{0, false}, {1, true}, {3, true}, {4, false}, {INT_MIN, false}, {INT_MAX, false}};
  for (const Case &c : cases) {
    if (c.ok) {
      ASSERT_RET(OFsequence_Dfetch(q, c.i));
      // The elements 7, 8, 9 sit at indexes 1 to 3, so index i holds 6 + i; fetching 3 gives 9.
      EXPECT_EQ(retval_area[0], 6 + c.i);
    } else {
      EXPECT_SIGNAL(OFsequence_Dfetch(q, c.i), "bounds");
    }
  }
  ASSERT_RET(OFsequence_Dbottom(q));
  EXPECT_EQ(retval_area[0], 7);
  ASSERT_RET(OFsequence_Dtop(q));
  EXPECT_EQ(retval_area[0], 9);
  ASSERT_RET(OFsequence_Dsize(q));
  EXPECT_EQ(retval_area[0], 3);
  ASSERT_RET(OFsequence_Dempty(q));
  EXPECT_EQ(retval_area[0], 0);

  ASSERT_RET(OFsequence_Dnew());
  // Saved in a local because the Dempty call below overwrites retval_area[0].
  sequence_rep *empty = Q(retval_area[0]);
  ASSERT_RET(OFsequence_Dempty(empty));
  EXPECT_EQ(retval_area[0], 1);
  EXPECT_SIGNAL(OFsequence_Dbottom(empty), "bounds");
  EXPECT_SIGNAL(OFsequence_Dtop(empty), "bounds");
  EXPECT_SIGNAL(OFsequence_Dfetch(empty, 1), "bounds");
}

TEST(SequenceAccess, TwoEmptySequencesAreDistinctCellsButEqual) {
  ASSERT_RET(OFsequence_Dnew());
  sequence_rep *a = Q(retval_area[0]);
  ASSERT_RET(OFsequence_Dnew());
  sequence_rep *b = Q(retval_area[0]);
  EXPECT_NE(a, b);
  Ops eq{op_word(int_equal)};
  ASSERT_RET(OFsequence_Dequal(eq, a, b));
  EXPECT_EQ(retval_area[0], 1);
  // Operations with an empty result make fresh cells too.
  ASSERT_RET(OFsequence_Dsubseq(a, 1, 0));
  // Start 1 is one past the end of the empty a, which is still a legal start, so the call returns
  // instead of signalling bounds.
  EXPECT_NE(Q(retval_area[0]), a);
  ASSERT_RET(OFsequence_Dfill(0, 5));
  EXPECT_NE(Q(retval_area[0]), a);
  EXPECT_EQ(Q(retval_area[0])->size, 0);
}

TEST(SequenceBuild, SubseqTestsBoundsBeforeNegativeSize) {
  sequence_rep *q = seq_of({1, 2, 3});
  // A start may be 1 to size + 1, here 1 to 4, and the count is cut to what is left: start 2 with
  // INT_MAX gives the 3 - 2 + 1 = 2 elements {2, 3}, so start plus count must not be allowed to
  // overflow. Where both arguments are bad the start wins: {5, -1} is bounds, while {4, -1} is
  // negative_size because 4 is a legal start.
  struct Case {
    int i, k;
    const char *signal;
    std::vector<object> result;
  } cases[] = {
      {1, 3, nullptr, {1, 2, 3}},   {1, 10, nullptr, {1, 2, 3}},   {2, 1, nullptr, {2}},
      {3, 5, nullptr, {3}},         {4, 2, nullptr, {}},           {1, 0, nullptr, {}},
      {5, 0, "bounds", {}},         {5, -1, "bounds", {}},         {0, 1, "bounds", {}},
      {0, -1, "bounds", {}},        {INT_MAX, 1, "bounds", {}},    {1, -1, "negative_size", {}},
      {4, -1, "negative_size", {}}, {2, INT_MAX, nullptr, {2, 3}},
  };
  for (const Case &c : cases) {
    int rc = OFsequence_Dsubseq(q, c.i, c.k);
    if (c.signal) {
      EXPECT_SIGNAL(rc, c.signal);
      continue;
    }
    ASSERT_EQ(rc, RET) << c.i << "," << c.k;
    EXPECT_EQ(elts(retval_area[0]), c.result) << c.i << "," << c.k;
  }
  ASSERT_RET(OFsequence_Dsubseq(q, 1, 3));
  EXPECT_NE(Q(retval_area[0]), q) << "a fresh cell even when it covers all of q";
}

TEST(SequenceBuild, ReplaceAddAndRemoveMakeNewSequences) {
  sequence_rep *q = seq_of({1, 2, 3});
  struct Case {
    int i;
    bool ok;
  } replaces[] = {{0, false}, {1, true}, {3, true}, {4, false}, {INT_MIN, false}};
  for (const Case &c : replaces) {
    int rc = OFsequence_Dreplace(q, c.i, 99);
    if (!c.ok) {
      EXPECT_SIGNAL(rc, "bounds");
      continue;
    }
    ASSERT_EQ(rc, RET);
    std::vector<object> expected = {1, 2, 3};
    // The index counts from 1 and the vector from 0: replacing at 3 changes expected[2], giving
    // {1, 2, 99}.
    expected[c.i - 1] = 99;
    EXPECT_EQ(elts(retval_area[0]), expected);
  }
  EXPECT_EQ(elts(q), (std::vector<object>{1, 2, 3})) << "q never changes";

  ASSERT_RET(OFsequence_Daddh(q, 4));
  EXPECT_EQ(elts(retval_area[0]), (std::vector<object>{1, 2, 3, 4}));
  ASSERT_RET(OFsequence_Daddl(q, 0));
  EXPECT_EQ(elts(retval_area[0]), (std::vector<object>{0, 1, 2, 3}));
  ASSERT_RET(OFsequence_Dremh(q));
  EXPECT_EQ(elts(retval_area[0]), (std::vector<object>{1, 2}));
  ASSERT_RET(OFsequence_Dreml(q));
  EXPECT_EQ(elts(retval_area[0]), (std::vector<object>{2, 3}));

  // One element is the smallest size that can lose one: either removal leaves an empty sequence,
  // and a removal from an empty one signals bounds.
  sequence_rep *one = seq_of({5});
  ASSERT_RET(OFsequence_Dremh(one));
  EXPECT_EQ(Q(retval_area[0])->size, 0);
  ASSERT_RET(OFsequence_Dreml(one));
  EXPECT_EQ(Q(retval_area[0])->size, 0);
  EXPECT_SIGNAL(OFsequence_Dremh(seq_of({})), "bounds");
  EXPECT_SIGNAL(OFsequence_Dreml(seq_of({})), "bounds");
  // Checked a second time because the adds and removes ran after the first check.
  EXPECT_EQ(elts(q), (std::vector<object>{1, 2, 3}));
}

TEST(SequenceBuild, FillConcatAndSingleton) {
  ASSERT_RET(OFsequence_Dfill(3, 7));
  EXPECT_EQ(elts(retval_area[0]), (std::vector<object>{7, 7, 7}));
  EXPECT_SIGNAL(OFsequence_Dfill(-1, 7), "negative_size");
  EXPECT_SIGNAL(OFsequence_Dfill(INT_MIN, 7), "negative_size");

  // Adding 1000 makes a copied element differ from its source, so a slot filled without calling
  // the operation would show 1 instead of 1001.
  Ops copy{op_word(plus_1000)};
  op_calls = 0;
  ASSERT_RET(OFsequence_Dfill__copy(copy, 2, 1));
  // One copy per slot, not one copy shared by both.
  EXPECT_EQ(op_calls, 2);
  EXPECT_EQ(elts(retval_area[0]), (std::vector<object>{1001, 1001}));
  EXPECT_SIGNAL(OFsequence_Dfill__copy(copy, -1, 1), "negative_size");
  // A count of 1 makes the element operation run; its oops signal comes out as failure, with the
  // signal's name in the message.
  Ops oops{op_word(signal_oops1)};
  EXPECT_SIGNAL(OFsequence_Dfill__copy(oops, 1, 1), "failure");
  EXPECT_EQ(failure_message(), "unhandled exception: oops");

  ASSERT_RET(OFsequence_De2s(42));
  EXPECT_EQ(elts(retval_area[0]), (std::vector<object>{42}));
  ASSERT_RET(OFsequence_Dconcat(seq_of({1, 2}), seq_of({3})));
  EXPECT_EQ(elts(retval_area[0]), (std::vector<object>{1, 2, 3}));
  ASSERT_RET(OFsequence_Dconcat(seq_of({}), seq_of({})));
  EXPECT_EQ(Q(retval_area[0])->size, 0);
}

// Counts whose cell of 4k + 4 bytes the collector cannot hold.  In 32 bits
// the size wraps to 4 for k = 2^30 and to 0 for 2^30 - 1; from about 2^31
// bytes up the collector aborts instead of failing when the system gives it
// the room.  Each must end the run cleanly, never make a small cell that the
// fill overruns; the last element is written to show where the cell ends.
TEST(SequenceBuildDeathTest, HugeCountsEndTheRunOutOfMemory) {
  Ops copy{op_word(int_copy)};
  // Other wraps in 32 bits: 2^30 + 1 gives a size of 8, and INT_MAX gives 2^33, which wraps to 0.
  // The last two do not wrap: 2^29 needs 2^31 + 4 bytes, and 2^29 - 2^20 stays about 4 MB below
  // 2^31.
  for (object k : {1 << 30, (1 << 30) - 1, (1 << 30) - 2, (1 << 30) + 1, INT_MAX, 1 << 29,
                   (1 << 29) - (1 << 20)}) {
    SCOPED_TRACE(k);
    EXPECT_OUT_OF_MEMORY(OFsequence_Dfill(k, 7));
    EXPECT_OUT_OF_MEMORY(OFsequence_Dfill__copy(copy, k, 7));
    EXPECT_OUT_OF_MEMORY(OFsequence_D__alloc(k)->elts[k - 1] = 7);
  }
}

TEST(SequenceConvert, ArraysToAndFrom) {
  ASSERT_RET(OFarray_Dfill(-3, 3, 0));
  array_rep *a = norva::ptr<array_rep>(retval_area[0]);
  // Fills indexes -3 to -1 with -30, -20, -10. The sequence keeps the order but not the low bound,
  // so -30 becomes its element 1.
  for (int i = -3; i <= -1; i++) OFarray_Dstore(a, i, i * 10);
  ASSERT_RET(OFsequence_Da2s(a));
  EXPECT_EQ(elts(retval_area[0]), (std::vector<object>{-30, -20, -10}));

  ASSERT_RET(OFsequence_Ds2a(seq_of({4, 5})));
  array_rep *b = norva::ptr<array_rep>(retval_area[0]);
  EXPECT_EQ(norva::array_low(b), 1);
  EXPECT_EQ(norva::array_high(b), 2);
  EXPECT_EQ(*norva::array_slot(b, 2), 5);
  EXPECT_EQ(norva::array_capacity(b), 20) << "built by the array allocation rule";
}

TEST(SequenceIterators, SizeIsTakenAtTheFirstCall) {
  sequence_rep *q = seq_of({3, 1, 4});
  EXPECT_EQ(yields(OFsequence_Delements, q), (std::vector<object>{3, 1, 4}));
  // Indexes are positions counted from 1, whatever the elements hold; an empty sequence yields
  // none.
  EXPECT_EQ(yields(OFsequence_Dindexes, q), (std::vector<object>{1, 2, 3}));
  EXPECT_EQ(yields(OFsequence_Delements, seq_of({})), std::vector<object>{});
  EXPECT_EQ(yields(OFsequence_Dindexes, seq_of({})), std::vector<object>{});
}

TEST(SequenceCompare, EqualAndSimilarCompareElementsInOrder) {
  Ops eq{op_word(int_equal)};
  struct Case {
    std::vector<object> x, y;
    // calls is the number of times the element operation must run: {1, 2, 3} against {1, 0, 3}
    // stops at the second pair, so 2, and different sizes need 0.
    int result, calls;
  } cases[] = {
      {{1, 2, 3}, {1, 2, 3}, 1, 3}, {{1, 2, 3}, {1, 2}, 0, 0}, {{}, {}, 1, 0},
      {{1, 2, 3}, {1, 0, 3}, 0, 2}, {{0, 2}, {1, 2}, 0, 1},
  };
  for (const Case &c : cases) {
    // Reset for each row so the count covers Dequal alone; it is checked before Dsimilar runs the
    // operation again.
    op_calls = 0;
    ASSERT_RET(OFsequence_Dequal(eq, seq_of(c.x), seq_of(c.y)));
    EXPECT_EQ(retval_area[0], c.result);
    EXPECT_EQ(op_calls, c.calls) << "sizes first, then pairs up to the first false";
    ASSERT_RET(OFsequence_Dsimilar(eq, seq_of(c.x), seq_of(c.y)));
    EXPECT_EQ(retval_area[0], c.result);
  }
  Ops oops{op_word(signal_oops2)};
  EXPECT_SIGNAL(OFsequence_Dequal(oops, seq_of({1}), seq_of({1})), "failure");
  EXPECT_EQ(failure_message(), "unhandled exception: oops");
  // A failure raised by the element operation keeps its own message, unlike oops above, which
  // gains the unhandled exception prefix.
  Ops inner{op_word(signal_failure2)};
  EXPECT_SIGNAL(OFsequence_Dsimilar(inner, seq_of({1}), seq_of({1})), "failure");
  EXPECT_EQ(failure_message(), "inner");

  Ops copy{op_word(plus_1000)};
  sequence_rep *q = seq_of({1, 2});
  ASSERT_RET(OFsequence_Dcopy(copy, q));
  EXPECT_NE(Q(retval_area[0]), q);
  EXPECT_EQ(elts(retval_area[0]), (std::vector<object>{1001, 1002}));
  Ops oops1{op_word(signal_oops1)};
  EXPECT_SIGNAL(OFsequence_Dcopy(oops1, q), "failure");
  EXPECT_SIGNAL(OFsequence_D__gcd(0, 0), "failure");
  EXPECT_EQ(failure_message(), "sequence$_gcd: not implemented");
}

} // namespace
