// array: the layout and growth rule at C level, bounds and signals, the
// iterators, the generic operations, and loops whose callee grows or
// shrinks the array under them.
#include "component_ops.h"
#include "array.h"

#include <climits>

using namespace norva_test;
using norva::array_capacity;
using norva::array_high;
using norva::array_low;
using norva::ARRAY_MAX_HIGH;
using norva::ARRAY_MIN_LOW;
using norva::array_size;
using norva::slots_between;

namespace {

// Runtime operations hand an object back as a word in retval_area[0], and this turns such a word
// into the array header. Convert the word before the next runtime call, which may overwrite
// retval_area[0].
array_rep *A(object w) {
  return norva::ptr<array_rep>(w);
}

array_rep *make_new() {
  // GoogleTest's ASSERT macros return from a void function, so a helper that returns a value has
  // to use EXPECT. After a failure it carries on with whatever word retval_area[0] holds.
  EXPECT_EQ(OFarray_Dnew(), RET);
  return A(retval_area[0]);
}
array_rep *make_create(int low) {
  EXPECT_EQ(OFarray_Dcreate(low), RET);
  return A(retval_area[0]);
}
// An array low..low+n-1 holding first, first+1, ...
array_rep *make_range(int low, int n, int first) {
  // Elements are appended one by one to an empty array, so the layout is the one addh produces. Up
  // to 15 elements sit in slots 5 to 4+n of the first 20-slot buffer, and a larger n has already
  // gone through regrowth. With n = 0 the array stays empty at low.
  array_rep *a = make_create(low);
  for (int k = 0; k < n; k++) EXPECT_EQ(OFarray_Daddh(a, first + k), RET);
  return a;
}

std::vector<object> contents(array_rep *a) {
  // Reads through fetch, so each index also passes the runtime's bounds check. The last fetch
  // leaves an element in retval_area[0]. A test that still needs the array from there must save it
  // or look at its bounds before calling this.
  std::vector<object> out;
  for (int i = array_low(a); i <= array_high(a); i++) {
    EXPECT_EQ(OFarray_Dfetch(a, i), RET);
    out.push_back(retval_area[0]);
  }
  return out;
}

// Where the element with the low index sits in the buffer.
int low_slot(array_rep *a) {
  // Counts from the start of the buffer, not from index 0. The result therefore changes when
  // elements are shifted or regrown but not when they are only renumbered.
  return slots_between(a->first_slot, a->low_elt);
}

std::vector<object> iota(int from, int n) {
  std::vector<object> v;
  for (int k = 0; k < n; k++) v.push_back(from + k);
  return v;
}

sequence_rep *seq_of(std::vector<object> v) {
  // The sequence gets its full size first and its elements are then written directly, without
  // going through an operation. An empty vector gives a sequence of size 0.
  sequence_rep *q = OFsequence_D__alloc((object)v.size());
  for (size_t k = 0; k < v.size(); k++) q->elts[k] = v[k];
  return q;
}

// ---- layout and growth -------------------------------------------------------

TEST(ArrayLayout, AllocPlacesFirstElementAtAQuarterOfTheBuffer) {
  // The capacity is max(2n, 20) and the first element goes to slot capacity / 4, rounded down. For
  // n = 11 that is 22 slots and slot 5; for n = 100 it is 200 slots and slot 50. The low index has
  // no influence on either.
  struct Case {
    int low, n, cap, first;
  } cases[] = {{1, 0, 20, 5}, {1, 3, 20, 5}, {-4, 10, 20, 5}, {7, 11, 22, 5}, {0, 100, 200, 50}};
  for (const Case &c : cases) {
    array_rep *a = OFarray_D__alloc(c.low, c.n);
    EXPECT_EQ(array_capacity(a), c.cap) << c.n;
    EXPECT_EQ(low_slot(a), c.first) << c.n;
    EXPECT_EQ(array_low(a), c.low) << c.n;
    EXPECT_EQ(array_high(a), c.low + c.n - 1) << c.n;
    EXPECT_EQ(array_size(a), c.n);
    // The origin is the address index 0 would have, so element i lies at origin + 4i. The sum is
    // done in unsigned 32-bit arithmetic because a negative low wraps: for low = -4 the origin
    // lies 16 bytes above low_elt.
    EXPECT_EQ(norva::slot_addr(a->origin), norva::slot_addr(a->low_elt) - 4u * (uint32_t)c.low);
  }
}

TEST(ArrayGrowth, SixteenAddhFillTheBufferThenDoubleIt) {
  array_rep *a = make_new();
  object *buffer = a->first_slot;
  // Element k goes to slot 4 + k, so the 15th takes slot 19, the last of 20. The 16th has no slot
  // above it and forces the choice between shifting and regrowing.
  for (int k = 1; k <= 16; k++) {
    ASSERT_RET(OFarray_Daddh(a, 100 + k));
    EXPECT_EQ(array_low(a), 1);
    EXPECT_EQ(array_high(a), k);
    EXPECT_EQ(low_slot(a), 5) << "elements keep their slot offset";
    EXPECT_EQ(slots_between(a->first_slot, a->high_elt), 4 + k);
    if (k <= 15) {
      EXPECT_EQ(a->first_slot, buffer) << "addh " << k << " fits in slots 5..19";
      EXPECT_EQ(array_capacity(a), 20);
    } else {
      EXPECT_NE(a->first_slot, buffer) << "5 free slots below 15 elements are not enough";
      EXPECT_EQ(array_capacity(a), 40);
    }
  }
  EXPECT_EQ(contents(a), iota(101, 16));
}

TEST(ArrayGrowth, SixAddlShiftUpIntoTheFreeRoomAbove) {
  array_rep *a = make_create(0);
  object *buffer = a->first_slot;
  // The empty array starts at slot 5, so five addl use slots 4 down to 0 and give indexes -1 down
  // to -5. The sixth finds nothing free below.
  for (int k = 1; k <= 5; k++) {
    ASSERT_RET(OFarray_Daddl(a, k));
    EXPECT_EQ(low_slot(a), 5 - k);
    EXPECT_EQ(array_low(a), -k);
    EXPECT_EQ(array_high(a), -1);
  }
  ASSERT_RET(OFarray_Daddl(a, 6));
  EXPECT_EQ(a->first_slot, buffer) << "15 free slots above 5 elements: shift, no regrowth";
  // The shift is half of the 15 free slots, rounded down to 7. The elements move from slots 0..4
  // to 7..11 and the new one is stored in slot 6, while the indexes of the old elements stay as
  // they were.
  EXPECT_EQ(low_slot(a), 6) << "shifted up by 7, then stored below";
  EXPECT_EQ(slots_between(a->first_slot, a->high_elt), 11);
  EXPECT_EQ(array_low(a), -6);
  EXPECT_EQ(array_high(a), -1);
  EXPECT_EQ(contents(a), (std::vector<object>{6, 5, 4, 3, 2, 1}));
}

TEST(ArrayGrowth, AddhShiftsDownWhenMoreRoomIsFreeBelowThanTheSize) {
  array_rep *a = make_range(1, 15, 1); // slots 5..19
  // Eleven removals from the low end leave elements 12..15 in slots 16..19. The buffer is then
  // full at its high end with 16 slots free below, which is more than the 4 elements, so addh
  // shifts instead of regrowing.
  for (int k = 0; k < 11; k++) ASSERT_RET(OFarray_Dreml(a));
  ASSERT_EQ(low_slot(a), 16);
  object *buffer = a->first_slot;
  ASSERT_RET(OFarray_Daddh(a, 16));
  EXPECT_EQ(a->first_slot, buffer);
  // Half of the 16 free slots is 8, so the elements move from slots 16..19 to 8..11 and the new
  // one goes into slot 12.
  EXPECT_EQ(low_slot(a), 8) << "16 free below, 4 elements: down by 8";
  EXPECT_EQ(array_low(a), 12) << "indexes do not change";
  EXPECT_EQ(array_high(a), 16);
  EXPECT_EQ(contents(a), iota(12, 5));
}

TEST(ArrayGrowth, AddlDoublesTowardsTheLowEndWhenBothEndsAreFull) {
  // Index -k receives the value -k and index k the value k, so each element equals its own index.
  // The expected contents can then be written as the run -6..14.
  array_rep *a = make_create(0);
  for (int k = 1; k <= 5; k++) ASSERT_RET(OFarray_Daddl(a, -k)); // slots 0..4
  for (int k = 0; k < 15; k++) ASSERT_RET(OFarray_Daddh(a, k));  // slots 5..19
  ASSERT_EQ(array_size(a), 20);
  object *buffer = a->first_slot;
  ASSERT_RET(OFarray_Daddl(a, -6));
  EXPECT_NE(a->first_slot, buffer);
  EXPECT_EQ(array_capacity(a), 40);
  // Growing for addl leaves the new room below the elements: they move from slots 0..19 to 20..39
  // and the new element takes slot 19. Growing for addh keeps the slot offset instead, which
  // leaves the room above.
  EXPECT_EQ(slots_between(a->first_slot, a->high_elt), 39) << "moved up by the old capacity";
  EXPECT_EQ(low_slot(a), 19);
  EXPECT_EQ(array_low(a), -6);
  EXPECT_EQ(array_high(a), 14);
  std::vector<object> expected = {-6, -5, -4, -3, -2, -1};
  for (int k = 0; k < 15; k++) expected.push_back(k);
  EXPECT_EQ(contents(a), expected);
}

TEST(ArrayGrowth, ManyAddhAndAddlKeepEveryIndex) {
  array_rep *a = make_create(0);
  // The k-th addh fills index k - 1 with k + 4999 and the k-th addl fills index -k with 5000 - k.
  // Index i therefore holds i + 5000 at both ends, and an element misplaced by a shift or regrowth
  // shows up as a wrong value.
  for (int k = 1; k <= 5000; k++) {
    ASSERT_RET(OFarray_Daddh(a, k - 1 + 5000));
    ASSERT_RET(OFarray_Daddl(a, 5000 - k));
  }
  EXPECT_EQ(array_low(a), -5000);
  EXPECT_EQ(array_high(a), 4999);
  for (int i = -5000; i < 5000; i++) {
    ASSERT_RET(OFarray_Dfetch(a, i));
    ASSERT_EQ(retval_area[0], i + 5000);
  }
}

TEST(ArrayPredict, ReservesRoomAtTheEndItIsAskedFor) {
  // A positive n starts at slot capacity / 4 and a negative one at |n| + capacity / 4: 30 + 15 =
  // 45 and 3 + 5 = 8. The rows for 0 and -3 use up the room on their side, slots 5..19 and 7..0,
  // so one more add there would move the elements.
  struct Case {
    int n, cap, low_slot, adds;
    bool low_end;
  } cases[] = {{30, 60, 15, 30, false},
               {-30, 60, 45, 30, true},
               {0, 20, 5, 15, false},
               {-3, 20, 8, 8, true}};
  for (const Case &c : cases) {
    ASSERT_RET(OFarray_Dpredict(1, c.n));
    array_rep *a = A(retval_area[0]);
    EXPECT_EQ(array_size(a), 0);
    EXPECT_EQ(array_low(a), 1);
    EXPECT_EQ(array_capacity(a), c.cap) << c.n;
    EXPECT_EQ(low_slot(a), c.low_slot) << c.n;
    object *buffer = a->first_slot;
    for (int k = 0; k < c.adds; k++) {
      ASSERT_RET(c.low_end ? OFarray_Daddl(a, k) : OFarray_Daddh(a, k));
    }
    EXPECT_EQ(a->first_slot, buffer) << c.n << ": no regrowth";
    if (c.low_end) {
      // The empty array is 1..0, so the first addl stores at index 0. The high bound stays 0
      // however many elements are added below.
      EXPECT_EQ(array_low(a), 1 - c.adds);
      EXPECT_EQ(array_high(a), 0);
    } else {
      EXPECT_EQ(array_high(a), c.adds);
    }
  }
}

// ---- bounds -------------------------------------------------------------------

TEST(ArrayBounds, TrimKeepsInPlaceAndClearsWhatItDrops) {
  // The new low must lie between 1 and 6, one past the high bound, and it is tested before the
  // size: (7, -1) signals bounds, while (2, -1) signals negative_size. A size that reaches past
  // the end is cut, so (3, 10) keeps only indexes 3..5.
  struct Case {
    int low, n;
    const char *signal; // null: success
    int new_low;
    std::vector<object> kept;
  } cases[] = {
      {1, 5, nullptr, 1, {10, 20, 30, 40, 50}},
      {2, 2, nullptr, 2, {20, 30}},
      {3, 10, nullptr, 3, {30, 40, 50}},
      {1, 0, nullptr, 1, {}},
      {6, 0, nullptr, 6, {}},
      {6, 3, nullptr, 6, {}},
      {0, 1, "bounds", 0, {}},
      {7, 0, "bounds", 0, {}},
      {7, -1, "bounds", 0, {}},
      {0, -1, "bounds", 0, {}},
      {2, -1, "negative_size", 0, {}},
  };
  for (const Case &c : cases) {
    array_rep *a = make_range(1, 5, 1);
    for (int i = 1; i <= 5; i++) OFarray_Dstore(a, i, 10 * i);
    // Taken before the trim, because trim may move low_elt up. first[k] stays the slot of the
    // original index 1 + k, which lets the test look at slots the array no longer covers.
    object *first = a->low_elt;
    int rc = OFarray_Dtrim(a, c.low, c.n);
    if (c.signal) {
      ASSERT_EQ(rc, SIG) << c.low << "," << c.n;
      EXPECT_EQ(pending(), c.signal) << c.low << "," << c.n;
      EXPECT_EQ(contents(a), (std::vector<object>{10, 20, 30, 40, 50})) << "unchanged";
      EXPECT_EQ(array_low(a), 1);
      continue;
    }
    ASSERT_EQ(rc, RET) << c.low << "," << c.n;
    EXPECT_EQ(array_low(a), c.new_low) << c.low << "," << c.n;
    EXPECT_EQ(array_high(a), c.new_low + (int)c.kept.size() - 1);
    EXPECT_EQ(contents(a), c.kept) << c.low << "," << c.n;
    // Slots outside the kept range hold zero; the kept ones did not move.
    for (int k = 0; k < 5; k++) {
      int index = 1 + k;
      bool kept = index >= c.new_low && index < c.new_low + (int)c.kept.size();
      // After trim(2, 2) the five slots read 0, 20, 30, 0, 0. This differs from remh, which leaves
      // the removed word in its slot.
      EXPECT_EQ(first[k], kept ? 10 * index : 0) << c.low << "," << c.n << " slot " << k;
    }
  }
}

TEST(ArrayBounds, SetLowRenumbersWithoutMovingElements) {
  array_rep *a = make_range(1, 3, 7);
  object *low_elt = a->low_elt;
  ASSERT_RET(OFarray_Dset__low(a, 100));
  EXPECT_EQ(array_low(a), 100);
  EXPECT_EQ(array_high(a), 102);
  // Both bounds follow the new numbering while the element pointer stays put, so renumbering
  // copies nothing. With three elements, low 100 gives high 102 and low -50 gives high -48.
  EXPECT_EQ(a->low_elt, low_elt);
  EXPECT_EQ(contents(a), (std::vector<object>{7, 8, 9}));
  ASSERT_RET(OFarray_Dset__low(a, -50));
  EXPECT_EQ(array_high(a), -48);
  EXPECT_SIGNAL(OFarray_Dfetch(a, 100), "bounds");
}

TEST(ArrayBounds, FetchStoreEndsAndRemovals) {
  array_rep *a = make_range(4, 3, 40); // 4..6 = 40, 41, 42
  struct Case {
    int i;
    bool ok;
  } cases[] = {{3, false}, {4, true}, {6, true}, {7, false}, {INT_MIN, false}, {INT_MAX, false}};
  for (const Case &c : cases) {
    if (c.ok) {
      ASSERT_RET(OFarray_Dfetch(a, c.i));
      EXPECT_EQ(retval_area[0], 36 + c.i);
      // Writes back the value already there, 36 + i, so the elements are still 40, 41, 42 for the
      // checks that follow.
      EXPECT_RET(OFarray_Dstore(a, c.i, 36 + c.i));
    } else {
      EXPECT_SIGNAL(OFarray_Dfetch(a, c.i), "bounds");
      EXPECT_SIGNAL(OFarray_Dstore(a, c.i, 0), "bounds");
    }
  }
  // Indexes that equal a valid one modulo 2^30 are still out of bounds.
  EXPECT_SIGNAL(OFarray_Dfetch(a, 4 + (1 << 30)), "bounds");
  // Slots are 4 bytes, so 2^30 indexes span 2^32 bytes and the slot address wraps round to that of
  // index 4. A check that compared only slot addresses would accept this index.
  EXPECT_SIGNAL(OFarray_Dfetch(a, 4 - (1 << 30)), "bounds");

  ASSERT_RET(OFarray_Dbottom(a));
  EXPECT_EQ(retval_area[0], 40);
  ASSERT_RET(OFarray_Dtop(a));
  EXPECT_EQ(retval_area[0], 42);
  // Saved before the removal, because remh moves high_elt down and the vacated slot could not be
  // reached through the header afterwards.
  object *high_slot = a->high_elt;
  ASSERT_RET(OFarray_Dremh(a));
  EXPECT_EQ(retval_area[0], 42);
  EXPECT_EQ(*high_slot, 42) << "the vacated slot keeps its word";
  ASSERT_RET(OFarray_Dreml(a));
  EXPECT_EQ(retval_area[0], 40);
  EXPECT_EQ(array_low(a), 5);
  EXPECT_EQ(array_high(a), 5);
  ASSERT_RET(OFarray_Dremh(a));
  // Removing the last element from the high end keeps low at 5 and lowers high to 4. An empty
  // array thus still has a position, and the next addh would store at index 5.
  EXPECT_EQ(array_low(a), 5);
  EXPECT_EQ(array_high(a), 4);
  ASSERT_RET(OFarray_Dempty(a));
  EXPECT_EQ(retval_area[0], 1);
  EXPECT_SIGNAL(OFarray_Dbottom(a), "bounds");
  EXPECT_SIGNAL(OFarray_Dtop(a), "bounds");
  EXPECT_SIGNAL(OFarray_Dremh(a), "bounds");
  EXPECT_SIGNAL(OFarray_Dreml(a), "bounds");
  EXPECT_EQ(array_low(a), 5) << "signals leave the array unchanged";
  EXPECT_EQ(array_size(a), 0);
}

// Bounds are exact only within 30 bits: operations that would move a bound
// out of the index range signal `bounds`; within it every bound reads back.
TEST(ArrayBounds, IndexRangeLimitsAreRefusedAndExactInside) {
  // Both bounds must be in range, including those of an empty array, whose high is low - 1. So
  // ARRAY_MAX_HIGH + 1 with n = 0 is accepted, because its high is ARRAY_MAX_HIGH, and
  // ARRAY_MAX_HIGH + 2 is refused.
  struct Case {
    int low, n;
    bool ok;
  } fills[] = {
      {ARRAY_MIN_LOW, 1, true},   {ARRAY_MIN_LOW - 1, 1, false}, {ARRAY_MAX_HIGH, 1, true},
      {ARRAY_MAX_HIGH, 2, false}, {ARRAY_MAX_HIGH + 1, 0, true}, {ARRAY_MAX_HIGH + 2, 0, false},
      {INT_MIN, 0, false},        {INT_MAX, 0, false},           {1 << 29, 0, false},
  };
  for (const Case &c : fills) {
    int rc = OFarray_Dfill(c.low, c.n, 5);
    if (!c.ok) {
      EXPECT_SIGNAL(rc, "bounds");
      continue;
    }
    ASSERT_EQ(rc, RET) << c.low;
    array_rep *a = A(retval_area[0]);
    EXPECT_EQ(array_low(a), c.low);
    EXPECT_EQ(array_high(a), c.low + c.n - 1);
    EXPECT_EQ(array_size(a), c.n);
  }
  EXPECT_RET(OFarray_Dcreate(ARRAY_MAX_HIGH + 1));
  EXPECT_SIGNAL(OFarray_Dcreate(ARRAY_MAX_HIGH + 2), "bounds");
  EXPECT_SIGNAL(OFarray_Dcreate(ARRAY_MIN_LOW - 1), "bounds");
  EXPECT_SIGNAL(OFarray_Dpredict(INT_MAX, 5), "bounds");

  array_rep *top = make_range(ARRAY_MAX_HIGH, 1, 9);
  EXPECT_SIGNAL(OFarray_Daddh(top, 10), "bounds");
  EXPECT_EQ(array_size(top), 1);
  // Taking the only element from the low end raises low to ARRAY_MAX_HIGH + 1, a value only an
  // empty array may have.
  ASSERT_RET(OFarray_Dreml(top));
  EXPECT_EQ(array_low(top), ARRAY_MAX_HIGH + 1) << "the empty array's bounds stay exact";
  EXPECT_EQ(array_high(top), ARRAY_MAX_HIGH);

  // Starting one above the minimum leaves room for exactly one addl, which stores at
  // ARRAY_MIN_LOW. The second would need a lower index and must leave the array unchanged.
  array_rep *bottom = make_create(ARRAY_MIN_LOW + 1);
  ASSERT_RET(OFarray_Daddl(bottom, 1));
  EXPECT_SIGNAL(OFarray_Daddl(bottom, 2), "bounds");
  EXPECT_EQ(array_low(bottom), ARRAY_MIN_LOW);
  ASSERT_RET(OFarray_Dremh(bottom));
  EXPECT_EQ(array_high(bottom), ARRAY_MIN_LOW - 1);

  array_rep *three = make_range(1, 3, 1);
  // set_low has to check the high bound that results, not just the low it is given. Three elements
  // from ARRAY_MAX_HIGH - 1 would end at ARRAY_MAX_HIGH + 1, while from ARRAY_MAX_HIGH - 2 they
  // end exactly at the limit.
  EXPECT_SIGNAL(OFarray_Dset__low(three, ARRAY_MAX_HIGH - 1), "bounds");
  EXPECT_EQ(array_low(three), 1);
  ASSERT_RET(OFarray_Dset__low(three, ARRAY_MAX_HIGH - 2));
  EXPECT_EQ(array_high(three), ARRAY_MAX_HIGH);
  EXPECT_SIGNAL(OFarray_Dset__low(three, INT_MIN), "bounds");
}

// ---- constructors ---------------------------------------------------------------

TEST(ArrayConstructors, FillConsAndCreate) {
  ASSERT_RET(OFarray_Dfill(1, 0, 7));
  EXPECT_EQ(array_low(A(retval_area[0])), 1);
  EXPECT_EQ(array_size(A(retval_area[0])), 0);
  EXPECT_SIGNAL(OFarray_Dfill(1, -1, 7), "negative_size");
  EXPECT_SIGNAL(OFarray_Dfill(INT_MAX, -1, 7), "negative_size"); // tested before bounds
  ASSERT_RET(OFarray_Dfill(-2, 3, 7));
  // The low bound is read before contents is called, since its fetches replace the array in
  // retval_area[0] with an element. The other checks here that read a result twice depend on the
  // same order.
  EXPECT_EQ(array_low(A(retval_area[0])), -2);
  EXPECT_EQ(contents(A(retval_area[0])), (std::vector<object>{7, 7, 7}));

  ASSERT_RET(OFarray_Dcons(seq_of({4, 5, 6})));
  EXPECT_EQ(array_low(A(retval_area[0])), 1);
  EXPECT_EQ(contents(A(retval_area[0])), (std::vector<object>{4, 5, 6}));
  ASSERT_RET(OFarray_Dcons2(-1, seq_of({4, 5})));
  EXPECT_EQ(array_low(A(retval_area[0])), -1);
  EXPECT_EQ(contents(A(retval_area[0])), (std::vector<object>{4, 5}));
  ASSERT_RET(OFarray_Dcons(seq_of({})));
  EXPECT_EQ(array_size(A(retval_area[0])), 0);

  array_rep *c = make_create(-3);
  EXPECT_EQ(array_low(c), -3);
  EXPECT_EQ(array_high(c), -4);
  EXPECT_EQ(array_capacity(c), 20);
  ASSERT_RET(OFarray_Dsize(c));
  EXPECT_EQ(retval_area[0], 0);
}

TEST(ArrayConstructors, FillCopyCopiesEachElementAndTurnsSignalsIntoFailure) {
  // The operation list holds the element copy, which fill_copy calls once for each element, so
  // four elements need four calls. op_calls is shared between tests and must be reset before a
  // count is taken.
  Ops copy{op_word(plus_1000)};
  op_calls = 0;
  ASSERT_RET(OFarray_Dfill__copy(copy, 3, 4, 1));
  EXPECT_EQ(op_calls, 4);
  EXPECT_EQ(array_low(A(retval_area[0])), 3);
  EXPECT_EQ(contents(A(retval_area[0])), (std::vector<object>{1001, 1001, 1001, 1001}));
  EXPECT_SIGNAL(OFarray_Dfill__copy(copy, 1, -1, 1), "negative_size");

  // The caller never sees a signal of the element operation under its own name. It arrives as
  // failure with the name in the message, while a failure raised inside keeps its message, as the
  // next case shows.
  Ops oops{op_word(signal_oops1)};
  EXPECT_SIGNAL(OFarray_Dfill__copy(oops, 1, 2, 1), "failure");
  EXPECT_EQ(failure_message(), "unhandled exception: oops");
  Ops inner{op_word(signal_failure1)};
  EXPECT_SIGNAL(OFarray_Dfill__copy(inner, 1, 2, 1), "failure");
  EXPECT_EQ(failure_message(), "inner") << "a failure passes unchanged";
}

// Sizes inside the index range whose buffer of max(2n, 20) words the
// collector cannot hold.  In 32 bits 8n bytes wraps to 16 for n = 2^29 + 2
// and to 0 for 2^29; from about 2^31 bytes up the collector aborts instead
// of failing when the system gives it the room.  predict allocates for |n|
// and takes any n.  Each must end the run cleanly, never make a small buffer
// that the fill overruns; the last element is written to show where the
// buffer ends.
// The constructors for element types that hold no references build the
// same arrays, on a buffer the collector does not scan; a buffer that
// replaces it, or a copy's, is of the same kind, and the scanned
// constructors stay scanned.
TEST(ArrayConstructors, AtomicVariantsBuildTheSameArraysOnAnAtomicBuffer) {
  using norva::array_kind;
  using norva::array_kind_of;
#ifdef NORVA_C_HEAP
  const array_kind atomic = array_kind::scanned; // nothing is collected
#else
  const array_kind atomic = array_kind::atomic;
#endif
  // Copies the pointer out of retval_area[0] at once. The table below makes two arrays in each
  // row, and each new call overwrites the result of the one before.
  auto built = [](int rc) {
    EXPECT_EQ(rc, RET);
    return A(retval_area[0]);
  };
  struct Pair {
    const char *what;
    array_rep *scanned, *atomic;
  } pairs[] = {
      {"new", built(OFarray_Dnew()), built(OFarray_Dnew__atomic())},
      {"create", built(OFarray_Dcreate(-4)), built(OFarray_Dcreate__atomic(-4))},
      {"predict", built(OFarray_Dpredict(3, 30)), built(OFarray_Dpredict__atomic(3, 30))},
      {"predict low end", built(OFarray_Dpredict(3, -30)), built(OFarray_Dpredict__atomic(3, -30))},
      {"fill", built(OFarray_Dfill(2, 5, 7)), built(OFarray_Dfill__atomic(2, 5, 7))},
      {"fill zero", built(OFarray_Dfill(0, 100000, 0)), built(OFarray_Dfill__atomic(0, 100000, 0))},
      {"fill large", built(OFarray_Dfill(-1, 70000, 9)),
       built(OFarray_Dfill__atomic(-1, 70000, 9))},
  };
  for (const Pair &p : pairs) {
    SCOPED_TRACE(p.what);
    EXPECT_EQ(array_kind_of(p.scanned), array_kind::scanned);
    EXPECT_EQ(array_kind_of(p.atomic), atomic);
    EXPECT_EQ(array_low(p.atomic), array_low(p.scanned));
    EXPECT_EQ(array_capacity(p.atomic), array_capacity(p.scanned));
    EXPECT_EQ(low_slot(p.atomic), low_slot(p.scanned));
    EXPECT_EQ(contents(p.atomic), contents(p.scanned));
    // Past the capacity at both ends: the buffer is replaced.
    object *buffer = p.atomic->first_slot;
    // These 400 additions also cover shifting and regrowing at both ends. Both arrays of a pair
    // get the same sequence, so their contents must stay equal.
    for (int k = 0; k < 200; k++) {
      ASSERT_RET(OFarray_Daddh(p.atomic, k));
      ASSERT_RET(OFarray_Daddl(p.atomic, -k));
      ASSERT_RET(OFarray_Daddh(p.scanned, k));
      ASSERT_RET(OFarray_Daddl(p.scanned, -k));
    }
    // Only small arrays must have moved to a new buffer. The two big fills have capacities of
    // 200000 and 140000 slots, with at least 35000 free at each end, so 200 additions on each side
    // fit without replacing anything.
    if (array_capacity(p.scanned) < 1000) EXPECT_NE(p.atomic->first_slot, buffer);
    EXPECT_EQ(array_kind_of(p.atomic), atomic);
    EXPECT_EQ(contents(p.atomic), contents(p.scanned));
    array_rep *copy = built(OFarray_Dcopy1(p.atomic));
    // A copy takes the kind of its source, with or without an element operation. The scanned
    // source is checked as well, so a copy that always chose one kind would fail here.
    EXPECT_EQ(array_kind_of(copy), atomic);
    EXPECT_EQ(contents(copy), contents(p.scanned));
    EXPECT_EQ(array_kind_of(built(OFarray_Dcopy1(p.scanned))), array_kind::scanned);
    Ops plus{op_word(plus_1000)};
    EXPECT_EQ(array_kind_of(built(OFarray_Dcopy(plus, p.atomic))), atomic);
    EXPECT_EQ(array_kind_of(built(OFarray_Dcopy(plus, p.scanned))), array_kind::scanned);
  }
  EXPECT_SIGNAL(OFarray_Dfill__atomic(1, -1, 7), "negative_size");
  EXPECT_SIGNAL(OFarray_Dfill__atomic(ARRAY_MAX_HIGH, 2, 7), "bounds");
  EXPECT_SIGNAL(OFarray_Dcreate__atomic(ARRAY_MIN_LOW - 1), "bounds");
  EXPECT_SIGNAL(OFarray_Dpredict__atomic(INT_MAX, 5), "bounds");
}

TEST(ArrayConstructorsDeathTest, HugeSizesEndTheRunOutOfMemory) {
  // The low bounds are chosen so that the whole array lies inside the index range. For instance
  // -2^28 with 2^29 elements ends at 2^28 - 1. The run must therefore end in the allocation and
  // not with a bounds signal.
  struct Case {
    object low, n;
  } cases[] = {
      {-(1 << 28), 1 << 29},
      {-(1 << 28), (1 << 29) + 2},
      {ARRAY_MIN_LOW, ARRAY_MAX_HIGH - ARRAY_MIN_LOW + 1}, // the whole index range
      {1, (1 << 29) - 4},                                  // 2^32 - 32 bytes
      {1, 1 << 28},                                        // 2^31 bytes
      {1, (1 << 28) - (1 << 18)},                          // 2^31 - 2 MiB
  };
  Ops copy{op_word(int_copy)};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.low << " " << c.n);
    EXPECT_OUT_OF_MEMORY(OFarray_Dfill(c.low, c.n, 7));
    EXPECT_OUT_OF_MEMORY(OFarray_Dfill__copy(copy, c.low, c.n, 7));
    EXPECT_OUT_OF_MEMORY(*norva::array_slot(OFarray_D__alloc(c.low, c.n), c.low + c.n - 1) = 7);
  }
  // The low bound 1 is valid, so only the size can stop these. INT_MIN is listed because its
  // absolute value does not fit in a signed 32-bit integer, and 1 << 30 because its 2^33 bytes
  // wrap to 0 in 32 bits.
  for (object n : {1 << 29, 1 << 30, INT_MAX, -(1 << 29), INT_MIN}) {
    SCOPED_TRACE(n);
    EXPECT_OUT_OF_MEMORY(OFarray_Dpredict(1, n));
  }
}

