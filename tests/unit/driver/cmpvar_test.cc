/*
 * Checks the process-wide compiler settings through their setters and getters. Values that one
 * test sets stay for the tests after it in the same process, so the defaults are examined in a
 * child process and each other test sets what it reads.
 */
#include "cmpvar.h"

#include "support.h"

#include <cstdlib>

namespace {

// The starting values, as a fresh process sees them (the death-test style
// re-executes this test alone, before any setter of another test ran).
bool settings_start_at_their_defaults() {
  return cmpvar::dir().empty() && cmpvar::suffix() == u"c" && cmpvar::version() == u"???" &&
         cmpvar::date() == u"???" && cmpvar::modules().empty() && cmpvar::locals() &&
         cmpvar::force_() && !cmpvar::externals() && !cmpvar::allow() && !cmpvar::expunge() &&
         !cmpvar::debug() && !cmpvar::optimize() && !cmpvar::optimize_time() &&
         cmpvar::not_optimize() && cmpvar::stuffs() == nullptr;
}

TEST(Cmpvar, SettingsStartAtTheirDefaults) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The comparison runs in the child, so a mismatch reaches the parent only as exit code 1.
  EXPECT_EXIT(std::exit(settings_start_at_their_defaults() ? 0 : 1), testing::ExitedWithCode(0),
              "");
}

TEST(Cmpvar, TheEmptySuffixRestoresTheDefaultAndAnyOtherIsKept) {
  cmpvar::set_suffix(u"x");
  EXPECT_EQ(cmpvar::suffix(), u"x");
  cmpvar::set_suffix(u"*");
  EXPECT_EQ(cmpvar::suffix(), u"*");
  cmpvar::set_suffix(u"");
  EXPECT_EQ(cmpvar::suffix(), u"c");
}

TEST(Cmpvar, OptimizeModesAnswerTheirThreeQuestions) {
  struct mode_case {
    void (*set)();
    bool optimize, optimize_time, not_optimize;
  };
  const mode_case cases[] = {
      {cmpvar::set_optimize_space, true, false, false},
      {cmpvar::set_optimize_time, true, true, false},
      {cmpvar::set_not_optimize, false, false, true},
  };
  // Each mode is set over the one before: set_not_optimize must clear both flags that
  // set_optimize_time turned on.
  for (const mode_case &c : cases) {
    c.set();
    EXPECT_EQ(cmpvar::optimize(), c.optimize);
    EXPECT_EQ(cmpvar::optimize_time(), c.optimize_time);
    EXPECT_EQ(cmpvar::not_optimize(), c.not_optimize);
  }
}

} // namespace
