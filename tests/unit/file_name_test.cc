// file_name under both profiles: parse, unparse and create; simplification,
// applying directories, home expansion, the working directory, and the host
// path of file_name_to_string.  Suites named Dos* run only in processes
// started with NORVA_PLATFORM=dos; the others only under the posix profile.
#include "file_name.h"
#include "platform/host.h"
#include "support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace norva_test;
using norva::file_name;

namespace {

// The runtime's procedures return RET or SIG and leave their results in retval_area, so a result
// must be taken out before the next call writes there. A signal counts as a test failure here;
// texts that may be refused go to OFfile__name_Dparse directly.
file_name parse(const char *text) {
  EXPECT_RET(OFfile__name_Dparse(S(text))) << text;
  return norva::ptr<norva_file_name_s>(retval_area[0]);
}

// The fourth part is passed as SLNULL, because a text there is refused; the table in
// RefusesWhatNoNameCanHold has a row for it.
file_name create(const char *dir, const char *name, const char *suffix) {
  EXPECT_RET(OFfile__name_Dcreate(S(dir), S(name), S(suffix), SLNULL));
  return norva::ptr<norva_file_name_s>(retval_area[0]);
}

std::string unparse(file_name fn) {
  OFfile__name_Dunparse(fn);
  return ascii(retval_area[0]);
}

// This gives the host path, not the text of the name: home, root and working directory are
// applied, so the answer depends on what the test has set before.
std::string to_string(file_name fn) {
  EXPECT_RET(AFfile__name__to__string(fn));
  return ascii(retval_area[0]);
}

// Shows the stored fields, as "/a|b|c" for /a/b.c. Comparing these is stricter than comparing
// texts: a name "a.b" without suffix and a name "a" with suffix "b" would unparse alike.
std::string parts(file_name fn) {
  return ascii(fn->dir) + "|" + ascii(fn->name) + "|" + ascii(fn->suffix);
}

// Runs a procedure that takes one name and returns one, and gives the result as text. Procedures
// with a second argument, such as AFfile__name__apply__directory, have to be called directly.
template <class F> std::string via(F f, file_name fn) {
  EXPECT_RET(f(fn));
  return unparse(norva::ptr<norva_file_name_s>(retval_area[0]));
}

// A null pointer removes the variable, which is not the same as an empty value. The change lasts
// for the process, so a test that depends on HOME sets it itself.
void set_home(const char *home) {
  if (home) {
    setenv("HOME", home, 1);
  } else {
    unsetenv("HOME");
  }
}

void set_root(const char *dir) {
  ASSERT_RET(OFrt__env_Done());
  // The environment is taken out of retval_area before parse runs, for parse puts its own result
  // in the same place.
  auto env = norva::ptr<norva_rt_env_s>(retval_area[0]);
  ASSERT_RET(OFrt__env_Dset__system__root__directory(env, parse(dir)));
}

// A fresh directory under /tmp made the current one; its name is six
// letters and digits, so it is also a valid DOS entry once folded.
std::string enter_temp_dir() {
  // mkdtemp writes the final name over the X's, so it needs an array it may change, not a string
  // literal.
  char dir[] = "/tmp/XXXXXX";
  EXPECT_TRUE(mkdtemp(dir));
  EXPECT_EQ(chdir(dir), 0);
  return dir;
}

std::string lower(std::string s) {
  // The cast keeps a negative char from reaching tolower, whose behaviour is undefined for such
  // values.
  for (char &c : s) c = (char)tolower((unsigned char)c);
  return s;
}

struct ParseCase {
  const char *text;
  const char *parts; // dir|name|suffix, or null for bad_format
  const char *unparsed;
  const char *host; // file_name_to_string with no working directory
};

void check_parse_table(const ParseCase *cases, size_t n) {
  for (size_t i = 0; i < n; i++) {
    const ParseCase &c = cases[i];
    SCOPED_TRACE(c.text);
    // Parse is called directly here, since a refusal is the expected outcome of some rows.
    int rc = OFfile__name_Dparse(S(c.text));
    if (!c.parts) {
      // For such a row the other expected fields are not read, so they may be null as well.
      EXPECT_EQ(rc, SIG);
      EXPECT_EQ(pending(), "bad_format");
      continue;
    }
    ASSERT_RET(rc);
    // Taken out at once, because unparse and to_string below overwrite retval_area.
    file_name fn = norva::ptr<norva_file_name_s>(retval_area[0]);
    EXPECT_EQ(parts(fn), c.parts);
    EXPECT_EQ(unparse(fn), c.unparsed);
    EXPECT_EQ(to_string(fn), c.host);
    // The unparsed text parses back to the same name.
    file_name again = parse(c.unparsed);
    EXPECT_EQ(parts(again), c.parts);
  }
}

// ---- the posix profile ------------------------------------------------------------

TEST(FileNameParse, PosixKeepsCaseLengthDotsAndBackslashes) {
  // Stops the test under the dos profile, where case, length and backslashes are treated
  // otherwise.
  ASSERT_FALSE(norva::host::dos_profile());
  set_home("/home/me");
  // In these rows a dot separates a suffix only if it is the last dot, has text on both sides and
  // touches no other dot: a.b.c gives a.b and c, while .profile, abc. and a..b have no suffix. A
  // text that ends in the delimiter is all directory, so /usr//lib/ gives the directory /usr/lib
  // and an empty name.
  const ParseCase cases[] = {
      {"C:/Foo/Bar.Text", "C:/Foo|Bar|Text", "C:/Foo/Bar.Text", "C:/Foo/Bar.Text"},
      {"VeryLongName.clu", "|VeryLongName|clu", "VeryLongName.clu", "VeryLongName.clu"},
      {"a.b.c", "|a.b|c", "a.b.c", "a.b.c"},
      {".profile", "|.profile|", ".profile", ".profile"},
      {".profile.bak", "|.profile|bak", ".profile.bak", ".profile.bak"},
      {"abc.", "|abc.|", "abc.", "abc."},
      {"a..b", "|a..b|", "a..b", "a..b"},
      {"~CLU/lib/basic.spc", "~CLU/lib|basic|spc", "~CLU/lib/basic.spc", nullptr},
      {"/", "/||", "/", "/"},
      {"/usr//lib/", "/usr/lib||", "/usr/lib/", "/usr/lib"},
      {"a\\b.c", "|a\\b|c", "a\\b.c", "a\\b.c"},
      {"x:", "|x:|", "x:", "x:"},
      {"../src/Main.CLU", "../src|Main|CLU", "../src/Main.CLU", "../src/Main.CLU"},
      {"/tmp/dir.d/x", "/tmp/dir.d|x|", "/tmp/dir.d/x", "/tmp/dir.d/x"},
      {"~/x.c", "~|x|c", "~/x.c", "/home/me/x.c"},
      {"nul", "|nul|", "nul", "nul"},
      {"", "||", "", "."},
  };
  // The "~CLU" row's host path depends on the root; it is checked below.
  for (const ParseCase &c : cases) {
    // A null host marks the row whose host path is left out; check_parse_table would try to
    // compare it, so the other two checks are made here.
    if (!c.host) {
      file_name fn = parse(c.text);
      EXPECT_EQ(parts(fn), c.parts);
      EXPECT_EQ(unparse(fn), c.unparsed);
      continue;
    }
    check_parse_table(&c, 1);
  }
}

TEST(FileNameCreate, RefusesWhatNoNameCanHold) {
  struct Case {
    const char *dir, *name, *suffix, *other;
  } bad[] = {
      {"", "", "c", ""},      // a suffix without a name
      {"", "a/b", "", ""},    // a delimiter in the name
      {"", "a", "b/c", ""},   // a delimiter in the suffix
      {"", "a", "b.c", ""},   // a dot in the suffix
      {"", "a", "", "other"}, // any other part
      // Names whose text would parse back as other parts.
      {"", "a.b", "", ""},  // would be the name a and the suffix b
      {"", "x.", "y", ""},  // x..y would be one name
      {"", "..", "c", ""},  // ...c would be one name
      {"/d", ".", "c", ""}, // /d/..c would be one name
  };
  for (const Case &c : bad) {
    SCOPED_TRACE(std::string(c.dir) + "|" + c.name + "|" + c.suffix + "|" + c.other);
    EXPECT_SIGNAL(OFfile__name_Dcreate(S(c.dir), S(c.name), S(c.suffix), S(c.other)), "bad_format");
  }
  // A directory with an empty name unparses with a trailing delimiter.
  EXPECT_EQ(unparse(create("a/b", "", "")), "a/b/");
  EXPECT_EQ(unparse(create("/", "", "")), "/");
  // Runs of delimiters fold to one and those at the end go, so equal directories are stored alike.
  EXPECT_EQ(parts(create("a//b///", "n", "")), "a/b|n|");
  // Dots that the text keeps where they are.
  EXPECT_EQ(unparse(create("", ".x", "y")), ".x.y");
  EXPECT_EQ(unparse(create("", "a..b", "")), "a..b");
  // The last dot has nothing after it and separates nothing, so the text reads back as the same
  // single name. With "a.b" and the suffix c, the last dot is the separator, and the parts come
  // back too.
  EXPECT_EQ(unparse(create("", "a.b.", "")), "a.b.");
  EXPECT_EQ(unparse(create("", "a.b", "c")), "a.b.c");
}

TEST(FileNameOperations, MakeOutputMakeTempEqualAndOther) {
  file_name fn = parse("/src/prog.clu");
  // The suffix is replaced and the directory kept. A name that is only a directory gets the name
  // "output", as the next call shows.
  ASSERT_RET(OFfile__name_Dmake__output(fn, S("c")));
  EXPECT_EQ(unparse(norva::ptr<norva_file_name_s>(retval_area[0])), "/src/prog.c");
  ASSERT_RET(OFfile__name_Dmake__output(parse("/src/"), S("lib")));
  EXPECT_EQ(unparse(norva::ptr<norva_file_name_s>(retval_area[0])), "/src/output.lib");
  EXPECT_SIGNAL(OFfile__name_Dmake__output(fn, S("a.b")), "bad_format");
  // Without a suffix the name a.b would come back as a with the suffix b.
  EXPECT_SIGNAL(OFfile__name_Dmake__output(parse("a.b.c"), SLNULL), "bad_format");
  ASSERT_RET(OFfile__name_Dmake__temp(S("/tmp"), S("prog"), S("_b_")));
  EXPECT_EQ(unparse(norva::ptr<norva_file_name_s>(retval_area[0])), "/tmp/prog._b_");
  ASSERT_RET(OFfile__name_Dget__other(fn));
  EXPECT_EQ(ascii(retval_area[0]), "");

  // Parse has already folded the double delimiter, so the two names hold the same parts. The next
  // comparison differs in the case of the suffix alone and must say unequal.
  ASSERT_RET(OFfile__name_Dequal(fn, parse("/src//prog.clu")));
  EXPECT_EQ(retval_area[0], 1);
  ASSERT_RET(OFfile__name_Dequal(fn, parse("/src/prog.CLU")));
  EXPECT_EQ(retval_area[0], 0);
  ASSERT_RET(OFfile__name_Dsimilar(fn, parse("/src/prog.clu")));
  EXPECT_EQ(retval_area[0], 1);
}

TEST(FileNameParts, NondirectoryDriveAbsoluteAndDirectoryForms) {
  struct Case {
    const char *text, *nondirectory, *directory_file, *as_directory;
    // The directory part decides: "~/x" has the directory "~" and counts as absolute, while a lone
    // "~" is stored as a plain name and does not.
    bool absolute;
  } cases[] = {
      {"/a/b/c.d", "c.d", "/a/b/c.d", "/a/b/c.d/", true},
      {"/a/b/", "", "/a/b", "/a/b/", true},
      {"a/b", "b", "a/b", "a/b/", false},
      {"/", "", "/", "/", true},
      {"~/x", "x", "~/x", "~/x/", true},
      {"~", "~", "~", "~/", false},
      {"", "", "", "", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    file_name fn = parse(c.text);
    ASSERT_RET(AFfile__name__nondirectory(fn));
    EXPECT_EQ(ascii(retval_area[0]), c.nondirectory);
    // The two forms move an entry in opposite directions. As a file, /a/b/ becomes /a/b with the
    // name b; as a directory, /a/b/c.d becomes /a/b/c.d/ with an empty name. The root and the
    // empty name have no entry to move and stay as they are.
    EXPECT_EQ(via(AFdirectory__file__name, fn), c.directory_file);
    EXPECT_EQ(via(AFfile__name__as__directory, fn), c.as_directory);
    ASSERT_RET(AFfile__name__is__absolute(fn));
    EXPECT_EQ(retval_area[0], c.absolute ? 1 : 0);
    // A posix name has no drive, so the proper directory compared below is the whole directory
    // part.
    ASSERT_RET(AFfile__name__drive(fn));
    EXPECT_EQ(ascii(retval_area[0]), "");
    ASSERT_RET(AFfile__name__proper__directory(fn));
    EXPECT_EQ(ascii(retval_area[0]), ascii(fn->dir));
  }
}

TEST(FileNameSimplify, FoldsDotAndDotDotLexically) {
  // A ".." takes away the entry before it: in /a/b/../../c first b goes, then a, which leaves /c.
  // With nothing before it in a relative name it must stay, as in ../../x, for dropping it would
  // lead to another place. At the root it has no effect.
  const char *cases[][2] = {
      {"a/./b/../c", "a/c"},  {"../../x", "../../x"}, {"/..", "/"},
      {"/a/b/../../c", "/c"}, {"a/..", ""},           {"./x", "x"},
      {"a/b/.", "a/b"},       {"/x/./y/", "/x/y/"},   {"../a/../b", "../b"},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c[0]);
    EXPECT_EQ(via(AFfile__name__simplify, parse(c[0])), c[1]);
  }
}

TEST(FileNameApplyDirectory, RelativeNamesGoBelowTheDirectory) {
  // The columns are the name, the directory and the result. The directory is itself given as a
  // name and is taken whole: /src/file.d parses to a name with a suffix, yet x.c goes below it.
  // Absolute names and those under "~" come back unchanged.
  const char *cases[][3] = {
      {"x.c", "/src", "/src/x.c"},
      {"sub/x.c", "/src/", "/src/sub/x.c"},
      {"/abs/x.c", "/src", "/abs/x.c"},
      {"~/x.c", "/src", "~/x.c"},
      {"x.c", "/", "/x.c"},
      {"x.c", "", "x.c"},
      {"x.c", "/src/file.d", "/src/file.d/x.c"},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(std::string(c[0]) + " in " + c[1]);
    ASSERT_RET(AFfile__name__apply__directory(parse(c[0]), parse(c[1])));
    EXPECT_EQ(unparse(norva::ptr<norva_file_name_s>(retval_area[0])), c[2]);
  }
}

TEST(FileNameHome, TildeUsesHomeAndStaysWhenUnset) {
  set_home("/home/me");
  EXPECT_EQ(to_string(parse("~/x.c")), "/home/me/x.c");
  // The host path of a directory carries no delimiter at its end, though the text of the name
  // does.
  EXPECT_EQ(to_string(parse("~/src/")), "/home/me/src");
  EXPECT_EQ(to_string(parse("~")), "/home/me");
  EXPECT_EQ(via(AFfile__name__expand__home__directory, parse("~")), "/home/me");
  // A delimiter at the end of HOME must not be doubled when the rest of the name is added.
  set_home("/home/me/");
  EXPECT_EQ(to_string(parse("~/x.c")), "/home/me/x.c");
  // Without HOME the tilde stays in the path as ordinary text. Asking for the home directory
  // itself has no such way out and signals not_found.
  set_home(nullptr);
  EXPECT_EQ(to_string(parse("~/x.c")), "~/x.c");
  EXPECT_EQ(to_string(parse("~")), "~");
  EXPECT_SIGNAL(AFhome__directory(SLNULL), "not_found");
}

TEST(FileNameHome, TildeUserUsesThePasswordEntry) {
  // This needs a host whose password entry for root names /root.
  EXPECT_EQ(to_string(parse("~root/x")), "/root/x");
  ASSERT_RET(AF__home__dir(S("root")));
  EXPECT_EQ(ascii(retval_area[0]), "/root");
  // An unknown user leaves the text as it is, just as an unset HOME does; only the direct question
  // below signals.
  EXPECT_EQ(to_string(parse("~no-such-user-zz/x")), "~no-such-user-zz/x");
  EXPECT_SIGNAL(AFhome__directory(S("no-such-user-zz")), "not_found");
  // A user name that holds character 0 names nobody.
  EXPECT_SIGNAL(AFhome__directory(S(std::u16string_view(u"ro\0ot", 5))), "not_found");
}

TEST(FileNameHome, TildeCluIsTheInstallationRoot) {
  // The delimiter at the end is dropped, so a bare "~CLU" gives /opt/Norva and longer names do not
  // get two.
  set_root("/opt/Norva/");
  EXPECT_EQ(to_string(parse("~CLU/lib/basic.spc")), "/opt/Norva/lib/basic.spc");
  EXPECT_EQ(to_string(parse("~CLU")), "/opt/Norva");
  ASSERT_RET(AF__home__dir(S("CLU")));
  EXPECT_EQ(ascii(retval_area[0]), "/opt/Norva");
}

TEST(FileNameWorkingDir, CompletesRelativeNames) {
  // The test begins with no working directory set, so a test that sets one in the same process has
  // to clear it again.
  ASSERT_RET(AFworking__dir());
  EXPECT_EQ(ascii(retval_area[0]), "");
  ASSERT_RET(AFset__working__dir(S("/tmp/w")));
  ASSERT_RET(AFworking__dir());
  // The directory was set without a delimiter at its end, but it is reported with one.
  EXPECT_EQ(ascii(retval_area[0]), "/tmp/w/");
  EXPECT_EQ(to_string(parse("x.c")), "/tmp/w/x.c");
  EXPECT_EQ(to_string(parse("sub/x.c")), "/tmp/w/sub/x.c");
  EXPECT_EQ(to_string(parse("/abs")), "/abs");
  // The empty name stands for the working directory itself; with none set its host path is ".", as
  // the parse table shows.
  EXPECT_EQ(to_string(parse("")), "/tmp/w");
  // A relative working directory goes below the current one.
  ASSERT_RET(AFset__working__dir(S("sub")));
  EXPECT_EQ(to_string(parse("x.c")), "/tmp/w/sub/x.c");
  ASSERT_RET(AFfile__name__fill(parse("prog"), S("clu")));
  EXPECT_EQ(unparse(norva::ptr<norva_file_name_s>(retval_area[0])), "/tmp/w/sub/prog.clu");
  // SLNULL clears the setting. Left in place, it would go in front of relative names in later
  // tests of this process.
  ASSERT_RET(AFset__working__dir(SLNULL));
  ASSERT_RET(AFworking__dir());
  EXPECT_EQ(ascii(retval_area[0]), "");
  EXPECT_EQ(to_string(parse("x.c")), "x.c");
}

TEST(FileNameFill, DirectoryFromTheCurrentOneAndSuffixWhenMissing) {
  std::string dir = enter_temp_dir();
  // With no working directory set, fill completes the name from the host's current directory.
  ASSERT_RET(AFfile__name__fill(parse("prog"), S("clu")));
  EXPECT_EQ(unparse(norva::ptr<norva_file_name_s>(retval_area[0])), dir + "/prog.clu");
  ASSERT_RET(AFfile__name__fill(parse("prog.equ"), S("clu")));
  EXPECT_EQ(unparse(norva::ptr<norva_file_name_s>(retval_area[0])), dir + "/prog.equ");
  // A name that is only a directory gets no suffix, since a suffix without a name is a combination
  // that create refuses.
  ASSERT_RET(AFfile__name__fill__suffix(parse("/d/"), S("clu")));
  EXPECT_EQ(unparse(norva::ptr<norva_file_name_s>(retval_area[0])), "/d/");
  ASSERT_RET(AFfile__name__absolutize(parse("../x")));
  EXPECT_EQ(unparse(norva::ptr<norva_file_name_s>(retval_area[0])), dir + "/../x");
  // Unlike AFfile__name__absolutize above, which puts the current directory in front and keeps the
  // "..", this call with 0 folds it too: /tmp/XXXXXX/../x becomes /tmp/x.
  ASSERT_RET(AF__fixup__file__name(parse("../x"), 0));
  EXPECT_EQ(unparse(norva::ptr<norva_file_name_s>(retval_area[0])), "/tmp/x");
}

TEST(FileNameFixup, LexicalFoldsOnlyAFinalDotOrDotDot) {
  // With 1 as second argument the name stays relative and just its last entry is looked at: a/b/..
  // becomes a, while the dot inside a/./b stays. In ".." and "../.." there is no ordinary entry to
  // take away.
  const char *cases[][2] = {
      {"a/b/.", "a/b"}, {"a/b/..", "a"},    {"../..", "../.."},
      {"/..", "/"},     {"a/./b", "a/./b"}, {"..", ".."},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c[0]);
    ASSERT_RET(AF__fixup__file__name(parse(c[0]), 1));
    EXPECT_EQ(unparse(norva::ptr<norva_file_name_s>(retval_area[0])), c[1]);
  }
  ASSERT_RET(AF__fixup__dir__part(S("a//b/")));
  EXPECT_EQ(ascii(retval_area[0]), "a/b");
}