// _alloc cannot signal: bounds outside the index range end the run with a
// clear line, never an array whose bounds read otherwise.  Bounds at the
// ends of the range make the array asked for.
TEST(ArrayConstructorsDeathTest, AllocOutsideTheIndexRangeEndsTheRun) {
  struct Case {
    object low, n;
  };
  // One bad bound is enough: ARRAY_MIN_LOW - 1 with 5 elements ends inside the range but starts
  // outside it. A negative n counts as an empty array, so INT_MAX with -1 is refused for its low
  // bound alone.
  const Case outside[] = {
      {1000000000, 1}, {ARRAY_MAX_HIGH, 2}, {ARRAY_MAX_HIGH + 2, 0}, {ARRAY_MIN_LOW - 1, 0},
      {INT_MIN, 1},    {INT_MAX, -1},       {ARRAY_MIN_LOW - 1, 5},  {1, ARRAY_MAX_HIGH + 1},
  };
  const Case inside[] = {
      {ARRAY_MIN_LOW, 3}, {ARRAY_MAX_HIGH - 2, 3}, {ARRAY_MAX_HIGH + 1, 0}, {5, -3}, {0, 0},
  };
  // In this style GoogleTest starts the test program afresh for each death test, so the child does
  // not continue from a fork of a process that may have other threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const Case &c : outside) {
    SCOPED_TRACE(testing::Message() << c.low << " " << c.n);
    EXPECT_EXIT(OFarray_D__alloc(c.low, c.n), testing::ExitedWithCode(1),
                "^failure: array\\$_alloc: bounds out of range\n$");
  }
  for (const Case &c : inside) {
    SCOPED_TRACE(testing::Message() << c.low << " " << c.n);
    array_rep *a = OFarray_D__alloc(c.low, c.n);
    // _alloc takes a negative size as zero, unlike fill, which signals negative_size. So (5, -3)
    // is an empty array with low bound 5.
    int32_t n = c.n < 0 ? 0 : c.n;
    EXPECT_EQ(norva::array_low(a), c.low);
    EXPECT_EQ(norva::array_size(a), n);
    if (n > 0) {
      *norva::array_slot(a, c.low + n - 1) = 7;
      ASSERT_RET(OFarray_Dfetch(a, c.low + n - 1));
      EXPECT_EQ(retval_area[0], 7);
    }
  }
}

