// any: the cell that anyize makes and the type-id test of force.
#include "support.h"

#include <gc.h>

using namespace norva_test;

namespace {

TEST(Any, ForceReturnsTheValueOnlyForTheSameTypeId) {
  struct Case {
    object tid, value, asked;
    const char *sig; // null: force returns the value
  } cases[] = {
      {4, 42, 4, nullptr}, {4, 42, 7, "wrong_type"}, {7, 0, 7, nullptr},
      {0, 5, 0, nullptr},  {-1, 5, 1, "wrong_type"}, {INT32_MIN, -9, INT32_MIN, nullptr},
  };
  for (const Case &c : cases) {
    object a = AF__anyize(c.tid, c.value);
    if (c.sig) {
      EXPECT_SIGNAL(AFforce(c.asked, a), c.sig);
    } else {
      ASSERT_RET(AFforce(c.asked, a)) << "tid " << c.tid;
      EXPECT_EQ(retval_area[0], c.value);
    }
  }
}

// A variable of type any that was never assigned holds 0, no cell.
TEST(Any, ForceRefusesTheZeroWord) {
  EXPECT_SIGNAL(AFforce(0, 0), "wrong_type");
  EXPECT_SIGNAL(AFforce(4, 0), "wrong_type");
}

// The cell is scanned: a string reachable only through it survives a
// collection.
TEST(Any, TheCellKeepsItsValueAlive) {
  object a = AF__anyize(7, norva::word(S("kept through any")));
  for (int k = 0; k < 3; k++) {
    for (int j = 0; j < 1000; j++) (void)S("garbage that fills the heap");
    GC_gcollect();
  }
  ASSERT_RET(AFforce(7, a));
  EXPECT_EQ(ascii(retval_area[0]), "kept through any");
}

} // namespace
