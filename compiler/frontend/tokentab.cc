// The token table: reserved words, extended syntax, identifiers.
#include "tokentab.h"

#include "ce.h"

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

// The table's hash: FNV-1a over the codes.  The runtime's string hash sums
// them, which puts the generated names of a large program (p1, p2, ...)
// into a few buckets whose chains every new word then walks.  Nothing
// goes through the words in table order, so the hash is the table's own.
int32_t word_table_hash(const text &word, int32_t n) {
  uint32_t h = 2166136261u;
  for (char16_t c : word) h = (h ^ c) * 16777619u;
  return (int32_t)(h % (uint32_t)n);
}

// Room for the identifiers of a large file in short chains.
constexpr int32_t word_table_size = 16381;

} // namespace

tokentab::tokentab()
    : words_(word_table_size, word_table_hash, string_equal), recent_(recent_size / 2),
      recent_words_(recent_size) {
  // clang-format off
#define TOKENTAB_WORD(t) add_token(word_of(#t), token::make_##t());
#define TOKENTAB_STMT(k) add_token(word_of(#k), token::make_stmtkey(stmtkey::make_##k()));
#define TOKENTAB_EXPR(k) add_token(word_of(#k), token::make_exprkey(exprkey::make_##k()));
#define TOKENTAB_DEFN(k) add_token(word_of(#k), token::make_defnkey(defnkey::make_##k()));
#define TOKENTAB_OP(word) add_token(word, token::make_op(operator_record(word)));
#define TOKENTAB_LIT(word, form) add_token(word, token::make_expr(exprabs::form));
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

void tokentab::reset(ce &c) {
  unhack();
  drop_identifiers();
  // clang-format off
#define TOKENTAB_TYPE(word, get) bind_type_word(word, token::make_type(c.get()));
#define TOKENTAB_TYPEKEY(word, key, get)                                                           \
  bind_type_word(word, token::make_typekey(typekey::make_##key(c.get())));
#define TOKENTAB_DEFN(word, key, get) add_token(word, token::make_defnkey(defnkey::make_##key(c.get())));
  TYPE_WORDS(TOKENTAB_TYPE, TOKENTAB_TYPEKEY, TOKENTAB_DEFN, bind_rep();)
#undef TOKENTAB_TYPE
#undef TOKENTAB_TYPEKEY
#undef TOKENTAB_DEFN
  // clang-format on
}

void tokentab::hack() {
#define TOKENTAB_DEFN(word, k) add_token(word, token::make_defnkey(defnkey::make_##k()));
#define TOKENTAB_EXPR(word, k) add_token(word, token::make_exprkey(exprkey::make_##k()));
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
  add_token(word, token::make_idn(i));
  return i;
}

namespace {

// Whether a word has a head in the cache: fewer than short_word_size
// characters, all ASCII.
bool has_head(const text &word) {
  return word.size() < short_word_size &&
         std::all_of(word.begin(), word.end(), [](char16_t c) { return c < 128; });
}

} // namespace

const token &tokentab::get_token_slow(const text &word, std::size_t i, const unsigned char *head) {
  token t = words_.mlookup(word, token());
  if (t.tag() == token_tag::none) {
    t = token::make_idn(new_node<idn>({.kind = idnkind::make_unknown(), .str = word}));
    words_.bind(word, t);
  }
  // An empty one of the two slots, else slot i, its word moving over.
  std::size_t to = i, other = i ^ 1;
  if (slot(i).t.tag() != token_tag::none) {
    if (slot(other).t.tag() != token_tag::none) {
      slot(other) = slot(i);
      recent_words_[other] = std::move(recent_words_[i]);
    } else {
      to = other;
    }
  }
  recent_word &r = slot(to);
  recent_words_[to] = word;
  r.t = t;
  std::fill(r.head, r.head + short_word_size, 0);
  if (head) {
    std::copy(head, head + short_word_size, r.head);
  } else if (has_head(word)) {
    std::copy(word.begin(), word.end(), r.head);
  }
  return r.t;
}

void tokentab::add_token(const text &word, const token &t) {
  words_.alter(word, t);
  std::size_t i = recent_slot(word_hash::of(word));
  for (std::size_t j : {i, i ^ 1}) {
    if (recent_words_[j] == word) slot(j).t = t;
  }
}

std::optional<text> tokentab::type_word(const token &t) const {
  for (const auto &[bound, word] : type_words_) {
    if (bound == t) return word;
  }
  return std::nullopt;
}

void tokentab::drop_identifiers() {
  words_.cond_flush([](const token &t) { return t.is_idn(); });
  for (recent_pair &p : recent_) p = recent_pair();
  for (text &w : recent_words_) w.clear();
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
