// The parser environment: the lookahead, parse messages with their context
// lines and levels, recovery, reset and included files.  Message texts are
// compared with data/p_env/<test>.out.
#include "lexer_support.h"

#include "ja_file.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace compiler;
using frontend_test::expect_golden;
using frontend_test::scanned;

// Consumes n tokens.
void take(p_env &env, int n) {
  for (int i = 0; i < n; i++) env.next_token();
}

std::string spelling(const token &t) {
  text s = token_text(t);
  return std::string(s.begin(), s.end());
}

TEST(ContextLine, MarksThePlaceBetweenTheTokensReadAndTheRestOfTheLine) {
  scanned s(std::string(11, '\n') + "if x > 0 y := 1\nz\n");
  take(*s, 4);
  s->assume(u"THEN in IF statement");
  expect_golden(s.written(), "p_env/missing_then.out");
}

TEST(ContextLine, GoesOnOnALineOfItsOwnWhenTheNextTokenIsOnALaterLine) {
  // Also: the tokens of earlier lines are not shown, and blank and comment
  // lines between do not count.
  scanned s("p q\nif x > 0\n\n% note\ny := 1\nz\n");
  take(*s, 6);
  s->err(u"missing THEN", 1);
  take(*s, 1);
  s->err(u"after y", 2);
  expect_golden(s.written(), "p_env/next_line.out");
}

TEST(ContextLine, AtTheEndOfTheInput) {
  // With a final newline the eof is on a later line; without, on the last.
  scanned with("a b\n"), without("a b");
  take(*with, 2);
  take(*without, 2);
  with->err(u"at the end", 2);
  without->err(u"at the end", 2);
  expect_golden(with.written() + without.written(), "p_env/at_end.out");
}

TEST(ContextLine, PrintsLiteralsAndOperatorsInSourceForm) {
  scanned s("x := \"a\\tb\\\"'\" || 'q' || '\\'' || 1.5e3 ~= a ~< b cand true ~ nil\n");
  take(*s, 1);
  s->err(u"literals", 2);
  expect_golden(s.written(), "p_env/literals.out");
}

TEST(ErrorLevels, RiseToTheHighestReportedAndNotesLeaveThem) {
  scanned s("a b c\n");
  EXPECT_EQ(s->get_err(), 0);
  s->err(u"a note", 0);
  EXPECT_EQ(s->get_err(), 0);
  s->assume(u"expression");
  EXPECT_EQ(s->get_err(), 1);
  s->err(u"an error", 2);
  s->assume(u"expression");
  EXPECT_EQ(s->get_err(), 2);
  s->set_err(1);
  EXPECT_EQ(s->get_err(), 2);
  s->reset_err();
  EXPECT_EQ(s->get_err(), 0);
  s->set_err(1);
  EXPECT_EQ(s->get_err(), 1);
  expect_golden(s.written(), "p_env/levels.out");
}

TEST(ErrorLevels, ALexicalMessageRaisesTheLevelToOne) {
  scanned s("a ? b\n");
  EXPECT_EQ(s->get_err(), 1);
  EXPECT_EQ(s.written(), "1:\tIllegal character in text: ?\n");
  s->err(u"an error", 2);
  scanned t("a\n? b\n");
  EXPECT_EQ(t->get_err(), 0);
  take(*t, 1); // scans line 2
  EXPECT_EQ(t->get_err(), 1);
}

TEST(ErrorLevels, AMessageStreamThatCannotBeWrittenIsIgnored) {
  scanned s("a ?\n");
  frontend::close(s.env_messages());
  s->err(u"unwritten", 2);
  s->bad(u"x", u"unwritten");
  EXPECT_EQ(s->get_err(), 2);
}

