// The link driver run as a process, in a sandbox: an installation root with
// its definition file, stand-in tools (tools/cc, tools/prebind,
// tools/coff2exe) that log the words they were given to a file and make
// their targets, and a working directory.  Expected texts name the root and
// the tools by the placeholders @ROOT@ and @TOOLS@.
#include "support.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

extern char **environ;

namespace fs = std::filesystem;
using norva_test::run_program;
using norva_test::RunResult;

namespace {

std::string read_file(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const fs::path &p, const std::string &text) {
  std::ofstream(p, std::ios::binary) << text;
}

std::string replace_all(std::string text, const std::string &from, const std::string &to) {
  for (size_t i = text.find(from); i != std::string::npos; i = text.find(from, i + to.size())) {
    text.replace(i, from.size(), to);
  }
  return text;
}

// Text as the profile writes it: CR LF line ends under the DOS profile.
std::string as_written(const std::string &text) {
  const char *profile = getenv("NORVA_PLATFORM");
  return profile && std::string(profile) == "dos" ? replace_all(text, "\n", "\r\n") : text;
}

std::string usage() {
  return read_file(NORBIND_TEST_DIR "/usage.txt");
}

// Sets a file's modification time: whole seconds since the epoch and
// nanoseconds.
void set_mtime(const fs::path &p, time_t seconds, long nanoseconds) {
  struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
  ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), times, 0), 0) << p;
}

struct timespec mtime_of(const fs::path &p) {
  struct stat st;
  EXPECT_EQ(stat(p.c_str(), &st), 0) << p;
  return st.st_mtim;
}

// A directory in /tmp named in lower-case letters and digits, at most 8.3
// long, so that the DOS profile's file names reach it unchanged.
fs::path make_lower_case_temp_dir() {
  std::random_device seed;
  std::mt19937 gen(seed());
  const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (;;) {
    std::string name = "/tmp/nb";
    for (int i = 0; i < 6; i++) name += letters[gen() % 36];
    if (mkdir(name.c_str(), 0700) == 0) return name;
  }
}

const char default_definition[] = "CC=@TOOLS@/cc\n";

class Sandbox {
public:
  // The root is the directory root_entry of the sandbox.
  explicit Sandbox(const std::string &definition = default_definition,
                   const std::string &root_entry = "root")
      : top_(make_lower_case_temp_dir()), root_(top_ / root_entry), tools_(top_ / "tools"),
        work_(top_ / "work"), log_(top_ / "log") {
    fs::create_directories(root_ / "lib");
    fs::create_directories(root_ / "include");
    fs::create_directories(root_ / "bin");
    fs::create_directories(work_);
    fs::create_directories(tools_);
    for (const char *tool : {"cc", "prebind", "coff2exe"}) {
      fs::copy_file(fs::path(NORBIND_TEST_DIR) / "tools" / tool, tools_ / tool);
    }
    set_definition(definition);
  }
  ~Sandbox() {
    std::error_code ignored;
    fs::remove_all(top_, ignored);
  }

  const fs::path &root() const { return root_; }
  const fs::path &work() const { return work_; }
  const fs::path &tools() const { return tools_; }

  // Placeholders replaced by the sandbox's paths.
  std::string expand(const std::string &text) const {
    return replace_all(replace_all(text, "@ROOT@", root_.string()), "@TOOLS@", tools_.string());
  }

  void set_definition(const std::string &text) {
    write_file(root_ / "lib" / "norbind.def", expand(text));
  }
  void remove_definition() { fs::remove(root_ / "lib" / "norbind.def"); }