// ---- iterators ------------------------------------------------------------------

TEST(ArrayIterators, BoundsAreTakenAtTheFirstCall) {
  array_rep *a = make_range(-1, 3, 5);
  EXPECT_EQ(yields(OFarray_Delements, a), (std::vector<object>{5, 6, 7}));
  EXPECT_EQ(yields(OFarray_Dindexes, a), (std::vector<object>{-1, 0, 1}));
  EXPECT_EQ(yields(OFarray_Delements, make_create(4)), std::vector<object>{});

  std::vector<object> seen, indexes;
  // The body appends one element for each one it is given, so an iterator that read the high bound
  // again at each step would never finish. The array ends up as -1..4.
  run_iterator(OFarray_Delements, a, [&](object v) {
    seen.push_back(v);
    OFarray_Daddh(a, 0);
  });
  EXPECT_EQ(seen, (std::vector<object>{5, 6, 7})) << "elements added by the body are not seen";
  run_iterator(OFarray_Dindexes, a, [&](object i) {
    indexes.push_back(i);
    OFarray_Daddl(a, 0);
  });
  // The six indexes are the original -1..1 plus the three elements appended by the previous loop.
  // The elements this body adds below -1 are not yielded.
  EXPECT_EQ(indexes, iota(-1, 6));
}

