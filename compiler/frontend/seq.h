// seq.h: the values a tree's fields hold besides nodes: text, immutable
// sequences and mutable arrays.
//
// text is 16-bit CLU text, one unit per character code.
//
// seq<T> is a handle (one pointer) to an immutable run of elements in the
// run-long store (arena.h); copying a handle shares the sequence, as CLU
// shares a sequence object.  Its identity, which the object stream records
// once and refers back to, is the run's address: two sequences made apart
// are two objects even when their elements agree, and every empty sequence
// of one element type is one shared object.  Elements are indexed from 0.
//
// arr<T> is a mutable array with a low bound (CLU's array), held by pointer
// in the store: new_node<arr<idn *>>().
#pragma once

#include "arena.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace compiler {

using text = std::u16string;

class tree_decoder;

template <class T> class seq {
public:
  seq() : rep_(empty_rep()) {}
  seq(std::initializer_list<T> elts) : seq(elts.begin(), elts.size()) {}
  explicit seq(const std::vector<T> &elts) : seq(elts.data(), elts.size()) {}

  int32_t size() const { return rep_->size; }
  bool empty() const { return rep_->size == 0; }
  const T &operator[](int32_t i) const { return rep_->elts[i]; }
  const T *begin() const { return rep_->elts; }
  const T *end() const { return rep_->elts + rep_->size; }
  const T &back() const { return rep_->elts[rep_->size - 1]; }

  // The object the sequence is: equal for handles of one sequence only.
  const void *identity() const { return rep_; }

private:
  struct rep {
    int32_t size;
    T *elts;
  };
  explicit seq(const rep *r) : rep_(r) {}

  static const rep *empty_rep() {
    static const rep none{0, nullptr};
    return &none;
  }
  // A run of n elements, value-initialised, for the caller to fill.
  static rep *allocate(std::size_t n) {
    if (n == 0) return const_cast<rep *>(empty_rep());
    T *elts = static_cast<T *>(arena_allocate(n * sizeof(T), alignof(T)));
    for (std::size_t i = 0; i < n; i++) ::new (elts + i) T();
    return new_node<rep>(static_cast<int32_t>(n), elts);
  }
  seq(const T *from, std::size_t n) {
    rep *r = allocate(n);
    for (std::size_t i = 0; i < n; i++) r->elts[i] = from[i];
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