TEST(Lookahead, PeekingNeverConsumesAndEofRepeatsForEver) {
  scanned s("a b\nc\n");
  EXPECT_EQ(spelling(s->peek(1)), "a");
  EXPECT_EQ(spelling(s->peek(3)), "c");
  EXPECT_TRUE(s->peek(4).is_eof());
  EXPECT_TRUE(s->peek(9).is_eof());
  EXPECT_EQ(spelling(s->next_token()), "a");
  EXPECT_EQ(s->get_line(), 1);
  EXPECT_EQ(spelling(s->get_peek1()), "b");
  take(*s, 2);
  EXPECT_EQ(s->get_line(), 2);
  // Each further eof is a line later.
  for (int32_t line = 3; line < 8; line++) {
    EXPECT_TRUE(s->next_token().is_eof());
    EXPECT_EQ(s->get_line(), line);
  }
}

// Lines on which every code is a token fill the room the line loop
// reserves for them to the last entry; each token must come out once, on
// its line, with the eof after the last, however far ahead one peeks.
TEST(Lookahead, LinesOfOnlyOneCodeTokensKeepEveryTokenOnItsLine) {
  struct dense {
    std::string unit; // one code per token, or a pair of codes
    int count;        // tokens of the unit on each line
    bool last_newline;
  };
  const dense cases[] = {
      {"(", 1, true},     {"(", 1023, true},  {"(", 1025, false},  {",", 2048, true},
      {";", 4097, false}, {":=", 1024, true}, {":=", 1025, false}, {"a", 1, false},
  };
  for (const dense &c : cases) {
    std::string line;
    for (int i = 0; i < c.count; i++) line += c.unit;
    std::string src = line + "\n\n% a comment\n" + line + (c.last_newline ? "\n" : "");
    scanned s(src);
    // Far ahead first: the whole input queued, the last token and the eof.
    EXPECT_EQ(spelling(s->peek(2 * c.count)), c.unit) << c.unit << " " << c.count;
    EXPECT_TRUE(s->peek(2 * c.count + 1).is_eof()) << c.unit << " " << c.count;
    for (int32_t want : {1, 4}) {
      for (int i = 0; i < c.count; i++) {
        token t = s->next_token();
        ASSERT_EQ(spelling(t), c.unit) << c.unit << " " << c.count << " at " << i;
        ASSERT_EQ(s->get_line(), want) << c.unit << " " << c.count << " at " << i;
      }
    }
    EXPECT_TRUE(s->next_token().is_eof()) << c.unit << " " << c.count;
  }
}

TEST(Lookahead, AnIdentifierIsOneNodePerSpellingWithinAFile) {
  scanned s("Abc abc ABC abd\n");
  idn *a = s->next_token().as_idn();
  EXPECT_EQ(s->next_token().as_idn(), a);
  EXPECT_EQ(s->next_token().as_idn(), a);
  EXPECT_NE(s->next_token().as_idn(), a);
  EXPECT_EQ(a->str, u"abc");
  EXPECT_TRUE(a->kind->is_unknown());
}

TEST(Lookahead, ABindingReachesEverySpellingOfTheWord) {
  // Two spellings met before the binding, and a third after it.
  scanned s("Mytype mytype\nMYTYPE Mytype mytype\n");
  EXPECT_TRUE(s->next_token().is_idn());
  token key = token::make_typekey(typekey::make_applytype(du::create(u"mytype")));
  s->add_token(u"mytype", key);
  take(*s, 1); // the second token was queued before the binding
  for (int i = 0; i < 3; i++) EXPECT_EQ(s->next_token(), key) << i;
}

// Every token with its line, until the eof.
std::vector<std::pair<std::string, int32_t>> all_tokens(p_env &env) {
  std::vector<std::pair<std::string, int32_t>> out;
  for (token t = env.next_token(); !t.is_eof(); t = env.next_token())
    out.emplace_back(spelling(t), env.get_line());
  return out;
}