// The body grows the array until its buffer is replaced (and the old one
// freed), then overwrites the elements still to come: the iterator must read
// them through the header, from the new buffer.
TEST(ArrayIterators, ElementsFollowsABufferReplacedByTheBody) {
  array_rep *a = make_range(1, 4, 1);
  std::vector<object> seen;
  run_iterator(OFarray_Delements, a, [&](object v) {
    seen.push_back(v);
    if (seen.size() == 1) {
      // The four elements sit in slots 5..8, so eleven more fit and the twelfth addh replaces the
      // buffer.
      object *old = a->first_slot;
      while (a->first_slot == old) OFarray_Daddh(a, -1);
      // Written after the move, so only the new buffer holds 200, 300 and 400. An iterator that
      // had kept a pointer into the old buffer would yield 2, 3 and 4 or freed memory.
      for (int i = 2; i <= 4; i++) OFarray_Dstore(a, i, 100 * i);
    }
  });
  EXPECT_EQ(seen, (std::vector<object>{1, 200, 300, 400}));
}

TEST(ArrayIterators, ElementsEndsWhenTheBodyShrinksTheArray) {
  array_rep *a = make_range(1, 5, 1);
  std::vector<object> seen;
  run_iterator(OFarray_Delements, a, [&](object v) {
    seen.push_back(v);
    // One element leaves the high end after each yield. After the third the array is 1..2, so the
    // next index, 4, is past its end and the loop stops, although the bound taken at the start was
    // 5.
    OFarray_Dremh(a);
  });
  EXPECT_EQ(seen, (std::vector<object>{1, 2, 3})) << "never reads the vacated slots";

  array_rep *b = make_range(1, 5, 1);
  seen.clear();
  run_iterator(OFarray_Delements, b, [&](object v) {
    seen.push_back(v);
    if (v == 2) OFarray_Dtrim(b, 1, 0);
  });
  EXPECT_EQ(seen, (std::vector<object>{1, 2}));
}

