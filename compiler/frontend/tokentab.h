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
// The table is a table[string, token] of 16,381 buckets under a hash of
// its own (FNV-1a of the codes; nothing walks the table in order).  Every
// binding replaces an earlier one of the same word.  The words met last
// are also kept in a cache in front of it (one word a slot): a word in the cache is bound to the
// cached token in the table, since every change of a binding goes through add_token, which updates
// the word's slot, or drops identifiers, which empties the cache.
#pragma once

#include "table.h"
#include "token.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace compiler {

class ce;

// Words shorter than this reach the token table's cache from the lexer
// zero-padded to this length, and are compared there as blocks.
constexpr std::size_t short_word_size = 16;

// The hash of a word that places it in the token table's cache: the sum of
// its characters, each weighted by its place in its run of 16, and its
// length.  The lexer builds it a character at a time as it scans a word.
struct word_hash {
  static constexpr uint16_t weights[short_word_size] = {
      0x3b9d, 0x2f65, 0x1e1b, 0x55a7, 0x6b43, 0x0d2f, 0x4c8b, 0x7a35,
      0x1b57, 0x63e9, 0x2a71, 0x5f0d, 0x0a93, 0x74c1, 0x39bb, 0x4e27};
  uint32_t h = 0;
  void add(std::size_t i, char16_t c) { h += (uint32_t)c * weights[i % short_word_size]; }
  // After the last character: the hash of a word of n characters.
  word_hash finished(std::size_t n) const { return {h + (uint32_t)n}; }
  static word_hash of(std::u16string_view word) {
    word_hash w;
    for (std::size_t i = 0; i < word.size(); i++) w.add(i, word[i]);
    return w.finished(word.size());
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
    std::size_t i = recent_slot(hash);
    for (std::size_t j : {i, i ^ 1}) {
      if (slot(j).t.tag() != token_tag::none && same_word(recent_words_[j], word)) return slot(j).t;
    }
    return get_token_slow(text(word), i);
  }
  // The same for a word of n < short_word_size ASCII characters as the
  // source spells it (codes of any case), read in place from a buffer that
  // holds at least short_word_size codes from there on, whose hash is that
  // of its folded form: the codes beyond the word are masked off, and one
  // block compare against each of the two slots finds it.  fold gives the
  // folded form of each code, for a word not in the cache.  A reference to
  // the bound token, valid until the table next changes.  (A slot's head is
  // the word as written, so it needs no block built by the lexer: a block
  // stored a byte at a time and loaded whole stalls the load.)
  const token &get_short_token(const unsigned short *spelled, std::size_t n, word_hash hash,
                               const char16_t *fold) {
    std::size_t i = recent_slot(hash);
    const recent_pair &p = recent_[i >> 1];
    const recent_word &a = p.w[i & 1], &b = p.w[(i & 1) ^ 1];
#ifdef __SSE2__
    __m128i lo = _mm_loadu_si128((const __m128i *)spelled);
    __m128i hi = _mm_loadu_si128((const __m128i *)(spelled + 8));
    __m128i mask = _mm_loadu_si128((const __m128i *)(head_masks + short_word_size - n));
    __m128i head = _mm_and_si128(_mm_packus_epi16(lo, hi), mask);
    if (same_head(a.head, head)) return a.t;
    if (same_head(b.head, head)) return b.t;
    alignas(16) unsigned char bytes[short_word_size];
    _mm_store_si128((__m128i *)bytes, head);
#else
    alignas(16) unsigned char bytes[short_word_size] = {};
    std::copy(spelled, spelled + n, bytes);
    if (std::equal(bytes, bytes + short_word_size, a.head)) return a.t;
    if (std::equal(bytes, bytes + short_word_size, b.head)) return b.t;
#endif
    text word(n, u' ');
    for (std::size_t k = 0; k < n; k++) word[k] = fold[spelled[k]];
    return get_token_slow(word, i, bytes);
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

  // A slot of the cache.  head: a spelling of the word (as the source
  // wrote it, so in any case) as bytes, zero-padded, when it has fewer than
  // short_word_size characters, all ASCII (no word holds code 0), else all
  // zero; a slot whose head is not zero holds a word bound to t.  Two
  // spellings of one word may hold the two slots of a pair.  Two slots
  // share one cache line: a short word is looked up with one line and a
  // 16-byte compare for each slot.
  struct recent_word {
    alignas(16) unsigned char head[short_word_size];
    token t; // no tag: the slot is empty
  };
  struct alignas(64) recent_pair {
    recent_word w[2];
  };
  static_assert(sizeof(recent_word) <= 32, "two cache slots a line");
  static constexpr int recent_bits = 12;
  static constexpr std::size_t recent_size = std::size_t(1) << recent_bits;
  recent_word &slot(std::size_t i) { return recent_[i >> 1].w[i & 1]; }
  // Equality of short words without char_traits' ordered compare (a
  // character at a time: the lexer has just stored them so).
  static bool same_word(const text &a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < b.size(); i++) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }
#ifdef __SSE2__
  static bool same_head(const unsigned char *a, __m128i b) {
    __m128i x = _mm_cmpeq_epi8(_mm_load_si128((const __m128i *)a), b);
    return _mm_movemask_epi8(x) == 0xFFFF;
  }
#endif
  // From head_masks + short_word_size - n on: n bytes of all ones, then zeros.
  static constexpr unsigned char head_masks[2 * short_word_size] = {
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0,    0,    0,    0,    0,    0,
      0,    0,    0,    0,    0,    0,    0,    0,    0,    0};
  static std::size_t recent_slot(word_hash w) {
    return (w.h * 2654435761u) >> (32 - recent_bits);
  }
  // get_token when the word is in neither its cache slot i nor the slot's
  // neighbour (i ^ 1): looked up in the table and put in slot i, the word
  // there moving to the neighbour (two words of one slot then stay).
  // head: the slot's head for the word (its spelling as bytes, zero-padded),
  // or null to take it from the word itself.
  const token &get_token_slow(const text &word, std::size_t i, const unsigned char *head = nullptr);

  table<text, token> words_;
  std::vector<recent_pair> recent_;
  std::vector<text> recent_words_; // the word of each slot
  std::vector<std::pair<token, text>> type_words_;
};

} // namespace compiler
