#include "command.h"
#include "command_line.h"
#include "commands.h"

#include "driver_cases.h"
#include "runtime_calls.h"

namespace {

using namespace driver;
using driver_test::contents;
using driver_test::string_output;
using driver_test::u16;

// The thirty commands with a handler that writes "ran", the command's name
// and its arguments: what the tests see of a command that passed its
// argument check.
class Commands : public ::testing::Test {
protected:
  void SetUp() override {
    command::reset_registry();
    initialize_commands([](std::u16string_view name) -> command_handler {
      std::u16string full(name);
      return [full](std::u16string_view, const arguments &args, object out) {
        std::u16string line = u"ran " + full;
        for (const std::u16string &a : args) line += u" " + a;
        frontend::put_line(out, line);
      };
    });
  }
  void TearDown() override { command::reset_registry(); }

  // The output of each command of a text, with "(unsuccessful)" after
  // each that failed.
  static std::string run(const std::string &text) {
    object out = string_output();
    command_line cl = command_line::create(u16(text));
    for (const command &c : cl.commands()) {
      try {
        c.execute(out);
      } catch (const unsuccessful &) {
        frontend::put_line(out, u"(unsuccessful)");
      }
    }
    return contents(out);
  }

  static std::u16string selected(std::u16string_view word) {
    return command::create(word, {}).get_canonical_name();
  }
};

// The shortest word of each command, and of compile and quit through their
// aliases; one character less is ambiguous for every one of them.
TEST_F(Commands, EachCommandHasItsShortestWord) {
  const std::pair<const char16_t *, const char16_t *> shortest[] = {
      {u"bind", u"bindir"},       {u"bins", u"binsuf"}, {u"ce", u"ce"},
      {u"cha", u"char-version"},  {u"che", u"check"},   {u"co", u"compile"},
      {u"de", u"debug"},          {u"di", u"dir"},      {u"du", u"dump"},
      {u"es", u"escape"},         {u"exp", u"expunge"}, {u"ext", u"externals"},
      {u"forg", u"forget"},       {u"h", u"help"},      {u"l", u"locals"},
      {u"ma", u"make"},           {u"me", u"merge"},    {u"n", u"newlib"},
      {u"o", u"optimize"},        {u"p", u"parse"},     {u"q", u"quit"},
      {u"sa", u"safe"},           {u"sc", u"scompile"}, {u"sp", u"specs"},
      {u"st", u"string-version"}, {u"u", u"unmerge"},   {u"xc", u"xce"},
      {u"xf", u"xfile"},          {u"a", u"allow"},     {u"forc", u"force"},
      {u"cl", u"compile"},        {u"k", u"quit"},      {u"?", u"help"},
  };
  ASSERT_EQ(command_table().size(), 30u);
  for (const auto &[word, name] : shortest) {
    std::u16string w = word;
    EXPECT_EQ(selected(w), name) << driver_test::ascii(w);
    EXPECT_EQ(selected(w.substr(0, w.size() - 1)), u"") << driver_test::ascii(w);
    // Upper-case letters select as the lower-case ones do.
    std::u16string upper = w;
    for (char16_t &c : upper)
      if (c >= u'a' && c <= u'z') c = (char16_t)(c - 32);
    EXPECT_EQ(selected(upper), name) << driver_test::ascii(upper);
  }
  // Every full name selects its command: none is a prefix of another.
  for (const command_entry &e : command_table()) EXPECT_EQ(selected(e.name), e.name);
}

TEST_F(Commands, MatchingIsByPrefixAndUpperCaseOnly) {
  EXPECT_TRUE(command::match(u"", u"ce"));
  EXPECT_TRUE(command::match(u"cOMP", u"compile"));
  EXPECT_FALSE(command::match(u"compilex", u"compile"));
  // Exactly 32 less, not a case fold: a lower-case word does not select an
  // upper-case name, and '\r' (13) selects '-' (45).
  EXPECT_FALSE(command::match(u"a", u"A"));
  EXPECT_TRUE(command::match(u"char\rversion", u"char-version"));
}

TEST_F(Commands, TextsRunWithTheirDiagnostics) {
  for (const auto &c : driver_test::read_cases(driver_test::data_path("command_runs.txt"))) {
    SCOPED_TRACE("command_runs.txt:" + std::to_string(c.line) + ": " + c.input);
    EXPECT_EQ(run(c.input), c.expected);
  }
}

TEST_F(Commands, AnAmbiguousWordKeepsTheMatchedNamesAsItsArguments) {
  command c = command::create(u"e", {u"x"});
  EXPECT_EQ(c.get_name(), u"e");
  EXPECT_EQ(c.get_canonical_name(), u"");
  EXPECT_EQ(c.get_args(), (arguments{u"escape", u"expunge", u"externals"}));
}

TEST_F(Commands, AHandlersOtherSignalsBecomeFailure) {
  command::register_(
      u"zap", [](std::u16string_view, const arguments &, object) { throw clu::signal(u"bounds"); });
  command::register_(u"zip", [](std::u16string_view, const arguments &, object) {
    throw clu::failure(u"broken");
  });
  object out = string_output();
  try {
    command::create(u"zap", {}).execute(out);
    ADD_FAILURE() << "no signal";
  } catch (const clu::signal &s) {
    EXPECT_TRUE(s.is(u"failure"));
    EXPECT_EQ(s.message(), u"unhandled exception: bounds");
  }
  try {
    command::create(u"zi", {}).execute(out);
    ADD_FAILURE() << "no signal";
  } catch (const clu::signal &s) {
    EXPECT_TRUE(s.is(u"failure"));
    EXPECT_EQ(s.message(), u"broken");
  }
}

TEST_F(Commands, NamesAndAliasesAreRegisteredOnce) {
  auto nothing = [](std::u16string_view, const arguments &, object) {};
  EXPECT_THROW(command::register_(u"compile", nothing), duplicate);
  EXPECT_THROW(command::register_(u"clu", nothing), duplicate);
  EXPECT_THROW(command::create(u"quit", {}).add_alias(u"help"), duplicate);
  EXPECT_THROW(command::create(u"quit", {}).add_alias(u"?"), duplicate);
  command::create(u"quit", {}).add_alias(u"bye");
  EXPECT_EQ(selected(u"by"), u"quit");
  EXPECT_THROW(initialize_commands(), duplicate);
}

TEST_F(Commands, EchoWritesTheFullNameAndTheArguments) {
  object out = string_output();
  command::create(u"Comp", {u"a.clu", u"b.clu"}).echo(out);
  command::create(u"cLu", {}).echo(out);
  command::create(u"xyz", {u"q"}).echo(out);
  EXPECT_EQ(contents(out), "compile a.clu b.clu\ncompile\n q\n");
}

// The table's own handlers run after the argument check of their class.
TEST(CommandTable, HandlersRunAfterTheArgumentCheck) {
  command::reset_registry();
  initialize_commands();
  object out = string_output();
  EXPECT_THROW(command::create(u"opt", {u"x"}).execute(out), unsuccessful);
  EXPECT_THROW(command::create(u"du", {}).execute(out), unsuccessful);
  EXPECT_EQ(contents(out), "optimize (expanded from `opt'): x: bad argument\n"
                           "dump (expanded from `du'): exactly 1 argument is required\n");
  command::reset_registry();
}

} // namespace