// ---- comparison and copies --------------------------------------------------------

TEST(ArrayCompare, EqualIsIdentitySimilarComparesBoundsAndElements) {
  array_rep *a = make_range(1, 3, 1), *b = make_range(1, 3, 1);
  ASSERT_RET(OFarray_Dequal(a, b));
  EXPECT_EQ(retval_area[0], 0);
  ASSERT_RET(OFarray_Dequal(a, a));
  EXPECT_EQ(retval_area[0], 1);

  Ops eq{op_word(int_equal)};
  // calls is the number of times the element equality must run. Different bounds settle the answer
  // without a call, the first unequal pair ends the comparison, and two empty arrays with the same
  // low bound are similar without any call.
  struct Case {
    array_rep *x, *y;
    int result, calls;
  } cases[] = {
      {a, b, 1, 3},
      {a, make_range(0, 3, 1), 0, 0}, // same elements, other low bound
      {a, make_range(1, 2, 1), 0, 0},
      {a, make_range(1, 3, 0), 0, 1}, // the first pair differs: stop
      {make_create(1), make_create(1), 1, 0},
  };
  for (const Case &c : cases) {
    op_calls = 0;
    ASSERT_RET(OFarray_Dsimilar(eq, c.x, c.y));
    EXPECT_EQ(retval_area[0], c.result);
    EXPECT_EQ(op_calls, c.calls);
    ASSERT_RET(OFarray_Dsimilar1(eq, c.x, c.y));
    EXPECT_EQ(retval_area[0], c.result);
  }
  Ops oops{op_word(signal_oops2)};
  EXPECT_SIGNAL(OFarray_Dsimilar(oops, a, b), "failure");
  EXPECT_EQ(failure_message(), "unhandled exception: oops");
}

