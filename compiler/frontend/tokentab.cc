// The token table: reserved words, extended syntax, identifiers.
#include "tokentab.h"

#include <string>

namespace compiler {

namespace {

text widen(const char *ascii) {
  text t;
  for (; *ascii; ascii++) t += (char16_t)*ascii;
  return t;
}

// The spelling of a keyword or token from its tag name (do_ is "do").
text word_of(const char *tag_name) {
  return widen(tag_spelling(tag_name).c_str());
}

} // namespace

tokentab::tokentab() : words_(500, string_hash, string_equal) {
  // clang-format off
#define TOKENTAB_WORD(t) words_.alter(word_of(#t), token::make_##t());
#define TOKENTAB_STMT(k) words_.alter(word_of(#k), token::make_stmtkey(stmtkey::make_##k()));
#define TOKENTAB_EXPR(k) words_.alter(word_of(#k), token::make_exprkey(exprkey::make_##k()));
#define TOKENTAB_DEFN(k) words_.alter(word_of(#k), token::make_defnkey(defnkey::make_##k()));
#define TOKENTAB_OP(word) words_.alter(word, token::make_op(operator_record(word)));
#define TOKENTAB_LIT(word, form) words_.alter(word, token::make_expr(exprabs::form));
  RESERVED_WORDS(TOKENTAB_WORD, TOKENTAB_STMT, TOKENTAB_EXPR, TOKENTAB_DEFN, TOKENTAB_OP,
                 TOKENTAB_LIT)
#undef TOKENTAB_WORD
#undef TOKENTAB_STMT
#undef TOKENTAB_EXPR
#undef TOKENTAB_DEFN
#undef TOKENTAB_OP
#undef TOKENTAB_LIT
  // clang-format on
}

void tokentab::hack() {
#define TOKENTAB_DEFN(word, k) words_.alter(word, token::make_defnkey(defnkey::make_##k()));
#define TOKENTAB_EXPR(word, k) words_.alter(word, token::make_exprkey(exprkey::make_##k()));
  HACK_WORDS(TOKENTAB_DEFN, TOKENTAB_EXPR)
#undef TOKENTAB_DEFN
#undef TOKENTAB_EXPR
}

void tokentab::unhack() {
#define TOKENTAB_WORD(word, k) ident(word);
  HACK_WORDS(TOKENTAB_WORD, TOKENTAB_WORD)
#undef TOKENTAB_WORD
}

idn *tokentab::ident(const text &word) {
  idn *i = new_node<idn>({.kind = idnkind::make_unknown(), .str = word});
  words_.alter(word, token::make_idn(i));
  return i;
}

token tokentab::get_token(const text &word) {
  token t = words_.mlookup(word, token());
  if (t.tag() != token_tag::none) return t;
  t = token::make_idn(new_node<idn>({.kind = idnkind::make_unknown(), .str = word}));
  words_.bind(word, t);
  return t;
}

void tokentab::add_token(const text &word, const token &t) {
  words_.alter(word, t);
}

std::optional<text> tokentab::type_word(const token &t) const {
  for (const auto &[bound, word] : type_words_) {
    if (bound == t) return word;
  }
  return std::nullopt;
}

void tokentab::drop_identifiers() {
  words_.cond_flush([](const token &t) { return t.is_idn(); });
  type_words_.clear();
}

void tokentab::bind_type_word(const char16_t *word, const token &t) {
  add_token(word, t);
  type_words_.emplace_back(t, word);
}

void tokentab::bind_rep() {
  idn *rep = ident(u"REP");
  add_token(u"rep", token::make_typekey(typekey::make_rep(rep)));
}

} // namespace compiler
