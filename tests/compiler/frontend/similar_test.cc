// similar and copy: the two similar modes, the table of tentative
// identifier pairs (cyclic kinds end), the node types' rules, copies that
// share typespec and idn nodes, and deep trees under every walk.
#include "tree_fixtures.h"

#include "tree_dump.h"
#include "tree_ops.h"

using namespace tree_test;

namespace {

// The tests build small trees by hand and compare them in strict mode, where node identity or type
// ids decide, and in lenient mode, where spellings and forms do. This helper sets the id, so a
// test can make two types agree by id, by form or by neither. A lenient_similarity object holds
// lenient mode for its scope. Tests that call the set_similar_mode functions directly must set
// strict mode again before they end, because the mode outlasts the call and later tests rely on
// it.
typespec *numbered(typeabs *form, int32_t id) {
  typespec *t = type_of(form);
  t->id = id;
  return t;
}

TEST(IdnSimilar, StrictModeComparesNodes) {
  idn *a = name(u"a"), *a2 = name(u"a");
  EXPECT_TRUE(similar(a, a));
  EXPECT_FALSE(similar(a, a2)) << "two nodes spelled alike, strict";
}

TEST(IdnSimilar, LenientModeComparesSpellingsAndKinds) {
  units lib;
  typespec *int_t = numbered(typeabs::make_cluster(new_node<clutype>(lib.get(u"int"))), 4);
  typespec *bool_t = numbered(typeabs::make_cluster(new_node<clutype>(lib.get(u"bool"))), 3);
  lenient_similarity lenient;
  EXPECT_TRUE(similar(name(u"a"), name(u"a")));
  EXPECT_FALSE(similar(name(u"a"), name(u"b")));
  idn *a = name(u"a", idnkind::make_var(int_t));
  idn *a2 = name(u"a", idnkind::make_var(bool_t));
  EXPECT_FALSE(similar(a, a2));
  // A pair is entered in the table while its kinds are being compared. If it stayed there after
  // the kinds failed to match, this second call would find it and answer true.
  EXPECT_FALSE(similar(a, a2)) << "a pair that failed is not kept";
}

TEST(IdnSimilar, CyclicKindsEndOnTheTentativePair) {
  // x1's kind names x2's type and x2's names x1's; the types have distinct
  // ids, so only the lenient comparison of forms can decide.
  idn *x1 = name(u"x"), *x2 = name(u"x");
  // Comparing x1 with x2 leads through types 20 and 21 to x2 against x1, and from there at the
  // latest back to x1 against x2. That pair is already in the table and counts as similar, which
  // ends the walk.
  x1->kind = idnkind::make_own_var(numbered(typeabs::make_idn(x2), 20));
  x2->kind = idnkind::make_own_var(numbered(typeabs::make_idn(x1), 21));
  EXPECT_FALSE(similar(x1, x2));
  {
    lenient_similarity lenient;
    EXPECT_TRUE(similar(x1, x2));
    EXPECT_TRUE(similar(x2, x1));
  }
  EXPECT_FALSE(similar(x1, x2)) << "strict again";
}

TEST(IdnSimilar, PairsLastUntilStrictModeEmptiesTheTable) {
  units lib;
  idn *a = name(u"a"), *a2 = name(u"a");
  idn_set_similar_mode(false);
  EXPECT_TRUE(similar(a, a2));
  // Only a2 gets the new kind, so a fresh comparison would fail. The true below can come only from
  // the pair kept by the first call.
  a2->kind = idnkind::make_du(lib.get(u"d")); // the pair still answers
  EXPECT_TRUE(similar(a, a2));
  // Going through strict mode and back leaves lenient mode with an empty table, so the next call
  // compares the kinds again.
  idn_set_similar_mode(true);
  idn_set_similar_mode(false);
  EXPECT_FALSE(similar(a, a2)) << "the table was emptied";
  // Leaves strict mode in force for the tests that follow.
  idn_set_similar_mode(true);
}

TEST(TypespecSimilar, IdsDecideUnlessLenient) {
  units lib;
  typespec *int1 = numbered(typeabs::make_cluster(new_node<clutype>(lib.get(u"int"))), 4);
  typespec *int2 = numbered(typeabs::make_cluster(new_node<clutype>(lib.get(u"int"))), 9);
  // The form is any and not a cluster, so only the id 4 it shares with int1 can make the two
  // similar.
  typespec *same_id = numbered(typeabs::make_any(), 4);
  EXPECT_TRUE(similar(int1, same_id)) << "equal ids";
  EXPECT_FALSE(similar(int1, int2));
  typespec_set_similar_mode(false);
  EXPECT_TRUE(similar(int1, int2)) << "same structure";
  EXPECT_FALSE(similar(int1, numbered(typeabs::make_any(), 5)));
  typespec_set_similar_mode(true);
  EXPECT_TRUE(equal(type_of(typeabs::make_any()), type_of(typeabs::make_cvt())))
      << "two nodes not yet interned (id 0) are equal";
}

TEST(LenientSimilarity, StrictAgainWhenAnExceptionLeaves) {
  idn *a = name(u"a"), *a2 = name(u"a");
  try {
    lenient_similarity lenient;
    EXPECT_TRUE(similar(a, a2));
    // Unwinding destroys the lenient_similarity object before the handler runs, and that puts
    // strict mode back.
    throw std::runtime_error("out");
  } catch (const std::runtime_error &) {
  }
  EXPECT_FALSE(similar(a, a2));
}

TEST(ExprSimilar, ComparesFormsNotTypes) {
  units lib;
  typespec *int_t = numbered(typeabs::make_cluster(new_node<clutype>(lib.get(u"int"))), 4);
  typespec *u = numbered(typeabs::make_unknown(), 1);
  // The types have ids 4 and 1, which strict mode tells apart, so a true answer shows that the
  // types of expressions are not compared.
  EXPECT_TRUE(similar(int_lit(3, int_t), int_lit(3, u)));
  EXPECT_FALSE(similar(int_lit(3, int_t), int_lit(4, int_t)));
  EXPECT_FALSE(similar(int_lit(3, int_t), make_expr(exprabs::make_bad(), int_t)));
  // Both sides must use this one node: in strict mode two nodes spelled x would differ and hide
  // what is being tested.
  idn *x = name(u"x");
  EXPECT_TRUE(similar(infix_of(name_expr(x, u), u"add", int_lit(1, u), u),
                      infix_of(name_expr(x, int_t), u"add", int_lit(1, int_t), int_t)));
  EXPECT_FALSE(similar(infix_of(name_expr(x, u), u"add", int_lit(1, u), u),
                       infix_of(name_expr(x, u), u"sub", int_lit(1, u), u)));
}

TEST(EquateSimilar, NeedsTheSameIdnNode) {
  typespec *u = type_of(typeabs::make_unknown());
  idn *n = name(u"n");
  equate *a = new_node<equate>(n, 1, equateval::make_expr(int_lit(3, u)));
  equate *b = new_node<equate>(n, 9, equateval::make_expr(int_lit(3, u)));
  // Line and value are those of a. Only the identifier node is another one, so it alone makes the
  // comparison fail.
  equate *c = new_node<equate>(name(u"n"), 1, equateval::make_expr(int_lit(3, u)));
  EXPECT_TRUE(similar(a, b)) << "lines are part of the record but the values decide";
  EXPECT_FALSE(similar(a, c));
  EXPECT_TRUE(is_rep(new_node<equate>(name(u"REP"), 1, equateval::make_du_pathname(u"p"))));
  EXPECT_FALSE(is_rep(a));
}

TEST(ExprCopy, IsDeepButSharesTypesIdentifiersAndUnits) {
  units lib;
  typespec *int_t = instance(lib.get(u"int"));
  idn *x = name(u"x");
  expr *e =
      infix_of(name_expr(x, int_t), u"add",
               make_expr(exprabs::make_apply_ref(new_node<clutype>(lib.get(u"p"))), int_t), int_t);
  expr *c = copy(e);
  ASSERT_NE(c, e);
  EXPECT_NE(c->exprabs, e->exprabs);
  const infix *ci = c->exprabs->as_infix(), *ei = e->exprabs->as_infix();
  EXPECT_NE(ci, ei);
  EXPECT_NE(ci->left, ei->left);
  EXPECT_NE(ci->right, ei->right);
  EXPECT_EQ(c->typespec, int_t);
  EXPECT_EQ(ci->left->exprabs->as_idn(), x);
  EXPECT_EQ(ci->right->exprabs->as_apply_ref()->du, lib.get(u"p"));
  // The unit is shared, but the clutype node that refers to it is copied.
  EXPECT_NE(ci->right->exprabs->as_apply_ref(), ei->right->exprabs->as_apply_ref());
  EXPECT_TRUE(similar(c, e));
  // Changing the copy leaves the original.
  const_cast<infix *>(ci)->op = u"sub";
  EXPECT_EQ(ei->op, u"add");
}

TEST(DeepTrees, WalksAreBoundedInsteadOfOverflowingTheStack) {
  typespec *u = type_of(typeabs::make_unknown());
  // The two lengths used here lie two links either side of a third of max_tree_depth, as each link
  // of the chain costs the walks about three levels.
  int fits = max_tree_depth / 3 - 2;
  idn *x = name(u"x");
  expr *a = left_chain(fits, u, x), *b = left_chain(fits, u, x);
  EXPECT_TRUE(similar(a, b));
  expr *c = copy(a);
  EXPECT_TRUE(similar(a, c));
  expr *deep = left_chain(max_tree_depth / 3 + 2, u, x);
  EXPECT_THROW(similar(deep, left_chain(max_tree_depth / 3 + 2, u, x)), too_deep);
  EXPECT_THROW(copy(deep), too_deep);
  EXPECT_NO_THROW(dump(a));
  EXPECT_THROW(dump(deep), too_deep);
  // The walks that threw must also have taken their depth back to zero. A remainder would use up
  // part of the bound for every later walk.
  EXPECT_EQ(similar_depth, 0);
  EXPECT_EQ(copy_depth, 0);
}

} // namespace