// An element operation receives only words, not the array they come from, so the array to change
// is passed through this global. Set it, and reset op_calls to 0, before each run, or the change
// on the first call does not happen.
array_rep *victim; // the array that the operations below change

// An element equality that, on its first call, grows `victim` until its
// buffer moves and then changes element 2.
int equal_growing_victim(object x, object y) {
  if (op_calls++ == 0) {
    object *old = victim->first_slot;
    while (victim->first_slot == old) OFarray_Daddh(victim, 0);
    // Stored after the buffer has moved, so the old buffer still has the former element 2. A
    // caller that reads 99 must have gone through the header again.
    OFarray_Dstore(victim, 2, 99);
  }
  return norva::ret_bool(x == y);
}
// An element equality that, on its first call, removes two elements of victim.
int equal_shrinking_victim(object x, object y) {
  if (op_calls++ == 0) {
    OFarray_Dremh(victim);
    OFarray_Dremh(victim);
  }
  return norva::ret_bool(x == y);
}

TEST(ArrayCompare, SimilarRereadsArraysThatTheElementOperationChanges) {
  Ops growing{op_word(equal_growing_victim)};
  array_rep *a = make_range(1, 3, 1), *b = make_range(1, 3, 1);
  victim = a;
  op_calls = 0;
  // The first call sees 1 and 1, then changes a. The second sees 99 against 2 and ends the
  // comparison. With a stale buffer there would be three calls and the result would be true.
  ASSERT_RET(OFarray_Dsimilar(growing, a, b));
  EXPECT_EQ(retval_area[0], 0) << "element 2 is read from the new buffer";
  EXPECT_EQ(op_calls, 2);

  Ops shrinking{op_word(equal_shrinking_victim)};
  a = make_range(1, 3, 1), b = make_range(1, 3, 1);
  victim = b;
  op_calls = 0;
  ASSERT_RET(OFarray_Dsimilar(shrinking, a, b));
  EXPECT_EQ(retval_area[0], 0) << "index 2 left b: no read past its high bound";
  EXPECT_EQ(op_calls, 1);
}