TEST(FileNameEntries, SplitAndCheckKeepPosixEntries) {
  const char *cases[][3] = {
      {"x.tar.gz", "x.tar", "gz"}, {".profile", ".profile", ""}, {"..", "..", ""}, {"a.", "a.", ""},
      {"a..b", "a..b", ""},        {"Main.CLU", "Main", "CLU"},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c[0]);
    // The name comes in the first result and the suffix in the second.
    ASSERT_RET(AFsplit__directory__entry(S(c[0])));
    EXPECT_EQ(ascii(retval_area[0]), c[1]);
    EXPECT_EQ(ascii(retval_area[1]), c[2]);
    // The parts just split go through the check and must come back untouched: posix entries are
    // neither folded nor cut, whereas the dos profile does both.
    ASSERT_RET(AF__check__directory__entry(S(c[1]), S(c[2])));
    EXPECT_EQ(ascii(retval_area[0]), c[1]);
    EXPECT_EQ(ascii(retval_area[1]), c[2]);
  }
}

TEST(FileNameProfile, PosixDelimiterNullDeviceAndCurrentDirectory) {
  ASSERT_RET(AF__path__delimiter());
  EXPECT_EQ(retval_area[0], '/');
  ASSERT_RET(AF__is__path__delimiter('\\'));
  EXPECT_EQ(retval_area[0], 0);
  // Under posix "c:" is an ordinary entry, not a drive; asking for the current directory of "c:"
  // below is accordingly refused.
  ASSERT_RET(AF__directory__with__drive(S("c:")));
  EXPECT_EQ(retval_area[0], 0);
  ASSERT_RET(AF__is__atomic__directory(S("/")));
  EXPECT_EQ(retval_area[0], 1);
  ASSERT_RET(AF__is__atomic__directory(S("/a")));
  EXPECT_EQ(retval_area[0], 0);
  ASSERT_RET(AF__dir__ent__size());
  EXPECT_EQ(retval_area[0], 255);
  ASSERT_RET(AF__null__device__name());
  EXPECT_EQ(to_string(norva::ptr<norva_file_name_s>(retval_area[0])), "/dev/null");

  std::string dir = enter_temp_dir();
  ASSERT_RET(AF__current__directory(SLNULL));
  EXPECT_EQ(ascii(retval_area[0]), dir);
  EXPECT_SIGNAL(AF__current__directory(S("c:")), "bad_format");
  // A drive number other than 0 is refused here, while 0 asks for the current directory.
  EXPECT_SIGNAL(AF__external__getdcwd(3), "not_possible");
  ASSERT_RET(AF__external__getdcwd(0));
  string first = norva::as_string(retval_area[0]);
  ASSERT_RET(AF__external__getdcwd(0));
  EXPECT_EQ(norva::as_string(retval_area[0]), first) << "an unchanged directory is not made again";
}

