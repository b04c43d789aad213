/*
 * Checks the names of the installation's own files and the search that check_file_name makes when
 * a name asked for is missing. The search cases are rows of a table: check_lookups builds a row's
 * files in an in_temp_dir of its own and compares the unparsed answer. The common table is used by
 * a posix test as it stands and by a Dos test with one answer rewritten and one row added, so a
 * new row must hold under both profiles. The Dos tests assert their profile first, since their
 * answers hold only there.
 */
#include "fixed_names.h"

#include "driver_cases.h"

namespace {

using namespace frontend;
using driver_test::ascii;
using driver_test::in_temp_dir;
using driver_test::u16;

std::string unparsed(file_name fn) {
  return ascii(unparse(fn));
}

TEST(FixedNames, InstallationFilesLieUnderTheRootsLibrary) {
  EXPECT_EQ(unparsed(basic_name()), "~CLU/lib/basic.spc");
  EXPECT_EQ(unparsed(safety_name()), "~CLU/lib/sysnames");
  EXPECT_EQ(unparsed(help_name()), "~CLU/lib/norva.hlp");
  EXPECT_EQ(unparsed(junk_name()), "clu.jnk");
  EXPECT_EQ(nul_dev(), u"/dev/null");
  EXPECT_EQ(get_compiler_version(), u"1.99.2");
}

TEST(DosFixedNames, InstallationFilesAndTheNullDeviceInDosForm) {
  ASSERT_TRUE(driver_test::dos_profile());
  EXPECT_EQ(unparsed(basic_name()), "~CLU\\lib\\basic.spc");
  EXPECT_EQ(unparsed(help_name()), "~CLU\\lib\\norva.hlp");
  EXPECT_EQ(unparsed(junk_name()), "clu.jnk");
  // The runtime's device, which it maps to the host's /dev/null.
  EXPECT_EQ(nul_dev(), u"nul");
  EXPECT_EQ(ascii(host_path(null_device())), "/dev/null");
}

struct lookup_case {
  std::string title;
  std::vector<std::string> files; // a trailing '/' makes a directory
  std::string asked;
  std::string found;
};

void check_lookups(const std::vector<lookup_case> &cases) {
  for (const lookup_case &c : cases) {
    SCOPED_TRACE(c.title);
    in_temp_dir dir;
    // A path must not be empty, because back() needs a last character to look at.
    for (const std::string &path : c.files) {
      if (path.back() == '/')
        dir.directory(path);
      else
        dir.file(path);
    }
    EXPECT_EQ(unparsed(check_file_name(parse_file_name(u16(c.asked)))), c.found);
  }
}

// What both profiles agree on: names of at most eight letters, lower case.
const std::vector<lookup_case> common_lookups = {
    {"an existing file is kept though another suffix exists",
     {"foo.spc", "foo.clu"},
     "foo.spc",
     "foo.spc"},
    {"a missing specification file is served by the source", {"foo.clu"}, "foo.spc", "foo.clu"},
    {"then by the name without suffix", {"foo"}, "foo.spc", "foo"},
    {"a missing source falls back to the name without suffix", {"foo"}, "foo.clu", "foo"},
    {"only specification files fall back to sources", {"foo.clu"}, "foo.equ", "foo.equ"},
    {"a name without suffix is not searched", {"foo.clu"}, "foo", "foo"},
    {"nothing found gives the name asked", {}, "foo.spc", "foo.spc"},
    {"an existing directory is returned unchanged", {"sub/"}, "sub", "sub"},
    {"a directory serves a name with suffix", {"sub/"}, "sub.clu", "sub"},
    {"the search stays in the name's directory", {"foo.clu", "d/"}, "d/foo.spc", "d/foo.spc"},
};

TEST(CheckFileName, FallsBackToTheSourceThenToTheBareName) {
  check_lookups(common_lookups);
}

TEST(CheckFileName, AFileSystemThatCannotAnswerGivesTheNameAsked) {
  in_temp_dir dir;
  dir.file("plain");
  dir.file("long.clu");
  // "plain" is a file: below it every name is absent (ENOTDIR, an answer).
  EXPECT_EQ(unparsed(check_file_name(parse_file_name(u"plain/x.spc"))), "plain/x.spc");
  // The host refuses an entry longer than 255 characters, and the runtime
  // a name holding character 0, before the fallbacks are tried.
  std::u16string name = u"long" + std::u16string(252, u'g');
  // Four letters and 252 more make 256 characters, one past the limit even before the suffix is
  // added.
  file_name too_long = make_file_name(u"", name, u"spc");
  EXPECT_EQ(check_file_name(too_long), too_long);
  // The length 5 keeps the character 0 in the string. If the name were cut there, it would be
  // "long", and the search would find the long.clu made above.
  file_name nul_inside = make_file_name(u"", std::u16string(u"long\0", 5), u"spc");
  EXPECT_EQ(check_file_name(nul_inside), nul_inside);
}

TEST(DosCheckFileName, FallsBackUnderTheDosRules) {
  ASSERT_TRUE(driver_test::dos_profile());
  // Only the answer is rewritten: the name asked keeps its '/', which dos parsing accepts and
  // unparse gives back as '\'.
  std::vector<lookup_case> cases = common_lookups;
  for (lookup_case &c : cases)
    if (c.found == "d/foo.spc") c.found = "d\\foo.spc";
  // The name folds to lower case and keeps eight letters, "verylong"; verylong.spc is missing, so
  // the source answers.
  cases.push_back({"names are folded and cut before the search",
                   {"verylong.clu"},
                   "VeryLongName.SPC",
                   "verylong.clu"});
  check_lookups(cases);
}

} // namespace