int copy_growing_victim(object x) {
  // Used only for its change to victim on the first call. The truth value it returns is replaced
  // by the ret below, which gives the copied element.
  equal_growing_victim(0, 0);
  return norva::ret(x + 1000);
}
int copy_shrinking_victim(object x) {
  equal_shrinking_victim(0, 0);
  return norva::ret(x + 1000);
}

TEST(ArrayCopy, CopyAppliesTheElementCopyAndCopy1SharesWords) {
  array_rep *a = make_range(-2, 3, 1);
  Ops copy{op_word(plus_1000)};
  ASSERT_RET(OFarray_Dcopy(copy, a));
  array_rep *b = A(retval_area[0]);
  EXPECT_NE(b, a);
  EXPECT_EQ(array_low(b), -2);
  EXPECT_EQ(contents(b), (std::vector<object>{1001, 1002, 1003}));
  // copy1 takes no operation list and copies the words as they are, giving a new array with the
  // same low bound whose elements are shared with the original.
  ASSERT_RET(OFarray_Dcopy1(a));
  EXPECT_NE(A(retval_area[0]), a);
  EXPECT_EQ(array_low(A(retval_area[0])), -2);
  EXPECT_EQ(contents(A(retval_area[0])), (std::vector<object>{1, 2, 3}));
  ASSERT_RET(OFarray_Dcopy(copy, make_create(7)));
  EXPECT_EQ(array_low(A(retval_area[0])), 7);
  EXPECT_EQ(array_size(A(retval_area[0])), 0);

  Ops oops{op_word(signal_oops1)};
  EXPECT_SIGNAL(OFarray_Dcopy(oops, a), "failure");
  EXPECT_EQ(failure_message(), "unhandled exception: oops");
}

