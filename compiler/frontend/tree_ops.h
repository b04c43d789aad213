// tree_ops.h: similar and copy over the syntax tree, and the operations of
// its node types.
//
// similar answers whether two trees that may come from different sources (a
// specification read from a library file, one made from source) describe
// the same thing.  Generically: records field by field, oneofs by tag and
// payload, sequences and arrays by bounds and element by element, scalars
// and text by value, description units by name.  The node types:
//   typespec  the same id; otherwise, in lenient mode only, similar forms
//   idn       the same node; otherwise, in lenient mode only, the same
//             spelling and similar kinds, through a table of tentative pairs
//             so that a comparison that comes back to a pair (cyclic kinds)
//             answers true instead of recursing for ever
//   expr      similar forms (the types are not compared)
//   stmt      similar forms (the lines are not compared)
//   equate    the same idn node and similar values
// The two similar modes (idn's and typespec's) are strict when the program
// starts; the comparison of module specifications makes them lenient for
// its duration (lenient_similarity).  Making idn's strict again empties the
// pair table.
//
// copy copies records, oneofs, sequences and arrays recursively; idn,
// typespec, du, stmt and equate are their own copies.  So copy of an expr is
// a deep copy that shares its typespec, idn and du nodes.
//
// Every walk here counts its nesting (depth.h) and throws too_deep past the
// bound instead of overflowing the stack.
#pragma once

#include "depth.h"
#include "tree.h"

namespace compiler {

// ---- the similar modes ----

// true: strict (the default).
void idn_set_similar_mode(bool strict);
void typespec_set_similar_mode(bool strict);

// Both modes lenient for the object's lifetime, strict again on every way
// out.
class lenient_similarity {
public:
  lenient_similarity() {
    idn_set_similar_mode(false);
    typespec_set_similar_mode(false);
  }
  ~lenient_similarity() {
    idn_set_similar_mode(true);
    typespec_set_similar_mode(true);
  }
  lenient_similarity(const lenient_similarity &) = delete;
  lenient_similarity &operator=(const lenient_similarity &) = delete;
};

// ---- node operations ----

// typespec$equal: the ids agree (two nodes not yet interned, both 0, do).
inline bool equal(const typespec *a, const typespec *b) {
  return a->id == b->id;
}
inline bool is_unknown(const typespec *t) {
  return t->typeabs->is_unknown();
}
// Whether the equate is written rep = T (only the keyword gives "REP").
bool is_rep(const equate *e);

// ---- similar ----

inline int similar_depth = 0, copy_depth = 0;

bool similar(const idn *a, const idn *b);
bool similar(const typespec *a, const typespec *b);
bool similar(const expr *a, const expr *b);
bool similar(const stmt *a, const stmt *b);
bool similar(const equate *a, const equate *b);
bool similar(const du *a, const du *b);
inline bool similar(int32_t a, int32_t b) {
  return a == b;
}
inline bool similar(bool a, bool b) {
  return a == b;
}
inline bool similar(char16_t a, char16_t b) {
  return a == b;
}
inline bool similar(float a, float b) {
  return a == b;
}
inline bool similar(nothing, nothing) {
  return true;
}
inline bool similar(const text &a, const text &b) {
  return a == b;
}
inline bool similar(tree_text a, tree_text b) {
  return a == b;
}
template <class T> bool similar(const seq<T> &a, const seq<T> &b);
template <class T> bool similar(const arr<T> *a, const arr<T> *b);
template <tree_record R> bool similar(const R *a, const R *b);
template <tree_oneof O> bool similar(const O *a, const O *b);

template <class T> bool similar(const seq<T> &a, const seq<T> &b) {
  if (a.identity() == b.identity()) return true;
  if (a.size() != b.size()) return false;
  depth_guard level(similar_depth);
  for (int32_t i = 0; i < a.size(); i++) {
    if (!similar(a[i], b[i])) return false;
  }
  return true;
}

template <class T> bool similar(const arr<T> *a, const arr<T> *b) {
  if (a == b) return true;
  if (!a || !b || a->low != b->low || a->elts.size() != b->elts.size()) return false;
  depth_guard level(similar_depth);
  for (std::size_t i = 0; i < a->elts.size(); i++) {
    if (!similar(a->elts[i], b->elts[i])) return false;
  }
  return true;
}

template <tree_record R> bool similar(const R *a, const R *b) {
  if (a == b) return true;
  if (!a || !b) return false;
  depth_guard level(similar_depth);
  bool same = true;
  R::each_field([&](const char *, const auto &x, const auto &y) { same = same && similar(x, y); },
                *a, *b);
  return same;
}

template <tree_oneof O> bool similar(const O *a, const O *b) {
  if (a == b) return true;
  if (!a || !b || a->payload.index() != b->payload.index()) return false;
  depth_guard level(similar_depth);
  return with_same_payloads(a->payload, b->payload, [](const auto &x, const auto &y) {
    if constexpr (std::is_same_v<std::decay_t<decltype(x)>, std::monostate>) {
      return true;
    } else {
      return similar(x, y);
    }
  });
}

// ---- copy ----

// The node types that are their own copies.
inline idn *copy(const idn *x) {
  return const_cast<idn *>(x);
}
inline typespec *copy(const typespec *x) {
  return const_cast<typespec *>(x);
}
inline stmt *copy(const stmt *x) {
  return const_cast<stmt *>(x);
}
inline equate *copy(const equate *x) {
  return const_cast<equate *>(x);
}
inline du *copy(const du *x) {
  return const_cast<du *>(x);
}
inline int32_t copy(int32_t v) {
  return v;
}
inline bool copy(bool v) {
  return v;
}
inline char16_t copy(char16_t v) {
  return v;
}
inline float copy(float v) {
  return v;
}
inline nothing copy(nothing v) {
  return v;
}
inline text copy(const text &v) {
  return v;
}
inline tree_text copy(tree_text v) {
  return v;
}
inline std::monostate copy(std::monostate m) {
  return m;
}
template <class T> seq<T> copy(const seq<T> &q);
template <class T> arr<T> *copy(const arr<T> *a);
template <tree_record R> R *copy(const R *x);
template <tree_oneof O> O *copy(const O *x);

template <class T> seq<T> copy(const seq<T> &q) {
  if (q.empty()) return q;
  depth_guard level(copy_depth);
  std::vector<T> elts;
  elts.reserve((std::size_t)q.size());
  for (const T &e : q) elts.push_back(copy(e));
  return seq<T>(elts);
}

template <class T> arr<T> *copy(const arr<T> *a) {
  if (!a) return nullptr;
  depth_guard level(copy_depth);
  arr<T> *b = new_node<arr<T>>();
  b->low = a->low;
  b->elts.reserve(a->elts.size());
  for (const T &e : a->elts) b->elts.push_back(copy(e));
  return b;
}

template <tree_record R> R *copy(const R *x) {
  if (!x) return nullptr;
  depth_guard level(copy_depth);
  R *y = new_node<R>();
  R::each_field([](const char *, auto &to, const auto &from) { to = copy(from); }, *y, *x);
  return y;
}

template <class V, std::size_t... I>
void copy_payload(V &to, const V &from, std::index_sequence<I...>) {
  (void)((from.index() == I ? (to.template emplace<I>(copy(std::get<I>(from))), true) : false) ||
         ...);
}
template <tree_oneof O> O *copy(const O *x) {
  if (!x) return nullptr;
  depth_guard level(copy_depth);
  O *y = new_node<O>();
  copy_payload(y->payload, x->payload,
               std::make_index_sequence<std::variant_size_v<typename O::payload_type>>());
  return y;
}

} // namespace compiler