TEST(Lookahead, LinesScannedInTheStreamsBufferGiveWhatCopiedLinesGive) {
  // A file's lines are scanned where its stream keeps them, a string's are
  // copied: the same tokens on the same lines, with the buffer's end
  // falling at each place of the lines around it (short words and
  // one-character tokens just before a LF at the very end).
  const std::string tail = "x := ab\n\n(c)\n% c\nabcdefghijklmno\n;\nq r\nzz\nend";
  for (int shift = 0; shift < 24; shift++) {
    SCOPED_TRACE(shift);
    std::string lead;
    while (lead.size() + 48 < (std::size_t)JA_BUFSIZE) lead += "a1 := b2 + c3(d4) % n\n";
    // Blanks and a LF up to shift codes before the buffer's end.
    lead += std::string((std::size_t)(JA_BUFSIZE - shift - 1) - lead.size(), ' ') + "\n";
    std::string source = lead + tail + "\n" + lead + tail;
    scanned from_file(source);
    p_env from_string(from_file.ce,
                      clu::call(OFstream_Dcreate__input(clu::str(frontend_test::u16(source)))),
                      from_file.env_messages());
    auto expected = all_tokens(from_string);
    EXPECT_TRUE(all_tokens(*from_file) == expected);
    // The last line: both leads and the two tails of nine lines each.
    int32_t last = (int32_t)(2 * std::count(lead.begin(), lead.end(), '\n') + 18);
    EXPECT_EQ(expected.back(), std::make_pair(std::string("end"), last));
  }
}

TEST(Lookahead, AFailedInputEndsScanningWithFailure) {
  norva_test::TempDir dir;
  norva_test::write_bytes(dir.path("a.clu"), "a\nb\n");
  object in = frontend_test::open_file(dir.path("a.clu"), u"read");
  frontend_test::library_ce library;
  object messages = clu::call(OFstream_Dcreate__output());
  p_env env(library.c, in, messages);
  frontend::close(in);
  try {
    env.next_token(); // scans line 2
    ADD_FAILURE() << "no failure";
  } catch (const clu::signal &e) {
    EXPECT_TRUE(e.is(u"failure"));
    EXPECT_EQ(e.message(), u"unhandled exception: not_possible");
  }
  frontend::close(messages);
}

TEST(Bodies, TheStackAnswersWhetherAKindIsOpenAndMustNotUnderflow) {
  scanned s("");
  EXPECT_FALSE(s->in_body(body_kind::if_arm));
  s->begin_body(body_kind::other);
  s->begin_body(body_kind::if_arm);
  s->begin_body(body_kind::other);
  EXPECT_TRUE(s->in_body(body_kind::if_arm));
  EXPECT_FALSE(s->in_body(body_kind::tag_arm));
  s->end_body();
  s->end_body();
  EXPECT_FALSE(s->in_body(body_kind::if_arm));
  s->end_body();
  EXPECT_THROW(s->end_body(), clu::signal);
}

TEST(Definition, DeftypeTellsAProcedureFromAnIterator) {
  scanned s("");
  s->set_deftype(s.ce.get_proc_(), true);
  EXPECT_TRUE(s->in_proc());
  EXPECT_TRUE(s->specd_vals());
  s->set_deftype(s.ce.get_iter_(), false);
  EXPECT_FALSE(s->in_proc());
  EXPECT_FALSE(s->specd_vals());
  expr *bad = s->get_bad_expr();
  EXPECT_TRUE(bad->exprabs->is_bad());
  EXPECT_EQ(bad->typespec, s.ce.get_unknown_type());
  EXPECT_NE(s->get_bad_expr(), bad);
}

// ---- recovery ----

TEST(FindADefn, SkipsWholeLinesToTheNextNameEquals) {
  scanned s("garbage here\nmore garbage\nx y = z\np = proc ()\n");
  EXPECT_TRUE(p_find_a_defn(*s, false));
  EXPECT_EQ(spelling(s->get_peek1()), "p");
  EXPECT_EQ(s->get_err(), 2);
  expect_golden(s.written(), "p_env/find_a_defn.out");
}

TEST(FindADefn, StopsQuietlyWhereADefinitionStarts) {
  scanned s("p = proc ()\n");
  EXPECT_TRUE(p_find_a_defn(*s, true));
  EXPECT_EQ(s.written(), "");
  EXPECT_EQ(s->get_err(), 0);
}

