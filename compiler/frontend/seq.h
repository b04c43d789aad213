// seq.h: the values a tree's fields hold besides nodes: text, immutable
// sequences and mutable arrays.
//
// text is 16-bit CLU text, one unit per character code.
//
// tree_text is the text a node holds: a handle (one pointer) to the one copy
// of that text kept for the run, so that the many nodes with one name or
// operator share it and a node's text field takes a word instead of a
// string's 24 bytes.  It converts to const text & and compares and joins
// like text; two handles are equal exactly when their texts are.
//
// seq<T> is a handle (one pointer) to an immutable run of elements in the
// run-long store (arena.h); copying a handle shares the sequence, as CLU
// shares a sequence object.  Its identity, which the object stream records
// once and refers back to, is the run's address: two sequences made apart
// are two objects even when their elements agree, and every empty sequence
// of one element type is one shared object.  Elements are indexed from 0.
// A sequence of text keeps each element as a tree_text and reads it back
// as const text &.
//
// arr<T> is a mutable array with a low bound (CLU's array), held by pointer
// in the store: new_node<arr<idn *>>().
#pragma once

#include "arena.h"

#include <cstdint>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <compare>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace compiler {

using text = std::u16string;

class tree_decoder;

class tree_text {
public:
  tree_text() = default;
  tree_text(std::u16string_view s) : s_(intern(s)) {}
  tree_text(const text &s) : tree_text(std::u16string_view(s)) {}
  tree_text(const char16_t *s) : tree_text(std::u16string_view(s)) {}

  const text &str() const { return s_ ? *s_ : empty_text(); }
  operator const text &() const { return str(); }
  operator std::u16string_view() const { return str(); }

  std::size_t size() const { return str().size(); }
  bool empty() const { return !s_; }
  char16_t operator[](std::size_t i) const { return str()[i]; }
  text::const_iterator begin() const { return str().begin(); }
  text::const_iterator end() const { return str().end(); }
  char16_t front() const { return str().front(); }
  char16_t back() const { return str().back(); }
  const char16_t *data() const { return str().data(); }
  const char16_t *c_str() const { return str().c_str(); }
  bool starts_with(char16_t c) const { return str().starts_with(c); }
  bool starts_with(std::u16string_view v) const { return str().starts_with(v); }
  text substr(std::size_t from, std::size_t n = text::npos) const { return str().substr(from, n); }

  friend bool operator==(tree_text a, tree_text b) { return a.s_ == b.s_; }
  friend bool operator==(tree_text a, const text &b) { return a.str() == b; }
  friend bool operator==(tree_text a, const char16_t *b) { return a.str() == b; }
  friend bool operator==(tree_text a, std::u16string_view b) { return a.str() == b; }
  friend std::strong_ordering operator<=>(tree_text a, tree_text b) {
    return a.str().compare(b.str()) <=> 0;
  }
  friend std::strong_ordering operator<=>(tree_text a, const text &b) {
    return a.str().compare(b) <=> 0;
  }
  friend std::strong_ordering operator<=>(tree_text a, const char16_t *b) {
    return a.str().compare(b) <=> 0;
  }
  friend text operator+(tree_text a, const text &b) { return a.str() + b; }
  friend text operator+(const text &a, tree_text b) { return a + b.str(); }
  friend text operator+(tree_text a, const char16_t *b) { return a.str() + b; }
  friend text operator+(const char16_t *a, tree_text b) { return a + b.str(); }
  friend text operator+(tree_text a, tree_text b) { return a.str() + b.str(); }
  friend text operator+(tree_text a, char16_t b) { return a.str() + b; }
  friend text operator+(char16_t a, tree_text b) { return a + b.str(); }

private:
  // The kept copy of s; null for the empty text.
  static const text *intern(std::u16string_view s);
  static const text &empty_text();

  const text *s_ = nullptr;
};

// What a sequence keeps for an element of type T: a sequence of text keeps
// tree_texts and hands out their texts.
template <class T> struct seq_element { using type = T; };
template <> struct seq_element<text> { using type = tree_text; };

