// The lexer on the sources of data/lexer: each name.clu is scanned to its
// end and everything the environment writes, the lexical messages and a
// line per token ("<line>\t<tag>\t<token as the context line prints it>"),
// must be name.out byte for byte.  The two are written on one file stream,
// so the messages of a line come just before the token that made the
// lexer scan it, and non-ASCII text stays Shift_JIS as in the source.  A
// `#` followed by extend or normal switches extended syntax as the
// directive does, from the next line on.
#include "lexer_support.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

using namespace compiler;
using frontend_test::open_file;

std::string data_dir() {
  return std::string(FRONTEND_TEST_DATA) + "/lexer";
}

std::vector<std::string> fixture_names() {
  std::vector<std::string> names;
  for (const auto &e : std::filesystem::directory_iterator(data_dir())) {
    if (e.path().extension() == ".clu") names.push_back(e.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Switches extended syntax after `# extend` and `# normal`, as the
// directive parser does once it has seen the word.
void follow_directive(p_env &env, const token &consumed) {
  if (!consumed.is_sharp() || !env.get_peek1().is_idn()) return;
  const text &word = env.get_peek1().as_idn()->str;
  if (word == u"extend") env.hack();
  if (word == u"normal") env.unhack();
}

std::string line_of(const token &t, int32_t line) {
  return std::to_string(line) + "\t" + token_tag_name(t.tag()) + "\t";
}

class LexerFixture : public testing::TestWithParam<std::string> {};

TEST_P(LexerFixture, WritesItsMessagesAndTokens) {
  norva_test::TempDir dir;
  std::string out_path = dir.path("out");
  frontend_test::library_ce library;
  object out = open_file(out_path, u"write");
  object in = open_file(data_dir() + "/" + GetParam() + ".clu", u"read");
  {
    p_env env(library.c, in, out);
    for (int n = 0; n < 10000; n++) {
      token t = env.next_token();
      frontend::put_string(out, frontend_test::u16(line_of(t, env.get_line())));
      pt_token(t, out);
      frontend::put_string(out, u"\n");
      if (t.is_eof()) break;
      follow_directive(env, t);
    }
  }
  frontend::close(in);
  frontend::close(out);
  frontend_test::expect_golden(norva_test::read_bytes(out_path), "lexer/" + GetParam() + ".out");
}

INSTANTIATE_TEST_SUITE_P(Sources, LexerFixture, testing::ValuesIn(fixture_names()),
                         [](const testing::TestParamInfo<std::string> &p) { return p.param; });

} // namespace
