// tokentab.h: the token table, which maps every word of CLU source to its
// token.
//
// It holds the reserved words, the type words of the current compilation
// environment, the words of extended syntax while it is on, tokens entered
// by the module library (the names of applytype units), and every
// identifier met since the last reset.  An identifier's node is made once
// per spelling and handed out for every later occurrence, so identifier
// nodes are unique per spelling within a file; a reset drops them all, and
// the next file's identifiers are new nodes.  Words arrive folded to lower
// case; the entry "REP" is therefore reached only through the keyword rep.
//
// The table is a table[string, token] of 500 buckets under the runtime's
// string hash.  Every binding replaces an earlier one of the same word.
// The sum of the codes puts similar words into few buckets, so the words
// met last are also kept in a cache in front of it (under a better hash,
// one word a slot): a word in the cache is bound to the cached token in the
// table, since every change of a binding goes through add_token, which
// updates the word's slot, or drops identifiers, which empties the cache.
//
// The compilation environment is any type with the getters of token.def's
// TYPE_WORDS (get_int_type, get_array_, ...).
#pragma once

#include "table.h"
#include "token.h"

#include <optional>
#include <utility>
#include <vector>

namespace compiler {

class tokentab {
public:
  // A table with the reserved words only.
  tokentab();
  // create: the reserved words, then reset with ce.
  template <class CE> explicit tokentab(CE &ce) : tokentab() { reset(ce); }

  // Drops the identifiers and the words of extended syntax, keeps the
  // reserved words and the tokens added with add_token, and binds the type
  // words to ce's types and units.
  template <class CE> void reset(CE &ce);

  // Binds the words of extended syntax (applytype, selector, type_of and
  // monitor, a synonym of cluster).
  void hack();
  // Makes those words fresh identifiers again.
  void unhack();

  // Binds word to a new identifier (kind unknown), replacing any binding,
  // and returns its node.
  idn *ident(const text &word);
  // The token bound to word; an unbound word becomes a new identifier.
  token get_token(const text &word);
  // Binds word to t, replacing any binding; the binding survives resets
  // unless t is an identifier.
  void add_token(const text &word, const token &t);

  // The spelling of a token that the last reset bound to a type word of a
  // built-in type or type generator (any, array, ..., variant: not iter,
  // proc or rep), as it was written; nothing for any other token.
  std::optional<text> type_word(const token &t) const;

private:
  void drop_identifiers();
  void bind_type_word(const char16_t *word, const token &t);
  void bind_rep();

  struct recent_word {
    text word;
    token t; // no tag: the slot is empty
  };
  static constexpr std::size_t recent_size = 1024;
  static std::size_t recent_slot(const text &word);

  table<text, token> words_;
  std::vector<recent_word> recent_;
  std::vector<std::pair<token, text>> type_words_;
};

template <class CE> void tokentab::reset(CE &ce) {
  unhack();
  drop_identifiers();
  // clang-format off
#define TOKENTAB_TYPE(word, get) bind_type_word(word, token::make_type(ce.get()));
#define TOKENTAB_TYPEKEY(word, key, get)                                                           \
  bind_type_word(word, token::make_typekey(typekey::make_##key(ce.get())));
#define TOKENTAB_DEFN(word, key, get) add_token(word, token::make_defnkey(defnkey::make_##key(ce.get())));
  TYPE_WORDS(TOKENTAB_TYPE, TOKENTAB_TYPEKEY, TOKENTAB_DEFN, bind_rep();)
#undef TOKENTAB_TYPE
#undef TOKENTAB_TYPEKEY
#undef TOKENTAB_DEFN
  // clang-format on
}

} // namespace compiler
