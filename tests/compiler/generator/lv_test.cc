// Variables: C texts in procedures and iterators, the iterator's work
// array (shared words of sibling scopes, INV_TOP, WORK_SIZE), temporaries
// released per statement, the declaration lines, the lookup order of
// names, and cvt read as the cluster's types.
#include "generator_fixtures.h"

#include "lv.h"
#include "own_vars.h"

using namespace gen_test;

namespace {

using Variables = env_fixture;

// Runs `put` inside the body of a throwaway function AFt and returns the lines between the first
// "{" and the next "}". The search starts at the top of everything the code manager holds, so a
// test that calls this more than once must reset the manager in between, or it reads the first
// function's body again.
std::vector<std::string> declarations(g_env &env, const std::function<void()> &put) {
  code_man &co = env.get_co();
  co.begin_func(u"AFt");
  co.flush_arg();
  co.begin_block();
  put();
  co.end_block();
  co.end_func();
  std::vector<std::string> all, out;
  co.for_each_line([&](const text &line) { all.push_back(narrow(line)); });
  auto brace = std::find(all.begin(), all.end(), "{");
  for (auto it = brace + 1; it != all.end() && *it != "}"; ++it) out.push_back(*it);
  return out;
}

// A procedure's argument and local share the LV prefix and an own gets WV; an underscore in the
// source name is doubled, so a_b becomes LVa__b.
TEST_F(Variables, AProcedureNamesItsVariablesAndTemporaries) {
  env_.begin_apply(proc(u"p"));
  lv::begin_scope();
  EXPECT_EQ(lv::decl(name(u"a_b"), types_.int_(), lv::var_kind::argument, u"proctype", 1, 9),
            u"LVa__b");
  EXPECT_EQ(lv::decl(name(u"x"), types_.int_(), lv::var_kind::local, u"proctype", 2, 9), u"LVx");
  EXPECT_EQ(lv::decl(name(u"count"), types_.int_(), lv::var_kind::own, u"proctype", 3, 9),
            u"WVcount");
  lv::begin_stmt();
  EXPECT_EQ(lv::new_temp(u"proctype"), u"t1");
  EXPECT_EQ(lv::new_temp(u"proctype"), u"t2");
  lv::end_stmt();
  // The previous statement has ended and given its temporaries back, so numbering starts again at
  // t1 rather than going on to t3.
  lv::begin_stmt();
  EXPECT_EQ(lv::new_temp(u"proctype"), u"t1");
  lv::end_stmt();
}

// Each non-own variable of an iterator is a word of the work array, numbered from 1 in order of
// declaration: arguments a and b take 1 and 2, the local r takes 3.
TEST_F(Variables, AnIteratorLaysOutItsWorkArray) {
  env_.begin_apply(iter(u"it"));
  lv::begin_scope();
  EXPECT_EQ(lv::decl(name(u"a"), types_.int_(), lv::var_kind::argument, u"itertype", 1, 9),
            u"(*ivarp)[1]");
  EXPECT_EQ(lv::decl(name(u"b"), types_.int_(), lv::var_kind::argument, u"itertype", 1, 9),
            u"(*ivarp)[2]");
  EXPECT_EQ(lv::decl(name(u"r"), types_.int_(), lv::var_kind::local, u"itertype", 2, 9),
            u"(*ivarp)[3]");
  // Ending the scope of x frees word 4, so y in the sibling scope gets the same word.
  for (const char16_t *block_local : {u"x", u"y"}) {
    lv::begin_scope();
    EXPECT_EQ(lv::decl(name(block_local), types_.int_(), lv::var_kind::local, u"itertype", 3, 4),
              u"(*ivarp)[4]");
    lv::end_scope();
  }
  lv::begin_stmt();
  EXPECT_EQ(lv::new_temp(u"itertype"), u"(*ivarp)[INV_TOP+0]");
  // A nested statement must not reuse the temporaries of the one around it, which is still open,
  // so it goes on at offset 1.
  lv::begin_stmt();
  EXPECT_EQ(lv::new_temp(u"itertype"), u"(*ivarp)[INV_TOP+1]");
  lv::end_stmt();
  lv::end_stmt();
  lv::begin_stmt();
  EXPECT_EQ(lv::new_temp(u"itertype"), u"(*ivarp)[INV_TOP+0]");
  lv::end_stmt();
  // Variables reach word 4 at most, so temporaries start at INV_TOP = 5; at most two are held at
  // once, so WORK_SIZE = 5 + 2 = 7. The third statement reuses offset 0 and adds nothing.
  EXPECT_EQ(lv::iter_defs(),
            (std::vector<std::pair<text, text>>{{u"INV_TOP", u"5"}, {u"WORK_SIZE", u"7"}}));
  // A name stops being found once its scope has ended.
  EXPECT_EQ(lv::name(u"x"), std::nullopt);
}

TEST_F(Variables, TemporariesAreDeclaredTenToALine) {
  struct {
    int temps;
    std::vector<std::string> lines;
  } cases[] = {
      {0, {}},
      {1, {"  int t1;"}},
      {10, {"  int t1, t2, t3, t4, t5, t6, t7, t8, t9, t10;"}},
      {23,
       {"  int t1, t2, t3, t4, t5, t6, t7, t8, t9, t10;",
        "  int t11, t12, t13, t14, t15, t16, t17, t18, t19, t20;", "  int t21, t22, t23;"}},
  };
  for (const auto &c : cases) {
    // Each case needs empty output, since `declarations` reads the first body it finds.
    env_.reset(errors_.word(), frontend::null_device());
    env_.begin_apply(proc(u"p"));
    lv::begin_scope();
    lv::begin_stmt();
    for (int i = 0; i < c.temps; i++) lv::new_temp(u"proctype");
    lv::end_stmt();
    EXPECT_EQ(declarations(env_, [&] { lv::put_all_decls(env_); }), c.lines) << c.temps;
  }
}

// The local is declared before the own here, yet the own is written first: the order goes by kind,
// not by declaration. The temporary is still declared although its statement has ended, because
// ending a statement frees only its number.
TEST_F(Variables, OwnLocalAndTemporaryDeclarationsInThatOrder) {
  env_.begin_apply(proc(u"p"));
  lv::begin_scope();
  lv::decl(name(u"x"), types_.int_(), lv::var_kind::local, u"proctype", 2, 9);
  lv::decl(name(u"count"), types_.int_(), lv::var_kind::own, u"proctype", 3, 9);
  lv::begin_stmt();
  lv::new_temp(u"proctype");
  lv::end_stmt();
  EXPECT_EQ(
      declarations(env_, [&] { lv::put_all_decls(env_); }),
      (std::vector<std::string>{"  static object WVcount= 0;", "  object LVx= 0;", "  int t1;"}));
}

// The local and the temporary live in the work array and so need no C declaration; the own remains
// a static of the function.
TEST_F(Variables, AnIteratorDeclaresOnlyItsOwnsAndTheDebugComments) {
  env_.begin_apply(iter(u"it"));
  lv::begin_scope();
  lv::decl(name(u"x"), types_.int_(), lv::var_kind::local, u"itertype", 2, 9);
  lv::decl(name(u"count"), types_.int_(), lv::var_kind::own, u"itertype", 3, 9);
  lv::begin_stmt();
  lv::new_temp(u"itertype");
  lv::end_stmt();
  EXPECT_EQ(declarations(env_, [&] { lv::put_all_decls(env_); }),
            (std::vector<std::string>{"  static object WVcount= 0;"}));
}

TEST_F(Variables, WithDebuggingEachDeclarationCarriesItsComment) {
  cmpvar::set_debug(true);
  env_.reset(errors_.word(), frontend::null_device());
  for (const char16_t *gen : {u"proctype", u"itertype"}) {
    // Drops the text of the previous pass, which `declarations` would otherwise return again.
    env_.get_co().reset();
    env_.begin_apply(routine(u"r", gen));
    lv::begin_scope();
    lv::decl(name(u"x"), types_.int_(), lv::var_kind::local, gen, 2, 9);
    lv::decl(name(u"count"), types_.int_(), lv::var_kind::own, gen, 3, 9);
    std::vector<std::string> expected = {
        "  static object WVcount= 0;\t/* db_info, var, own, apply, noparam, #apply, count, "
        "WVcount, 4 */"};
    // The iterator's local has no C declaration, but its comment is still written on a line of its
    // own, giving the work array word as its place. The closing 2 and 9 are the last two arguments
    // of the `decl` call; an own's comment leaves them out.
    expected.push_back(text(gen) == u"proctype"
                           ? "  object LVx= 0;\t/* db_info, var, local, x, LVx, 4, 2, 9 */"
                           : "  \t/* db_info, var, local, x, (*ivarp)[1], 4, 2, 9 */");
    EXPECT_EQ(declarations(env_, [&] { lv::put_all_decls(env_); }), expected);
  }
}

// The outer scope is still open, yet only the innermost scope's locals are written.
TEST_F(Variables, ABlockDeclaresOnlyItsOwnLocals) {
  env_.begin_apply(proc(u"p"));
  lv::begin_scope();
  lv::decl(name(u"outer"), types_.int_(), lv::var_kind::local, u"proctype", 2, 9);
  lv::begin_scope();
  lv::decl(name(u"inner"), types_.int_(), lv::var_kind::local, u"proctype", 3, 4);
  EXPECT_EQ(declarations(env_, [&] { lv::put_local_decls(env_); }),
            (std::vector<std::string>{"  object LVinner= 0;"}));
}

TEST_F(Variables, NamesAreFoundArgumentsFirstThenOwnsThenOutermostLocals) {
  env_.begin_apply(proc(u"p"));
  lv::begin_scope();
  lv::decl(name(u"v"), types_.int_(), lv::var_kind::local, u"proctype", 2, 9);
  lv::decl(name(u"v"), types_.int_(), lv::var_kind::own, u"proctype", 2, 9);
  EXPECT_EQ(lv::name(u"v"), u"WVv");
  // Argument and local have the same text, LVv, so what shows the argument winning is that the
  // own's WVv no longer comes back.
  lv::decl(name(u"v"), types_.int_(), lv::var_kind::argument, u"proctype", 2, 9);
  EXPECT_EQ(lv::name(u"v"), u"LVv");
  env_.begin_apply(iter(u"it"));
  lv::begin_scope();
  lv::decl(name(u"w"), types_.int_(), lv::var_kind::local, u"itertype", 2, 9);
  lv::begin_scope();
  lv::decl(name(u"w"), types_.int_(), lv::var_kind::local, u"itertype", 3, 4);
  // Word 1 belongs to the outer w; the inner one, declared later, does not hide it.
  EXPECT_EQ(lv::name(u"w"), u"(*ivarp)[1]");
  EXPECT_EQ(lv::name(u"nothing"), std::nullopt);
}

// Both own tables hold r and the cluster's entry wins; q is only in the routine's table, so the
// search goes on to there.
TEST_F(Variables, VnameLooksAtTheClustersOwnsThenTheRoutines) {
  env_.begin_apply(proc(u"p"));
  lv::begin_scope();
  cluster_own::enter(u"r", u"WVr_IN_Cc");
  routine_own::enter(u"r", u"WVr_INp[pi->local_own_id]");
  routine_own::enter(u"q", u"WVq_INp[pi->local_own_id]");
  EXPECT_EQ(vname(env_, u"r"), u"WVr_IN_Cc");
  EXPECT_EQ(vname(env_, u"q"), u"WVq_INp[pi->local_own_id]");
  // A variable known to `lv` comes before both own tables.
  lv::decl(name(u"r"), types_.int_(), lv::var_kind::local, u"proctype", 2, 9);
  EXPECT_EQ(vname(env_, u"r"), u"LVr");
  cluster_own::undeclare();
  routine_own::undeclare();
  // With both tables emptied q is found nowhere, and `vname` throws where `lv::name` would return
  // nullopt.
  EXPECT_THROW(vname(env_, u"q"), unknown);
}

// No scope or statement is opened after `begin_apply`, so both end calls have nothing to close.
// The bad routine kinds are reported as such even so.
TEST_F(Variables, MisusedBracketsAndKindsSignal) {
  env_.begin_apply(proc(u"p"));
  EXPECT_THROW(lv::end_scope(), no_scope);
  EXPECT_THROW(lv::end_stmt(), no_stmt);
  EXPECT_THROW(lv::new_temp(u"clustertype"), wrong_routine_type);
  EXPECT_THROW(lv::decl(name(u"x"), types_.int_(), lv::var_kind::local, u"", 1, 1),
               wrong_routine_type);
  // An own variable does not depend on the routine's kind.
  EXPECT_EQ(lv::decl(name(u"o"), types_.int_(), lv::var_kind::own, u"", 1, 1), u"WVo");
}

// The same cvt gives int, the representation, or the type stack itself, depending on the reading
// asked for; a type that is not cvt comes back unchanged.
TEST_F(Variables, CvtIsTheClustersRepOrAbstractType) {
  typespec *up = types_.instance(u"stack");
  env_.begin_cluster(cluster(u"stack", up, types_.int_()));
  EXPECT_EQ(g_normalize_type(env_, types_.cvt(), cvt_as::rep_type), types_.int_());
  EXPECT_EQ(g_normalize_type(env_, types_.cvt(), cvt_as::abstract_type), up);
  EXPECT_EQ(g_normalize_type(env_, types_.string_(), cvt_as::rep_type), types_.string_());
  env_.end_cluster();
}

} // namespace