TEST(FileNameHostPath, PathWithCharacterZeroIsRefused) {
  file_name fn = create("/tmp", "a", "");
  // The field is written directly after create, so that the check under test is the one made on
  // the way to the host. The length 3 keeps the character 0 in the string; as a C string the path
  // would end at /tmp/a and could name another file.
  fn->name = S(std::u16string_view(u"a\0b", 3));
  EXPECT_SIGNAL(AFfile__exists(fn), "not_possible");
  EXPECT_EQ(ascii(sigarg_area[0]), strerror(EINVAL));
  char *path = nullptr;
  EXPECT_EQ(norva::fn_host_path(fn, &path), SIG);
  // The pointer must still be null after the signal, so a caller can tell that no path was handed
  // over.
  EXPECT_EQ(path, nullptr);
}

// Whatever parse accepts, its unparsed text parses back to the same name,
// and the procedures over it neither fail nor crash.  Texts are drawn from
// the characters that mean something to file names.
void check_round_trips() {
  const char alphabet[] = "aB.:/\\~ x";
  // The fixed seed gives the same 4000 texts in each run, so a failure can be repeated.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    // The upper half is used because the low bits of such a generator repeat after short periods.
    // The multiplication above may overflow, which is well defined for unsigned values.
    return seed >> 16;
  };
  int accepted = 0;
  for (int i = 0; i < 4000; i++) {
    std::string text;
    int n = (int)(next() % 12);
    // sizeof counts the closing 0 of the array, so one is taken off; otherwise that character
    // would turn up in the texts. Lengths run from 0 to 11, so the empty text is drawn too.
    for (int k = 0; k < n; k++) text += alphabet[next() % (sizeof alphabet - 1)];
    SCOPED_TRACE(text);
    // A refusal is a proper outcome for a random text, but bad_format is the only signal allowed.
    if (OFfile__name_Dparse(S(text.c_str())) != RET) {
      EXPECT_EQ(pending(), "bad_format");
      continue;
    }
    accepted++;
    file_name fn = norva::ptr<norva_file_name_s>(retval_area[0]);
    std::string unparsed = unparse(fn);
    ASSERT_RET(OFfile__name_Dparse(S(unparsed.c_str())));
    // The fields are compared, not the texts, so a dot or delimiter that moved from one part to
    // another is noticed.
    EXPECT_EQ(parts(norva::ptr<norva_file_name_s>(retval_area[0])), parts(fn));
    EXPECT_RET(AFfile__name__simplify(fn));
    EXPECT_RET(AFfile__name__to__string(fn));
    EXPECT_RET(AF__fixup__file__name(fn, 1));
    EXPECT_RET(AFfile__name__as__directory(fn));
    EXPECT_RET(AFdirectory__file__name(fn));
  }
  // Refused texts skip the checks, so a parse that refused nearly everything would pass unnoticed.
  // At least a quarter of the texts must get through.
  EXPECT_GT(accepted, 1000);
}

