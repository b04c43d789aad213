// The token table (reserved words, type words, extended syntax, identifiers)
// and the kinds of characters.
#include "lexer_support.h"

#include "charkind.h"
#include "tokentab.h"

#include <string>
#include <vector>

namespace {

using namespace compiler;
using frontend_test::library_ce;

// Narrows each UTF-16 unit to a char, which keeps ASCII spellings intact, so the tests can compare
// a token's text with a plain literal.
std::string text_of(const token &t) {
  text s = token_text(t);
  return std::string(s.begin(), s.end());
}

// Collects the words by expanding RESERVED_WORDS with macros that push one spelling per entry. The
// vector keeps the order of the list itself, which is what the sortedness check below examines.
std::vector<text> reserved_words() {
  std::vector<text> words;
  auto spelling = [](const char *name) {
    std::string s = tag_spelling(name);
    return text(s.begin(), s.end());
  };
// Keyword entries are bare names, stringized here. Enumerators such as break_ differ from their
// words, so the name goes through tag_spelling first. OP and LIT entries already carry their text.
#define WORD(k) words.push_back(spelling(#k));
#define OP(w) words.push_back(w);
#define LIT(w, form) words.push_back(w);
  // The first four parameters all get WORD, because the group a keyword belongs to makes no
  // difference to its spelling.
  RESERVED_WORDS(WORD, WORD, WORD, WORD, OP, LIT)
#undef WORD
#undef OP
#undef LIT
  return words;
}

TEST(ReservedWords, AreThirtyEightInAlphabeticalOrderEachPrintingAsItself) {
  std::vector<text> words = reserved_words();
  EXPECT_EQ(words.size(), 38u);
  // is_sorted accepts equal neighbours, so the check by itself would not notice a word listed
  // twice; the count above pins the size of the list.
  EXPECT_TRUE(std::is_sorted(words.begin(), words.end()));
  tokentab t;
  for (const text &w : words) {
    // A word missing from the table would come back as an identifier and still print as itself, so
    // the is_idn check is needed beside the comparison of texts.
    token k = t.get_token(w);
    EXPECT_FALSE(k.is_idn()) << std::string(w.begin(), w.end());
    EXPECT_EQ(token_text(k), w);
  }
}

TEST(ReservedWords, BindTheTokensOfTheLanguage) {
  tokentab t;
  EXPECT_TRUE(t.get_token(u"do").is_do_());
  EXPECT_EQ(t.get_token(u"break").as_stmtkey().tag(), stmtkey_tag::break_);
  EXPECT_EQ(t.get_token(u"force").as_exprkey().tag(), exprkey_tag::force);
  EXPECT_EQ(t.get_token(u"cluster").as_defnkey().tag(), defnkey_tag::cluster);
  const op_token *cand = t.get_token(u"cand").as_op(), *cor = t.get_token(u"cor").as_op();
  EXPECT_EQ(cand->op, u"cand");
  EXPECT_EQ(cand->prec, 2);
  EXPECT_FALSE(cand->neg);
  EXPECT_EQ(cor->prec, 1);
  EXPECT_TRUE(t.get_token(u"nil").as_expr()->is_null_lit());
  EXPECT_TRUE(t.get_token(u"true").as_expr()->as_bool_lit());
  EXPECT_FALSE(t.get_token(u"false").as_expr()->as_bool_lit());
  // Before a reset no type word is bound.
  EXPECT_TRUE(t.get_token(u"int").is_idn());
}

// Each row's token is built from the same ce that filled the table. The lookup is checked from
// word to token, then from token back to word through type_word.
TEST(TypeWords, AreBoundToTheTypesAndUnitsOfTheEnvironment) {
  library_ce library;
  ce &ce = library.c;
  tokentab t(ce);
  struct row {
    const char16_t *word;
    token expected;
  };
  const row rows[] = {
      {u"any", token::make_type(ce.get_any_type())},
      {u"bool", token::make_type(ce.get_bool_type())},
      {u"char", token::make_type(ce.get_char_type())},
      {u"cvt", token::make_type(ce.get_cvt_type())},
      {u"int", token::make_type(ce.get_int_type())},
      {u"null", token::make_type(ce.get_null_type())},
      {u"real", token::make_type(ce.get_real_type())},
      {u"string", token::make_type(ce.get_str_type())},
      {u"type", token::make_type(ce.get_type_type())},
      {u"array", token::make_typekey(typekey::make_clutype(ce.get_array_()))},
      {u"sequence", token::make_typekey(typekey::make_clutype(ce.get_seq_()))},
      {u"oneof", token::make_typekey(typekey::make_seltype(ce.get_oneof_()))},
      {u"record", token::make_typekey(typekey::make_seltype(ce.get_record_()))},
      {u"struct", token::make_typekey(typekey::make_seltype(ce.get_struct_()))},
      {u"variant", token::make_typekey(typekey::make_seltype(ce.get_variant_()))},
      {u"proctype", token::make_typekey(typekey::make_applytype(ce.get_proc_()))},
      {u"itertype", token::make_typekey(typekey::make_applytype(ce.get_iter_()))},
      {u"proc", token::make_defnkey(defnkey::make_proc(ce.get_proc_()))},
      {u"iter", token::make_defnkey(defnkey::make_iter(ce.get_iter_()))},
  };
  for (const row &r : rows) {
    std::u16string w = r.word;
    EXPECT_EQ(t.get_token(w), r.expected) << std::string(w.begin(), w.end());
    // proc and iter are definition keywords, so type_word gives nothing for them, although they
    // hold the same units as proctype and itertype. For example, the token of "int" gives back
    // "int" and the token of "proc" gives an empty optional.
    bool named = !r.expected.is_defnkey();
    EXPECT_EQ(t.type_word(r.expected), named ? std::optional<text>(w) : std::optional<text>());
  }
  // rep carries the identifier REP, reached from source only through rep.
  token rep = t.get_token(u"rep");
  // Both sides are pointers: the idn held by rep must be the very node that the table binds to
  // REP, not just one with an equal string.
  EXPECT_EQ(rep.as_typekey().as_rep(), t.get_token(u"REP").as_idn());
  EXPECT_EQ(rep.as_typekey().as_rep()->str, u"REP");
  EXPECT_FALSE(t.type_word(rep));
  EXPECT_FALSE(t.type_word(t.get_token(u"x")));
}

TEST(TokentabReset, DropsIdentifiersAndExtendedWordsAndKeepsAddedTokens) {
  // Two environments make a stale binding visible: after the reset, int must be the type of the
  // second one and no longer that of the first.
  library_ce first, second;
  ce &ce = first.c, &other = second.c;
  tokentab t(ce);
  idn *x = t.get_token(u"x").as_idn();
  // A repeated lookup returns the same node, so the different pointer seen after the reset comes
  // from the reset and not from get_token making a new idn on each call.
  EXPECT_EQ(t.get_token(u"x").as_idn(), x);
  token added = token::make_typekey(typekey::make_applytype(du::create(u"mine")));
  t.add_token(u"mine", added);
  // Binds selector as a keyword before the reset; without this call the is_idn check on it below
  // would prove nothing.
  t.hack();
  t.reset(other);
  EXPECT_NE(t.get_token(u"x").as_idn(), x);
  EXPECT_TRUE(t.get_token(u"selector").is_idn());
  EXPECT_EQ(t.get_token(u"mine"), added);
  EXPECT_TRUE(t.get_token(u"while").is_stmtkey());
  EXPECT_EQ(t.get_token(u"int").as_type(), other.get_int_type());
  // The mapping from token to word must follow the reset too: the old environment's int no longer
  // has a word.
  EXPECT_FALSE(t.type_word(token::make_type(ce.get_int_type())));
  EXPECT_EQ(t.type_word(token::make_type(other.get_int_type())), std::optional<text>(u"int"));
}

TEST(Hack, BindsTheFourWordsAndUnhackMakesThemFreshIdentifiers) {
  tokentab t;
  // Taken before hack so that the last check can tell a fresh identifier from a restored one:
  // unhack does not bring back the node that hack displaced.
  idn *before = t.get_token(u"monitor").as_idn();
  t.hack();
  EXPECT_EQ(t.get_token(u"applytype").as_defnkey().tag(), defnkey_tag::applytype);
  EXPECT_EQ(t.get_token(u"selector").as_defnkey().tag(), defnkey_tag::selector);
  EXPECT_EQ(t.get_token(u"type_of").as_exprkey().tag(), exprkey_tag::type_of);
  // monitor gets the same tag as the word cluster, so the tag alone does not tell the two
  // spellings apart.
  EXPECT_EQ(t.get_token(u"monitor").as_defnkey().tag(), defnkey_tag::cluster);
  t.unhack();
  for (const char16_t *w : {u"applytype", u"selector", u"type_of", u"monitor"}) {
    EXPECT_TRUE(t.get_token(w).is_idn());
    EXPECT_EQ(t.get_token(w).as_idn()->str, w);
  }
  EXPECT_NE(t.get_token(u"monitor").as_idn(), before);
}

// Unlike get_token, which returns an existing binding, ident makes a new idn each time and rebinds
// the word to it. Even the reserved word end gives way, and later lookups in this table yield the
// identifier.
TEST(Ident, ReplacesAnyBindingWithANewIdentifier) {
  tokentab t;
  idn *a = t.get_token(u"a").as_idn();
  idn *b = t.ident(u"a");
  EXPECT_NE(a, b);
  EXPECT_EQ(t.get_token(u"a").as_idn(), b);
  idn *end = t.ident(u"end");
  EXPECT_EQ(t.get_token(u"end").as_idn(), end);
}

TEST(Tokens, PrintTheirTypesAndGeneratorsByUnitName) {
  library_ce library;
  ce &ce = library.c;
  EXPECT_EQ(text_of(token::make_type(ce.get_int_type())), "int");
  EXPECT_EQ(text_of(token::make_type(ce.get_any_type())), "any");
  EXPECT_EQ(text_of(token::make_type(ce.get_type_type())), "type");
  EXPECT_EQ(text_of(token::make_type(ce.get_cvt_type())), "cvt");
  EXPECT_EQ(text_of(token::make_type(ce.get_unknown_type())), "???");
  EXPECT_EQ(text_of(token::make_typekey(typekey::make_seltype(ce.get_record_()))), "record");
  EXPECT_EQ(text_of(token::make_defnkey(defnkey::make_iter(ce.get_iter_()))), "iter");
  EXPECT_EQ(text_of(token::make_expr(exprabs::make_bad())), "???");
  // The spelling is not one of the known operators. The expected "cor" shows that token_text does
  // not simply copy the op field.
  op_token unknown_op{false, u"xor", 1};
  EXPECT_EQ(text_of(token::make_op(&unknown_op)), "cor");
}

// ---- character kinds ----

TEST(CharKinds, TheAsciiListHasTheKindsOfCodesOneTo127) {
  std::vector<charkind> list = init_klist();
  ASSERT_EQ(list.size(), 127u);
  // The list starts at code 1, so code c is at index c - 1: a space (32) is at 31 and code 127 at
  // 126. Code 0 has no entry here and must not be passed.
  auto kind = [&](int c) { return list[(std::size_t)c - 1]; };
  for (int c : {1, 8, 14, 31, 127}) EXPECT_TRUE(kind(c).is_illegal()) << c;
  // Code 10 is left out because newline is an end of line, not a blank. The flag is true for the
  // space alone among the blanks tested here.
  for (int c : {9, 11, 12, 13}) EXPECT_EQ(kind(c), charkind::make_blank(false)) << c;
  EXPECT_EQ(kind(' '), charkind::make_blank(true));
  EXPECT_TRUE(kind('\n').is_eol());
  // Letters carry their lower-case form, so the kind of Q holds q.
  EXPECT_EQ(kind('Q'), charkind::make_letter(u'q'));
  EXPECT_EQ(kind('_'), charkind::make_letter(u'_'));
  EXPECT_EQ(kind('7'), charkind::make_digit(u'7'));
  EXPECT_EQ(kind('='), charkind::make_token(token::make_equal(operator_record(u"equal"))));
  EXPECT_EQ(kind('-'), charkind::make_token(token::make_op(operator_record(u"sub"))));
  EXPECT_EQ(kind('|').as_mchar().as_vbar(), token::make_op(operator_record(u"or")));
  EXPECT_EQ(kind('`'), charkind::make_graphic(graphic_kind::make_other()));
  EXPECT_TRUE(kind('\\').is_escape());
  EXPECT_TRUE(kind('%').is_comment());
  // Code 0 is illegal too.
  EXPECT_TRUE(jkindlist::shared().fetch(0).is_illegal());
}

TEST(CharKinds, FullWidthFormsTakeTheKindOfTheirAsciiCharacter) {
  jkindlist kinds;
  // Entry i of ucharlist pairs with ASCII code 32 + i, so the order of that list matters: entry 0
  // is compared with the space and entry 33 with A (65).
  for (std::size_t i = 0; i < ucharlist.size(); i++) {
    EXPECT_EQ(kinds.fetch(ucharlist[i]), kinds.fetch((int32_t)(32 + i))) << i;
  }
}

TEST(CharKinds, JisSymbolsAndBoxDrawingAreGraphicAndOtherCodesLetters) {
  jkindlist kinds;
  charkind other = charkind::make_graphic(graphic_kind::make_other());
  struct row {
    int32_t code;
    charkind kind;
  };
  // The rows probe edges as well as middles: 0x2840 is still graphic and 0x2841 already a letter,
  // while 0x212B and 0x213C are letters although 0x2122 and 0x217E on either side are graphic.
  const row rows[] = {
      {0x2122, other},
      {0x217E, other},
      {0x2221, other},
      {0x227E, other},
      {0x2821, other},
      {0x2840, other},
      {0x212B, charkind::make_letter(0x212B)},
      {0x213C, charkind::make_letter(0x213C)},
      {0x2841, charkind::make_letter(0x2841)},
      {0x2321, charkind::make_letter(0x2321)},
      {0x3441, charkind::make_letter(0x3441)},
      {0x7E7E, charkind::make_letter(0x7E7E)},
      {0x80, charkind::make_letter(0x80)},
      {0xB1, charkind::make_letter(0xB1)},
  };
  for (const row &r : rows) EXPECT_EQ(kinds.fetch(r.code), r.kind) << std::hex << r.code;
  for (int32_t c : scharlist) EXPECT_TRUE(kinds.fetch(c).is_letter()) << std::hex << c;
  // One past 0x7E7E, the highest code in the rows, fetch signals instead of returning a kind.
  EXPECT_THROW(kinds.fetch(0x7E7F), clu::signal);
}

TEST(CharKinds, PrintableFormsOfCodes) {
  struct row {
    int32_t code;
    std::u16string form;
  };
  // The rows sit at the ends of each range. Up to 31 the form is ^ and code + 64 (1 gives A), from
  // 128 to 159 it is ! and code - 64 (159 gives _), and from 160 to 254 it is & and code - 128
  // (254 gives ~). Codes 127 and 255 have forms of their own, and from 256 a code prints as
  // itself.
  const row rows[] = {
      {0, u"^@"},   {1, u"^A"},   {9, u"^I"},       {31, u"^_"},         {32, u" "},   {65, u"A"},
      {126, u"~"},  {127, u"^?"}, {128, u"!@"},     {159, u"!_"},        {160, u"& "}, {161, u"&!"},
      {254, u"&~"}, {255, u"!?"}, {256, u"\u0100"}, {0x3441, u"\u3441"},
  };
  for (const row &r : rows) EXPECT_EQ(cprint_form(r.code), r.form) << r.code;
}

} // namespace
