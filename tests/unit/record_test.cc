// record and struct: the cell layout, field numbers (alphabetical by
// character code) matched with oplist entries, identity against content.
#include "component_ops.h"

using namespace norva_test;

namespace {

record_rep *R(object w) {
  return norva::ptr<record_rep>(w);
}

record_rep *cell_of(record_rep *(*alloc)(object), std::vector<object> fields) {
  record_rep *r = alloc((object)fields.size());
  for (size_t k = 0; k < fields.size(); k++) r->fields[k] = fields[k];
  return r;
}
record_rep *rec(std::vector<object> f) {
  return cell_of(OFrecord_D__alloc, f);
}
record_rep *st(std::vector<object> f) {
  return cell_of(OFstruct_D__alloc, f);
}
std::vector<object> fields(record_rep *r) {
  return std::vector<object>(r->fields, r->fields + r->size - 1);
}
std::vector<object> fields(object w) {
  return fields(R(w));
}

// Copies that tag their result with the oplist entry that made it.
int copy_entry0(object x) {
  return norva::ret(x * 10 + 0);
}
int copy_entry1(object x) {
  return norva::ret(x * 10 + 1);
}
int copy_entry2(object x) {
  return norva::ret(x * 10 + 2);
}

TEST(RecordLayout, AllocWritesTheSizeWordAndGetSetUseFieldNumbers) {
  record_rep *r = OFrecord_D__alloc(3);
  EXPECT_EQ(r->size, 4) << "n + 1 words";
  EXPECT_EQ(OFstruct_D__alloc(0)->size, 1);
  // record[size: int, name: string, attr: int]: attr is 1, name 2, size 3.
  enum { attr = 1, name = 2, size = 3 };
  EXPECT_RET(OFrecord_Dset(size, r, 30));
  EXPECT_RET(OFrecord_Dset(attr, r, 10));
  EXPECT_RET(OFrecord_Dset(name, r, 20));
  EXPECT_EQ(fields(r), (std::vector<object>{10, 20, 30}));
  ASSERT_RET(OFrecord_Dget(size, r));
  EXPECT_EQ(retval_area[0], 30);
  ASSERT_RET(OFstruct_Dget(name, r));
  EXPECT_EQ(retval_area[0], 20);
}

// Cells of every field count up to 70 (61 is the last from the cache of
// scanned cells), more of each than a cache holds, with filled garbage
// cells and collections in between: each new cell is distinct and all
// zero, and a string reached only from a field survives collections.
TEST(RecordLayout, NewCellsAreZeroDistinctAndScanned) {
  constexpr int COUNTS = 71, EACH = 300;
  record_rep **held = (record_rep **)GC_malloc(sizeof(record_rep *) * COUNTS * EACH);
  for (int i = 0; i < EACH; i++) {
    for (int n = 0; n < COUNTS; n++) {
      record_rep *r = OFrecord_D__alloc(n);
      ASSERT_EQ(r->size, n + 1);
      for (int k = 0; k < n; k++) ASSERT_EQ(r->fields[k], 0) << n << " " << i << " " << k;
      if (n > 0) r->fields[n - 1] = norva::word(S(("kept " + std::to_string(n)).c_str()));
      held[i * COUNTS + n] = r;
      record_rep *garbage = OFstruct_D__alloc((n + i) % COUNTS);
      for (int k = 0; k < garbage->size - 1; k++) garbage->fields[k] = -1;
    }
    if (i % 60 == 59) GC_gcollect();
  }
  GC_gcollect();
  for (int j = 0; j < 20000; j++) (void)S("garbage that fills the freed cells");
  std::vector<record_rep *> cells(held, held + COUNTS * EACH);
  std::sort(cells.begin(), cells.end());
  EXPECT_EQ(std::adjacent_find(cells.begin(), cells.end()), cells.end());
  for (int i = 0; i < EACH; i++) {
    for (int n = 1; n < COUNTS; n++) {
      record_rep *r = held[i * COUNTS + n];
      ASSERT_EQ(ascii(r->fields[n - 1]), "kept " + std::to_string(n)) << i;
    }
  }
}

// Field k is paired with oplist entry k-1.  For struct[alpha: int, Zeta: int,
// beta: int] the order by character code is Zeta (1), alpha (2), beta (3).
TEST(RecordLayout, FieldKUsesOplistEntryKMinusOne) {
  Ops copies{op_word(copy_entry0), op_word(copy_entry1), op_word(copy_entry2)};
  enum { Zeta = 1, alpha = 2, beta = 3 };
  record_rep *s = OFstruct_D__alloc(3);
  s->fields[alpha - 1] = 5;
  s->fields[Zeta - 1] = 6;
  s->fields[beta - 1] = 7;
  ASSERT_RET(OFstruct_Dcopy(copies, s));
  EXPECT_EQ(fields(retval_area[0]), (std::vector<object>{60, 51, 72}));
  ASSERT_RET(OFrecord_Dcopy(copies, s));
  EXPECT_EQ(fields(retval_area[0]), (std::vector<object>{60, 51, 72}));
}

// Cells of 4(n + 1) bytes that the collector cannot hold (the size wraps
// to 0 for n = 2^30 - 1 in 32 bits; the collector aborts from about 2^31
// bytes up) end the run cleanly; the last field is written to show where
// the cell ends.
TEST(RecordLayoutDeathTest, HugeFieldCountsEndTheRunOutOfMemory) {
  for (object n : {(1 << 30) - 1, 1 << 29, (1 << 29) - (1 << 20)}) {
    SCOPED_TRACE(n);
    EXPECT_OUT_OF_MEMORY(OFrecord_D__alloc(n)->fields[n - 1] = 7);
    EXPECT_OUT_OF_MEMORY(OFstruct_D__alloc(n)->fields[n - 1] = 7);
  }
}

TEST(RecordAssign, GetsCopyFieldsAndKeepIdentity) {
  record_rep *r1 = rec({1, 2, 3}), *r2 = rec({4, 5, 6});
  EXPECT_RET(OFrecord_Dr__gets__r(r1, r2));
  EXPECT_EQ(fields(r1), (std::vector<object>{4, 5, 6}));
  ASSERT_RET(OFrecord_Dequal(r1, r2));
  EXPECT_EQ(retval_area[0], 0) << "still two cells";
  ASSERT_RET(OFrecord_Dequal(r1, r1));
  EXPECT_EQ(retval_area[0], 1);
  EXPECT_RET(OFrecord_Dset(1, r2, 9));
  EXPECT_EQ(fields(r1), (std::vector<object>{4, 5, 6})) << "no sharing after the assignment";

  EXPECT_RET(OFrecord_Dr__gets__s(r1, st({7, 8, 9})));
  EXPECT_EQ(fields(r1), (std::vector<object>{7, 8, 9}));
}

TEST(RecordAssign, CopiesAreNewCells) {
  record_rep *r = rec({1, 2});
  ASSERT_RET(OFrecord_Dcopy1(r));
  EXPECT_NE(R(retval_area[0]), r);
  EXPECT_EQ(fields(retval_area[0]), (std::vector<object>{1, 2}));
  Ops copy{op_word(plus_1000), op_word(int_copy)};
  ASSERT_RET(OFrecord_Dcopy(copy, r));
  EXPECT_NE(R(retval_area[0]), r);
  EXPECT_EQ(fields(retval_area[0]), (std::vector<object>{1001, 2}));
  Ops oops{op_word(int_copy), op_word(signal_oops1)};
  EXPECT_SIGNAL(OFrecord_Dcopy(oops, r), "failure");
  EXPECT_EQ(failure_message(), "unhandled exception: oops");

  record_rep *s = st({3, 4});
  ASSERT_RET(OFstruct_Ds2r(s));
  EXPECT_NE(R(retval_area[0]), s);
  EXPECT_EQ(fields(retval_area[0]), (std::vector<object>{3, 4}));
  ASSERT_RET(OFstruct_Dr2s(r));
  EXPECT_NE(R(retval_area[0]), r);
  EXPECT_EQ(fields(retval_area[0]), (std::vector<object>{1, 2}));
}

TEST(StructReplace, LeavesItsArgumentUntouched) {
  record_rep *s = st({1, 2, 3});
  ASSERT_RET(OFstruct_Dreplace(2, s, 20));
  record_rep *t = R(retval_area[0]);
  EXPECT_NE(t, s);
  EXPECT_EQ(fields(t), (std::vector<object>{1, 20, 3}));
  EXPECT_EQ(t->size, 4);
  EXPECT_EQ(fields(s), (std::vector<object>{1, 2, 3}));
}

TEST(RecordCompare, RecordSimilarAndStructEqualCompareFieldByField) {
  Ops eq{op_word(int_equal), op_word(int_equal), op_word(int_equal)};
  struct Case {
    std::vector<object> x, y;
    int result, calls;
  } cases[] = {
      {{1, 2, 3}, {1, 2, 3}, 1, 3},
      {{1, 2, 3}, {1, 0, 3}, 0, 2},
      {{0, 2, 3}, {1, 2, 3}, 0, 1},
  };
  for (const Case &c : cases) {
    using fn = int (*)(object *, record_rep *, record_rep *);
    for (fn f : {OFrecord_Dsimilar, OFrecord_Dsimilar1, OFstruct_Dequal, OFstruct_Dsimilar}) {
      op_calls = 0;
      ASSERT_RET(f(eq, rec(c.x), rec(c.y)));
      EXPECT_EQ(retval_area[0], c.result);
      EXPECT_EQ(op_calls, c.calls);
    }
  }
  // Structs are equal by content, records only by identity.
  ASSERT_RET(OFstruct_Dequal(eq, st({1, 2}), st({1, 2})));
  EXPECT_EQ(retval_area[0], 1);
  ASSERT_RET(OFrecord_Dequal(rec({1, 2}), rec({1, 2})));
  EXPECT_EQ(retval_area[0], 0);

  Ops oops{op_word(signal_oops2)};
  EXPECT_SIGNAL(OFstruct_Dequal(oops, st({1}), st({1})), "failure");
  EXPECT_EQ(failure_message(), "unhandled exception: oops");
  Ops inner{op_word(signal_failure2)};
  EXPECT_SIGNAL(OFrecord_Dsimilar(inner, rec({1}), rec({1})), "failure");
  EXPECT_EQ(failure_message(), "inner");
}

TEST(RecordMisc, GcdIsNotImplemented) {
  EXPECT_SIGNAL(OFrecord_D__gcd(0, 0), "failure");
  EXPECT_EQ(failure_message(), "record$_gcd: not implemented");
  EXPECT_SIGNAL(OFstruct_D__gcd(0, 0), "failure");
  EXPECT_EQ(failure_message(), "struct$_gcd: not implemented");
}

} // namespace