  // A file in the working directory (directories made as needed).
  void put(const std::string &name, const std::string &text = "int x;\n") {
    fs::path p = work_ / name;
    fs::create_directories(p.parent_path());
    write_file(p, text);
  }
  // Makes one file of the working directory the newest: every other file
  // there is set back ten seconds (no time lies in the future, so what a
  // run makes is newer still).
  void make_newest(const std::string &name) {
    for (const fs::directory_entry &e : fs::recursive_directory_iterator(work_)) {
      if (!e.is_regular_file() || e.path() == work_ / name) continue;
      struct timespec t = mtime_of(e.path());
      set_mtime(e.path(), t.tv_sec - 10, t.tv_nsec);
    }
    struct timespec now[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
    ASSERT_EQ(utimensat(AT_FDCWD, (work_ / name).c_str(), now, 0), 0);
  }
  bool has(const std::string &name) const { return fs::exists(work_ / name); }
  std::string text_of(const std::string &name) const { return read_file(work_ / name); }

  // norbind in the working directory with the given arguments, after
  // "-P @TOOLS@/prebind".
  RunResult run(const std::vector<std::string> &args, const std::vector<std::string> &env = {}) {
    std::vector<std::string> all = {"-P", (tools_ / "prebind").string()};
    all.insert(all.end(), args.begin(), args.end());
    return run_plain(all, env);
  }
  // norbind with exactly these arguments.
  RunResult run_plain(const std::vector<std::string> &args,
                      const std::vector<std::string> &env = {}) {
    return run_program(command_line({NORBIND_PATH}, args), variables(env));
  }
  // The same, started by the shell with its redirections ("2>&-").
  RunResult run_redirected(const std::string &redirections, const std::vector<std::string> &args) {
    return run_program(
        command_line({"/bin/sh", "-c", "exec \"$0\" \"$@\" " + redirections, NORBIND_PATH}, args),
        variables({}));
  }

  // norbind as run starts it, with one signal ignored ("CHLD"), as a
  // parent that ignores it leaves it to the programs it starts.
  RunResult run_ignoring(const std::string &sig, const std::vector<std::string> &args,
                         const std::vector<std::string> &env = {}) {
    std::vector<std::string> all = {"-P", (tools_ / "prebind").string()};
    all.insert(all.end(), args.begin(), args.end());
    return run_program(command_line({"--ignore-signal=" + sig, NORBIND_PATH}, all), variables(env));
  }

  // norbind started as run does, without waiting for it; its output goes
  // to files of the sandbox.  The process number, or -1.
  pid_t start(const std::vector<std::string> &args, const std::vector<std::string> &env = {}) {
    std::vector<std::string> all = {"-P", (tools_ / "prebind").string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<std::string> argv = command_line({NORBIND_PATH}, all), vars = variables(env);
    for (char **e = environ; *e; e++) vars.push_back(*e);
    std::vector<char *> argp, envp;
    for (std::string &a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    for (std::string &v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::string out = (top_ / "out").string(), err = (top_ / "err").string();
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }
  // The same as the foreground job of a new terminal with "stty tostop",
  // where a background job that writes would stop: the standard streams are
  // on it, and *master receives its other end.
  pid_t start_on_terminal(const std::vector<std::string> &args, const std::vector<std::string> &env,
                          int *master) {
    std::vector<std::string> all = {"-P", (tools_ / "prebind").string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<std::string> argv = command_line({NORBIND_PATH}, all), vars = variables(env);
    for (char **e = environ; *e; e++) vars.push_back(*e);
    std::vector<char *> argp, envp;
    for (std::string &a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    for (std::string &v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    struct termios t = {};
    t.c_iflag = ICRNL;
    t.c_cflag = CS8 | CREAD;
    t.c_lflag = ISIG | ICANON | TOSTOP;
    t.c_cc[VINTR] = 3;
    t.c_cc[VMIN] = 1;
    cfsetispeed(&t, B38400);
    cfsetospeed(&t, B38400);
    pid_t pid = forkpty(master, nullptr, &t, nullptr);
    if (pid == 0) {
      execve(argp[0], argp.data(), envp.data());
      _exit(127);
    }
    return pid;
  }
  // The primary output of the run that start began.
  std::string started_output() const { return read_file(top_ / "out"); }
  // The file the stand-in compiler makes when it hangs (FAKE_CC_HANG).
  fs::path hanging_mark() const { return log_.string() + ".hanging"; }

  // The tools' log since the last call, with the placeholders put back.
  std::string take_log() {
    std::string text = read_file(log_);
    fs::remove(log_);
    text = replace_all(text, root_.string(), "@ROOT@");
    return replace_all(text, tools_.string(), "@TOOLS@");
  }

private:
  // The program and its first words, then the arguments, run in the
  // working directory.
  std::vector<std::string> command_line(const std::vector<std::string> &program,
                                        const std::vector<std::string> &args) const {
    std::vector<std::string> argv = {"/usr/bin/env", "-C", work_.string()};
    argv.insert(argv.end(), program.begin(), program.end());
    for (const std::string &a : args) argv.push_back(expand(a));
    return argv;
  }
  // The given variables first: they win over the sandbox's.
  std::vector<std::string> variables(const std::vector<std::string> &env) const {
    std::vector<std::string> vars = env;
    vars.push_back("NORVAROOT=" + root_.string());
    vars.push_back("NORBIND_LOG=" + log_.string());
    return vars;
  }

  fs::path top_, root_, tools_, work_, log_;
};

// Output with the sandbox's paths put back as placeholders.
std::string placeholders(const Sandbox &box, std::string text) {
  text = replace_all(text, box.root().string(), "@ROOT@");
  return replace_all(text, box.tools().string(), "@TOOLS@");
}

// ---- usage, version and option errors ---------------------------------------------

struct MessageCase {
  std::vector<std::string> args;
  int status;
  std::string out; // "@USAGE@" stands for the usage text
};

void check_messages(const std::vector<MessageCase> &cases) {
  for (const MessageCase &c : cases) {
    Sandbox box;
    box.put("x.c");
    RunResult r = box.run_plain(c.args);
    std::string args;
    for (const std::string &a : c.args) args += " [" + a + "]";
    EXPECT_EQ(r.status, c.status) << args;
    EXPECT_EQ(r.out, as_written(replace_all(c.out, "@USAGE@", usage()))) << args;
    EXPECT_EQ(r.err, "") << args;
    EXPECT_FALSE(box.has("x.o")) << args;
  }
}

TEST(NorbindMessages, UsageVersionAndOptionErrors) {
  check_messages({
      {{}, 1, "no input files\n\n@USAGE@"},
      {{""}, 1, "no input files\n\n@USAGE@"},
      {{"-h"}, 0, "@USAGE@"},
      {{"--help"}, 0, "@USAGE@"},
      {{"x.c", "-h"}, 0, "@USAGE@"},
      {{"-h", "-V"}, 0, "@USAGE@"},
      {{"-h", "-o"}, 0, "@USAGE@"},
      {{"-V"}, 0, "norbind 1.99.2\n"},
      {{"--version", "-l"}, 0, "norbind 1.99.2\n"},
      {{"x.c", "-o"}, 1, "-o: missing value\n\n@USAGE@"},
      {{"x.c", "-c"}, 1, "-c: missing value\n\n@USAGE@"},
      {{"x.c", "-F"}, 1, "-F: missing value\n\n@USAGE@"},
      {{"x.c", "-P"}, 1, "-P: missing value\n\n@USAGE@"},
      {{"x.c", "-l"}, 1, "-l: missing value\n\n@USAGE@"},
      {{"-L", "x.c"}, 1, "-L: missing value\n\n@USAGE@"},
      {{"x.c", "--output"}, 1, "--output: missing file name\n\n@USAGE@"},
      {{"x.c", "--cc"}, 1, "--cc: missing value\n\n@USAGE@"},
      {{"x.c", "--cc-flag"}, 1, "--cc-flag: missing value\n\n@USAGE@"},
      {{"x.c", "--lib"}, 1, "--lib: missing value\n\n@USAGE@"},
      {{"x.c", "--libdir"}, 1, "--libdir: missing value\n\n@USAGE@"},
      {{"x.c", "--prebind"}, 1, "--prebind: missing value\n\n@USAGE@"},
      {{"x.c", "--verbose=yes"}, 1, "--verbose=yes: no value expected\n\n@USAGE@"},
      {{"x.c", "--debug=1"}, 1, "--debug=1: no value expected\n\n@USAGE@"},
      {{"x.c", "--force="}, 1, "--force=: no value expected\n\n@USAGE@"},
      // Every error is reported, in order, and the missing input last.
      {{"-l", "--help=x", "-o"},
       1,
       "-l: missing value\n--help=x: no value expected\n-o: missing value\nno input "
       "files\n\n@USAGE@"},
      // Words that are neither sources nor objects are no input.
      {{"foo.a", "-O2", "--frobnicate"}, 1, "no input files\n\n@USAGE@"},
  });
}

// Under the DOS profile a name may be refused: entries keep no second ".".
TEST(DosNorbindMessages, BadFormatFileNames) {
  check_messages({
      {{"x.c", "-o", "a.b.c"}, 1, "-o: a.b.c: bad format file name\n\n@USAGE@"},
      {{"x.c", "--output=a.b.c"}, 1, "--output=a.b.c: a.b.c: bad format file name\n\n@USAGE@"},
      // An argument that is no file name goes to the compiler's flags.
      {{"a.b.c"}, 1, "no input files\n\n@USAGE@"},
  });
}

TEST(NorbindMessages, MissingDefinitionFile) {
  Sandbox box;
  box.remove_definition();
  box.put("x.c");
  RunResult r = box.run({"x.c"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "~CLU/lib/norbind.def: No such file or directory\n" + usage());
  // Read before the options: -h does not get past it either.
  r = box.run({"-h"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "~CLU/lib/norbind.def: No such file or directory\n" + usage());
  EXPECT_EQ(box.take_log(), "");
}

// A closed standard stream that norbind does not write loses nothing; a
// line that cannot be written fails the run.
TEST(NorbindMessages, ClosedStandardStreams) {
  struct Case {
    const char *redirections;
    std::vector<std::string> args;
    int status;
    std::string out, err;
  };
  const std::vector<Case> cases = {
      {"2>&-", {"-V"}, 0, "norbind 1.99.2\n", ""},
      {"<&-", {"-V"}, 0, "norbind 1.99.2\n", ""},
      {"2>&-",
       {"-P", "@TOOLS@/prebind", "x.c"},
       0,
       "creating x.o\ncreating op-table.c\ncreating op-table.o\ncreating a.out\n",
       ""},
      {">&-", {"-V"}, 1, "", std::string(strerror(EBADF)) + "\n"},
  };
  for (const Case &c : cases) {
    Sandbox box;
    box.put("x.c");
    RunResult r = box.run_redirected(c.redirections, c.args);
    std::string shown = std::string(c.redirections) + " " + c.args.back();
    EXPECT_EQ(r.status, c.status) << shown;
    EXPECT_EQ(r.out, c.out) << shown;
    EXPECT_EQ(r.err, c.err) << shown;
  }
}

TEST(DosNorbindMessages, MissingDefinitionFile) {
  Sandbox box;
  box.remove_definition();
  RunResult r = box.run({"x.c"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, as_written("~CLU\\lib\\norbind.def: No such file or directory\n" + usage()));
}

// ---- options: their effect on the commands ----------------------------------------

struct OptionCase {
  std::vector<std::string> args; // after x.c
  std::string log;
};

const char plain_log[] =
    "cc|-I@ROOT@/include|-w|-c|x.c\n"
    "prebind|x.c\n"
    "cc|-I@ROOT@/include|-w|-c|op-table.c\n"
    "cc|-I@ROOT@/include|-w|x.o|op-table.o|-L@ROOT@/lib|-lnorva|-lm|-o|a.out\n";

TEST(NorbindOptions, EffectOnTheCommands) {
  const std::vector<OptionCase> cases = {
      {{}, plain_log},
      // Ignored: a lone "-", empty words, unknown long options, "--" and an
      // empty long name; long names are compared exactly.
      {{"-", "", "--frobnicate", "--frob=1", "--", "--=x", "--Debug", "--out=p"}, plain_log},
      // Unknown letters, letters with text attached, and words that are
      // neither sources nor objects go to the compiler's flags.
      {{"-z", "-O2", "-ofoo", "-gx", "-DX=1", "foo.a", "README"},
       "cc|-I@ROOT@/include|-w|-z|-O2|-ofoo|-gx|-DX=1|foo.a|README|-c|x.c\n"
       "prebind|x.c\n"
       "cc|-I@ROOT@/include|-w|-z|-O2|-ofoo|-gx|-DX=1|foo.a|README|-c|op-table.c\n"
       "cc|-I@ROOT@/include|-w|-z|-O2|-ofoo|-gx|-DX=1|foo.a|README|x.o|op-table.o|-L@ROOT@/"
       "lib|-lnorva|-"
       "lm|-o|a.out\n"},
      // -F and --cc-flag; -F takes the next word even when it begins with "-".
      {{"-F", "-O", "--cc-flag=-DA=B"},
       "cc|-I@ROOT@/include|-w|-O|-DA=B|-c|x.c\n"
       "prebind|x.c\n"
       "cc|-I@ROOT@/include|-w|-O|-DA=B|-c|op-table.c\n"
       "cc|-I@ROOT@/include|-w|-O|-DA=B|x.o|op-table.o|-L@ROOT@/lib|-lnorva|-lm|-o|a.out\n"},
      // Libraries: attached -l and -L, --lib and --libdir.
      {{"-lm", "-Lsub", "--lib=gc", "--libdir=/opt/lib"},
       "cc|-I@ROOT@/include|-w|-c|x.c\n"
       "prebind|x.c\n"
       "cc|-I@ROOT@/include|-w|-c|op-table.c\n"
       "cc|-I@ROOT@/include|-w|x.o|op-table.o|-L@ROOT@/lib|-lnorva|-lm|-lm|-Lsub|-lgc|-L/opt/"
       "lib|-o|a."
       "out\n"},
      // The output: -o and --output, the later one wins.
      {{"-o", "first", "--output=prog"},
       "cc|-I@ROOT@/include|-w|-c|x.c\n"
       "prebind|x.c\n"
       "cc|-I@ROOT@/include|-w|-c|op-table.c\n"
       "cc|-I@ROOT@/include|-w|x.o|op-table.o|-L@ROOT@/lib|-lnorva|-lm|-o|prog\n"},
      // The compiler and the pre-linker are shell text of the user's own.
      {{"-c", "@TOOLS@/cc -DVIA_C", "--prebind=@TOOLS@/prebind -x"},
       "cc|-DVIA_C|-I@ROOT@/include|-w|-c|x.c\n"
       "prebind|-x|x.c\n"
       "cc|-DVIA_C|-I@ROOT@/include|-w|-c|op-table.c\n"
       "cc|-DVIA_C|-I@ROOT@/include|-w|x.o|op-table.o|-L@ROOT@/lib|-lnorva|-lm|-o|a.out\n"},
      {{"--cc=@TOOLS@/cc -DLONG"},
       "cc|-DLONG|-I@ROOT@/include|-w|-c|x.c\n"
       "prebind|x.c\n"
       "cc|-DLONG|-I@ROOT@/include|-w|-c|op-table.c\n"
       "cc|-DLONG|-I@ROOT@/include|-w|x.o|op-table.o|-L@ROOT@/lib|-lnorva|-lm|-o|a.out\n"},
      // Debugging: " -g" after the flags of every compile and link and
      // after the pre-linker.
      {{"--debug"},
       "cc|-I@ROOT@/include|-w|-g|-c|x.c\n"
       "prebind|-g|x.c\n"
       "cc|-I@ROOT@/include|-w|-g|-c|op-table.c\n"
       "cc|-I@ROOT@/include|-w|-g|x.o|op-table.o|-L@ROOT@/lib|-lnorva|-lm|-o|a.out\n"},
  };
  for (const OptionCase &c : cases) {
    Sandbox box;
    box.put("x.c");
    std::vector<std::string> args = {"x.c"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult r = box.run(args);
    std::string shown;
    for (const std::string &a : c.args) shown += " [" + a + "]";
    EXPECT_EQ(r.status, 0) << shown << "\n" << r.out;
    EXPECT_EQ(box.take_log(), c.log) << shown;
  }
}

// Without -P the pre-linker is the root's bin/prebind.
TEST(NorbindOptions, DefaultPrebindIsTheRoots) {
  Sandbox box;
  fs::copy_file(box.tools() / "prebind", box.root() / "bin" / "prebind");
  box.put("x.c");
  RunResult r = box.run_plain({"-v", "x.c"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(placeholders(box, r.out).find("creating op-table.c\n@ROOT@/bin/prebind x.c\n"),
            std::string::npos)
      << r.out;
}

// ---- the definition file ------------------------------------------------------------

TEST(NorbindDefinitionFile, Lines) {
  struct Case {
    std::string definition;
    std::string compile, link; // the verbose lines of the first compile and of the link
  };
  const std::vector<Case> cases = {
      // Only CC: LIBS is -lm.
      {"CC=@TOOLS@/cc\n", "@TOOLS@/cc -I@ROOT@/include -w -c x.c",
       "@TOOLS@/cc -I@ROOT@/include -w x.o op-table.o -L@ROOT@/lib -lnorva -lm -o a.out"},
      // An empty LIBS is a value: the runtime library and a blank.
      {"CC=@TOOLS@/cc\nLIBS=\n", "@TOOLS@/cc -I@ROOT@/include -w -c x.c",
       "@TOOLS@/cc -I@ROOT@/include -w x.o op-table.o -L@ROOT@/lib -lnorva  -o a.out"},
      // The later line wins; lines without "=", other keys, keys with a
      // blank before the "=" or in another case are ignored; only the
      // first "=" splits; nothing is trimmed.
      {"CC=nothing\n# comment\nno equals sign\nCC =wrong\ncc=wrong\nOTHER=x\n"
       "LIBS=-lgc  -lm\nCC=@TOOLS@/cc -DA=1 \n",
       "@TOOLS@/cc -DA=1  -I@ROOT@/include -w -c x.c",
       "@TOOLS@/cc -DA=1  -I@ROOT@/include -w x.o op-table.o -L@ROOT@/lib -lnorva -lgc  -lm -o "
       "a.out"},
  };
  for (const Case &c : cases) {
    Sandbox box(c.definition);
    box.put("x.c");
    RunResult r = box.run({"-v", "x.c"});
    EXPECT_EQ(r.status, 0) << c.definition << r.out;
    std::string out = placeholders(box, r.out);
    EXPECT_NE(out.find("creating x.o\n" + c.compile + "\n"), std::string::npos)
        << c.definition << out;
    EXPECT_NE(out.find("creating a.out\n" + c.link + "\n"), std::string::npos)
        << c.definition << out;
  }
}

// ---- building: the commands, their order, up to date --------------------------------

const char build_ab_verbose[] =
    "creating a.o\n"
    "@TOOLS@/cc -I@ROOT@/include -w -c a.c\n"
    "creating b.o\n"
    "@TOOLS@/cc -I@ROOT@/include -w -c b.c\n"
    "creating op-table.c\n"
    "@TOOLS@/prebind a.c b.c\n"
    "creating op-table.o\n"
    "@TOOLS@/cc -I@ROOT@/include -w -c op-table.c\n"
    "creating a.out\n"
    "@TOOLS@/cc -I@ROOT@/include -w a.o b.o op-table.o -L@ROOT@/lib -lnorva -lm -o a.out\n";

const char build_ab_log[] =
    "cc|-I@ROOT@/include|-w|-c|a.c\n"
    "cc|-I@ROOT@/include|-w|-c|b.c\n"
    "prebind|a.c|b.c\n"
    "cc|-I@ROOT@/include|-w|-c|op-table.c\n"
    "cc|-I@ROOT@/include|-w|a.o|b.o|op-table.o|-L@ROOT@/lib|-lnorva|-lm|-o|a.out\n";

const char build_ab_plain[] =
    "creating a.o\ncreating b.o\ncreating op-table.c\ncreating op-table.o\ncreating a.out\n";

TEST(NorbindBuild, TwoSourcesVerbose) {
  Sandbox box;
  box.put("a.c");
  box.put("b.c");
  RunResult r = box.run({"-v", "a.c", "b.c"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(placeholders(box, r.out), build_ab_verbose);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(box.take_log(), build_ab_log);
  for (const char *f : {"a.o", "b.o", "op-table.c", "op-table.o", "a.out"})
    EXPECT_TRUE(box.has(f)) << f;
  EXPECT_EQ(box.text_of("op-table.c"), "/* operation table of: a.c b.c */\n");
}

TEST(NorbindBuild, TwoSourcesDebug) {
  Sandbox box;
  box.put("a.c");
  box.put("b.c");
  RunResult r = box.run({"a.c", "-g", "b.c"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, build_ab_plain);
  EXPECT_EQ(box.take_log(),
            "cc|-I@ROOT@/include|-w|-g|-c|a.c\n"
            "cc|-I@ROOT@/include|-w|-g|-c|b.c\n"
            "prebind|-g|a.c|b.c\n"
            "cc|-I@ROOT@/include|-w|-g|-c|op-table.c\n"
            "cc|-I@ROOT@/include|-w|-g|a.o|b.o|op-table.o|-L@ROOT@/lib|-lnorva|-lm|-o|a.out\n");
}

TEST(NorbindBuild, UpToDateTouchedSourceAndForce) {
  Sandbox box;
  box.put("a.c");
  box.put("b.c");
  ASSERT_EQ(box.run({"a.c", "b.c"}).out, build_ab_plain);
  box.take_log();

  // Nothing changed: one line, no command.
  RunResult r = box.run({"-v", "a.c", "b.c"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "a.out: up to date\n");
  EXPECT_EQ(box.take_log(), "");

  // One source changed: its object, the operation table (made from every
  // source) and the program, not the other object.
  box.make_newest("a.c");
  r = box.run({"a.c", "b.c"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "creating a.o\ncreating op-table.c\ncreating op-table.o\ncreating a.out\n");
  EXPECT_EQ(box.take_log(),
            "cc|-I@ROOT@/include|-w|-c|a.c\n"
            "prebind|a.c|b.c\n"
            "cc|-I@ROOT@/include|-w|-c|op-table.c\n"
            "cc|-I@ROOT@/include|-w|a.o|b.o|op-table.o|-L@ROOT@/lib|-lnorva|-lm|-o|a.out\n");
  EXPECT_EQ(box.run({"a.c", "b.c"}).out, "a.out: up to date\n");

  // Forced: every target with a command again.
  r = box.run({"-f", "a.c", "b.c"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, build_ab_plain);
  EXPECT_EQ(box.take_log(), build_ab_log);

  // A missing program is made again from its up-to-date objects.
  fs::remove(box.work() / "a.out");
  r = box.run({"a.c", "b.c"});
  EXPECT_EQ(r.out, "creating a.out\n");
}

// Files made within one second keep their order: the ages are compared to
// the nanosecond, so a fast build is up to date on the next run.
TEST(NorbindBuild, SubSecondTimes) {
  Sandbox box;
  box.put("a.c");
  ASSERT_EQ(box.run({"a.c"}).status, 0);
  box.take_log();
  time_t second = mtime_of(box.work() / "a.c").tv_sec - 100;
  const char *order[] = {"a.c", "a.o", "op-table.c", "op-table.o", "a.out"};
  for (int i = 0; i < 5; i++) set_mtime(box.work() / order[i], second, 100000000L * (i + 1));
  RunResult r = box.run({"a.c"});
  EXPECT_EQ(r.out, "a.out: up to date\n");
  EXPECT_EQ(box.take_log(), "");

  // The source a fraction of a second newer than its object (but older than
  // the operation table), within the same second: the object and the
  // program are made again.
  set_mtime(box.work() / "a.c", second, 250000000L);
  r = box.run({"a.c"});
  EXPECT_EQ(r.out, "creating a.o\ncreating a.out\n");
}

// A source named op-table.c in the current directory is the operation
// table target itself, not compiled on its own account.
TEST(NorbindBuild, SourceGivenAsOpTable) {
  Sandbox box;
  box.put("op-table.c");
  box.put("a.c");
  box.make_newest("a.c");
  RunResult r = box.run({"-v", "a.c", "op-table.c"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(placeholders(box, r.out),
            "creating a.o\n"
            "@TOOLS@/cc -I@ROOT@/include -w -c a.c\n"
            "creating op-table.c\n"
            "@TOOLS@/prebind a.c\n"
            "creating op-table.o\n"
            "@TOOLS@/cc -I@ROOT@/include -w -c op-table.c\n"
            "creating a.out\n"
            "@TOOLS@/cc -I@ROOT@/include -w a.o op-table.o -L@ROOT@/lib -lnorva -lm -o a.out\n");
}

// Sources from other directories are compiled into the current one; a
// given object contributes its .c to the pre-linker when that file exists;
// the runtime's libnorva.c comes last when the root has it.
TEST(NorbindBuild, ObjectsAndOtherDirectories) {
  Sandbox box;
  box.put("src/a.c");
  box.put("lib/b.c");
  box.put("lib/b.o", "object\n");
  box.put("c.o", "object\n");
  box.make_newest("lib/b.o");
  write_file(box.root() / "lib" / "libnorva.c", "/* runtime */\n");
  RunResult r = box.run({"-v", "src/a.c", "lib/b.o", "c.o"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(placeholders(box, r.out), "creating a.o\n"
                                      "@TOOLS@/cc -I@ROOT@/include -w -c src/a.c\n"
                                      "creating op-table.c\n"
                                      "@TOOLS@/prebind src/a.c lib/b.c @ROOT@/lib/libnorva.c\n"
                                      "creating op-table.o\n"
                                      "@TOOLS@/cc -I@ROOT@/include -w -c op-table.c\n"
                                      "creating a.out\n"
                                      "@TOOLS@/cc -I@ROOT@/include -w a.o op-table.o lib/b.o c.o "
                                      "-L@ROOT@/lib -lnorva -lm -o a.out\n");
  EXPECT_TRUE(box.has("a.o"));
  EXPECT_FALSE(box.has("src/a.o"));
  EXPECT_EQ(box.run({"src/a.c", "lib/b.o", "c.o"}).out, "a.out: up to date\n");
  // The .c beside a given object is a prerequisite of the table.
  box.make_newest("lib/b.c");
  EXPECT_EQ(box.run({"src/a.c", "lib/b.o", "c.o"}).out,
            "creating op-table.c\ncreating op-table.o\ncreating a.out\n");
}

TEST(NorbindBuild, Coff2exe) {
  Sandbox box("CC=@TOOLS@/cc\nCOFF2EXE=@TOOLS@/coff2exe\n");
  box.put("a.c");
  RunResult r = box.run({"-v", "a.c", "-o", "prog.exe"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(placeholders(box, r.out),
            "creating a.o\n"
            "@TOOLS@/cc -I@ROOT@/include -w -c a.c\n"
            "creating op-table.c\n"
            "@TOOLS@/prebind a.c\n"
            "creating op-table.o\n"
            "@TOOLS@/cc -I@ROOT@/include -w -c op-table.c\n"
            "creating prog\n"
            "@TOOLS@/cc -I@ROOT@/include -w a.o op-table.o -L@ROOT@/lib -lnorva -lm -o prog\n"
            "creating prog.exe\n"
            "@TOOLS@/coff2exe prog\n");
  EXPECT_TRUE(box.has("prog"));
  EXPECT_TRUE(box.has("prog.exe"));
  EXPECT_EQ(box.run({"a.c", "-o", "prog.exe"}).out, "prog.exe: up to date\n");

  // Another output keeps its name and gets an .exe beside it.
  r = box.run({"a.c"});
  EXPECT_EQ(r.out, "creating a.out\ncreating a.exe\n");
  EXPECT_TRUE(box.has("a.exe"));
}

// ---- failures -----------------------------------------------------------------------

TEST(NorbindFailures, MissingSource) {
  Sandbox box;
  box.put("a.c");
  RunResult r = box.run({"a.c", "nothere.c"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "creating a.o\nnothere.c: nonexistent\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(box.take_log(), "cc|-I@ROOT@/include|-w|-c|a.c\n");
  // Forced or not, a given file only has to exist.
  r = box.run({"-f", "a.c", "gone.o"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "creating a.o\ncreating op-table.c\ncreating op-table.o\ngone.o: nonexistent\n");
}

TEST(NorbindFailures, FailingCompile) {
  Sandbox box;
  box.put("a.c");
  box.put("b.c");
  const std::string failed =
      "creating a.o\ncreating b.o\ncouldn't create b.o\ncompilation failure\n";

  // No old object.
  RunResult r = box.run({"a.c", "b.c"}, {"FAKE_CC_FAIL=b.c"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, failed);
  EXPECT_FALSE(box.has("b.o"));
  EXPECT_FALSE(box.has("a.out"));

  // An old object from an earlier build: the failure is still a failure,
  // nothing is linked, and the old object stays as it was.
  ASSERT_EQ(box.run({"a.c", "b.c"}).status, 0);
  fs::remove(box.work() / "a.o");
  fs::remove(box.work() / "a.out");
  box.make_newest("b.c");
  struct timespec old = mtime_of(box.work() / "b.o");
  box.take_log();
  r = box.run({"a.c", "b.c"}, {"FAKE_CC_FAIL=b.c"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, failed);
  EXPECT_EQ(box.take_log(), "cc|-I@ROOT@/include|-w|-c|a.c\ncc|-I@ROOT@/include|-w|-c|b.c\n");
  EXPECT_FALSE(box.has("a.out"));
  ASSERT_TRUE(box.has("b.o"));
  EXPECT_EQ(mtime_of(box.work() / "b.o").tv_sec, old.tv_sec);
  EXPECT_EQ(box.text_of("b.o"), "object of b.c\n");
}

TEST(NorbindFailures, FailedCommandsLeaveNoFreshTarget) {
  Sandbox box;
  box.put("a.c");
  // A compiler that writes its object and then fails: the object goes, so
  // that the next run does not take it for up to date.
  RunResult r = box.run({"a.c"}, {"FAKE_CC_FAIL_WRITING=a.c"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "creating a.o\ncouldn't create a.o\ncompilation failure\n");
  EXPECT_FALSE(box.has("a.o"));
  // A command that succeeds without making its file fails too.
  r = box.run({"a.c"}, {"FAKE_CC_QUIET=a.c"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "creating a.o\ncouldn't create a.o\ncompilation failure\n");
  // So does a failing pre-linker, and a compiler that is not there.
  r = box.run({"a.c"}, {"FAKE_PREBIND_FAIL=1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "creating a.o\ncreating op-table.c\ncouldn't create op-table.c\ncompilation failure\n");
  r = box.run({"-c", "@TOOLS@/no-such-compiler", "-f", "a.c"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "creating a.o\ncouldn't create a.o\ncompilation failure\n");
  EXPECT_TRUE(box.has("a.o")); // the object of the earlier run, untouched
}

// An output that is a file the run reads or makes on the way would be
// replaced by the program (and removed when the link fails): it is
// refused before anything runs.
TEST(NorbindFailures, OutputThatIsAnInput) {
  struct Case {
    std::string definition;
    std::vector<std::string> args;
    std::string message; // "@WORK@" stands for the working directory
  };
  const std::string converter = "CC=@TOOLS@/cc\nCOFF2EXE=@TOOLS@/coff2exe\n";
  const char *const is_input = ": output file is one of the input files\n";
  const std::vector<Case> cases = {
      {default_definition, {"main.c", "-o", "main.c"}, "main.c"},
      {default_definition, {"main.c", "-o", "./main.c"}, "./main.c"},
      {default_definition, {"main.c", "--output=@WORK@/main.c"}, "@WORK@/main.c"},
      {default_definition, {"sub/../main.c", "-o", "main.c"}, "main.c"},
      {default_definition, {"link.c", "-o", "main.c"}, "main.c"},
      // The link would write through a link to a source.
      {default_definition, {"main.c", "-o", "prog"}, "prog"},
      {default_definition, {"main.c", "lib.o", "-o", "lib.o"}, "lib.o"},
      {default_definition, {"main.c", "-o", "op-table.c"}, "op-table.c"},
      {default_definition, {"main.c", "-o", "main.o"}, "main.o"},
      {default_definition, {"main.c", "-o", "op-table.o"}, "op-table.o"},
      // With a converter the linked file is an output too.
      {converter, {"main.c", "-o", "main.c"}, "main.c"},
  };
  for (const Case &c : cases) {
    Sandbox box(c.definition);
    box.put("main.c", "int main;\n");
    box.put("lib.o", "object\n");
    fs::create_directories(box.work() / "sub");
    fs::create_symlink("main.c", box.work() / "link.c");
    fs::create_symlink("main.c", box.work() / "prog");
    std::vector<std::string> args;
    for (const std::string &a : c.args) args.push_back(replace_all(a, "@WORK@", box.work()));
    RunResult r = box.run(args);
    std::string shown = c.args.back();
    EXPECT_EQ(r.status, 1) << shown;
    EXPECT_EQ(r.out, replace_all(c.message, "@WORK@", box.work()) + is_input) << shown;
    EXPECT_EQ(box.take_log(), "") << shown;
    EXPECT_EQ(box.text_of("main.c"), "int main;\n") << shown;
    EXPECT_EQ(box.text_of("lib.o"), "object\n") << shown;
  }
}

// A directory, or an empty name, which names the current directory, is no
// program file: refused, and never up to date.
TEST(NorbindFailures, OutputThatIsADirectory) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const std::vector<Case> cases = {
      {{"-o", "prog"}, "prog: output file is a directory\n"},
      {{"-o", "sub/"}, "sub/: output file is a directory\n"},
      {{"-o", ""}, "output file name is empty\n"},
      {{"--output="}, "output file name is empty\n"},
  };
  for (const Case &c : cases) {
    Sandbox box;
    box.put("a.c");
    fs::create_directories(box.work() / "prog");
    std::vector<std::string> args = {"a.c"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    for (int run = 0; run < 2; run++) {
      RunResult r = box.run(args);
      EXPECT_EQ(r.status, 1) << c.out;
      EXPECT_EQ(r.out, c.out) << c.out;
      EXPECT_EQ(box.take_log(), "") << c.out;
    }
  }
}

// A directory where a command's file should be is neither up to date nor
// made by a command that exits with 0; it is left as it is.
TEST(NorbindFailures, DirectoryInPlaceOfAMadeFile) {
  Sandbox box;
  box.put("a.c");
  fs::create_directories(box.work() / "a.o");
  box.make_newest("a.o");
  RunResult r = box.run({"a.c"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "creating a.o\ncouldn't create a.o\ncompilation failure\n");
  EXPECT_TRUE(fs::is_directory(box.work() / "a.o"));
  EXPECT_FALSE(box.has("a.out"));
}

// ---- stopped runs ---------------------------------------------------------------------

// Waits at most twenty seconds for a condition.
template <class F> bool wait_until(F &&done) {
  for (int i = 0; i < 2000; i++) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Whether a process is there and not a zombie.
bool process_runs(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return false;
  size_t paren = text.rfind(')');
  return paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] != 'Z';
}

// The wait status of a started run, which is killed when it has not ended
// within twenty seconds.
int wait_for(pid_t pid) {
  int status = 0;
  bool ended = wait_until([&] { return waitpid(pid, &status, WNOHANG) == pid; });
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    ADD_FAILURE() << "norbind did not end";
  }
  return status;
}

// A signal during a link: the command (the shell and what it started) is
// stopped and the half-written program removed, so that the next run makes
// it again.  SIGTERM and SIGHUP end norbind as they would have; an
// interrupt ends the command, which then failed, as from the terminal.
TEST(NorbindSignals, StoppedLinkLeavesNoProgram) {
  struct Case {
    int sig;
    bool ends_norbind;
  };
  const Case cases[] = {{SIGTERM, true}, {SIGHUP, true}, {SIGINT, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(strsignal(c.sig));
    Sandbox box;
    box.put("a.c");
    pid_t pid = box.start({"a.c"}, {"FAKE_CC_HANG=a.out"});
    ASSERT_GT(pid, 0);
    bool hanging = wait_until([&] { return fs::exists(box.hanging_mark()); });
    std::ifstream mark(box.hanging_mark());
    pid_t command = 0;
    mark >> command;
    kill(pid, c.sig);
    int status = wait_for(pid);
    ASSERT_TRUE(hanging);
    if (c.ends_norbind) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << status;
      EXPECT_EQ(box.started_output(), "creating a.o\ncreating op-table.c\ncreating op-table.o\n"
                                      "creating a.out\n");
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
      EXPECT_EQ(box.started_output(), "creating a.o\ncreating op-table.c\ncreating op-table.o\n"
                                      "creating a.out\ncouldn't create a.out\ncompilation "
                                      "failure\n");
    }
    EXPECT_TRUE(wait_until([&] { return !process_runs(command); })) << "the command runs on";
    EXPECT_FALSE(box.has("a.out"));
    RunResult again = box.run({"a.c"});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, "creating a.out\n");
  }
}

// Started by a parent that ignores SIGCHLD, norbind still waits for each
// command: a command that made its file succeeds and keeps it, and one
// that failed still fails.
TEST(NorbindSignals, ChildSignalIgnoredByTheParent) {
  Sandbox box;
  box.put("a.c");
  RunResult r = box.run_ignoring("CHLD", {"a.c"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "creating a.o\ncreating op-table.c\ncreating op-table.o\ncreating a.out\n");
  EXPECT_TRUE(box.has("a.o"));
  EXPECT_TRUE(box.has("a.out"));
  r = box.run_ignoring("CHLD", {"-f", "a.c"}, {"FAKE_CC_FAIL_WRITING=a.out"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "creating a.o\ncreating op-table.c\ncreating op-table.o\ncreating a.out\n"
                   "couldn't create a.out\ncompilation failure\n");
  EXPECT_FALSE(box.has("a.out"));
}

// What a program writes on a terminal until it closes it (at most twenty
// seconds).
std::string read_to_end(int master) {
  std::string text;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    struct pollfd p = {master, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[4096];
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, (size_t)n);
  }
  return text;
}

bool ends_with(const std::string &text, const std::string &end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// In the foreground of a terminal the command stays in norbind's job: it
// may write there under "stty tostop", and the terminal's interrupt reaches
// it.  SIGTERM stops the shell that runs it, removes the program and ends
// norbind.
TEST(NorbindSignals, OnATerminal) {
  const std::string failed = "couldn't create a.out\ncompilation failure\n";
  {
    Sandbox box;
    box.put("a.c");
    int master = -1;
    pid_t pid = box.start_on_terminal({"-c", "@TOOLS@/no-such-compiler", "a.c"}, {}, &master);
    ASSERT_GT(pid, 0);
    std::string out = read_to_end(master);
    int status = wait_for(pid);
    close(master);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_NE(out.find("no-such-compiler: not found"), std::string::npos) << out;
    EXPECT_TRUE(ends_with(out, "couldn't create a.o\ncompilation failure\n")) << out;
  }
  for (bool interrupt : {true, false}) {
    SCOPED_TRACE(interrupt ? "interrupt" : "SIGTERM");
    Sandbox box;
    box.put("a.c");
    int master = -1;
    pid_t pid = box.start_on_terminal({"a.c"}, {"FAKE_CC_HANG=a.out"}, &master);
    ASSERT_GT(pid, 0);
    std::string out;
    bool hanging = wait_until([&] {
      struct pollfd p = {master, POLLIN, 0};
      char buf[4096];
      ssize_t n = poll(&p, 1, 0) > 0 ? read(master, buf, sizeof buf) : 0;
      if (n > 0) out.append(buf, (size_t)n);
      return fs::exists(box.hanging_mark());
    });
    std::ifstream mark(box.hanging_mark());
    pid_t command = 0;
    mark >> command;
    if (interrupt) {
      ASSERT_EQ(write(master, "\x03", 1), 1);
      out += read_to_end(master);
    } else {
      kill(pid, SIGTERM);
    }
    int status = wait_for(pid);
    if (command > 0 && !interrupt) kill(command, SIGKILL); // the shell's child may run on
    close(master);
    ASSERT_TRUE(hanging);
    if (interrupt) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
      EXPECT_TRUE(ends_with(out, failed)) << out;
      EXPECT_TRUE(wait_until([&] { return !process_runs(command); })) << "the command runs on";
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    }
    EXPECT_FALSE(box.has("a.out"));
  }
}

// Under the DOS profile the commands still go to this host's shell: every
// file name in them is its host path ('/', no drive), while the messages
// show the profile's form.  The root is a host directory whose entries are
// long and in upper case, which the root's DOS file name cuts and folds:
// the definition file, the include and lib directories, the runtime's
// libnorva.c and the default pre-linker are still found under it.
TEST(DosNorbindBuild, CommandsHoldHostPaths) {
  Sandbox box(default_definition, "Norva-Install-Root");
  fs::copy_file(box.tools() / "prebind", box.root() / "bin" / "prebind");
  write_file(box.root() / "lib" / "libnorva.c", "/* runtime */\n");
  box.put("sub/hi.c");
  box.put("sub/-x.c");
  box.put("x.c");
  fs::create_directories(box.work() / "out");
  const std::vector<std::string> args = {"sub\\hi.c", "sub\\-x.c", "x.c", "-o", "out\\prog"};
  std::vector<std::string> verbose = {"-v"};
  verbose.insert(verbose.end(), args.begin(), args.end());
  RunResult r = box.run_plain(verbose);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(placeholders(box, r.out),
            as_written("creating hi.o\n"
                       "@TOOLS@/cc -I@ROOT@/include -w -c sub/hi.c\n"
                       "creating -x.o\n"
                       "@TOOLS@/cc -I@ROOT@/include -w -c sub/-x.c\n"
                       "creating x.o\n"
                       "@TOOLS@/cc -I@ROOT@/include -w -c x.c\n"
                       "creating op-table.c\n"
                       "@ROOT@/bin/prebind sub/hi.c sub/-x.c x.c @ROOT@/lib/libnorva.c\n"
                       "creating op-table.o\n"
                       "@TOOLS@/cc -I@ROOT@/include -w -c op-table.c\n"
                       "creating out\\prog\n"
                       "@TOOLS@/cc -I@ROOT@/include -w hi.o ./-x.o x.o op-table.o -L@ROOT@/lib "
                       "-lnorva -lm -o out/prog\n"));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(box.take_log(),
            "cc|-I@ROOT@/include|-w|-c|sub/hi.c\n"
            "cc|-I@ROOT@/include|-w|-c|sub/-x.c\n"
            "cc|-I@ROOT@/include|-w|-c|x.c\n"
            "prebind|sub/hi.c|sub/-x.c|x.c|@ROOT@/lib/libnorva.c\n"
            "cc|-I@ROOT@/include|-w|-c|op-table.c\n"
            "cc|-I@ROOT@/include|-w|hi.o|./-x.o|x.o|op-table.o|-L@ROOT@/lib|-lnorva|-lm|-o|"
            "out/prog\n");
  EXPECT_TRUE(box.has("out/prog"));
  // The files' ages are read through the same host paths.
  EXPECT_EQ(box.run_plain(args).out, as_written("out\\prog: up to date\n"));
  EXPECT_EQ(box.take_log(), "");
  box.make_newest("sub/hi.c");
  EXPECT_EQ(box.run_plain(args).out,
            as_written("creating hi.o\ncreating op-table.c\ncreating op-table.o\n"
                       "creating out\\prog\n"));
  // A missing file is named in the profile's form.
  RunResult missing = box.run_plain({"sub\\none.c"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, as_written("sub\\none.c: nonexistent\n"));
}

// ---- file names that the shell would read ---------------------------------------------

TEST(NorbindQuoting, BlanksAndShellText) {
  Sandbox box;
  box.put("my prog.c");
  box.put("$(touch pwned).c");
  box.put("sub/-x.c");
  RunResult r = box.run({"-v", "my prog.c", "$(touch pwned).c", "sub/-x.c", "-o", "my app"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(placeholders(box, r.out),
            "creating my prog.o\n"
            "@TOOLS@/cc -I@ROOT@/include -w -c 'my prog.c'\n"
            "creating $(touch pwned).o\n"
            "@TOOLS@/cc -I@ROOT@/include -w -c '$(touch pwned).c'\n"
            "creating -x.o\n"
            "@TOOLS@/cc -I@ROOT@/include -w -c sub/-x.c\n"
            "creating op-table.c\n"
            "@TOOLS@/prebind 'my prog.c' '$(touch pwned).c' sub/-x.c\n"
            "creating op-table.o\n"
            "@TOOLS@/cc -I@ROOT@/include -w -c op-table.c\n"
            "creating my app\n"
            "@TOOLS@/cc -I@ROOT@/include -w 'my prog.o' '$(touch pwned).o' ./-x.o op-table.o "
            "-L@ROOT@/lib -lnorva -lm -o 'my app'\n");
  EXPECT_EQ(box.take_log(), "cc|-I@ROOT@/include|-w|-c|my prog.c\n"
                            "cc|-I@ROOT@/include|-w|-c|$(touch pwned).c\n"
                            "cc|-I@ROOT@/include|-w|-c|sub/-x.c\n"
                            "prebind|my prog.c|$(touch pwned).c|sub/-x.c\n"
                            "cc|-I@ROOT@/include|-w|-c|op-table.c\n"
                            "cc|-I@ROOT@/include|-w|my prog.o|$(touch "
                            "pwned).o|./-x.o|op-table.o|-L@ROOT@/lib|-lnorva|-lm|-"
                            "o|my app\n");
  EXPECT_FALSE(box.has("pwned"));
  EXPECT_TRUE(box.has("my app"));
  EXPECT_EQ(box.run({"my prog.c", "$(touch pwned).c", "sub/-x.c", "-o", "my app"}).out,
            "my app: up to date\n");
}

TEST(NorbindQuoting, QuotesAndOtherCharacters) {
  Sandbox box;
  const std::string name = "it's `x`;a|b&c<d>*?~\\=.c";
  box.put(name);
  RunResult r = box.run({name});
  EXPECT_EQ(r.status, 0) << r.out;
  std::string log = box.take_log();
  EXPECT_NE(log.find("cc|-I@ROOT@/include|-w|-c|" + name + "\n"), std::string::npos) << log;
  EXPECT_NE(log.find("prebind|" + name + "\n"), std::string::npos) << log;
  EXPECT_TRUE(box.has("it's `x`;a|b&c<d>*?~\\=.o"));
}

// A word beginning with "@" is a file of options for the C compiler: file
// names that begin with "@" get "./" in front, as those beginning with "-".
TEST(NorbindQuoting, NamesBeginningWithAnAt) {
  Sandbox box;
  box.put("main.c");
  box.put("@lib.c");
  box.put("@obj.c");
  box.put("@obj.o", "object\n");
  RunResult r = box.run({"main.c", "@lib.c", "@obj.o", "-o", "@prog"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(box.take_log(), "cc|-I@ROOT@/include|-w|-c|main.c\n"
                            "cc|-I@ROOT@/include|-w|-c|./@lib.c\n"
                            "prebind|main.c|./@lib.c|./@obj.c\n"
                            "cc|-I@ROOT@/include|-w|-c|op-table.c\n"
                            "cc|-I@ROOT@/include|-w|main.o|./@lib.o|op-table.o|./@obj.o|-L@ROOT@/"
                            "lib|-lnorva|-lm|-o|./@prog\n");
  EXPECT_TRUE(box.has("@prog"));
  EXPECT_EQ(box.run({"main.c", "@lib.c", "@obj.o", "-o", "@prog"}).out, "@prog: up to date\n");
}

// A root whose path holds a blank reaches the commands as one word.
TEST(NorbindQuoting, RootWithABlank) {
  Sandbox box;
  fs::path spaced = box.root().parent_path() / "the root";
  fs::create_directories(spaced / "lib");
  fs::copy_file(box.root() / "lib" / "norbind.def", spaced / "lib" / "norbind.def");
  box.put("a.c");
  RunResult r = box.run({"a.c"}, {"NORVAROOT=" + spaced.string()});
  EXPECT_EQ(r.status, 0) << r.out;
  std::string log = box.take_log();
  std::string dir = spaced.parent_path().string();
  EXPECT_NE(log.find("cc|-I" + dir + "/the root/include|-w|-c|a.c\n"), std::string::npos) << log;
  EXPECT_NE(log.find("|-L" + dir + "/the root/lib|-lnorva|-lm|-o|a.out\n"), std::string::npos)
      << log;
}

} // namespace
