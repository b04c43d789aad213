// The runtime environment and the system interface: rt_env, the root and
// the program's arguments (some in fresh processes), the file procedures,
// directory listings, parse_line, the _external_ wrappers and structs, the
// key read without echo and the command interpreter.
#include "file_name.h"
#include "platform/host.h"
#include "support.h"

#include <fcntl.h>
#include <gc.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace norva_test;
using norva::file_name;

namespace {

// Path of the helper program that the process tests start; its first argument (root, home, args,
// quit, suspend or stop) selects what it does.
const std::string probe = std::string(NORVA_FIXTURE_DIR) + "/rt_probe";

// Turns host text into a file_name through the runtime's own parser. A signal is reported together
// with the text, but the test goes on, so a bad path shows up here first. The result is taken out
// of retval_area at once, because the next runtime call puts its own result there.
file_name parse(const std::string &text) {
  EXPECT_RET(OFfile__name_Dparse(S(text.c_str()))) << text;
  return norva::ptr<norva_file_name_s>(retval_area[0]);
}

norva_rt_env_s *the_env() {
  EXPECT_RET(OFrt__env_Done());
  return norva::ptr<norva_rt_env_s>(retval_area[0]);
}

// mkdtemp writes the unique suffix over the X's in place, so the template has to be a writable
// array and not a pointer to a literal.
std::string temp_dir() {
  char dir[] = "/tmp/norva-rt-XXXXXX";
  EXPECT_TRUE(mkdtemp(dir));
  return dir;
}

// The temporary stream is closed at the end of the statement, so the text is on disk when the
// function returns. An existing file is replaced.
void write_file(const std::string &path, const std::string &text = "x") {
  std::ofstream(path) << text;
}

bool exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Takes the return code of a call that has already run: the argument is evaluated before the body,
// so retval_area[0] still holds that call's result. Nesting the call in truth(...) therefore keeps
// the check and the read together. After a signal the failure is recorded and the returned value
// means nothing.
int truth(int rc) {
  EXPECT_EQ(rc, RET) << "signalled " << pending();
  return retval_area[0];
}

// Runs directory_entry_names over dir; `during` runs after the first yield.
std::multiset<std::string> list(file_name dir, void (*during)() = nullptr) {
  // A multiset, so that a name yielded twice makes the comparison fail instead of disappearing.
  std::multiset<std::string> names;
  object *state = nullptr;
  // The first call passes 1, the address of a null state and the directory. The resuming calls
  // pass 0 and no directory, so whatever the iterator still needs has to be kept in the state.
  int rc = AFdirectory__entry__names(1, &state, dir);
  while (rc == YIELD) {
    names.insert(ascii(retval_area[0]));
    // The set grows by one with each yield, so its size is 1 just once and the hook runs a single
    // time, while the iterator is suspended.
    if (during && names.size() == 1) during();
    rc = AFdirectory__entry__names(0, &state, nullptr);
  }
  EXPECT_EQ(rc, RET) << "signalled " << pending();
  norva::gc_free(state);
  return names;
}

// ---- rt_env ------------------------------------------------------------------------

TEST(RtEnv, VersionAndWorkingDirectory) {
  ASSERT_RET(OFrt__env_Dget__system__version());
  EXPECT_EQ(ascii(retval_area[0]), "1.99.2");
  ASSERT_RET(OFrt__env_Dcreate());
  auto env = norva::ptr<norva_rt_env_s>(retval_area[0]);
  // A newly created environment has no working directory until one is set, and unsetting it below
  // brings this state back.
  EXPECT_SIGNAL(OFrt__env_Dget__working__directory(env), "undefined");
  // A name with a file part becomes the directory it names.
  ASSERT_RET(OFrt__env_Dset__working__directory(env, parse("/src/sub")));
  ASSERT_RET(OFrt__env_Dget__working__directory(env));
  auto wd = norva::ptr<norva_file_name_s>(retval_area[0]);
  EXPECT_EQ(ascii(wd->dir), "/src/sub");
  EXPECT_EQ(ascii(wd->name), "");
  ASSERT_RET(OFrt__env_Dunset__working__directory(env));
  EXPECT_SIGNAL(OFrt__env_Dget__working__directory(env), "undefined");
  // The new environment is not the program's one.
  EXPECT_NE(env, the_env());
}

TEST(RtEnv, RootIsReadOnceAndKept) {
  ASSERT_RET(OFrt__env_Dget__system__root__directory(the_env()));
  // Copied into a std::string, so the comparison below does not depend on the object returned by
  // this first call.
  std::string first = ascii(norva::ptr<norva_file_name_s>(retval_area[0])->dir);
  // The first call above has already fixed the root, so this change must go unnoticed; reading the
  // variable again would give /somewhere/else.
  setenv("NORVAROOT", "/somewhere/else", 1);
  ASSERT_RET(OFrt__env_Dget__system__root__directory(the_env()));
  EXPECT_EQ(ascii(norva::ptr<norva_file_name_s>(retval_area[0])->dir), first);
  // The environment belongs to the whole process, so the variable is taken out again before other
  // tests run.
  unsetenv("NORVAROOT");
}

TEST(RtEnvProcess, RootFromNorvarootElseTheConfiguredDefault) {
  // The root is kept after its first reading, so each value of the variable needs a fresh process.
  // The slash at the end of the value is dropped from the directory, and the file below it is
  // joined with a single slash.
  RunResult set = run_program({probe, "root"}, {"NORVAROOT=/opt/Tools/X/"});
  EXPECT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(set.out, "/opt/Tools/X\n/opt/Tools/X/lib/basic.spc\n");

  ASSERT_RET(AFdefault__root__directory());
  std::string fallback = ascii(retval_area[0]);
  // The configured default goes through file_name's create, so the expected text has the form the
  // runtime gives a directory, whatever the spelling of the default.
  ASSERT_RET(OFfile__name_Dcreate(S(fallback.c_str()), SLNULL, SLNULL, SLNULL));
  std::string dir = ascii(norva::ptr<norva_file_name_s>(retval_area[0])->dir);
  // env -u removes the variable for the probe, which could otherwise inherit one from the
  // environment the tests run in.
  RunResult unset = run_program({"/usr/bin/env", "-u", "NORVAROOT", probe, "root"});
  EXPECT_EQ(unset.status, 0) << unset.err;
  // A root of / already ends in the separator: the expected second line is then /lib/basic.spc,
  // not //lib/basic.spc.
  EXPECT_EQ(unset.out, dir + "\n" + (dir == "/" ? "" : dir) + "/lib/basic.spc\n");
}

TEST(RtEnvProcess, DosRootIsFoldedAndMappedToTheHost) {
  RunResult r = run_program({probe, "root"}, {"NORVA_PLATFORM=dos", "NORVAROOT=D:\\Tools\\X"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The first line is the root as a DOS name in lower case; the second is the host path, without
  // the drive letter and with forward slashes.
  EXPECT_EQ(r.out, "d:\\tools\\x\n/tools/x/lib/basic.spc\n");
  // A root that is no DOS directory name ends the request with failure.
  RunResult bad = run_program({probe, "root"}, {"NORVA_PLATFORM=dos", "NORVAROOT=c:\\a.b.c"});
  EXPECT_EQ(bad.status, 1);
  // The error output is a text stream: CR LF under the dos profile.
  EXPECT_EQ(bad.err, "unhandled exception: bad_format in rt_env$get_system_root_directory\r\n");
}

TEST(RtEnvProcess, HomeSetAndUnset) {
  RunResult set = run_program({probe, "home"}, {"HOME=/home/someone"});
  EXPECT_EQ(set.out, "/home/someone/x.c\n");
  RunResult unset = run_program({"/usr/bin/env", "-u", "HOME", probe, "home"});
  // Without HOME there is nothing to put in place of the tilde, and the name keeps it.
  EXPECT_EQ(unset.out, "~/x.c\n");
  RunResult dos = run_program({probe, "home"}, {"NORVA_PLATFORM=dos", "HOME=C:/Users/Me"});
  // The dos profile treats HOME as it does the root: C:/Users/Me loses its drive and is folded to
  // /users/me.
  EXPECT_EQ(dos.out, "/users/me/x.c\n");
}

TEST(RtEnvProcess, ProgramNameAndArguments) {
  RunResult none = run_program({probe, "args"});
  // The probe prints the program name and then one argument per line. The word that selects its
  // action is an argument like the others, so it appears too.
  EXPECT_EQ(none.out, probe + "\n" + "args\n");
  RunResult some = run_program({probe, "args", "a b", "", "c"});
  // The blank inside "a b" does not split it, and the empty argument survives as an empty line.
  EXPECT_EQ(some.out, probe + "\nargs\na b\n\nc\n");
}

TEST(RtEnv, ArgumentVectorBoundsAndAnEmptyVector) {
  ASSERT_RET(AF__external__argc());
  EXPECT_EQ(retval_area[0], gargc);
  // Valid indexes run from 0 to gargc - 1. The index gargc would reach the null pointer that ends
  // the vector, and has to signal instead.
  EXPECT_SIGNAL(AF__external__argv(gargc), "bounds");
  EXPECT_SIGNAL(AF__external__argv(-1), "bounds");
  ASSERT_RET(AF__external__argv(0));
  EXPECT_EQ(ascii(retval_area[0]), gargv[0]);
  // gargc and gargv are globals shared with the other tests, so they are put back before anything
  // is compared.
  int saved_argc = gargc;
  char **saved_argv = gargv;
  char *empty[] = {nullptr};
  gargc = 0;
  gargv = empty;
  // EXPECT_RET and not ASSERT_RET: an assertion that fails leaves the test at once, and the
  // globals would stay replaced.
  EXPECT_RET(AFprogram__name());
  std::string name = ascii(retval_area[0]);
  EXPECT_RET(AFprogram__arguments());
  int count = norva::ptr<sequence_rep>(retval_area[0])->size;
  gargc = saved_argc;
  gargv = saved_argv;
  EXPECT_EQ(name, "");
  EXPECT_EQ(count, 0);
}

// ---- files -------------------------------------------------------------------------------

TEST(Files, ExistsTrueForFilesAndDirectoriesFalseForMissingPaths) {
  std::string dir = temp_dir();
  write_file(dir + "/file");
  struct Case {
    std::string path;
    bool exists;
  } cases[] = {
      {dir + "/file", true},       {dir, true}, {dir + "/", true}, {dir + "/missing", false},
      {dir + "/missing/x", false}, // ENOENT
      {dir + "/file/x", false},    // ENOTDIR
  };
  // A missing path has to be answered with a normal false. truth reports a signal as a failure, so
  // ENOTDIR, where a plain file stands in the middle of the path, may not surface as an error
  // either.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(truth(AFfile__exists(parse(c.path))), c.exists ? 1 : 0);
  }
}

TEST(Files, DeleteRenameAndTheirErrors) {
  std::string dir = temp_dir();
  write_file(dir + "/a");
  ASSERT_RET(AFdelete__file(parse(dir + "/a")));
  EXPECT_FALSE(exists(dir + "/a"));
  // Nothing to delete is no error.
  EXPECT_RET(AFdelete__file(parse(dir + "/a")));
  // The path names a directory, which Linux refuses to unlink with EISDIR. The signal carries the
  // system's message, so it is compared with strerror and not with a fixed text.
  EXPECT_SIGNAL(AFdelete__file(parse(dir)), "not_possible");
  EXPECT_EQ(ascii(sigarg_area[0]), strerror(EISDIR));

  write_file(dir + "/from", "text");
  write_file(dir + "/to", "old");
  // The target exists with other text, so this also checks that a rename replaces it; the file is
  // read back to see which content won.
  ASSERT_RET(AFrename__file(parse(dir + "/from"), parse(dir + "/to")));
  EXPECT_FALSE(exists(dir + "/from"));
  std::ifstream in(dir + "/to");
  std::string text;
  in >> text;
  EXPECT_EQ(text, "text");
  // The source went away with the first rename, so the same source now gives ENOENT.
  EXPECT_SIGNAL(AFrename__file(parse(dir + "/from"), parse(dir + "/x")), "not_possible");
  EXPECT_EQ(ascii(sigarg_area[0]), strerror(ENOENT));
}

TEST(Files, DateOfModificationAndOfAccess) {
  std::string dir = temp_dir(), path = dir + "/dated";
  write_file(path);
  // The two times differ, so a mix-up of access and modification cannot pass.
  struct utimbuf times = {820846800 /* access */, 826034829 /* modification */};
  ASSERT_EQ(utime(path.c_str(), &times), 0);
  // The flag given to file_date selects the time: false for modification, true for access.
  for (bool access : {false, true}) {
    SCOPED_TRACE(access ? "access" : "modification");
    time_t t = access ? times.actime : times.modtime;
    struct tm tm;
    // The expected parts are computed in the local zone of the machine, so the test holds in any
    // time zone.
    localtime_r(&t, &tm);
    ASSERT_RET(AFfile__date(parse(path), access));
    auto d = norva::ptr<norva_date_s>(retval_area[0]);
    ASSERT_RET(OFdate_Dget__all(d));
    const int got[] = {retval_area[0], retval_area[1], retval_area[2],
                       retval_area[3], retval_area[4], retval_area[5]};
    // struct tm counts months from 0 and years from 1900, while the date gives the calendar
    // values. The order is day, month, year, hour, minute, second.
    const int want[] = {tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900,
                        tm.tm_hour, tm.tm_min,     tm.tm_sec};
    EXPECT_EQ(memcmp(got, want, sizeof got), 0);
  }
  EXPECT_SIGNAL(AFfile__date(parse(dir + "/missing"), 0), "not_possible");
  EXPECT_EQ(ascii(sigarg_area[0]), strerror(ENOENT));
}

// Global because the hook of list is a plain function pointer, which cannot capture the directory.
std::string listed_dir;

void delete_all() {
  for (const char *f : {"/a", "/b", "/C.txt"}) unlink((listed_dir + f).c_str());
}

TEST(Directories, EveryNameIsReadBeforeTheFirstYield) {
  listed_dir = temp_dir();
  for (const char *f : {"/b", "/a", "/C.txt"}) write_file(listed_dir + f);
  std::multiset<std::string> expected = {".", "..", "a", "b", "C.txt"};
  EXPECT_EQ(list(parse(listed_dir)), expected);
  // The files go away after the first yield; every name still comes.
  EXPECT_EQ(list(parse(listed_dir + "/"), delete_all), expected);
  // Shows that the files were really removed during the listing before, so its full result came
  // from names read in advance.
  EXPECT_EQ(list(parse(listed_dir)), (std::multiset<std::string>{".", ".."}));
}

TEST(Directories, MissingOrNotADirectoryIsNotPossible) {
  std::string dir = temp_dir();
  write_file(dir + "/file");
  struct Case {
    std::string path;
    int err;
  } cases[] = {{dir + "/missing", ENOENT}, {dir + "/file", ENOTDIR}};
  for (const Case &c : cases) {
    // Starts as null, so the check below proves that the first call sets it even when that call
    // ends in a signal.
    object *state = nullptr;
    EXPECT_SIGNAL(AFdirectory__entry__names(1, &state, parse(c.path)), "not_possible");
    EXPECT_EQ(ascii(sigarg_area[0]), strerror(c.err));
    // The state record is there for the caller to free, as after any end.
    EXPECT_NE(state, nullptr);
    norva::gc_free(state);
  }
}

TEST(ParseLine, WordsBetweenBlanksTabsAndCommas) {
  struct Case {
    const char *text;
    std::vector<std::string> words;
  } cases[] = {
      {", a,,b  c,", {"a", "b", "c"}},
      {"", {}},
      {" \t,, ", {}},
      {"one", {"one"}},
      {"\tx.clu,y.clu\tz", {"x.clu", "y.clu", "z"}},
  };
  // Separators next to each other count as one, and those at either end add no empty word: ", a,,b
  // c," gives three words, and a line of separators gives none.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_RET(AFparse__line(S(c.text)));
    auto a = norva::ptr<array_rep>(retval_area[0]);
    std::vector<std::string> words;
    // high_elt points at the last element and not past it, hence <=; with an empty array it lies
    // below low_elt and the loop does not run.
    for (object *p = a->low_elt; p <= a->high_elt; p++) words.push_back(ascii(*p));
    EXPECT_EQ(words, c.words);
    EXPECT_EQ(a->low_elt - a->origin, 1) << "the array starts at index 1";
  }
}

// ---- the wrappers ------------------------------------------------------------------------

TEST(Wrappers, GetenvFoundMissingAndRefusedNames) {
  setenv("NORVA_TEST_VAR", "value", 1);
  ASSERT_RET(AF__external__getenv(S("NORVA_TEST_VAR")));
  EXPECT_EQ(ascii(retval_area[0]), "value");
  unsetenv("NORVA_TEST_VAR");
  EXPECT_SIGNAL(AF__external__getenv(S("NORVA_TEST_VAR")), "not_found");
  // "HOME\0X" must not be read as HOME.
  EXPECT_SIGNAL(AF__external__getenv(S(std::u16string_view(u"HOME\0X", 6))), "not_possible");
  EXPECT_EQ(ascii(sigarg_area[0]), strerror(EINVAL));
}

TEST(Wrappers, GetpwnamCopiesTheEntry) {
  ASSERT_RET(AF__external__getpwnam(S("root")));
  object root = retval_area[0];
  auto pw = norva::ptr<norva_passwd_s>(root);
  ASSERT_RET(OF__external__struct__passwd_Dget__name(pw));
  EXPECT_EQ(ascii(retval_area[0]), "root");
  ASSERT_RET(OF__external__struct__passwd_Dget__dir(pw));
  EXPECT_EQ(ascii(retval_area[0]), "/root");
  ASSERT_RET(OF__external__struct__passwd_Dget__uid(pw));
  EXPECT_EQ(retval_area[0], 0);
  // The password and the gecos text are expected to be empty, while name, directory and uid carry
  // the values of the entry.
  ASSERT_RET(OF__external__struct__passwd_Dget__passwd(pw));
  EXPECT_EQ(ascii(retval_area[0]), "");
  ASSERT_RET(OF__external__struct__passwd_Dget__gecos(pw));
  EXPECT_EQ(ascii(retval_area[0]), "");
  // A second lookup overwrites the C library's entry, not this value.
  ASSERT_RET(AF__external__getpwnam(S("nobody")));
  auto other = norva::ptr<norva_passwd_s>(retval_area[0]);
  ASSERT_RET(OF__external__struct__passwd_Dget__name(pw));
  EXPECT_EQ(ascii(retval_area[0]), "root");
  EXPECT_EQ(truth(OF__external__struct__passwd_Dequal(pw, other)), 0);
  ASSERT_RET(OF__external__struct__passwd_Dcopy(pw));
  auto copy = norva::ptr<norva_passwd_s>(retval_area[0]);
  // The copy is another object with the same content, so it differs as a pointer and is still
  // similar.
  EXPECT_NE(copy, pw);
  EXPECT_EQ(truth(OF__external__struct__passwd_Dsimilar(pw, copy)), 1);
  EXPECT_SIGNAL(AF__external__getpwnam(S("no-such-user-zz")), "not_found");
}

TEST(Wrappers, StatFieldsTypesAndComparison) {
  std::string dir = temp_dir();
  write_file(dir + "/f", "12345");
  // A fifo can be examined without being opened; opening it for reading would wait for a writer.
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
  struct Case {
    std::string path;
    const char *type;
  } cases[] = {{dir + "/f", "regular"},
               {dir, "directory"},
               {"/dev/null", "character"},
               {dir + "/fifo", "fifo"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path);
    ASSERT_RET(AF__external__stat(S(c.path.c_str())));
    auto st = norva::ptr<norva_stat_s>(retval_area[0]);
    // Asks one predicate after another and takes the name of the first that is true. The block
    // device and symbolic link predicates, which fit none of the cases, are checked apart.
    std::string type = truth(OF__external__struct__stat_Dis__regular(st))             ? "regular"
                       : truth(OF__external__struct__stat_Dis__directory(st))         ? "directory"
                       : truth(OF__external__struct__stat_Dis__character__device(st)) ? "character"
                       : truth(OF__external__struct__stat_Dis__fifo(st))              ? "fifo"
                                                                                      : "other";
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(truth(OF__external__struct__stat_Dis__block__device(st)), 0);
    EXPECT_EQ(truth(OF__external__struct__stat_Dis__symbolic__link(st)), 0);
  }
  ASSERT_RET(AF__external__stat(S((dir + "/f").c_str())));
  auto f = norva::ptr<norva_stat_s>(retval_area[0]);
  struct stat expected;
  ASSERT_EQ(stat((dir + "/f").c_str(), &expected), 0);
  EXPECT_EQ(truth(OF__external__struct__stat_Dget__size(f)), 5);
  // The runtime value is an int, so the wider host field is narrowed in the same way before the
  // comparison; this applies to the inode number too.
  EXPECT_EQ(truth(OF__external__struct__stat_Dget__mtime(f)), (int)expected.st_mtime);
  EXPECT_EQ(truth(OF__external__struct__stat_Dget__ino(f)), (int)expected.st_ino);
  EXPECT_EQ(truth(OF__external__struct__stat_Dget__nlink(f)), 1);
  ASSERT_RET(OF__external__struct__stat_Dcopy(f));
  auto copy = norva::ptr<norva_stat_s>(retval_area[0]);
  EXPECT_EQ(truth(OF__external__struct__stat_Dequal(f, copy)), 1);
  ASSERT_RET(AF__external__stat(S(dir.c_str())));
  EXPECT_EQ(truth(OF__external__struct__stat_Dsimilar(f, norva::ptr<norva_stat_s>(retval_area[0]))),
            0);
  EXPECT_SIGNAL(AF__external__stat(S((dir + "/missing").c_str())), "not_possible");
  EXPECT_EQ(ascii(sigarg_area[0]), strerror(ENOENT));

  int fd = open((dir + "/f").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  norva::host::file_status by_fd;
  EXPECT_EQ(norva::host::stat_descriptor(fd, by_fd), 0);
  EXPECT_EQ(by_fd.size, 5);
  EXPECT_EQ(by_fd.ino, (int64_t)expected.st_ino);
  close(fd);
  // The descriptor was closed just before and nothing has been opened since, so the number names
  // no file. The error comes back as the result itself, where 0 means success.
  EXPECT_EQ(norva::host::stat_descriptor(fd, by_fd), EBADF);
}

TEST(Wrappers, LocaltimeAndGettime) {
  // Fixes the zone for the C library, so the expected hour and day do not depend on the machine;
  // tzset makes the change take effect.
  setenv("TZ", "UTC0", 1);
  tzset();
  // One day of 86400 seconds plus 3723 = 3600 + 2 * 60 + 3, which is 01:02:03 on the second day.
  ASSERT_RET(AF__external__localtime(86400 + 3723));
  auto tm = norva::ptr<norva_tm_s>(retval_area[0]);
  // 2 January 1970, a Friday, 01:02:03.
  struct {
    int (*get)(norva_tm_s *);
    int value;
  } fields[] = {
      {OF__external__struct__tm_Dget__year, 70}, {OF__external__struct__tm_Dget__mon, 0},
      {OF__external__struct__tm_Dget__mday, 2},  {OF__external__struct__tm_Dget__hour, 1},
      {OF__external__struct__tm_Dget__min, 2},   {OF__external__struct__tm_Dget__sec, 3},
      {OF__external__struct__tm_Dget__wday, 5},  {OF__external__struct__tm_Dget__yday, 1},
      {OF__external__struct__tm_Dget__isdst, 0},
  };
  // The fields keep the C counting: years from 1900 (70), months from 0 (January), weekdays from
  // Sunday as 0 (Friday is 5) and days of the year from 0 (2 January is 1).
  for (auto &f : fields) EXPECT_EQ(truth(f.get(tm)), f.value);
  ASSERT_RET(OF__external__struct__tm_Dcopy(tm));
  EXPECT_EQ(truth(OF__external__struct__tm_Dequal(tm, norva::ptr<norva_tm_s>(retval_area[0]))), 1);

  time_t before = time(nullptr);
  ASSERT_RET(AF__external__gettime());
  struct tm now;
  gmtime_r(&before, &now);
  // Unlike the tm field above, the year here is the full calendar year.
  EXPECT_EQ(retval_area[0], now.tm_year + 1900);
  EXPECT_GE(retval_area[1], 1);
  EXPECT_LE(retval_area[1], 12);
}

TEST(Wrappers, ErrnameKnowsTheThirtySevenNames) {
  // Checked with ASSERT, because the loop below reads 37 rows of the table and must not run past a
  // shorter one.
  ASSERT_EQ(norva::host::error_name_count, 37);
  const char *names[] = {
      "E2BIG",  "EACCES",       "EAGAIN",  "EBADF",     "EBUSY",  "ECHILD",  "EDEADLK", "EDOM",
      "EEXIST", "EFAULT",       "EFBIG",   "EINTR",     "EINVAL", "EIO",     "EISDIR",  "EMFILE",
      "EMLINK", "ENAMETOOLONG", "ENFILE",  "ENODEV",    "ENOENT", "ENOEXEC", "ENOLCK",  "ENOMEM",
      "ENOSPC", "ENOSYS",       "ENOTDIR", "ENOTEMPTY", "ENOTTY", "ENXIO",   "EPERM",   "EPIPE",
      "ERANGE", "EROFS",        "ESPIPE",  "ESRCH",     "EXDEV"};
  for (int i = 0; i < 37; i++) {
    EXPECT_STREQ(norva::host::error_names[i].name, names[i]);
    // errname takes its input from errno, so errno is set directly before the call.
    errno = norva::host::error_names[i].number;
    ASSERT_RET(AF__external__errname());
    EXPECT_EQ(ascii(retval_area[0]), names[i]);
  }
  errno = ENOENT;
  AF__external__errname();
  string first = norva::as_string(retval_area[0]);
  // Set again because the calls in between may have changed errno; both lookups must be for the
  // same row.
  errno = ENOENT;
  AF__external__errname();
  EXPECT_EQ(norva::as_string(retval_area[0]), first) << "a row's string is kept";
  // A valid Linux error number that is not among the 37 names: the answer is an empty string, not
  // a signal.
  errno = EHWPOISON;
  ASSERT_RET(AF__external__errname());
  EXPECT_EQ(ascii(retval_area[0]), "");
}

TEST(Wrappers, DirectoryHandleReadsToTheEndAndRefusesReadsAfterClose) {
  std::string dir = temp_dir();
  write_file(dir + "/only");
  ASSERT_RET(OF__external__dir_Dopen(S(dir.c_str())));
  auto d = norva::ptr<norva_dir_s>(retval_area[0]);
  std::multiset<std::string> names;
  int rc;
  while ((rc = OF__external__dir_Dread(d)) == RET) names.insert(ascii(retval_area[0]));
  // The loop stops at any signal, so the name of the signal is checked to tell the end of the
  // directory from a read error.
  EXPECT_EQ(pending(), "end_of_file");
  EXPECT_EQ(names, (std::multiset<std::string>{".", "..", "only"}));
  ASSERT_RET(OF__external__dir_Dclose(d));
  EXPECT_SIGNAL(OF__external__dir_Dread(d), "not_possible");
  EXPECT_EQ(ascii(sigarg_area[0]), strerror(EBADF));
  // A second close is accepted without an error, while a read after the close is refused.
  EXPECT_RET(OF__external__dir_Dclose(d));
  EXPECT_SIGNAL(OF__external__dir_Dopen(S((dir + "/none").c_str())), "not_possible");
}

TEST(Wrappers, RenameUnlinkAndGetdcwd) {
  std::string dir = temp_dir();
  write_file(dir + "/a");
  ASSERT_RET(AF__external__rename(S((dir + "/a").c_str()), S((dir + "/b").c_str())));
  EXPECT_TRUE(exists(dir + "/b"));
  ASSERT_RET(AF__external__unlink(S((dir + "/b").c_str())));
  EXPECT_FALSE(exists(dir + "/b"));
  EXPECT_SIGNAL(AF__external__unlink(S((dir + "/b").c_str())), "not_possible");
  ASSERT_EQ(chdir(dir.c_str()), 0);
  ASSERT_RET(AF__external__getdcwd(0));
  EXPECT_EQ(ascii(retval_area[0]), dir);
}

// The text of a string with a character zero after `text`: a host call
// would read only up to it.
string with_zero(const std::string &text) {
  // Widens each character to one code unit, which is right for the ASCII paths used here. Joining
  // goes by length, so the zero stays inside: "root" becomes six units, r o o t, zero and x.
  std::u16string codes(text.begin(), text.end());
  return S(codes + u'\0' + u"x");
}

// A host text with a character zero is refused before any host call: the
// system would see only the part before it, another user or file.
TEST(Wrappers, HostTextsWithCharacterZeroAreRefused) {
  std::string dir = temp_dir(), file = dir + "/f";
  write_file(file);
  struct Case {
    const char *what;
    // Holds the call until the loop runs it, so that each one is made under its own trace and
    // checked directly afterwards.
    std::function<int()> call;
  } cases[] = {
      {"getpwnam", [] { return AF__external__getpwnam(with_zero("root")); }},
      {"stat", [&] { return AF__external__stat(with_zero(file)); }},
      {"unlink", [&] { return AF__external__unlink(with_zero(file)); }},
      {"rename from",
       [&] { return AF__external__rename(with_zero(file), S((dir + "/g").c_str())); }},
      {"rename to", [&] { return AF__external__rename(S(file.c_str()), with_zero(dir + "/g")); }},
      {"dir$open", [&] { return OF__external__dir_Dopen(with_zero(dir)); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_SIGNAL(c.call(), "not_possible");
    EXPECT_EQ(ascii(sigarg_area[0]), strerror(EINVAL));
    // Had the text been cut at the zero, unlink or rename would have acted on the real file; it
    // must still be there and the target must not exist.
    EXPECT_TRUE(exists(file));
    EXPECT_FALSE(exists(dir + "/g"));
  }
}

// A fresh directory made current with entries of 200 characters below it
// until its path is at least `length` long; removed from the inside out,
// since its path may be longer than the system takes in one call.
class DeepDirectory {
public:
  // path_ starts as a copy of base_, which works because base_ is declared first and members are
  // initialized in the order of declaration.
  explicit DeepDirectory(size_t length) : base_(temp_dir()), path_(base_) {
    EXPECT_EQ(chdir(base_.c_str()), 0);
    // Each level adds 201 characters, the slash and the entry. The base has 20, so a length of 600
    // takes three levels: 221, 422, 623.
    while (path_.size() < length) {
      EXPECT_EQ(mkdir(entry_.c_str(), 0700), 0);
      // Both calls use the short relative name, so the full path is never handed to the system.
      EXPECT_EQ(chdir(entry_.c_str()), 0);
      path_ += "/" + entry_;
      depth_++;
    }
  }
  ~DeepDirectory() {
    for (; depth_ > 0; depth_--) {
      // The current directory itself is left before it is removed, one level at a time, until the
      // base is current again.
      EXPECT_EQ(chdir(".."), 0);
      EXPECT_EQ(rmdir(entry_.c_str()), 0);
    }
    // The base has to be left as well, and later tests need a current directory that exists.
    EXPECT_EQ(chdir("/"), 0);
    EXPECT_EQ(rmdir(base_.c_str()), 0);
  }
  const std::string &path() const { return path_; }

private:
  std::string entry_ = std::string(200, 'd');
  std::string base_, path_;
  int depth_ = 0;
};

// The current directory is read into a buffer that grows until the path
// fits, also past the longest path the system takes in one call.
TEST(Wrappers, TheCurrentDirectoryIsReadWhateverItsLength) {
  // Linux takes at most 4096 bytes of path in one call, so 600 lies below that limit and the other
  // two lengths above it.
  for (size_t length : {600, 5000, 20000}) {
    SCOPED_TRACE(length);
    DeepDirectory deep(length);
    ASSERT_RET(AF__external__getdcwd(0));
    std::string cwd = ascii(retval_area[0]);
    // A plain comparison under EXPECT_TRUE, so that a failure prints the two lengths and not two
    // paths of up to 20000 characters.
    EXPECT_TRUE(cwd == deep.path()) << cwd.size() << " characters, not " << deep.path().size();
    ASSERT_RET(AF__current__directory(SLNULL));
    EXPECT_TRUE(ascii(retval_area[0]) == deep.path());
    ASSERT_RET(AFfile__name__absolutize(parse("x.clu")));
    ASSERT_RET(OFfile__name_Dunparse(norva::ptr<norva_file_name_s>(retval_area[0])));
    EXPECT_TRUE(ascii(retval_area[0]) == deep.path() + "/x.clu");
  }
}

// A current directory that has been removed has no name: not_possible with
// the system's text, and a failure where a name needed it.
TEST(Wrappers, ARemovedCurrentDirectoryIsNotPossible) {
  std::string dir = temp_dir();
  ASSERT_EQ(chdir(dir.c_str()), 0);
  // Linux allows an empty directory to be removed while it is current; the process then stands in
  // a directory without a path.
  ASSERT_EQ(rmdir(dir.c_str()), 0);
  EXPECT_SIGNAL(AF__external__getdcwd(0), "not_possible");
  EXPECT_EQ(ascii(sigarg_area[0]), strerror(ENOENT));
  EXPECT_SIGNAL(AF__current__directory(SLNULL), "not_possible");
  EXPECT_EQ(ascii(sigarg_area[0]), strerror(ENOENT));
  // absolutize does not pass the signal on: it arrives as failure, with the name of the original
  // signal in the text.
  EXPECT_SIGNAL(AFfile__name__absolutize(parse("x.clu")), "failure");
  EXPECT_EQ(ascii(sigarg_area[0]), "unhandled exception: not_possible");
  // Other tests in this process need a current directory that exists.
  EXPECT_EQ(chdir("/"), 0);
}

TEST(Wrappers, ClockTicksNinetyOneASecond) {
  ASSERT_RET(OF__external__clock__t_Dget__msec(100));
  // 100 ticks are one second and 9 ticks, and 9 * 1000 / 91 = 98.9 is cut to 98. In the same way
  // 90 ticks give 989 and not 990.
  EXPECT_EQ(retval_area[0], 98);
  ASSERT_RET(OF__external__clock__t_Dget__sec(100));
  EXPECT_EQ(retval_area[0], 1);
  ASSERT_RET(OF__external__clock__t_Dget__usec(100));
  EXPECT_EQ(retval_area[0], 0);
  ASSERT_RET(OF__external__clock__t_Dget__msec(90));
  EXPECT_EQ(retval_area[0], 989);
  ASSERT_RET(AF__external__clock());
  int ticks = retval_area[0];
  EXPECT_GE(ticks, 0);
  ASSERT_RET(AF__get__runtime());
  // The run time is read after the tick count, so its whole seconds cannot be fewer than ticks /
  // 91.
  EXPECT_GE(retval_area[0], ticks / 91);
  EXPECT_LT(retval_area[1], 1000);
  EXPECT_EQ(retval_area[2], 0);
}

// ---- terminal and command interpreter ------------------------------------------------

TEST(HostKey, ReadsOneKeyWithoutEchoAndRestoresTheTerminal) {
  int master, slave;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  struct termios before;
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  // With echo off from the start, the checks for a missing echo and for restored flags would prove
  // nothing.
  ASSERT_TRUE(before.c_lflag & ECHO);
  // Neither a key nor the -1 that read_key gives at the end of input, so a value that was never
  // set is recognized.
  int key = -2;
  // read_key waits for input, so it runs in a thread of its own while this one plays the keyboard
  // at the master end.
  std::thread reader([&] { key = norva::host::read_key(slave); });
  // The key comes after the reader has switched the terminal, and without a
  // line end, which a line-buffered read would wait for.
  usleep(100000);
  ASSERT_EQ(write(master, "k", 1), 1);
  // The key is written by the other thread and may be read only after the join.
  reader.join();
  EXPECT_EQ(key, 'k');
  struct pollfd echo = {master, POLLIN, 0};
  // An echo would come back at the master end; poll returns 0 when nothing has arrived there
  // within 100 milliseconds.
  EXPECT_EQ(poll(&echo, 1, 100), 0) << "the key was echoed";
  struct termios after;
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  close(master);
  close(slave);

  // A pipe is no terminal and has no echo to switch, yet read_key has to work on it as well.
  int pipes[2];
  ASSERT_EQ(pipe(pipes), 0);
  // The byte 0xff must come out as 255. Read as a signed char it would be -1, the value for the
  // end of input.
  ASSERT_EQ(write(pipes[1], "\xff", 1), 1);
  // With the writing end closed, the second read finds the end of input instead of waiting.
  close(pipes[1]);
  EXPECT_EQ(norva::host::read_key(pipes[0]), 255);
  EXPECT_EQ(norva::host::read_key(pipes[0]), -1);
  close(pipes[0]);
}

TEST(Quit, ClosesEveryStreamAndEndsWithStatusZero) {
  RunResult r = run_program({probe, "quit"});
  EXPECT_EQ(r.status, 0);
  // The text has no line end, so its arrival shows that quit writes out what a stream still holds.
  EXPECT_EQ(r.out, "partial");
  EXPECT_EQ(r.err, "");
}

TEST(CommandInterpreter, RunsTheShellAfterFlushingOutput) {
  std::string dir = temp_dir(), script = dir + "/shell";
  write_file(script, "#!/bin/sh\necho shell\n");
  ASSERT_EQ(chmod(script.c_str(), 0700), 0);
  RunResult r = run_program({probe, "suspend"}, {"SHELL=" + script});
  EXPECT_EQ(r.status, 0);
  // Both processes write to the same output. If "before" stayed in the probe's buffer, it would
  // come after the line of the shell.
  EXPECT_EQ(r.out, "before\nshell\nafter\n");
  // An interrupt while the interpreter runs is the interpreter's alone.
  std::string interrupting = dir + "/interrupting";
  // The script's parent is the probe, so the interrupt goes to the probe while it waits; the line
  // "after" proves that it lived on.
  write_file(interrupting, "#!/bin/sh\nkill -INT $PPID\necho shell\n");
  ASSERT_EQ(chmod(interrupting.c_str(), 0700), 0);
  RunResult survived = run_program({probe, "suspend"}, {"SHELL=" + interrupting});
  EXPECT_EQ(survived.status, 0);
  EXPECT_EQ(survived.out, "before\nshell\nafter\n");
  RunResult missing = run_program({probe, "suspend"}, {"SHELL=" + dir + "/none"});
  EXPECT_EQ(missing.status, 0);
  // An interpreter that cannot be started is reported on the error output, and the program goes on
  // with status 0.
  EXPECT_EQ(missing.out, "before\nafter\n");
  EXPECT_EQ(missing.err, dir + "/none: " + strerror(ENOENT) + "\n");
  // _stop writes out what the streams hold before the interpreter runs.
  RunResult stop = run_program({probe, "stop"}, {"SHELL=" + script});
  EXPECT_EQ(stop.status, 0);
  // In this mode "before" is written without a line end, so the shell's text follows on the same
  // line.
  EXPECT_EQ(stop.out, "beforeshell\nafter\n");
  // Without SHELL the interpreter is /bin/sh; its input here is empty.
  RunResult plain = run_program({"/usr/bin/env", "-u", "SHELL", probe, "suspend"});
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.out, "before\nafter\n");
}

} // namespace
