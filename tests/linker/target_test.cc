// Command templates and file names as shell words, in the process.
#include "support.h"

#include "shell.h"
#include "target.h"

namespace {

using linker::parse_file_name;
using linker::shell_word;
using linker::target;

std::string narrow(const std::u16string &s) {
  return std::string(s.begin(), s.end());
}
std::u16string widen(const std::string &s) {
  return std::u16string(s.begin(), s.end());
}

TEST(NorbindTemplates, Expansion) {
  struct Case {
    const char *action;
    std::vector<const char *> prereqs;
    const char *expanded;
  };
  const Case cases[] = {
      {"cc -o $@ $<", {"a.o", "b.o"}, "cc -o prog a.o b.o"},
      {"p $<", {}, "p "},
      {"p $< end", {"one.c"}, "p one.c end"},
      // Any other character after "$" is kept and looked at again.
      {"echo $x $$@ $$< $ $", {"a.c"}, "echo $x $prog $a.c $ $"},
      {"a$", {"a.c"}, "a$"},
      {"$", {}, "$"},
      {"no dollar", {"a.c"}, "no dollar"},
      // File names that the shell would read are quoted; the user's text
      // around them is not.
      {"cc '$x' -c $<", {"my file.c", "$(x).c", "-a.c"}, "cc '$x' -c 'my file.c' '$(x).c' ./-a.c"},
  };
  for (const Case &c : cases) {
    std::shared_ptr<target> t = target::create(parse_file_name(u"prog"));
    for (const char *p : c.prereqs) t->add_prereq(target::create(parse_file_name(widen(p))));
    t->set_action(widen(c.action));
    EXPECT_EQ(narrow(t->expand_action()), c.expanded) << c.action;
  }
}

TEST(NorbindTemplates, ShellWords) {
  const std::pair<const char *, const char *> cases[] = {
      {"a.c", "a.c"},
      {"/usr/lib/x_y-z+1,2:3@4%5.o", "/usr/lib/x_y-z+1,2:3@4%5.o"},
      {"", "''"},
      {"a b", "'a b'"},
      {"it's", "'it'\\''s'"},
      {"$HOME", "'$HOME'"},
      {"`x`", "'`x`'"},
      {"a;b|c&d", "'a;b|c&d'"},
      {"(x)<y>", "'(x)<y>'"},
      {"*.c", "'*.c'"},
      {"?.c", "'?.c'"},
      {"~/a.c", "'~/a.c'"},
      {"x=y.c", "'x=y.c'"},
      {"back\\slash", "'back\\slash'"},
      {"\"q\"", "'\"q\"'"},
      {"-x.o", "./-x.o"},
      {"-a b", "'./-a b'"},
      {"@x.o", "./@x.o"},
      {"@a b", "'./@a b'"},
      {"a@b.o", "a@b.o"},
  };
  for (const auto &[name, word] : cases) EXPECT_EQ(narrow(shell_word(widen(name))), word) << name;
  // Characters beyond ASCII: a Shift_JIS byte may be a backslash or a
  // backquote for the shell.
  EXPECT_EQ(shell_word(u"\u8868.c"), u"'\u8868.c'");
}

} // namespace
