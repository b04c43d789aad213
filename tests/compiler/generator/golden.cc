/*
 * Runs the generator on prepared cases and compares the C text of each file, and the errors of
 * each case, with files kept in the data directory. A case first queues its files as pairs of
 * settings and generator; check then runs them one after another through a single environment that
 * is reset for each. When updating is on, the same path writes the kept files instead of
 * comparing. The orphan search queues the same files without generating them, to learn which names
 * the cases account for.
 */
#include "golden.h"

#include "generator_fixtures.h"

#include "labels.h"

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

namespace golden {

namespace {

namespace fs = std::filesystem;

std::string data_path(const std::string &file) {
  return std::string(GENERATOR_TEST_DATA) + "/" + file;
}

bool exists(const std::string &path) {
  return fs::exists(path);
}

std::vector<std::string> lines_of(const std::string &s) {
  std::vector<std::string> out;
  std::string line;
  std::istringstream in(s);
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

// The first line where the texts differ, for a failure message that points
// at it.
std::string first_difference(const std::string &expected, const std::string &actual) {
  std::vector<std::string> e = lines_of(expected), a = lines_of(actual);
  for (std::size_t i = 0; i < std::max(e.size(), a.size()); i++) {
    std::string el = i < e.size() ? e[i] : "(end of file)";
    std::string al = i < a.size() ? a[i] : "(end of file)";
    if (el != al) {
      return "line " + std::to_string(i + 1) + ":\n  expected: " + el + "\n  generated: " + al;
    }
  }
  // Reached when the lines agree but the texts do not, as when only one of them ends with a
  // newline, which getline does not show.
  return "the line ends differ";
}

void compare(const std::string &golden_file, const std::string &actual) {
  std::string path = data_path(golden_file);
  if (updating()) {
    // An empty error text is kept as no file at all, and the comparison below reads a missing .err
    // as empty. A missing .c is a failure instead.
    if (actual.empty() && golden_file.ends_with(".err")) {
      fs::remove(path);
    } else {
      norva_test::write_bytes(path, actual);
    }
    return;
  }
  std::string expected = exists(path) ? norva_test::read_bytes(path) : "";
  if (!exists(path) && !golden_file.ends_with(".err")) {
    ADD_FAILURE() << "missing " << path << " (NORVA_UPDATE_GOLDEN=1 writes it)";
    return;
  }
  EXPECT_TRUE(expected == actual) << golden_file << " differs at "
                                  << first_difference(expected, actual)
                                  << "\n(NORVA_UPDATE_GOLDEN=1 rewrites " << path << ")";
}

// The runtime's inline macros name their temporaries norva_...: no
// identifier of generated code may begin so.
void expect_no_runtime_identifiers(const std::string &stem, const std::string &c) {
  // The character before the prefix must not belong to an identifier, so my_norva_x is accepted
  // and (norva_x is not.
  static const std::regex reserved("(^|[^A-Za-z0-9_])norva_");
  EXPECT_FALSE(std::regex_search(c, reserved)) << stem << ".c has an identifier beginning norva_";
}

// The source a generated file stands for: a mode's file shares it.
std::string source_stem(const std::string &stem) {
  // Cuts at the first dot, so sort.space gives sort and a stem without a dot is kept whole. The
  // stem of a source must therefore contain no dot.
  return stem.substr(0, stem.find('.'));
}

} // namespace

void files::in_modes(const std::string &stem, const generator &generate) {
  files_.push_back({stem, generate, [] { cmpvar::set_not_optimize(); }});
  files_.push_back({stem + ".space", generate, [] { cmpvar::set_optimize_space(); }});
  files_.push_back({stem + ".time", generate, [] { cmpvar::set_optimize_time(); }});
}

bool updating() {
  const char *v = std::getenv("NORVA_UPDATE_GOLDEN");
  // Unset, empty and "0" all mean no; any other value turns rewriting on.
  return v && *v && std::string(v) != "0";
}

void check(const golden_case &c) {
  gen_test::start_up();
  gen_test::settings_guard settings;
  c.settings();
  norva_test::TempDir dir;
  clu::ref<void> errors((void *)(intptr_t)gen_test::string_output());
  compiler::g_env env(errors.word(), frontend::null_device());
  files f;
  c.produce(f);
  for (const files::one &file : f.all()) {
    // Restores the case's own settings at the end of each round, so the mode of one file does not
    // reach the next.
    gen_test::settings_guard file_settings;
    file.settings();
    std::string source = source_stem(file.stem) + ".clu";
    if (!exists(data_path(source))) ADD_FAILURE() << "missing " << data_path(source);
    std::string path = dir.path((file.stem + "._b_").c_str());
    // The error stream stays the same for each file while the output moves to a new path. That is
    // why the .err comparison comes once, after the loop.
    env.reset(errors.word(), gen_test::path_name(path));
    compiler::glb::reset();
    file.generate(env);
    // Must come before the file is read back, so that the comparison sees the finished text.
    env.end_all();
    std::string generated = norva_test::read_bytes(path);
    expect_no_runtime_identifiers(file.stem, generated);
    compare(file.stem + ".c", generated);
  }
  compare(c.name + ".err", gen_test::contents(errors.word()));
}

std::vector<std::string> orphans(const std::vector<golden_case> &cases) {
  std::set<std::string> known;
  for (const golden_case &c : cases) {
    known.insert(c.name + ".err");
    files f;
    // Only fills the queue; the generators in it are not called here.
    c.produce(f);
    for (const files::one &file : f.all()) {
      std::string source = source_stem(file.stem);
      known.insert(file.stem + ".c");
      known.insert(source + ".clu");
      // A whole program's expected run (run-golden-programs), what differs
      // in the optimising modes, the other files of a program of several
      // files, and C routines that a program calls (linked in with it).
      known.insert(source + ".link");
      known.insert(source + ".fixture.c");
      for (const char *mode : {"", ".opt", ".space", ".time"}) {
        for (const char *kind : {".stdout", ".stderr", ".status"})
          known.insert(source + mode + kind);
      }
    }
  }
  // The names come in the order the directory gives them, which is not sorted.
  std::vector<std::string> out;
  for (const auto &entry : fs::directory_iterator(GENERATOR_TEST_DATA)) {
    std::string name = entry.path().filename().string();
    if (!known.count(name)) out.push_back(name);
  }
  return out;
}

} // namespace golden
