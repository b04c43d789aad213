// oneof and variant: tags, wrong_tag, conversions, in-place change seen
// through aliases, identity against content, and the generic operations.
#include "component_ops.h"

using namespace norva_test;

namespace {

// Views an object word as a reference to its cell without copying, so comparing two O() results
// with EXPECT_NE compares cells, not their contents.
oneof O(object w) {
  return norva::ptr<oneof_rep_s>(w);
}

// The reference is read out of retval_area[0] before returning, because the next runtime call
// reuses that slot. This also lets two make_oneof calls stand as arguments of one call. EXPECT is
// used since gtest's ASSERT macros need a function returning void.
oneof make_oneof(int tag, object v) {
  EXPECT_EQ(OFoneof_Dmake(tag, v), RET);
  return O(retval_area[0]);
}
oneof make_variant(int tag, object v) {
  EXPECT_EQ(OFvariant_Dmake(tag, v), RET);
  return O(retval_area[0]);
}

TEST(OneofSelectors, MakeIsAndValue) {
  // oneof[none: null, exp: int, idn: string]: exp 1, idn 2, none 3.
  enum { exp = 1, idn = 2, none = 3 };
  oneof o = make_oneof(idn, 77);
  EXPECT_EQ(o->tag, idn);
  EXPECT_EQ(o->value, 77);
  // "is" answers a mismatch with 0, while "value" below signals wrong_tag for the same question.
  ASSERT_RET(OFoneof_Dis(idn, o));
  EXPECT_EQ(retval_area[0], 1);
  ASSERT_RET(OFoneof_Dis(exp, o));
  EXPECT_EQ(retval_area[0], 0);
  ASSERT_RET(OFoneof_Dvalue(idn, o));
  EXPECT_EQ(retval_area[0], 77);
  EXPECT_SIGNAL(OFoneof_Dvalue(exp, o), "wrong_tag");
  EXPECT_SIGNAL(OFoneof_Dvalue(none, o), "wrong_tag");
  // A tag of type null still has a value word, here 0.
  EXPECT_EQ(make_oneof(none, 0)->value, 0);

  oneof v = make_variant(1, 5);
  EXPECT_SIGNAL(OFvariant_Dvalue(2, v), "wrong_tag");
  ASSERT_RET(OFvariant_Dvalue(1, v));
  EXPECT_EQ(retval_area[0], 5);
  ASSERT_RET(OFvariant_Dis(1, v));
  EXPECT_EQ(retval_area[0], 1);
}

TEST(VariantChange, IsSeenThroughEveryReference) {
  oneof v = make_variant(1, 5);
  // Copies the reference only; both names denote one cell, so the changes made through v below
  // must show in alias.
  oneof alias = v;
  EXPECT_RET(OFvariant_Dchange(2, v, 9));
  ASSERT_RET(OFvariant_Dvalue(2, alias));
  EXPECT_EQ(retval_area[0], 9);
  EXPECT_SIGNAL(OFvariant_Dvalue(1, alias), "wrong_tag");

  oneof other = make_variant(3, 4);
  // Copies tag and value from other into v's own cell. alias therefore reads 3 and 4, yet v and
  // other stay distinct and "equal" gives 0.
  EXPECT_RET(OFvariant_Dv__gets__v(v, other));
  EXPECT_EQ(alias->tag, 3);
  EXPECT_EQ(alias->value, 4);
  ASSERT_RET(OFvariant_Dequal(v, other));
  EXPECT_EQ(retval_area[0], 0) << "still two cells";
  EXPECT_RET(OFvariant_Dv__gets__o(v, make_oneof(1, 8)));
  EXPECT_EQ(alias->tag, 1);
  EXPECT_EQ(alias->value, 8);

  ASSERT_RET(OFvariant_Dcopy1(v));
  oneof c = O(retval_area[0]);
  EXPECT_EQ(c->tag, 1);
  EXPECT_EQ(c->value, 8);
  ASSERT_RET(OFvariant_Dequal(c, v));
  EXPECT_EQ(retval_area[0], 0) << "copy1 is a new cell";
  ASSERT_RET(OFvariant_Dequal(alias, v));
  EXPECT_EQ(retval_area[0], 1);
}

TEST(OneofConvert, O2vAndV2oMakeNewCells) {
  oneof o = make_oneof(2, 6);
  ASSERT_RET(OFoneof_Do2v(o));
  oneof v = O(retval_area[0]);
  EXPECT_NE(v, o);
  EXPECT_EQ(v->tag, 2);
  EXPECT_EQ(v->value, 6);
  // Changing the variant tells a copy from a shared cell: o must keep tag 2, and the oneof
  // converted back must have the new tag 1.
  EXPECT_RET(OFvariant_Dchange(1, v, 0));
  EXPECT_EQ(o->tag, 2) << "the oneof is not shared";
  ASSERT_RET(OFoneof_Dv2o(v));
  EXPECT_NE(O(retval_area[0]), v);
  EXPECT_EQ(O(retval_area[0])->tag, 1);
}

TEST(OneofCompare, TagsFirstThenTheTagTypesOperation) {
  // One entry for each tag. Both count their calls in op_calls, which shows whether an operation
  // was reached at all.
  Ops eq{op_word(int_equal), op_word(int_equal)};
  using fn = int (*)(object *, oneof, oneof);
  // The third row has equal values under different tags: {1, 5} against {2, 5} gives 0 with 0
  // calls, so the result comes from the tags alone.
  struct Case {
    int t1;
    object v1;
    int t2;
    object v2;
    int result, calls;
  } cases[] = {{1, 5, 1, 5, 1, 1}, {1, 5, 1, 6, 0, 1}, {1, 5, 2, 5, 0, 0}, {2, 0, 2, 0, 1, 1}};
  for (const Case &c : cases) {
    for (fn f : {OFoneof_Dequal, OFoneof_Dsimilar}) {
      // The counter adds up over calls, so it is cleared before each function under test.
      op_calls = 0;
      ASSERT_RET(f(eq, make_oneof(c.t1, c.v1), make_oneof(c.t2, c.v2)));
      EXPECT_EQ(retval_area[0], c.result);
      EXPECT_EQ(op_calls, c.calls) << "different tags call nothing";
    }
    for (fn f : {OFvariant_Dsimilar, OFvariant_Dsimilar1}) {
      op_calls = 0;
      ASSERT_RET(f(eq, make_variant(c.t1, c.v1), make_variant(c.t2, c.v2)));
      EXPECT_EQ(retval_area[0], c.result);
      EXPECT_EQ(op_calls, c.calls);
    }
  }
  // Oneofs are equal by content, variants only by identity.
  ASSERT_RET(OFvariant_Dequal(make_variant(1, 5), make_variant(1, 5)));
  EXPECT_EQ(retval_area[0], 0);

  // Tag t uses entry t-1: tag 2 reaches the signalling entry.
  Ops mixed{op_word(int_equal), op_word(signal_oops2)};
  // Tag 1 uses int_equal, so the signalling entry in second place does no harm here.
  ASSERT_RET(OFoneof_Dequal(mixed, make_oneof(1, 5), make_oneof(1, 5)));
  EXPECT_SIGNAL(OFoneof_Dequal(mixed, make_oneof(2, 5), make_oneof(2, 5)), "failure");
  EXPECT_EQ(failure_message(), "unhandled exception: oops");
  // A failure signalled by the entry keeps its own text "inner", whereas another exception such as
  // oops is turned into "unhandled exception: oops".
  Ops inner{op_word(signal_failure2)};
  EXPECT_SIGNAL(OFvariant_Dsimilar(inner, make_variant(1, 5), make_variant(1, 5)), "failure");
  EXPECT_EQ(failure_message(), "inner");
}

TEST(OneofCopy, CopiesTheValueWithTheTagTypesCopy) {
  // The two entries give different results, so the value shows which one ran: tag 2 takes
  // plus_1000, and 3 becomes 1003. The tag itself is copied unchanged.
  Ops copy{op_word(int_copy), op_word(plus_1000)};
  oneof o = make_oneof(2, 3);
  ASSERT_RET(OFoneof_Dcopy(copy, o));
  EXPECT_NE(O(retval_area[0]), o);
  EXPECT_EQ(O(retval_area[0])->tag, 2);
  EXPECT_EQ(O(retval_area[0])->value, 1003);
  oneof v = make_variant(2, 4);
  ASSERT_RET(OFvariant_Dcopy(copy, v));
  EXPECT_NE(O(retval_area[0]), v);
  EXPECT_EQ(O(retval_area[0])->value, 1004);
  Ops oops{op_word(signal_oops1)};
  EXPECT_SIGNAL(OFvariant_Dcopy(oops, make_variant(1, 0)), "failure");
  EXPECT_EQ(failure_message(), "unhandled exception: oops");

  EXPECT_SIGNAL(OFoneof_D__gcd(0, 0), "failure");
  EXPECT_EQ(failure_message(), "oneof$_gcd: not implemented");
  EXPECT_SIGNAL(OFvariant_D__gcd(0, 0), "failure");
  EXPECT_EQ(failure_message(), "variant$_gcd: not implemented");
}

} // namespace
