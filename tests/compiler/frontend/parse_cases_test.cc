// The parser's cases as data: each data/parse/<case>.clu beside <case>.msgs,
// the exact messages its parse must give (an empty file: none), and
// optionally <case>.dump, the exact lines and dumps of its definitions
// (parse_dump.h).  The messages are compared one message at a time (its
// head line with the context lines below it), and every difference is
// reported as a missing message (expected, not given) or an unexpected one
// (given, not expected).  NORVA_UPDATE_GOLDEN=1 rewrites the .msgs files
// and the .dump files there are from what the parse gives: review the
// change.  The data directory's path, which the head of a message about an
// included file holds, is written <dir> in the .msgs files.
#include "parse_support.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using frontend_test::parse_file;
using frontend_test::parse_result;

const std::string data_dir = std::string(FRONTEND_TEST_DATA) + "/parse";

std::vector<std::string> case_names() {
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(data_dir)) {
    if (entry.path().extension() == ".clu") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string read_file(const std::string &path, bool &exists) {
  std::ifstream in(path, std::ios::binary);
  exists = (bool)in;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::string &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string replace_all(std::string s, const std::string &from, const std::string &to) {
  for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size()) {
    s.replace(at, from.size(), to);
  }
  return s;
}

// The messages of a text: each starts with a line "<number>:\t" and holds
// the lines below it that start with a TAB (its context).
std::vector<std::string> messages_of(const std::string &text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    bool context = !line.empty() && line[0] == '\t';
    if (context && !out.empty()) {
      out.back() += "\n" + line;
    } else {
      out.push_back(line);
    }
  }
  return out;
}

// The expected messages that were not given and the given ones that were
// not expected, in order, by a longest common subsequence of the two.
void report_differences(const std::vector<std::string> &expected,
                        const std::vector<std::string> &actual) {
  std::size_t n = expected.size(), m = actual.size();
  std::vector<std::vector<int>> lcs(n + 1, std::vector<int>(m + 1, 0));
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      lcs[i][j] =
          expected[i] == actual[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    }
  }
  std::size_t i = 0, j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && expected[i] == actual[j]) {
      i++, j++;
    } else if (j == m || (i < n && lcs[i + 1][j] >= lcs[i][j + 1])) {
      ADD_FAILURE() << "missing message:\n" << expected[i++];
    } else {
      ADD_FAILURE() << "unexpected message:\n" << actual[j++];
    }
  }
}

class ParseCase : public testing::TestWithParam<std::string> {};

TEST_P(ParseCase, GivesItsMessagesAndTrees) {
  std::string base = data_dir + "/" + GetParam();
  parse_result r = parse_file(base + ".clu");
  std::string messages = replace_all(r.messages, data_dir + "/", "<dir>/");
  bool update = std::getenv("NORVA_UPDATE_GOLDEN") != nullptr;
  bool have_messages = false, have_dump = false;
  std::string expected = read_file(base + ".msgs", have_messages);
  std::string dump = read_file(base + ".dump", have_dump);
  if (update) {
    write_file(base + ".msgs", messages);
    if (have_dump) write_file(base + ".dump", r.dump);
    return;
  }
  ASSERT_TRUE(have_messages) << "missing " << base << ".msgs";
  report_differences(messages_of(expected), messages_of(messages));
  if (have_dump) {
    EXPECT_EQ(r.dump, dump) << "golden file " << base << ".dump";
  }
  // Whatever the input, the parse leaves the central record as it was.
  EXPECT_TRUE(r.input_restored);
}

INSTANTIATE_TEST_SUITE_P(Parse, ParseCase, testing::ValuesIn(case_names()),
                         [](const testing::TestParamInfo<std::string> &info) {
                           return info.param;
                         });

} // namespace
