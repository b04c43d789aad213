// The option parser on a table of argument vectors: the options yielded
// with their arguments and names, optind, the non-options left and every
// diagnostic line.
#include "component_ops.h"

#include <optional>
#include <string>
#include <vector>

using namespace norva_test;
using norva::ptr;
using norva::word;

namespace {

// Initializers are positional, so a row reads {has_arg, name, val}. The rows below use 0 for no
// argument, 1 for a required one and 2 for an optional one; other values appear only where
// creation is expected to signal bad_format.
struct LongOpt {
  int has_arg;
  const char *name;
  char val;
};

// One step of the options iterator. The strings are plain pointers, so they must outlive the
// object; parse stores its own through keep, and the tables use literals.
struct Yield {
  char c;
  const char *arg; // null: no argument
  const char *optname;
  bool operator==(const Yield &o) const {
    // Compares text, not addresses. A null arg equals only another null, so "--bindir=" with its
    // empty argument differs from an option that has none. optname must never be null here, since
    // std::string is built from it.
    return c == o.c && std::string(optname) == o.optname &&
           (arg ? o.arg && std::string(arg) == o.arg : !o.arg);
  }
};

std::ostream &operator<<(std::ostream &os, const Yield &y) {
  return os << "'" << y.c << "' " << (y.arg ? y.arg : "(none)") << " " << y.optname;
}

sequence_rep *words(const std::vector<std::string> &ws) {
  sequence_rep *q = OFsequence_D__alloc((object)ws.size());
  for (size_t k = 0; k < ws.size(); k++) q->elts[k] = word(S(ws[k].c_str()));
  return q;
}

sequence_rep *long_options(const std::vector<LongOpt> &opts) {
  sequence_rep *q = OFsequence_D__alloc((object)opts.size());
  for (size_t k = 0; k < opts.size(); k++) {
    // Each option becomes a three-field struct whose slots are filled in the order has_arg, name,
    // val. Changing the order of LongOpt's members is harmless, but changing these indices is not.
    record_rep *s = OFstruct_D__alloc(3);
    s->fields[0] = opts[k].has_arg;
    s->fields[1] = word(S(opts[k].name));
    s->fields[2] = opts[k].val;
    q->elts[k] = word(s);
  }
  return q;
}

std::string program() {
  EXPECT_RET(AFprogram__name());
  return ascii(retval_area[0]);
}

// The diagnostics with "P" standing for the program name.
std::string lines(const std::string &text) {
  std::string out;
  // Every capital P is replaced, not just the first, so an expected text can't contain one for any
  // other purpose.
  for (char c : text) out += c == 'P' ? program() : std::string(1, c);
  return out;
}

struct Parsed {
  std::vector<Yield> yields;
  int optind = 0;
  std::vector<std::string> rest;
  std::string diagnostics;
};

// Strings kept for the yields, which point into them.
std::vector<std::string> &kept() {
  static std::vector<std::string> k;
  return k;
}
const char *keep(const std::string &s) {
  // A short string may hold its characters inside the std::string object itself, so a reallocation
  // of the vector would leave earlier c_str() pointers dangling. The list is never cleared and
  // grows across all tests in the process.
  kept().push_back(s);
  return kept().back().c_str();
}

// Drives one parser by hand from creation to the end of its options, then reads back what is left.
// Results arrive in retval_area[0], which later calls reuse, so each is copied out before the next
// call.
Parsed parse(const char *shortopts, const std::vector<LongOpt> &longopts,
             const std::vector<std::string> &argv, bool opterr = true) {
  Parsed p;
  // Capacity for 1000 strings keeps push_back from moving them while yields point into them. Each
  // yield uses one for its name and one more if it has an argument, so a much larger table needs a
  // larger figure.
  kept().reserve(1000);
  EXPECT_RET(OFgetopt_Dcreate__long(words(argv), S(shortopts), long_options(longopts)));
  object g = retval_area[0];
  EXPECT_RET(OFstream_Dcreate__output());
  // Collects the diagnostics in memory; the same stream is read back at the end of the function.
  object out = retval_area[0];
  EXPECT_RET(OFgetopt_Dset__output(g, out));
  EXPECT_RET(OFgetopt_Dset__opterr(g, opterr));
  // The iterator keeps its place here between calls. The first call passes TRUE to start, later
  // ones pass FALSE to resume with the same state.
  object *state = nullptr;
  int rc = OFgetopt_Doptions(TRUE, &state, g);
  while (rc == YIELD) {
    Yield y{(char)retval_area[0], nullptr, nullptr};
    EXPECT_RET(OFgetopt_Doptarg__is__full(g));
    // Saved now because the next call overwrites the result area. The two operations must agree:
    // either optarg is full and can be fetched, or it is not and fetching signals no_argument.
    bool full = retval_area[0];
    if (OFgetopt_Dget__optarg(g) == RET) {
      EXPECT_TRUE(full);
      y.arg = keep(ascii(retval_area[0]));
    } else {
      EXPECT_FALSE(full);
      EXPECT_EQ(pending(), "no_argument");
    }
    // The name belongs to the current option, so it has to be read before the iterator is resumed.
    EXPECT_RET(OFgetopt_Dget__optname(g));
    y.optname = keep(ascii(retval_area[0]));
    p.yields.push_back(y);
    rc = OFgetopt_Doptions(FALSE, &state, g);
  }
  // The loop stops on any code other than YIELD, so a signal raised by the iterator shows up here.
  EXPECT_EQ(rc, RET);
  norva::gc_free(state);
  // Once the options end there is no current option.
  EXPECT_RET(OFgetopt_Dget__optname(g));
  EXPECT_EQ(ascii(retval_area[0]), "");
  EXPECT_RET(OFgetopt_Doptarg__is__empty(g));
  EXPECT_EQ(retval_area[0], 1);
  // optind counts words from 1 and names the first one not consumed. For "-a -bfoo -c x" it is 4,
  // the place of "x"; when all words are consumed it is one more than their number.
  EXPECT_RET(OFgetopt_Dget__optind(g));
  p.optind = retval_area[0];
  EXPECT_RET(OFgetopt_Dget__non__options(g));
  sequence_rep *rest = ptr<sequence_rep>(retval_area[0]);
  for (int k = 0; k < rest->size; k++) p.rest.push_back(ascii(rest->elts[k]));
  // non_options yields the same words.
  std::vector<std::string> again;
  EXPECT_EQ(
      run_iterator<object>(OFgetopt_Dnon__options, g, [&](object w) { again.push_back(ascii(w)); }),
      RET);
  EXPECT_EQ(again, p.rest);
  EXPECT_RET(OFstream_Dget__contents(out));
  p.diagnostics = ascii(retval_area[0]);
  return p;
}

struct Case {
  const char *what;
  const char *shortopts;
  std::vector<LongOpt> longopts;
  std::vector<std::string> argv;
  std::vector<Yield> yields;
  int optind;
  std::vector<std::string> rest;
  const char *diagnostics; // P: the program name
};

// "compile" is also a prefix of "compile-only", so "--comp" is ambiguous, "--compile" matches
// exactly and "--compile-o" selects only the longer name.
const std::vector<LongOpt> compiler_options = {
    {0, "compile", 'c'}, {0, "compile-only", 'C'}, {1, "bindir", 'B'}, {2, "level", 'l'}};

// Each row is parsed by a fresh parser. In "-acb val" with "ab:c", a and c take no argument, b
// ends its word and so takes "val", leaving optind at 3. After "--", optind already points past
// that word.
TEST(Getopt, TableOfArgumentVectors) {
  const Case cases[] = {
      {"single, attached and a non-option",
       "ab:c",
       {},
       {"-a", "-bfoo", "-c", "x"},
       {{'a', nullptr, "-a"}, {'b', "foo", "-b"}, {'c', nullptr, "-c"}},
       4,
       {"x"},
       ""},
      {"bundled with a separate value",
       "ab:c",
       {},
       {"-acb", "val"},
       {{'a', nullptr, "-a"}, {'c', nullptr, "-c"}, {'b', "val", "-b"}},
       3,
       {},
       ""},
      {"a value that looks like an option",
       "ab:c",
       {},
       {"-b", "-a"},
       {{'b', "-a", "-b"}},
       3,
       {},
       ""},
      {"missing argument at the end",
       "ab:c",
       {},
       {"-b"},
       {{'?', nullptr, "-b"}},
       2,
       {},
       "P: option requires an argument -- b\n"},
      {"missing argument after a bundle",
       "ab:c",
       {},
       {"-ab"},
       {{'a', nullptr, "-a"}, {'?', nullptr, "-b"}},
       2,
       {},
       "P: option requires an argument -- b\n"},
      {"-- ends the options",
       "ab:c",
       {},
       {"-a", "--", "-c"},
       {{'a', nullptr, "-a"}},
       3,
       {"-c"},
       ""},
      {"a lone - is no option",
       "ab:c",
       {},
       {"-a", "-", "x"},
       {{'a', nullptr, "-a"}},
       2,
       {"-", "x"},
       ""},
      {"the first non-option stops", "ab:c", {}, {"x", "-a"}, {}, 1, {"x", "-a"}, ""},
      {"an empty word stops", "ab:c", {}, {"", "-a"}, {}, 1, {"", "-a"}, ""},
      {"illegal letter",
       "ab:c",
       {},
       {"-azc"},
       {{'a', nullptr, "-a"}, {'?', nullptr, "-z"}, {'c', nullptr, "-c"}},
       2,
       {},
       "P: illegal option -- z\n"},
      {"a colon can be a letter", "a:", {}, {"-:"}, {{':', nullptr, "-:"}}, 2, {}, ""},
      {"-- words without long options are letters",
       "x",
       {},
       {"--x"},
       {{'?', nullptr, "--"}, {'x', nullptr, "-x"}},
       2,
       {},
       "P: illegal option -- -\n"},
      {"long, exact",
       "x",
       compiler_options,
       {"--compile", "y"},
       {{'c', nullptr, "--compile"}},
       2,
       {"y"},
       ""},
      {"long, by prefix", "x", compiler_options, {"--bin=dir"}, {{'B', "dir", "--bin"}}, 2, {}, ""},
      {"long, ambiguous prefix",
       "x",
       compiler_options,
       {"--comp"},
       {{'?', nullptr, "--comp"}},
       2,
       {},
       "P: option `--comp' is ambiguous\n"},
      {"long, unknown",
       "x",
       compiler_options,
       {"--nope=1", "-x"},
       {{'?', "1", "--nope"}, {'x', nullptr, "-x"}},
       3,
       {},
       "P: unrecognized option `--nope'\n"},
      {"long, argument not allowed",
       "x",
       compiler_options,
       {"--compile=3"},
       {{'?', "3", "--compile"}},
       2,
       {},
       "P: option `--compile' doesn't allow an argument\n"},
      {"long, the full name in the message",
       "x",
       compiler_options,
       {"--compile-o=1"},
       {{'?', "1", "--compile-o"}},
       2,
       {},
       "P: option `--compile-only' doesn't allow an argument\n"},
      {"long, required argument only after =",
       "x",
       compiler_options,
       {"--bindir", "x"},
       {{'?', nullptr, "--bindir"}},
       2,
       {"x"},
       "P: option `--bindir' requires an argument\n"},
      {"long, required argument given",
       "x",
       compiler_options,
       {"--bindir=x"},
       {{'B', "x", "--bindir"}},
       2,
       {},
       ""},
      {"long, empty argument",
       "x",
       compiler_options,
       {"--bindir="},
       {{'B', "", "--bindir"}},
       2,
       {},
       ""},
      {"long, optional argument",
       "x",
       compiler_options,
       {"--level", "--level=3"},
       {{'l', nullptr, "--level"}, {'l', "3", "--level"}},
       3,
       {},
       ""},
      {"long, a second prefix match is ambiguous before a later exact one",
       "x",
       {{0, "abc-x", 'x'}, {0, "abc-y", 'y'}, {0, "abc", 'a'}},
       {"--abc"},
       {{'?', nullptr, "--abc"}},
       2,
       {},
       "P: option `--abc' is ambiguous\n"},
      {"long, an exact match is taken at once",
       "x",
       {{0, "abc-x", 'x'}, {0, "abc", 'a'}, {0, "abc-y", 'y'}},
       {"--abc"},
       {{'a', nullptr, "--abc"}},
       2,
       {},
       ""},
      {"long and short mixed, then --",
       "ab:",
       compiler_options,
       {"-a", "--compile", "-bv", "--", "--level"},
       {{'a', nullptr, "-a"}, {'c', nullptr, "--compile"}, {'b', "v", "-b"}},
       5,
       {"--level"},
       ""},
  };
  for (const Case &c : cases) {
    // Names the row in any failure below, including those raised inside parse.
    SCOPED_TRACE(c.what);
    Parsed p = parse(c.shortopts, c.longopts, c.argv);
    EXPECT_EQ(p.yields, c.yields);
    EXPECT_EQ(p.optind, c.optind);
    EXPECT_EQ(p.rest, c.rest);
    EXPECT_EQ(p.diagnostics, lines(c.diagnostics));
  }
}

// The three words fail in different ways: an unknown letter, an unknown long name and a missing
// required argument. Each must still yield '?' and let the parse go on to the next word.
TEST(Getopt, WithoutOpterrNothingIsWrittenButQuestionMarksStay) {
  Parsed p = parse("a", compiler_options, {"-z", "--nope", "--bindir"}, false);
  EXPECT_EQ(p.yields,
            (std::vector<Yield>{
                {'?', nullptr, "-z"}, {'?', nullptr, "--nope"}, {'?', nullptr, "--bindir"}}));
  EXPECT_EQ(p.diagnostics, "");
}

TEST(Getopt, DiagnosticsGoToTheErrorOutputByDefault) {
  EXPECT_RET(OFgetopt_Dcreate(words({}), S("a")));
  object g = retval_area[0];
  ASSERT_RET(OFgetopt_Dget__opterr(g));
  EXPECT_EQ(retval_area[0], 1);
  ASSERT_RET(OFgetopt_Dget__optind(g));
  EXPECT_EQ(retval_area[0], 1);
  // No option has been yielded yet, so there is no argument to fetch.
  EXPECT_SIGNAL(OFgetopt_Dget__optarg(g), "no_argument");
  // The output is the error output: a closed stream there is ignored.
  ASSERT_RET(OFstream_Dcreate__output());
  object closed = retval_area[0];
  ASSERT_RET(OFstream_Dclose(closed));
  EXPECT_RET(OFgetopt_Dcreate(words({"-q"}), S("a")));
  g = retval_area[0];
  EXPECT_RET(OFgetopt_Dset__output(g, closed));
  // "-q" is not in "a", so a diagnostic is due while the output is already closed. The iterator
  // must still yield its '?' and finish normally.
  EXPECT_EQ(yields<object>(OFgetopt_Doptions, g), (std::vector<object>{'?'}));
}

TEST(Getopt, ConstructionChecksItsArguments) {
  // SLNULL as the short options is refused here, yet accepted by the long form in the last check
  // of this test.
  EXPECT_SIGNAL(OFgetopt_Dcreate(words({}), SLNULL), "bad_format");
  EXPECT_SIGNAL(OFgetopt_Dcreate(words({}), S(":a")), "bad_format");
  EXPECT_SIGNAL(OFgetopt_Dcreate__long(words({}), S(":a"), long_options({})), "bad_format");
  // The values 3 and -1 lie just outside the accepted range 0 to 2; the final check shows that the
  // upper bound itself passes.
  EXPECT_SIGNAL(OFgetopt_Dcreate__long(words({}), S("a"), long_options({{3, "x", 'x'}})),
                "bad_format");
  EXPECT_SIGNAL(OFgetopt_Dcreate__long(words({}), S("a"), long_options({{-1, "x", 'x'}})),
                "bad_format");
  EXPECT_RET(OFgetopt_Dcreate__long(words({}), SLNULL, long_options({{2, "x", 'x'}})));
}

} // namespace
