// tree_codec.h: the syntax tree on the runtime's object stream (library
// files).
//
// Every value is written in the runtime's own byte layout (istream.h), so a
// library file is exactly what the runtime's generic encoders would write:
//   record     identifier; if 0: the field count, then the fields in order
//   oneof      identifier; if 0: the tag, then the payload
//   sequence   identifier; if 0: the size, then the elements
//   array      identifier; if 0: the low bound, the size, then the elements
//   text       the size, then one word per code (no identifier)
//   int, char, real (its bits), bool (0 or 1), null (0): one word
//   du         its name, as a text (no identifier); read back through the
//              module library (`find_du`, which finds or makes the unit)
// and the node types with encodings of their own:
//   typespec   its typeabs alone: the id is not written, and a decoded node
//              has id 0 until it is interned again
//   expr       its exprabs, then its typespec, with no identifier of its own
//   idn        as a record (kind, str); a decoded one is a new node, not the
//              lexer's
// An object met again is written as its identifier.  Both sides record an
// object before its components, so sharing and cycles come back with the
// same shape.
//
// Reading trusts nothing: each record and oneof type, and each sequence and
// array type, has a key of its own (an oplist-shaped run whose length word
// is the field or tag count and whose entries belong to that type alone), so
// a back-reference to an object of another type is not_possible "wrong id"
// and can never yield a node of the wrong C++ type; a bad count or tag is
// "bad format"; a count larger than the bytes left is end_of_file before
// anything is allocated.  Nesting deeper than max_tree_depth (depth.h) is
// not_possible "nesting too deep" on both sides.
//
// Failures arrive as clu::signal: not_possible and end_of_file (decode),
// not_possible (encode).
//
//   tree_encoder out(istream_of(ist));     tree_decoder in(istream_of(ist), find_du);
//   out.put(specs);                        duspecs *specs = in.read<duspecs *>();
#pragma once

#include "depth.h"
#include "tree.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace norva {
struct istream_rep;
}

namespace compiler {

// The kinds of object the stream tells apart (the runtime's istream_kind).
enum class stream_kind { array = 1, sequence = 2, record = 3, oneof = 5 };

// The key of type T: an oplist of `count` entries unique to T.
template <int32_t count> struct stream_key_words {
  int32_t words[count + 1];
  stream_key_words() {
    words[0] = count;
    for (int32_t k = 1; k <= count; k++) words[k] = (int32_t)(intptr_t)&words[k];
  }
};
template <class T, int32_t count> const int32_t *stream_key() {
  static const stream_key_words<count> key;
  return key.words + 1;
}

class tree_encoder {
public:
  explicit tree_encoder(norva::istream_rep *s) : s_(s) {}

  void put(int32_t v);
  void put(bool v);
  void put(char16_t c);
  void put(float r);
  void put(nothing);
  void put(const text &s);
  void put(tree_text s) { put(s.str()); }
  void put(const du *d);
  void put(const typespec *t);
  void put(const expr *e);

  template <tree_record R> void put(const R *x) {
    level l(depth_);
    if (written_before(present(x))) return;
    put(R::field_count);
    R::each_field([&](const char *, const auto &v) { put(v); }, *x);
  }
  template <tree_oneof O> void put(const O *x) {
    level l(depth_);
    if (written_before(present(x))) return;
    put((int32_t)x->payload.index());
    visit_payload(x->payload, [&](const auto &v) { put(v); });
  }
  template <class T> void put(const seq<T> &q) {
    level l(depth_);
    if (written_before(q.identity())) return;
    put(q.size());
    for (const T &e : q) put(e);
  }
  template <class T> void put(const arr<T> *a) {
    level l(depth_);
    if (written_before(present(a))) return;
    put(a->low);
    put((int32_t)a->elts.size());
    for (const T &e : a->elts) put(e);
  }

  // Writes x's identifier; true when x was written before on this stream
  // (the identifier is all there is to write).  For writers of records of
  // their own (the library file's entries).
  bool written_before(const void *x);

private:
  // One level of nesting; not_possible "nesting too deep" past the bound.
  class level {
  public:
    explicit level(int &depth);
    ~level() { depth_--; }
    level(const level &) = delete;
    level &operator=(const level &) = delete;