TEST(FileNameParse, UnparsedTextsParseBackToTheSameName) {
  // HOME is fixed because the alphabet holds '~', and the host path of such a name depends on it.
  set_home("/home/me");
  check_round_trips();
}

// ---- the dos profile --------------------------------------------------------------------

// Skipped unless the process runs under NORVA_PLATFORM=dos (CTest starts
// these cases so).
class DosFileName : public ::testing::Test {
protected:
  // A skip in SetUp keeps the test body from running, so the tests of this suite need no profile
  // check of their own.
  void SetUp() override {
    if (!norva::host::dos_profile()) GTEST_SKIP() << "needs NORVA_PLATFORM=dos";
  }
};

TEST_F(DosFileName, ParseFollowsEveryRuleOfTheDosFileSystem) {
  set_home("c:/users/me");
  set_root("D:\\Tools\\Norva");
  // Entries are folded to lower case and cut to eight and three characters: Bar.Text becomes
  // bar.tex. The host path drops the drive and turns the delimiters, so c:\foo\bar.tex is
  // /foo/bar.tex. The name nul leads to /dev/null even with a directory in front, and "~CLU" keeps
  // its capitals.
  const ParseCase cases[] = {
      {"C:/Foo/Bar.Text", "c:\\foo|bar|tex", "c:\\foo\\bar.tex", "/foo/bar.tex"},
      {"VeryLongName.clu", "|verylong|clu", "verylong.clu", "verylong.clu"},
      {"a.b.c", nullptr, nullptr, nullptr},
      {".profile", nullptr, nullptr, nullptr},
      {"abc.", nullptr, nullptr, nullptr},
      {"a:b:c", nullptr, nullptr, nullptr},
      {"~CLU/lib/basic.spc", "~CLU\\lib|basic|spc", "~CLU\\lib\\basic.spc",
       "/tools/norva/lib/basic.spc"},
      {"\\", "\\||", "\\", "/"},
      {"x:", "x:||", "x:", "."},
      {"X:f", "x:|f|", "x:f", "f"},
      {"c:\\", "c:\\||", "c:\\", "/"},
      {"a/b\\C.D", "a\\b|c|d", "a\\b\\c.d", "a/b/c.d"},
      {"\\usr\\\\lib\\", "\\usr\\lib||", "\\usr\\lib\\", "/usr/lib"},
      {"..\\x", "..|x|", "..\\x", "../x"},
      {"~/x.c", "~|x|c", "~\\x.c", "/users/me/x.c"},
      {"NUL", "|nul|", "nul", "/dev/null"},
      {"c:\\tmp\\nul", "c:\\tmp|nul|", "c:\\tmp\\nul", "/dev/null"},
      {"", "||", "", "."},
  };
  check_parse_table(cases, sizeof cases / sizeof cases[0]);
}

