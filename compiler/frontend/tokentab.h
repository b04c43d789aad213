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
#pragma once

#include "table.h"
#include "token.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace compiler {

class ce;

// The hash of a word that places it in the token table's cache, built a
// character at a time so that the lexer can compute it while it scans the
// word: a rotate and an exclusive or for each character (a short chain of
// dependent steps), mixed by one multiplication when the slot is taken.
struct word_hash {
  uint32_t h = 0;
  void add(char16_t c) { h = ((h << 5) | (h >> 27)) ^ c; }
  static word_hash of(std::u16string_view word) {
    word_hash w;
    for (char16_t c : word) w.add(c);
    return w;
  }
};

class tokentab {
public:
  // A table with the reserved words only.
  tokentab();
  // create: the reserved words, then reset with c.
  explicit tokentab(ce &c) : tokentab() { reset(c); }

  // Drops the identifiers and the words of extended syntax, keeps the
  // reserved words and the tokens added with add_token, and binds the type
  // words to c's types and units.
  void reset(ce &c);

  // Binds the words of extended syntax (applytype, selector, type_of and
  // monitor, a synonym of cluster).
  void hack();
  // Makes those words fresh identifiers again.
  void unhack();

  // Binds word to a new identifier (kind unknown), replacing any binding,
  // and returns its node.
  idn *ident(const text &word);
  // The token bound to word; an unbound word becomes a new identifier.
  token get_token(std::u16string_view word) { return get_token(word, word_hash::of(word)); }
  // The same with the word's hash: no copy of a word in the cache.
  token get_token(std::u16string_view word, word_hash hash) {
    recent_word &r = recent_[recent_slot(hash)];
    if (r.t.tag() != token_tag::none && same_word(r.word, word)) return r.t;
    return get_token_slow(text(word), r);
  }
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
  static constexpr int recent_bits = 12;
  static constexpr std::size_t recent_size = std::size_t(1) << recent_bits;
  // Equality of short words without char_traits' ordered compare (a
  // character at a time: the lexer has just stored them so).
  static bool same_word(const text &a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < b.size(); i++) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }
  static std::size_t recent_slot(word_hash w) { return (w.h * 2654435761u) >> (32 - recent_bits); }
  // get_token when the word is not in its cache slot r.
  token get_token_slow(const text &word, recent_word &r);

  table<text, token> words_;
  std::vector<recent_word> recent_;
  std::vector<std::pair<token, text>> type_words_;
};

} // namespace compiler