  private:
    int &depth_;
  };
  static const void *present(const void *x);

  norva::istream_rep *s_;
  int depth_ = 0;
};

class tree_decoder {
public:
  // find_du(name): the module library's unit of that name, made if new.
  using du_finder = std::function<du *(const text &name)>;

  tree_decoder(norva::istream_rep *s, du_finder find_du) : s_(s), find_du_(std::move(find_du)) {}

  template <class T> T read() {
    T v{};
    get(v);
    return v;
  }

  void get(int32_t &v);
  void get(bool &v);
  void get(char16_t &c);
  void get(float &r);
  void get(nothing &);
  void get(text &s);
  void get(tree_text &s) {
    text t;
    get(t);
    s = t;
  }
  void get(du *&d);
  void get(typespec *&t);
  void get(expr *&e);

  template <tree_record R> void get(R *&x) {
    level l(depth_);
    const int32_t *key = stream_key<R, R::field_count>();
    if (void *earlier = read_ref(stream_kind::record, key)) {
      x = static_cast<R *>(earlier);
      return;
    }
    read_field_count(R::field_count);
    x = new_node<R>();
    record(x, stream_kind::record, key);
    R::each_field([&](const char *, auto &v) { get(v); }, *x);
  }
  template <tree_oneof O> void get(O *&x) {
    level l(depth_);
    const int32_t *key = stream_key<O, O::tag_count>();
    if (void *earlier = read_ref(stream_kind::oneof, key)) {
      x = static_cast<O *>(earlier);
      return;
    }
    int32_t tag = read_tag(O::tag_count);
    x = new_node<O>();
    emplace_index(x->payload, (std::size_t)tag);
    record(x, stream_kind::oneof, key);
    visit_payload(x->payload, [&](auto &v) { get(v); });
  }
  template <class T> void get(seq<T> &q) {
    level l(depth_);
    const int32_t *key = stream_key<seq<T>, 1>();
    if (void *earlier = read_ref(stream_kind::sequence, key)) {
      q = seq<T>(static_cast<const typename seq<T>::rep *>(earlier));
      return;
    }
    int32_t n = read_count();
    typename seq<T>::rep *r = seq<T>::allocate((std::size_t)n);
    record(r, stream_kind::sequence, key);
    each_element(n, [&](int32_t i) { get(r->elts()[i]); });
    q = seq<T>(r);
  }
  template <class T> void get(arr<T> *&a) {
    level l(depth_);
    const int32_t *key = stream_key<arr<T>, 1>();
    if (void *earlier = read_ref(stream_kind::array, key)) {
      a = static_cast<arr<T> *>(earlier);
      return;
    }
    int32_t low = read<int32_t>();
    int32_t n = read_count();
    check_bounds(low, n);
    a = new_node<arr<T>>();
    a->low = low;
    a->elts.resize((std::size_t)n);
    record(a, stream_kind::array, key);
    arr<T> *into = a;
    each_element(n, [&](int32_t i) { get(into->elts[(std::size_t)i]); });
  }

private:
  class level {
  public:
    explicit level(int &depth);
    ~level() { depth_--; }
    level(const level &) = delete;
    level &operator=(const level &) = delete;

  private:
    int &depth_;
  };

  // The object an identifier names, or null when the object itself follows.
  void *read_ref(stream_kind kind, const int32_t *key);
  // Records a new object before its components are read.
  void record(const void *x, stream_kind kind, const int32_t *key);
  void read_field_count(int32_t expected);
  int32_t read_tag(int32_t count);
  // A size for elements of at least one word each.
  int32_t read_count();
  void check_bounds(int32_t low, int32_t size);
  // Reads n elements, keeping the bytes of those still to come reserved.
  void each_element(int32_t n, const std::function<void(int32_t)> &read_one);

  norva::istream_rep *s_;
  du_finder find_du_;
  int depth_ = 0;
};

} // namespace compiler