TEST_F(DosFileName, UnparsedTextsParseBackToTheSameName) {
  // The fixed seed draws the same texts as in the posix test, and the lower limit on accepted ones
  // holds here too.
  set_home("c:/users/me");
  check_round_trips();
}

TEST_F(DosFileName, CreateNormalisesDirectoriesAndEntries) {
  EXPECT_SIGNAL(OFfile__name_Dcreate(SLNULL, SLNULL, S("c"), SLNULL), "bad_format");
  // The rule of one dot applies to directory entries as well: b.c.d has two.
  EXPECT_SIGNAL(OFfile__name_Dcreate(S("a\\b.c.d"), SLNULL, SLNULL, SLNULL), "bad_format");
  EXPECT_EQ(unparse(create("a\\b", "", "")), "a\\b\\");
  EXPECT_EQ(unparse(create("x:", "f", "")), "x:f");
  // Directory entries are cut one by one. "Program Files" keeps eight characters, the blank among
  // them, and Long.Directory becomes long.dir.
  EXPECT_EQ(parts(create("C:/Program Files/Long.Directory/", "README", "TXT")),
            "c:\\program \\long.dir|readme|txt");
  EXPECT_SIGNAL(OFfile__name_Dcreate(S("C:/Long.Directory.x"), SLNULL, SLNULL, SLNULL),
                "bad_format");
  EXPECT_EQ(parts(create("c:/Long.Directory/", "", "")), "c:\\long.dir||");
  // The columns are the name and suffix given, then those expected. "~CLU" is not folded, and "."
  // and ".." are let through, although a dot within a name is refused, as a.b below shows.
  const char *entries[][4] = {
      {"VeryLongName", "TEXT", "verylong", "tex"},
      {"~CLU", "", "~CLU", ""},
      {"~clu", "", "~clu", ""},
      {".", "", ".", ""},
      {"..", "", "..", ""},
  };
  for (auto &e : entries) {
    ASSERT_RET(AF__check__directory__entry(S(e[0]), S(e[1])));
    EXPECT_EQ(ascii(retval_area[0]), e[2]);
    EXPECT_EQ(ascii(retval_area[1]), e[3]);
  }
  EXPECT_SIGNAL(AF__check__directory__entry(S("a.b"), SLNULL), "bad_format");
  EXPECT_SIGNAL(AF__check__directory__entry(S("a"), S("b:")), "bad_format");
}

