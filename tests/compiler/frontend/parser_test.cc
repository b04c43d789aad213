// The parser through p_definition: the end of the input, the bound on
// nesting, and what the directives leave in the central record.  The
// messages and trees of particular constructs are data (parse_cases_test.cc).
#include "parse_support.h"

#include "parser.h"

#include <string>

namespace {

using namespace compiler;
using frontend_test::parse_result;
using frontend_test::parse_source;

std::string repeated(const std::string &s, int n) {
  std::string out;
  for (int i = 0; i < n; i++) out += s;
  return out;
}

bool has(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

TEST(Definitions, TheEndOfTheInputIsEofEveryTimeItIsAskedFor) {
  frontend_test::scanned s("x = 1 y = 2\n");
  definition *d = p_definition(*s);
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(d->is_equates());
  EXPECT_EQ(d->as_equates().size(), 2);
  EXPECT_EQ(p_definition(*s), nullptr);
  EXPECT_EQ(p_definition(*s), nullptr);
  EXPECT_EQ(s->get_err(), 0);
  EXPECT_EQ(s.written(), "");
}

TEST(Definitions, EveryExpressionHasTheUnknownTypeAndEveryNewTypeIdZero) {
  frontend_test::scanned s("p = proc (a: array[int]) returns (bool)\n"
                           "  return (a[1] = f(2) + 3)\nend p\n");
  definition *d = p_definition(*s);
  ASSERT_TRUE(d && d->is_apply());
  applydefn *p = d->as_apply();
  EXPECT_EQ(p->args[0]->type->id, 0);
  EXPECT_EQ(p->vals[0], s.ce.get_bool_type()); // a type word's interned type
  expr *e = p->body[0]->stmtabs->as_return_()[0];
  EXPECT_EQ(e->typespec, s.ce.get_unknown_type());
  const infix *eq = e->exprabs->as_infix();
  EXPECT_EQ(eq->left->typespec, s.ce.get_unknown_type());
  EXPECT_EQ(eq->right->exprabs->as_infix()->right->typespec, s.ce.get_unknown_type());
  EXPECT_EQ(p->type, s.ce.get_unknown_type());
}

TEST(Definitions, ALongListKeepsEveryItemInSourceOrder) {
  std::string elements;
  for (int i = 0; i < 250; i++) elements += (i ? ", " : "") + std::to_string(i);
  frontend_test::scanned s("x = array[int]$[" + elements + "]\n");
  definition *d = p_definition(*s);
  ASSERT_TRUE(d && d->is_equates());
  const seq<expr *> &elts = d->as_equates()[0]->val->as_expr()->exprabs->as_acons()->elts;
  ASSERT_EQ(elts.size(), 250);
  for (int32_t i = 0; i < 250; i++) EXPECT_EQ(elts[i]->exprabs->as_int_lit(), i);
  EXPECT_EQ(s.written(), "");
}

TEST(Definitions, WhatFollowsTheLastDefinitionCountsInTheLevel) {
  // Reported in the call that finds the end of the input, after the last
  // definition's level was taken.
  const struct {
    const char *source;
    int32_t definitions;
  } cases[] = {
      {"p = proc ()\nend p\njunk junk\n", 1},
      {"x = 1\n# frobnicate\n", 1},
      {"junk\n", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.source);
    parse_result r = parse_source(c.source);
    EXPECT_EQ(r.summary.definitions, c.definitions);
    EXPECT_EQ(r.summary.highest_level, 2) << r.messages;
  }
}

// ---- nesting ----

struct nesting_case {
  const char *name;
  std::string source;
  const char *message; // the first message: the construct at the bound
  const char *next;    // the dump of what follows must hold this
};

TEST(Nesting, InputNestedPastTheBoundIsReportedAndTheParseGoesOn) {
  const int n = 5000;
  const nesting_case cases[] = {
      {"parentheses", "x = " + repeated("(", n) + "1" + repeated(")", n) + "\ny = 2\n",
       "1:\texpression nested too deeply\n", "idn \"y\""},
      {"prefix operators", "x = " + repeated("-", n) + "1\ny = 2\n",
       "1:\texpression nested too deeply\n", "idn \"y\""},
      {"** to the right", "x = " + repeated("2 ** ", n) + "1\ny = 2\n",
       "1:\texpression nested too deeply\n", "idn \"y\""},
      {"blocks",
       "p = proc ()\n" + repeated("begin\n", n) + repeated("end\n", n) + "end p\n" +
           "q = proc ()\nend q\n",
       "1001:\tstatement nested too deeply\n", "idn \"q\""},
      {"if arms",
       "p = proc ()\n" + repeated("if a then\n", n) + repeated("end\n", n) +
           "end p\nq = proc ()\nend q\n",
       // The bound is met in the test of the innermost if.
       "1000:\texpression nested too deeply\n", "idn \"q\""},
      {"types in a header",
       "p = proc (x: " + repeated("array[", n) + "int" + repeated("]", n) +
           ")\nend p\nq = proc ()\nend q\n",
       "1:\texpression nested too deeply\n", "idn \"q\""},
      {"records",
       "p = proc (x: " + repeated("record[a: ", n) + "int" + repeated("]", n) +
           ")\nend p\nq = proc ()\nend q\n",
       "1:\ttype specification nested too deeply\n", "idn \"q\""},
      {"type sets",
       "t = " + repeated("{u | u has f: int; x = ", n) + "1" + repeated("}", n) + "\ny = 2\n",
       "1:\ttype specification nested too deeply\n", "idn \"y\""},
      {"calls in a statement",
       "p = proc ()\n x := " + repeated("f(", n) + "1" + repeated(")", n) +
           "\nend p\nq = proc ()\nend q\n",
       "2:\texpression nested too deeply\n", "idn \"q\""},
  };
  for (const nesting_case &c : cases) {
    SCOPED_TRACE(c.name);
    parse_result r = parse_source(c.source);
    EXPECT_TRUE(has(r.messages.substr(0, r.messages.find('\n') + 1), c.message))
        << r.messages.substr(0, 200);
    EXPECT_EQ(r.summary.highest_level, 2);
    std::string last = r.dump.substr(r.dump.rfind("definition "));
    EXPECT_TRUE(has(last, c.next)) << last.substr(0, 300);
  }
}

TEST(Nesting, InputWithinTheBoundParsesWithoutAMessage) {
  const int n = 300;
  parse_result r = parse_source("x = " + repeated("(", n) + "1" + repeated(")", n) + "\n" +
                                "p = proc ()\n" + repeated("begin\n", n) + repeated("end\n", n) +
                                "end p\n" + "q = proc (x: " + repeated("record[a: ", n) + "int" +
                                repeated("]", n) + ")\nend q\n");
  EXPECT_EQ(r.messages, "");
  EXPECT_EQ(r.summary.definitions, 3);
}

TEST(Nesting, ALongChainIsNotNestingForTheParser) {
  // a + a + ... is built by a loop: no bound, however long; the tree is
  // then too deep for the dump, which says so.
  parse_result r = parse_source("x = a" + repeated(" + a", 20000) + "\n");
  EXPECT_EQ(r.messages, "");
  EXPECT_EQ(r.dump, "definition 1: error level 0\n(nested too deeply to be dumped)\n");
}

// ---- directives and the central record ----

TEST(Directives, AnIncludedFileReportsUnderItsNameAndRaisesTheLevel) {
  norva_test::TempDir dir;
  norva_test::write_bytes(dir.path("defs.equ"), "a = 1\nb = (\n");
  norva_test::write_bytes(dir.path("main.clu"), "# include \"defs\"\nc = 2\n");
  parse_result r = frontend_test::parse_file(dir.path("main.clu"));
  EXPECT_EQ(r.summary.definitions, 2);
  EXPECT_EQ(r.summary.highest_level, 1);
  std::string head = "2:\t(" + dir.path("defs.equ") + ") missing expression - assumed present";
  EXPECT_TRUE(has(r.messages, head)) << r.messages;
  EXPECT_TRUE(r.input_restored);
}

TEST(Directives, AnIncludeNameWithADirectoryIsTakenAsWritten) {
  norva_test::TempDir dir;
  norva_test::write_bytes(dir.path("defs.equ"), "a = 1\n");
  parse_result r = parse_source("# include \"" + dir.path("defs") + "\"\n");
  EXPECT_EQ(r.messages, "");
  EXPECT_TRUE(has(r.dump, "idn \"a\""));
}

TEST(Directives, IdKeepsTheTextAsWrittenForTheGeneratorToEscape) {
  parse_result r = parse_source("# id \"a \\\"b\\\" \\\\ c\"\n");
  EXPECT_EQ(r.id_string, u"a \"b\" \\ c");
  EXPECT_EQ(r.summary.definitions, 0);
}

// Under the dos profile a name of three parts is refused by the file name.
// (The source is a string stream: it has no name, so the include name is
// taken as written.)
TEST(DosDirectives, AnIncludeNameOfBadFormatIsReported) {
  parse_result r = frontend_test::parse_string("# include \"a.b.c\"\nx = 1\n");
  EXPECT_TRUE(has(r.messages, "1:\tfile name has bad format\n")) << r.messages;
  EXPECT_EQ(r.summary.definitions, 1);
  EXPECT_EQ(r.summary.highest_level, 2);
}

} // namespace