TEST(ArrayCopy, CopyRereadsAnArrayThatTheElementCopyChanges) {
  Ops growing{op_word(copy_growing_victim)};
  victim = make_range(1, 3, 1);
  op_calls = 0;
  ASSERT_RET(OFarray_Dcopy(growing, victim));
  array_rep *b = A(retval_area[0]);
  EXPECT_EQ(array_low(b), 1);
  // Element 2 was changed to 99 during the first copy, hence 1099. The zeros appended to the
  // source at the same time are not copied, because the range was fixed at 1..3 when the copy
  // began.
  EXPECT_EQ(contents(b), (std::vector<object>{1001, 1099, 1003}));

  Ops shrinking{op_word(copy_shrinking_victim)};
  victim = make_range(1, 3, 1);
  op_calls = 0;
  // The element copy cuts the source to 1..1 while element 1 is being copied. That element is
  // kept, and index 2 is no longer there to read.
  ASSERT_RET(OFarray_Dcopy(shrinking, victim));
  b = A(retval_area[0]);
  EXPECT_EQ(array_low(b), 1);
  EXPECT_EQ(contents(b), (std::vector<object>{1001})) << "the copy ends where the array ends";
}

// ---- generated C -------------------------------------------------------------------

// The fixture builds aggregates as generated C does and prints each inline
// form next to the call it stands for.
TEST(AggregatesInGeneratedC, InlineFormsAgreeWithTheCalls) {
  RunResult r = run_program({NORVA_FIXTURE_DIR "/aggregates"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The text is compared as a whole, so the fixture and this string must change together. The
  // bounds can be followed from line to line: adds take 5..6 to 5..26 and then 2..26, one removal
  // at each end gives 3..25, and those 23 elements renumbered from -100 end at -78.
  EXPECT_EQ(r.out, "cons 5..6 size 2 | inline 5..6 size 2 empty 0\n"
                   "addh 5..26 size 22 | inline 5..26 size 22 empty 0\n"
                   "addl 2..26 size 25 | inline 2..26 size 25 empty 0\n"
                   "bounds 1 0 0 1\n"
                   "fetch -2 260 bottom -2 top 260\n"
                   "remh 260 reml -2\n"
                   "rem 3..25 size 23 | inline 3..25 size 23 empty 0\n"
                   "set_low -100..-78 size 23 | inline -100..-78 size 23 empty 0\n"
                   "elements sum 3149\n"
                   "inline sum 3149\n"
                   "new 1..0 size 0 | inline 1..0 size 0 empty 1\n"
                   "empty check 1 bounds 1\n"
                   "remh on empty: bounds\n"
                   "seq size 3 fetch 2 top 3 bounds 1 0 1\n"
                   "similar 1 equal 0\n"
                   "record b 2 inline a 1 size word 3\n"
                   "oneof tag 2 value 7 is_y 1 is_x 0\n"
                   "value_x: wrong_tag\n");
}

// The inline addh and addl at the ends of the index range leave the array as
// the runtime would (they defer to it), and the check macro refuses indexes
// that alias a valid one modulo 2^30.
TEST(AggregatesInGeneratedC, InlineFormsKeepTheIndexRange) {
  // Generated C uses the macros and the runtime the C++ constants. The build stops here if the two
  // limits ever differ.
  static_assert(NORVA_ARRAY_MAX_HIGH == ARRAY_MAX_HIGH && NORVA_ARRAY_MIN_LOW == ARRAY_MIN_LOW);
  object top = norva::word(make_range(ARRAY_MAX_HIGH, 1, 1));
  // The inline form is used as a statement and gives no result to test here, so the refusal shows
  // only in the unchanged bound and size.
  OMarray_Daddh(top, 2);
  EXPECT_EQ(OMarray_Dhigh(top), ARRAY_MAX_HIGH);
  EXPECT_EQ(OMarray_Dsize(top), 1);
  object bottom = norva::word(make_range(ARRAY_MIN_LOW, 1, 1));
  OMarray_Daddl(bottom, 2);
  EXPECT_EQ(OMarray_Dlow(bottom), ARRAY_MIN_LOW);
  object a = norva::word(make_range(-3, 4, 10));
  for (int i : {-4, 1, -3 + (1 << 30), -3 - (1 << 30), INT_MIN, INT_MAX}) {
    // A true result means that the index is out of bounds. Besides the two neighbours of -3..0,
    // the list has -3 shifted by 2^30 either way, whose slot address wraps to that of a valid
    // element.
    EXPECT_TRUE(OMarray_Dbounds(a, i)) << i;
  }
  for (int i = -3; i <= 0; i++) {
    // The bounds test comes before the inline fetch for each index, and a failure leaves the test,
    // so the fetch below only ever reads an index that was accepted.
    ASSERT_FALSE(OMarray_Dbounds(a, i));
    EXPECT_EQ(OMarray_Dfetch(a, i), i + 13);
  }
}

TEST(ArrayMisc, GcdIsNotImplemented) {
  // Both arguments are zero words, so the operation has to signal without reading anything through
  // them.
  EXPECT_SIGNAL(OFarray_D__gcd(0, 0), "failure");
  EXPECT_EQ(failure_message(), "array$_gcd: not implemented");
}

} // namespace
