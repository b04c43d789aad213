/*
 * Checks how an input argument becomes file names by way of default suffixes, wildcards and list
 * files, and which messages and problem flags come with them. Tables of expansion_case drive most
 * of it: check_expansions creates a row's files, calls input_file_names with a callback that
 * collects the names, and compares names, error text and flags. The pattern matcher and the list
 * of names to probe are also tested by themselves. The Dos test copies the common table, adapts
 * delimiters and one suffix, and adds rows that hold only for dos names.
 */
#include "input_names.h"

#include "driver_cases.h"

namespace {

using namespace driver;
using driver_test::ascii;
using driver_test::contents;
using driver_test::in_temp_dir;
using driver_test::string_output;
using driver_test::u16;

TEST(Match, StarsMatchAnyRunAndOtherCharactersOnlyThemselves) {
  struct match_case {
    const char16_t *pattern, *text;
    bool matches;
  };
  // Some rows need the star to give up a first success: "*ab" against "abab" finds "ab" at the
  // start, but the pattern must end with the text, so the star has to take in those two letters
  // and match the last two. "a*a*a" against "aa" fails because three letters need three
  // characters.
  const match_case cases[] = {
      {u"*x*", u"x", true},     {u"*.clu", u"a.clu", true}, {u"*.clu", u"a.clux", false},
      {u"a*b", u"ab", true},    {u"a*b", u"acccb", true},   {u"a*b", u"acbd", false},
      {u"*ab", u"aab", true},   {u"*ab", u"abab", true},    {u"a*a*a", u"aaa", true},
      {u"a*a*a", u"aa", false}, {u"**a**", u"bab", true},   {u"", u"", true},
      {u"", u"a", false},       {u"*", u"", true},          {u"x", u"X", false},
      {u"a*", u"b", false},     {u"?", u"a", false},        {u"src*", u"src", true},
  };
  for (const match_case &c : cases)
    EXPECT_EQ(match(c.pattern, c.text), c.matches)
        << ascii(c.pattern) << " against " << ascii(c.text);
}

// An expansion in a directory of files: the names it gives (unparsed), its
// messages (PROG standing for the program's name) and its problems.
struct expansion_case {
  std::string title;
  std::vector<std::pair<std::string, std::string>> files; // path, text; '/' ends a directory
  // The argument as a user would give it: a name, a pattern, or '@' followed by the name of a list
  // file.
  std::string spec;
  // The order counts: the first suffix that finds something ends the search.
  suffix_list suffixes;
  // In the order the callback must receive them, repeats included.
  std::vector<std::string> names;
  std::string messages;
  input_problems problems;
};

void check_expansions(const std::vector<expansion_case> &cases) {
  for (const expansion_case &c : cases) {
    SCOPED_TRACE(c.title);
    in_temp_dir dir;
    for (const auto &[path, text] : c.files) {
      if (path.back() == '/')
        dir.directory(path);
      else
        dir.file(path, text);
    }
    object errs = string_output();
    std::vector<std::string> names;
    // The callback records names as they come, so the comparison below checks their order as well
    // as their number.
    input_problems p = input_file_names(u16(c.spec), c.suffixes, errs, [&](file_name fn) {
      names.push_back(ascii(frontend::unparse(fn)));
    });
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(contents(errs), driver_test::with_program_name(c.messages));
    // The flags are compared one by one, so that a failure shows which of them differs.
    EXPECT_EQ(p.bad_name, c.problems.bad_name);
    EXPECT_EQ(p.list_failed, c.problems.list_failed);
    EXPECT_EQ(p.no_match, c.problems.no_match);
  }
}

const suffix_list clu{u"clu"};
// With two suffixes "foo" is tried as foo.spc, then foo.clu, then foo.
const suffix_list specs{u"spc", u"clu"};
const input_problems none{};
// The values are positional, in the order bad_name, list_failed, no_match; a member put in front
// of these would shift them.
const input_problems no_match{false, false, true};
const input_problems list_failed{false, true, false};

// What both host profiles agree on: short lower-case names.
const std::vector<expansion_case> common_expansions = {
    {"a default suffix finds the source",
     {{"foo.clu", ""}, {"foo", ""}},
     "foo",
     clu,
     {"foo.clu"},
     "",
     none},
    {"without it the bare name", {{"foo", ""}}, "foo", clu, {"foo"}, "", none},
    {"the first suffix that matches wins",
     {{"foo.spc", ""}, {"foo.clu", ""}},
     "foo",
     specs,
     {"foo.spc"},
     "",
     none},
    {"then the next", {{"foo.clu", ""}}, "foo", specs, {"foo.clu"}, "", none},
    {"a name with a suffix is tried alone",
     {{"foo.clu", ""}},
     "foo.spc",
     specs,
     {"foo.spc"},
     "",
     none},
    {"a missing name is passed on", {}, "missing", clu, {"missing"}, "", none},
    {"a wildcard gives the entries in order, hidden ones skipped",
     {{"b.clu", ""}, {"a.clu", ""}, {".x.clu", ""}, {"c.spc", ""}},
     "*.clu",
     clu,
     {"a.clu", "b.clu"},
     "",
     none},
    {"stars around a name match it alone", {{"x", ""}}, "*x*", clu, {"x"}, "", none},
    {"a wildcard probe takes default suffixes",
     {{"ab.clu", ""}, {"ab", ""}},
     "a*",
     clu,
     {"ab.clu"},
     "",
     none},
    {"a wildcard that matches nothing says so",
     {{"a.clu", ""}},
     "*.equ",
     clu,
     {},
     "*.equ: no match\n",
     no_match},
    {"a wildcard in a missing directory matches nothing",
     {},
     "nodir/*.clu",
     clu,
     {},
     "nodir/*.clu: no match\n",
     no_match},
    {"a wildcard directory matches directories",
     {{"srca/a.clu", ""}, {"srcb/a.clu", ""}, {"srcc/", ""}, {"other/a.clu", ""}, {"srcfile", ""}},
     "src*/a.clu",
     clu,
     {"srca/a.clu", "srcb/a.clu"},
     "",
     none},
    {"a matched directory whose own name holds a star is searched as it is",
     {{"s*b/a.clu", ""}, {"sxb/a.clu", ""}},
     "s*b/a.clu",
     clu,
     {"s*b/a.clu", "sxb/a.clu"},
     "",
     none},
    {"a list file's lines, and a list file named in one",
     {{"top.xload", "b.clu\n@inner\n\nz\n"},
      {"inner.xld", "a.clu\n*.spc\n"},
      {"a.clu", ""},
      {"b.clu", ""},
      {"s.spc", ""}},
     "@top",
     clu,
     {"b.clu", "a.clu", "s.spc", "z"},
     "",
     none},
    {"a list file named by a wildcard",
     {{"l1.xld", "one\n"}, {"l2.xld", "two\n"}},
     "@l*.xld",
     clu,
     {"one", "two"},
     "",
     none},
    {"a list file that cannot be read",
     {},
     "@absent",
     clu,
     {},
     "PROG: absent: No such file or directory\n",
     list_failed},
    {"a list file that names itself",
     {{"self.xld", "a\n@other\n"}, {"other.xld", "b\n@self\nc\n"}},
     "@self",
     clu,
     {"a", "b", "c"},
     "PROG: self.xld: list file includes itself\n",
     list_failed},
};

TEST(InputFileNames, ExpandDefaultSuffixesListFilesAndWildcards) {
  // Two rows are worth tracing. In "@top" the list gives b.clu, then "@inner" is expanded on the
  // spot to a.clu and s.spc, the blank line is passed over, and z, which no file answers, is
  // passed on: b.clu, a.clu, s.spc, z. In "@self" the inner mention of self is refused with a
  // message, but reading goes on, so c still comes after a and b.
  check_expansions(common_expansions);
}

// The pattern's own first character decides. In the common table "*.clu" passes over .x.clu, while
// ".*.clu" here takes .a.clu; .b and c.clu simply do not match.
TEST(InputFileNames, APatternThatDoesNotBeginWithAStarSeesHiddenEntries) {
  // (Under the dos profile a name cannot begin with a dot.)
  check_expansions({{"hidden entries",
                     {{".a.clu", ""}, {".b", ""}, {"c.clu", ""}},
                     ".*.clu",
                     clu,
                     {".a.clu"},
                     "",
                     none}});
}

TEST(InputFileNames, AllInputFileNamesExpandsEachArgumentInOrder) {
  in_temp_dir dir;
  dir.file("b.clu");
  dir.file("a.clu");
  object errs = string_output();
  std::vector<std::string> names;
  // The pattern without a match leaves a message and a flag but does not stop the arguments after
  // it. b.clu comes twice, first by its default suffix and then by the wildcard, since repeats
  // between arguments are kept.
  input_problems p = all_input_file_names({u"b", u"*.equ", u"*.clu"}, clu, errs, [&](file_name fn) {
    names.push_back(ascii(frontend::unparse(fn)));
  });
  EXPECT_EQ(names, (std::vector<std::string>{"b.clu", "a.clu", "b.clu"}));
  EXPECT_EQ(contents(errs), "*.equ: no match\n");
  EXPECT_TRUE(p.no_match);
}

TEST(InputProbes, ANameWithoutSuffixTriesTheDefaultsThenItself) {
  // No file is created in this test, so the result is the list of candidates in the order of
  // trial, not of files found.
  auto probes = [](std::u16string_view spec, const suffix_list &suffixes) {
    std::vector<std::string> names;
    for (const frontend::file_ref &f : input_probes(frontend::parse_file_name(spec), suffixes))
      names.push_back(ascii(frontend::unparse(f)));
    return names;
  };
  EXPECT_EQ(probes(u"d/x", specs), (std::vector<std::string>{"d/x.spc", "d/x.clu", "d/x"}));
  EXPECT_EQ(probes(u"x.equ", specs), (std::vector<std::string>{"x.equ"}));
  // A bare directory takes no suffix.
  EXPECT_EQ(probes(u"d/", specs), (std::vector<std::string>{"d/"}));
}

TEST(DosInputFileNames, EntriesThatAreNoDosNamesAreSkipped) {
  ASSERT_TRUE(driver_test::dos_profile());
  std::vector<expansion_case> cases = common_expansions;
  for (expansion_case &c : cases) {
    // Directories are written with '\', and the list suffix "xload" is cut
    // to "xlo" by the 8.3 rule.
    for (std::string &n : c.names)
      for (char &ch : n) ch = ch == '/' ? '\\' : ch;
    for (char &ch : c.messages) ch = ch == '/' ? '\\' : ch;
    for (auto &f : c.files)
      if (f.first == "top.xload") f.first = "top.xlo";
  }
  // The text b.x.clu does match "*.clu", but with two dots it cannot be split into one name and
  // one suffix. An entry met by a wildcard is dropped without a message.
  cases.push_back({"a wildcard skips entries with two dots and keeps the others",
                   {{"a.clu", ""}, {"b.x.clu", ""}, {"c.clu", ""}},
                   "*.clu",
                   clu,
                   {"a.clu", "c.clu"},
                   "",
                   none});
  // When the dropped entry was the only match, the wildcard counts as having found nothing:
  // no_match is set, not bad_name.
  cases.push_back({"an entry that is nothing but dots after the name is skipped",
                   {{"b.x.clu", ""}},
                   "*.clu",
                   clu,
                   {},
                   "*.clu: no match\n",
                   no_match});
  // A name given outright is not dropped in silence as a wildcard's entry is: it is reported,
  // bad_name is set and no name is delivered.
  cases.push_back({"a name that is no DOS file name is reported",
                   {},
                   "a.b.c",
                   clu,
                   {},
                   "PROG: a.b.c: bad format file name\n",
                   input_problems{true, false, false}});
  // list_failed stays false, because the list itself could be read; only one of its lines is bad.
  cases.push_back({"a list line that is no DOS file name is reported, the others come",
                   {{"l.xld", "a.b.c\nx\n"}},
                   "@l.xld",
                   clu,
                   {"x"},
                   "PROG: a.b.c: bad format file name\n",
                   input_problems{true, false, false}});
  check_expansions(cases);
}

} // namespace
