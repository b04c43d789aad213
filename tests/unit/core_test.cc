// The calling convention: standard strings, out_handler, noretval,
// syserror, and the program entry main run as a process.
#include "support.h"

#include <cerrno>
#include <cstring>

using namespace norva_test;

namespace {

TEST(StandardStrings, HoldTheNineteenNamesInOrder) {
  const char *names[] = {"",
                         "bad_format",
                         "bounds",
                         "complex_result",
                         "end_of_file",
                         "failure",
                         "illegal_char",
                         "negative_exponent",
                         "negative_field_width",
                         "negative_size",
                         "no_limit",
                         "not_found",
                         "not_possible",
                         "overflow",
                         "undefined",
                         "underflow",
                         "wrong_tag",
                         "wrong_type",
                         "zero_divide"};
  string constants[] = {SLNULL,          SLBAD_FORMAT,     SLBOUNDS,          SLCOMPLEX_RESULT,
                        SLEND_OF_FILE,   SLFAILURE,        SLILLEGAL_CHAR,    SLNEGATIVE_EXPONENT,
                        SLNEGATIVE_FIELD_WIDTH, SLNEGATIVE_SIZE, SLNO_LIMIT,   SLNOT_FOUND,
                        SLNOT_POSSIBLE,  SLOVERFLOW,       SLUNDEFINED,       SLUNDERFLOW,
                        SLWRONG_TAG,     SLWRONG_TYPE,     SLZERO_DIVIDE};
  // Entries lie one after another, each an int size and its codes padded to
  // four bytes; the empty string occupies 8 bytes.
  const char *at = (const char *)&Strings;
  for (int k = 0; k < 19; k++) {
    EXPECT_EQ((const char *)constants[k], at) << names[k];
    EXPECT_EQ(ascii(constants[k]), names[k]);
    size_t n = strlen(names[k]);
    at += k == 0 ? 8 : (4 + 2 * n + 3) / 4 * 4;
  }
  EXPECT_EQ(at, (const char *)&Strings + sizeof Strings);
}

TEST(OutHandler, WrapsAPendingSignalWithAndWithoutRoutineName) {
  struct Case {
    const char *routine, *expected;
  } cases[] = {
      {"p", "unhandled exception: not_found in p"},
      {"", "unhandled exception: not_found"},
  };
  for (const Case &c : cases) {
    signame = SLNOT_FOUND;
    out_handler(S(c.routine));
    EXPECT_EQ(pending(), "failure");
    EXPECT_EQ(ascii(sigarg_area[0]), c.expected);
  }
}

TEST(OutHandler, LeavesAPendingFailureUnchanged) {
  string x = S("x");
  sigarg_area[0] = norva::word(x);
  // A failure name made elsewhere still counts: names compare by content.
  signame = S("failure");
  string name_before = signame;
  out_handler(S("p"));
  EXPECT_EQ(signame, name_before);
  EXPECT_EQ(norva::as_string(sigarg_area[0]), x);
}

TEST(OutHandler, ComparesSignalNamesByContent) {
  // "bounds" from a literal of another unit is the standard name.
  static STRING_REP(6) literal = {6, {'b', 'o', 'u', 'n', 'd', 's'}};
  EXPECT_TRUE(OFstring_D__equal((string)&literal, SLBOUNDS));
  EXPECT_TRUE(OFstring_D__equal(SLBOUNDS, (string)&literal));
  signame = (string)&literal;
  out_handler(SLNULL);
  EXPECT_EQ(ascii(sigarg_area[0]), "unhandled exception: bounds");
}

TEST(Noretval, NamesTheRoutineWhenGiven) {
  noretval(S("f"));
  EXPECT_EQ(pending(), "failure");
  EXPECT_EQ(ascii(sigarg_area[0]), "no return values in f");
  noretval(SLNULL);
  EXPECT_EQ(ascii(sigarg_area[0]), "no return values");
}

TEST(Syserror, SignalsNotPossibleWithTheLibraryText) {
  errno = ENOENT;
  EXPECT_EQ(syserror(), SIG);
  EXPECT_EQ(pending(), "not_possible");
  EXPECT_EQ(ascii(sigarg_area[0]), strerror(ENOENT));
}

TEST(SignalArguments, TwentyWordsTravelInTheArea) {
  for (int k = 0; k < NORVA_AREA_WORDS; k++) sigarg_area[k] = 100 + k;
  EXPECT_EQ(sizeof sigarg_area / sizeof sigarg_area[0], 20u);
  EXPECT_EQ(sizeof retval_area / sizeof retval_area[0], 20u);
  EXPECT_EQ(sigarg_area[19], 119);
}

// ---- main, run as a process ------------------------------------------------

std::string fixture(const char *name) { return std::string(NORVA_FIXTURE_DIR) + "/" + name; }

TEST(Main, ExitStatusAndErrorOutputFollowHowStartUpEnds) {
  struct Case {
    const char *how;
    int status;
    const char *err;
  } cases[] = {
      {"return", 0, ""},
      {"fail-empty", 1, ""},
      {"fail-x", 1, "x\n"},
      {"bounds", 1, "unhandled exception: bounds\n"},
      // The message goes out in Shift_JIS: 0x2422 is 0x82 0xA0.
      {"sjis", 1, "a\x82\xa0" "b\n"},
  };
  for (const Case &c : cases) {
    RunResult r = run_program({fixture("main_exit"), c.how});
    EXPECT_EQ(r.status, c.status) << c.how;
    EXPECT_EQ(r.err, c.err) << c.how;
    // The standard output written before the end is flushed in every case.
    EXPECT_EQ(r.out, "started\n") << c.how;
  }
}

} // namespace