TEST(FindADefn, StopsAtTheEndOfTheInputAndOfTheCluster) {
  scanned module("junk\nend\n"), operation("junk\nend\nq = proc ()\n");
  EXPECT_FALSE(p_find_a_defn(*module, false));
  EXPECT_TRUE(module->get_peek1().is_eof());
  EXPECT_FALSE(p_find_a_defn(*operation, true));
  EXPECT_TRUE(operation->get_peek1().is_end());
  expect_golden(module.written() + operation.written(), "p_env/find_a_defn_ends.out");
}

TEST(FindADefn, UnderExtendedSyntaxATypeWordCanNameADefinition) {
  const char *source = "\nint = cluster is add\nstring = 3\nx = 4\n";
  scanned normal(source), extended(source);
  extended->hack();
  EXPECT_TRUE(p_find_a_defn(*extended, false));
  EXPECT_EQ(extended->type_word(extended->get_peek1()), std::optional<text>(u"int"));
  EXPECT_EQ(extended.written(), "");
  EXPECT_TRUE(p_find_a_defn(*normal, false));
  EXPECT_EQ(spelling(normal->get_peek1()), "x");
  // A type word cannot name an equate.
  take(*extended, 5);
  EXPECT_TRUE(p_find_a_defn(*extended, false));
  EXPECT_EQ(spelling(extended->get_peek1()), "x");
  EXPECT_FALSE(extended->type_word(extended->get_peek1()));
  expect_golden(normal.written() + extended.written(), "p_env/find_a_defn_type_word.out");
}

TEST(FindAStmt, SkipsTokensToAStatementOrTheEndOfTheBody) {
  // x y skipped, the ; consumed: true.  Then z skipped and end: false.
  scanned s("x y ; z\nend\n");
  EXPECT_TRUE(p_find_a_stmt(*s));
  EXPECT_EQ(spelling(s->get_peek1()), "z");
  EXPECT_FALSE(p_find_a_stmt(*s));
  EXPECT_TRUE(s->get_peek1().is_end());
  expect_golden(s.written(), "p_env/find_a_stmt.out");
}

TEST(FindAStmt, ArmKeywordsEndOnlyTheBodiesOpenOnTheStack) {
  struct row {
    const char *source;
    body_kind open;
    bool found;
    const char *stops_at;
  };
  const row rows[] = {
      {"else", body_kind::if_arm, false, "else"},
      {"elseif", body_kind::if_arm, false, "elseif"},
      {"else if", body_kind::other, true, "if"},
      {"tag", body_kind::tag_arm, false, "tag"},
      {"tag ;", body_kind::when_arm, true, ""},
      {"when", body_kind::when_arm, false, "when"},
      {"when end", body_kind::tag_arm, false, "end"},
      {"others", body_kind::tag_arm, false, "others"},
      {"others", body_kind::when_arm, false, "others"},
      {"others yields", body_kind::if_arm, false, "yields"},
      {"except", body_kind::other, true, "except"},
      {"while", body_kind::other, true, "while"},
      {"proc", body_kind::other, false, "proc"},
      {"has", body_kind::other, false, "has"},
      {"", body_kind::other, false, ""},
  };
  for (const row &r : rows) {
    scanned s(r.source);
    s->begin_body(r.open);
    EXPECT_EQ(p_find_a_stmt(*s), r.found) << r.source;
    EXPECT_EQ(spelling(s->get_peek1()), r.stops_at) << r.source;
    bool skipped = s.written().find("looking for a statement") != std::string::npos;
    EXPECT_EQ(skipped, s->get_err() == 2) << r.source;
  }
}

// ---- reset and included files ----

TEST(Reset, ANewFileStartsInNormalModeWithNewIdentifiers) {
  scanned s("# extend\nselector x\n");
  s->hack();
  take(*s, 2);
  EXPECT_TRUE(s->get_peek1().is_defnkey());
  idn *x = s->peek(2).as_idn();
  s->err(u"before the reset", 2);
  s->reset(s.ce, s.another("selector x\n", "next.clu"), s.env_messages());
  EXPECT_FALSE(s->is_hacked());
  EXPECT_EQ(s->get_err(), 0);
  EXPECT_EQ(s->get_line(), 1);
  EXPECT_TRUE(s->next_token().is_idn());
  EXPECT_NE(s->next_token().as_idn(), x);
}