// The iterator of a sequence whose elements are kept as S and read as T.
template <class T, class S> class seq_iterator {
public:
  using iterator_category = std::random_access_iterator_tag;
  using value_type = T;
  using difference_type = std::ptrdiff_t;
  using pointer = const T *;
  using reference = const T &;

  seq_iterator() = default;
  explicit seq_iterator(const S *p) : p_(p) {}
  const T &operator*() const { return *p_; }
  const T *operator->() const { return &static_cast<const T &>(*p_); }
  const T &operator[](difference_type i) const { return p_[i]; }
  seq_iterator &operator++() { return ++p_, *this; }
  seq_iterator operator++(int) { return seq_iterator(p_++); }
  seq_iterator &operator--() { return --p_, *this; }
  seq_iterator operator--(int) { return seq_iterator(p_--); }
  seq_iterator &operator+=(difference_type n) { return p_ += n, *this; }
  seq_iterator &operator-=(difference_type n) { return p_ -= n, *this; }
  friend seq_iterator operator+(seq_iterator a, difference_type n) { return a += n; }
  friend seq_iterator operator+(difference_type n, seq_iterator a) { return a += n; }
  friend seq_iterator operator-(seq_iterator a, difference_type n) { return a -= n; }
  friend difference_type operator-(seq_iterator a, seq_iterator b) { return a.p_ - b.p_; }
  friend bool operator==(seq_iterator a, seq_iterator b) { return a.p_ == b.p_; }
  friend auto operator<=>(seq_iterator a, seq_iterator b) { return a.p_ <=> b.p_; }

private:
  const S *p_ = nullptr;
};

template <class T> class seq {
  using kept = typename seq_element<T>::type;

public:
  using const_iterator =
      std::conditional_t<std::is_same_v<T, kept>, const T *, seq_iterator<T, kept>>;

  seq() : rep_(empty_rep()) {}
  seq(std::initializer_list<T> elts) : seq(elts.begin(), elts.size()) {}
  explicit seq(const std::vector<T> &elts) : seq(elts.data(), elts.size()) {}

  int32_t size() const { return rep_->size; }
  bool empty() const { return rep_->size == 0; }
  const T &operator[](int32_t i) const { return rep_->elts()[i]; }
  const_iterator begin() const { return const_iterator(rep_->elts()); }
  const_iterator end() const { return const_iterator(rep_->elts() + rep_->size); }
  const T &back() const { return rep_->elts()[rep_->size - 1]; }

  // The object the sequence is: equal for handles of one sequence only.
  const void *identity() const { return rep_; }

private:
  // The size, then the elements in the same block of the store.
  struct rep {
    int32_t size;
    static constexpr std::size_t head =
        (sizeof(int32_t) + alignof(kept) - 1) / alignof(kept) * alignof(kept);
    kept *elts() { return reinterpret_cast<kept *>(reinterpret_cast<char *>(this) + head); }
    const kept *elts() const {
      return reinterpret_cast<const kept *>(reinterpret_cast<const char *>(this) + head);
    }
  };
  explicit seq(const rep *r) : rep_(r) {}

  static const rep *empty_rep() {
    static const rep none{0};
    return &none;
  }
  // A run of n elements, value-initialised, for the caller to fill.
  static rep *allocate(std::size_t n) {
    if (n == 0) return const_cast<rep *>(empty_rep());
    constexpr std::size_t align = alignof(kept) > alignof(rep) ? alignof(kept) : alignof(rep);
    rep *r = static_cast<rep *>(arena_allocate(rep::head + n * sizeof(kept), align));
    r->size = static_cast<int32_t>(n);
    kept *elts = r->elts();
    for (std::size_t i = 0; i < n; i++) ::new (elts + i) kept();
    return r;
  }
  seq(const T *from, std::size_t n) {
    rep *r = allocate(n);
    for (std::size_t i = 0; i < n; i++) r->elts()[i] = from[i];
    rep_ = r;
  }

  // The decoder records a sequence before its elements are read, and meets
  // sequences again by identity.
  friend class tree_decoder;

  const rep *rep_;
};

template <class T> struct arr {
  int32_t low = 1;
  std::vector<T> elts;
};

} // namespace compiler