TEST_F(DosFileName, SimplifyAndApplyWithDrives) {
  // Folding stops at the root of a drive: c:\a\.. loses the entry a but keeps both the drive and
  // its delimiter.
  const char *simplify[][2] = {
      {"a\\.\\b\\..\\c", "a\\c"},
      {"..\\..\\x", "..\\..\\x"},
      {"\\..", "\\"},
      {"c:\\a\\..", "c:\\"},
  };
  for (auto &c : simplify) {
    SCOPED_TRACE(c[0]);
    EXPECT_EQ(via(AFfile__name__simplify, parse(c[0])), c[1]);
  }
  const char *apply[][3] = {
      {"d:x.c", "c:\\src", "d:x.c"},        {"x.c", "c:\\src", "c:\\src\\x.c"},
      {"c:x.c", "c:\\src", "c:\\src\\x.c"}, {"d:x.c", "\\src", "d:\\src\\x.c"},
      {"sub\\x.c", "c:\\", "c:\\sub\\x.c"}, {"\\x.c", "c:\\src", "\\x.c"},
  };
  for (auto &c : apply) {
    SCOPED_TRACE(std::string(c[0]) + " in " + c[1]);
    ASSERT_RET(AFfile__name__apply__directory(parse(c[0]), parse(c[1])));
    EXPECT_EQ(unparse(norva::ptr<norva_file_name_s>(retval_area[0])), c[2]);
  }
  file_name fn = parse("D:\\Src\\X.C");
  // The drive is stored as part of the directory; these two procedures take "d:\src" apart into
  // "d:" and "\src".
  ASSERT_RET(AFfile__name__drive(fn));
  EXPECT_EQ(ascii(retval_area[0]), "d:");
  ASSERT_RET(AFfile__name__proper__directory(fn));
  EXPECT_EQ(ascii(retval_area[0]), "\\src");
}

