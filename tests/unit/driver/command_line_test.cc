/*
 * Checks how command texts and program arguments become commands. Texts are parsed in this
 * process, against a registry that the fixture fills, and compared in echoed form; the tokenizer
 * and the old-style decision are called directly. Program arguments go through the separate
 * argv_echo program, whose exit code and output are compared with the case files.
 */
#include "command_line.h"
#include "commands.h"

#include "driver_cases.h"

#include <sstream>

namespace {

using namespace driver;
using driver_test::contents;
using driver_test::string_output;
using driver_test::u16;

class CommandLine : public ::testing::Test {
protected:
  // The registry is shared by the process and refuses a name registered twice, so it is emptied
  // before the table is entered.
  void SetUp() override {
    command::reset_registry();
    initialize_commands();
  }
  void TearDown() override { command::reset_registry(); }
};

// What a command text makes: each command as the dry run echoes it, then
// the redirection as "^ name".
std::string made(const std::string &text) {
  command_line cl = command_line::create(u16(text));
  object out = string_output();
  for (const command &c : cl.commands()) c.echo(out);
  std::string s = contents(out);
  // Asks has_ofile rather than testing the name, so a mark without a name still shows, as "^ " and
  // a line end.
  if (cl.has_ofile()) s += "^ " + driver_test::ascii(cl.get_ofile()) + "\n";
  return s;
}

TEST_F(CommandLine, TextsMakeTheirCommands) {
  for (const auto &c : driver_test::read_cases(driver_test::data_path("command_texts.txt"))) {
    SCOPED_TRACE("command_texts.txt:" + std::to_string(c.line) + ": " + c.input);
    EXPECT_EQ(made(c.input), c.expected);
  }
}

TEST_F(CommandLine, ARedirectionMarkWithoutANameHasAnEmptyName) {
  command_line with = command_line::create(u"compile a ^ \t ");
  EXPECT_TRUE(with.has_ofile());
  EXPECT_EQ(with.get_ofile(), u"");
  command_line without = command_line::create(u"compile a");
  EXPECT_FALSE(without.has_ofile());
  EXPECT_EQ(without.get_ofile(), u"");
}

TEST(CommandTokens, TheRestAfterACaretIsOneWordAndTheEndFollows) {
  using command_line_parts::token_kind;
  // The comma only separates a from b and gives no token, while the semicolon gives a
  // command_break. After the caret the semicolon and '#' are plain text and the outer blanks go,
  // which leaves "x ; y#" and six tokens in all.
  auto tokens = command_line_parts::tokenize(u"a,b;^  x ; y#\t");
  ASSERT_EQ(tokens.size(), 6u);
  EXPECT_EQ(tokens[0].word, u"a");
  EXPECT_EQ(tokens[1].word, u"b");
  EXPECT_EQ(tokens[2].kind, token_kind::command_break);
  EXPECT_EQ(tokens[3].kind, token_kind::redirection);
  EXPECT_EQ(tokens[4].word, u"x ; y#");
  EXPECT_EQ(tokens[5].kind, token_kind::end);
  EXPECT_EQ(command_line_parts::tokenize(u"").size(), 1u);
}

TEST(CommandArguments, OldStyleIsDecidedByTheFirstNonEmptyArgument) {
  using command_line_parts::old_style;
  EXPECT_THROW(old_style({}), command_line::empty);
  EXPECT_THROW(old_style({u"", u""}), command_line::empty);
  EXPECT_TRUE(old_style({u"", u"#compile", u"x"}));
  // The leading x decides, so the '#' of a later argument no longer counts.
  EXPECT_FALSE(old_style({u"x", u"#compile"}));
  EXPECT_FALSE(old_style({u"-#"}));
}

// ---- the program's arguments, through argv_echo ----------------------------------

std::vector<std::string> words_of(const std::string &line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  // Extraction by >> skips blanks and can't yield an empty word, hence the '' spelling.
  for (std::string w; in >> w;) words.push_back(w == "''" ? "" : w);
  return words;
}

// Each case: the arguments (blank-separated, '' for an empty one), then the
// line "exit N" and the output.  The program is named "norva".  Under the
// dos profile every line the program writes ends in CR LF.
void run_argument_cases(const std::string &file, bool crlf = false) {
  const std::string dir = driver_test::data_path("inputs");
  for (const auto &c : driver_test::read_cases(driver_test::data_path(file))) {
    SCOPED_TRACE(file + ":" + std::to_string(c.line) + ": " + c.input);
    norva_test::RunResult r =
        driver_test::run_named(ARGV_ECHO_PATH, "norva", words_of(c.input), dir);
    std::string out = r.out;
    if (crlf) {
      std::string lf;
      for (size_t i = 0; i < out.size(); i++) {
        // Drops a CR only when LF follows; a lone CR stays and shows in the comparison. The check
        // below looks back into out, not lf, so it still sees the dropped CR: "a\r\n" passes and
        // becomes "a\n".
        if (out[i] == '\r' && i + 1 < out.size() && out[i + 1] == '\n') continue;
        EXPECT_TRUE(out[i] != '\n' || (i > 0 && out[i - 1] == '\r')) << "a line end without CR";
        lf += out[i];
      }
      out = lf;
    }
    EXPECT_EQ("exit " + std::to_string(r.status) + "\n" + out, c.expected);
  }
}

TEST(ProgramArguments, ArgumentVectorsMakeTheirCommands) {
  run_argument_cases("argument_vectors.txt");
}

TEST(DosProgramArguments, ArgumentVectorsUnderTheDosRules) {
  // Stops here under the other profile, before any case is compared by the wrong rules.
  ASSERT_TRUE(driver_test::dos_profile());
  run_argument_cases("dos_argument_vectors.txt", true);
}

} // namespace