TEST(Reset, AQuietEnvironmentKeepsItsTokenTable) {
  // Made on an empty input, nothing happened: the reset does not flush.
  scanned quiet("");
  token mark = token::make_idn(new_node<idn>({.kind = idnkind::make_unknown(), .str = u"mark"}));
  quiet->add_token(u"mark", mark);
  quiet->reset(quiet.ce, quiet.another("mark\n", "a.clu"), quiet.env_messages());
  EXPECT_EQ(quiet->get_peek1(), mark);
  // Now it has read a token: the next reset drops the identifiers.
  quiet->reset(quiet.ce, quiet.another("mark\n", "b.clu"), quiet.env_messages());
  EXPECT_NE(quiet->get_peek1(), mark);
}

TEST(Reset, AQuietEnvironmentThatWasPeekedIntoStillReadsTheNewInput) {
  scanned s("");
  EXPECT_TRUE(s->peek(4).is_eof());
  s->reset(s.ce, s.another("a\n", "d.clu"), s.env_messages());
  EXPECT_EQ(spelling(s->get_peek1()), "a");
}

TEST(Reset, TokensAddedAsKeywordsSurviveResets) {
  scanned s("a\n");
  du *unit = du::create(u"mytype");
  token key = token::make_typekey(typekey::make_applytype(unit));
  s->add_token(u"mytype", key);
  s->reset(s.ce, s.another("mytype\n", "c.clu"), s.env_messages());
  EXPECT_EQ(s->get_peek1(), key);
  EXPECT_EQ(spelling(key), "mytype");
}

TEST(Reset, ARecordedApplytypeIsATypeKeywordOfTheRecordsParser) {
  scanned s("a\n");
  ::stuffs record;
  record.penv = s.env.get();
  ::stuffs *before = cmpvar::stuffs();
  cmpvar::set_stuffs(&record);
  du *unit = du::create(module_test::unique_name("ptype"));
  unit->add_specs(duspecs::make_applytype(new_node<typeinfo>(seq<opspec *>(), seq<idn *>())));
  cmpvar::set_stuffs(before);
  std::string word(unit->name.begin(), unit->name.end());
  s->reset(s.ce, s.another(word + "[int]\n", "e.clu"), s.env_messages());
  EXPECT_EQ(s->get_peek1(), token::make_typekey(typekey::make_applytype(unit)));
  EXPECT_EQ(spelling(s->get_peek1()), word);
}

TEST(NewEnv, AnIncludedFileHasItsOwnQueueAndLevelAndNamesItselfInMessages) {
  scanned s("a b\nc\n");
  s->hack();
  take(*s, 1);
  s->err(u"outer", 1);
  object inner_file = s.another("x ?\ny\n", "defs.equ");
  std::u16string name =
      frontend::unparse(clu::call_ptr<norva_file_name_s>(OFstream_Dget__name(inner_file)));
  p_env inner = s->new_env(inner_file);
  EXPECT_TRUE(inner.is_hacked());
  EXPECT_EQ(inner.get_err(), 1);
  EXPECT_EQ(spelling(inner.next_token()), "x");
  inner.err(u"inner", 2);
  EXPECT_EQ(inner.get_err(), 2);
  EXPECT_EQ(s->get_err(), 1);
  // The outer file goes on where it was.
  EXPECT_EQ(spelling(s->next_token()), "b");
  std::string prefix = "(" + std::string(name.begin(), name.end()) + ") ";
  std::string written = s.written();
  for (std::size_t at; (at = written.find(prefix)) != std::string::npos;) {
    written.replace(at, prefix.size(), "(<defs.equ>) ");
  }
  expect_golden(written, "p_env/new_env.out");
}

} // namespace