TEST_F(DosFileName, HomeSetAndUnset) {
  set_home("c:/users/me");
  // Expansion gives a dos name with its drive, while the host path below has neither drive nor
  // backslashes.
  EXPECT_EQ(via(AFfile__name__expand__home__directory, parse("~/x.c")), "c:\\users\\me\\x.c");
  EXPECT_EQ(to_string(parse("~/x.c")), "/users/me/x.c");
  set_home(nullptr);
  EXPECT_EQ(via(AFfile__name__expand__home__directory, parse("~/x.c")), "~\\x.c");
  // Even when the tilde cannot be expanded, the delimiters are turned for the host.
  EXPECT_EQ(to_string(parse("~/x.c")), "~/x.c");
}

TEST_F(DosFileName, CurrentDirectoryOfDriveCIsTheHostTree) {
  std::string dir = enter_temp_dir();
  // The temporary name may hold capitals, and dos names are folded, so the expected text is folded
  // as well.
  std::string expected = "c:" + lower(dir);
  for (char &c : expected) c = c == '/' ? '\\' : c;
  ASSERT_RET(AF__current__directory(SLNULL));
  EXPECT_EQ(ascii(retval_area[0]), expected);
  ASSERT_RET(AF__current__directory(S("C:")));
  EXPECT_EQ(ascii(retval_area[0]), expected);
  // Drive c stands for the host tree; another drive just reports its root.
  ASSERT_RET(AF__current__directory(S("d:")));
  EXPECT_EQ(ascii(retval_area[0]), "d:\\");
  EXPECT_SIGNAL(AF__current__directory(S("cc")), "bad_format");
  // Drives are letters, so a number beyond 26 has none to stand for.
  EXPECT_SIGNAL(AF__external__getdcwd(27), "not_possible");
  ASSERT_RET(AFfile__name__absolutize(parse("X.C")));
  file_name absolute = norva::ptr<norva_file_name_s>(retval_area[0]);
  EXPECT_EQ(unparse(absolute), expected + "\\x.c");
  // The absolute name leads back to the same host file.
  EXPECT_EQ(to_string(absolute), lower(dir) + "/x.c");

  // At the root the delimiter must stay in the answer: "c:" alone would mean the drive without its
  // root, a different directory in the parse table above.
  ASSERT_EQ(chdir("/"), 0);
  ASSERT_RET(AF__external__getdcwd(0));
  EXPECT_EQ(ascii(retval_area[0]), "c:\\");
}

TEST_F(DosFileName, DelimitersAtomicDirectoriesAndNullDevice) {
  ASSERT_RET(AF__path__delimiter());
  EXPECT_EQ(retval_area[0], '\\');
  // Both delimiters are recognised in a text, though '\' is the one used for writing names.
  ASSERT_RET(AF__is__path__delimiter('/'));
  EXPECT_EQ(retval_area[0], 1);
  // These hold no entry that could be split off: nothing, a drive, a root in either spelling, or a
  // drive with its root. c:\a below has one.
  const char *atomic[] = {"", "c:", "\\", "/", "c:\\"};
  for (const char *a : atomic) {
    ASSERT_RET(AF__is__atomic__directory(S(a)));
    EXPECT_EQ(retval_area[0], 1) << a;
  }
  ASSERT_RET(AF__is__atomic__directory(S("c:\\a")));
  EXPECT_EQ(retval_area[0], 0);
  ASSERT_RET(AF__null__device__name());
  file_name nul = norva::ptr<norva_file_name_s>(retval_area[0]);
  EXPECT_EQ(unparse(nul), "nul");
  EXPECT_EQ(to_string(nul), "/dev/null");
}

} // namespace
