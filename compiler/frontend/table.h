// table.h: table[key, val], the compiler's one general-purpose map.
//
// A chained hash table with a bucket count fixed at creation (there is no
// growth), the hash and equality procedures given then, and a one-entry
// cache of the last key looked up.  Every hash-table map of the compiler is
// one of these, and its order shows: elements() goes through the buckets in
// order and each chain from its head, and a new entry always becomes the
// head of its chain, so a chain lists its keys newest first.  Library dumps
// and the order of C declarations follow that order.
//
//   table<text, du *> tab(300, string_hash, string_equal);
//   tab.bind(u"int", d);                     // throws exists when bound
//   du *d = tab.lookup(u"int");              // throws not_found
//   for (const auto &[name, d] : tab.elements()) ...
//
// Representation: buckets_[i - 1] heads bucket i (1-based, as last_index_);
// hash(k, size) must lie in 0..size-1.  The cache has three states:
// nothing cached (no last_key_), a cached hit (last_key_ and last_val_), a
// cached miss (last_key_ without last_val_: the absent value is the
// sentinel, which no caller's value can equal).  last_index_ is the bucket
// of last_key_ whenever there is one.  The cache compares keys with ==,
// never with `equal`: for pointer keys that is identity; for keys held by
// value (text, int) it is the identity of the value, and the cache agrees
// with the chains as long as `equal` holds for keys that are ==.
//
// A node that is unlinked while an elements() loop runs is kept, its `next`
// intact, until the loop ends, so the body may delete the entry just
// yielded; a node inserted into a later bucket is seen, one inserted into
// the current or an earlier bucket is not.
//
// Signals: bad_size, exists, not_found (signals.h).  A signal out of the
// hash, equal or predicate procedure, or a hash outside 0..size-1, ends the
// operation with failure "unhandled exception: <name>" (bounds for the hash).
#pragma once

#include "seq.h"
#include "signals.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace compiler {

// The runtime's string hash (the sum of the codes, floor-mod n) and string
// equality, for the string-keyed tables.
int32_t string_hash(const text &s, int32_t n);
bool string_equal(const text &a, const text &b);

// A procedure given to a table signalled or failed: rethrows what the
// operation must end with (the current exception is the procedure's).
[[noreturn]] void table_procedure_failed();
// The hash procedure gave a value outside 0..size-1.
[[noreturn]] void table_hash_out_of_range();

template <class K, class V> class table {
  struct node;

public:
  using hash_fn = std::function<int32_t(const K &, int32_t)>;
  using equal_fn = std::function<bool(const K &, const K &)>;

  struct entry {
    K key;
    V val;
  };

private:
  struct node {
    entry e;
    node *next;
  };

public:
  table(int32_t size, hash_fn hash, equal_fn equal)
      : hash_(std::move(hash)), equal_(std::move(equal)), size_(size) {
    if (size <= 0) throw compiler::bad_size();
    buckets_.assign((std::size_t)size, nullptr);
  }
  table(const table &) = delete;
  table &operator=(const table &) = delete;
  // (Not while an elements() loop runs over it.)
  table(table &&) = default;
  table &operator=(table &&) = default;

  void flush() {
    clear_cache();
    for (node *&head : buckets_) {
      for (node *n = head; n; n = n->next) release(n);
      head = nullptr;
    }
  }

  // Removes every entry whose value satisfies pred; the rest keep their order.
  template <class P> void cond_flush(P pred) {
    clear_cache();
    for (node *&head : buckets_) {
      node **link = &head;
      while (node *n = *link) {
        if (call([&] { return (bool)pred(n->e.val); })) {
          *link = n->next;
          release(n);
        } else {
          link = &n->next;
        }
      }
    }
  }
  template <class P, class X> void pcond_flush(P pred, const X &x) {
    cond_flush([&](const V &v) { return pred(v, x); });
  }

  void bind(const K &k, const V &v) {
    if (cached_hit_of(k)) throw compiler::exists();
    int32_t i = cached_miss_of(k) ? last_index_ : hash_index(k);
    if (node *n = walk(i, k)) {
      cache(n->e.key, n->e.val);
      throw compiler::exists();
    }
    cache(k, v);
    insert(i, k, v);
  }

  // bind for a key the caller knows to be unbound (an index of its own
  // says so): the same entry in the same place, without walking the chain.
  void bind_unbound(const K &k, const V &v) {
    int32_t i = hash_index(k);
    cache(k, v);
    insert(i, k, v);
  }

  // The value bound to k; when there is none, k is bound to v and v returned.
  V mbind(const K &k, const V &v) {
    if (cached_hit_of(k)) return *last_val_;
    int32_t i = cached_miss_of(k) ? last_index_ : hash_index(k);
    if (node *n = walk(i, k)) {
      cache(n->e.key, n->e.val);
      return n->e.val;
    }
    cache(k, v);
    insert(i, k, v);
    return v;
  }

  // Binds k to v, replacing its value in place when it is bound.
  void alter(const K &k, const V &v) {
    int32_t i = same_as_cached(k) ? last_index_ : hash_index(k);
    last_val_ = v;
    if (node *n = walk(i, k)) {
      last_key_ = n->e.key;
      n->e.val = v;
      return;
    }
    last_key_ = k;
    insert(i, k, v);
  }

  V lookup(const K &k) {
    if (!find(k)) throw compiler::not_found();
    return *last_val_;
  }
  V mlookup(const K &k, const V &fallback) { return find(k) ? *last_val_ : fallback; }
  // The stored key (on a cache hit, the argument: the same key) and its value.
  entry get_pair(const K &k) {
    if (!find(k)) throw compiler::not_found();
    return entry{*last_key_, *last_val_};
  }
  bool exists(const K &k) { return find(k); }

  V remove(const K &k) {
    std::optional<V> v = unlink(k);
    if (!v) throw compiler::not_found();
    return *v;
  }
  void delete_(const K &k) { unlink(k); }

  // Rebuckets every entry with a new hash; the bucket count stays.
  void rehash(hash_fn hash) {
    hash_ = std::move(hash);
    clear_cache();
    // Bucket i's chain goes in front of those gathered so far, so the list
    // holds the last bucket's chain first; each node then becomes the head
    // of its new bucket in list order.
    node *list = nullptr;
    for (node *&head : buckets_) {
      if (!head) continue;
      node *tail = head;
      while (tail->next) tail = tail->next;
      tail->next = list;
      list = head;
      head = nullptr;
    }
    while (node *n = list) {
      list = n->next;
      node *&head = buckets_[(std::size_t)hash_index(n->e.key) - 1];
      n->next = head;
      head = n;
    }
    last_index_ = 0;
  }

  class iterator {
  public:
    const entry &operator*() const { return n_->e; }
    const entry *operator->() const { return &n_->e; }
    // The next node is read from the yielded one after the loop body ran.
    iterator &operator++() {
      n_ = n_->next;
      settle();
      return *this;
    }
    bool operator==(const iterator &o) const { return n_ == o.n_; }

  private:
    friend class table;
    iterator(const table *t, std::size_t bucket, node *n) : t_(t), bucket_(bucket), n_(n) {
      settle();
    }
    void settle() {
      while (!n_ && t_ && ++bucket_ < t_->buckets_.size()) n_ = t_->buckets_[bucket_];
    }
    const table *t_;
    std::size_t bucket_;
    node *n_;
  };

  // The entries, bucket by bucket and each chain from its head.
  class range {
  public:
    explicit range(table &t) : t_(t) { t_.iterating_++; }
    ~range() {
      if (--t_.iterating_ == 0) t_.recycle_released();
    }
    range(const range &) = delete;
    range &operator=(const range &) = delete;
    iterator begin() const { return iterator(&t_, 0, t_.buckets_[0]); }
    iterator end() const { return iterator(nullptr, 0, nullptr); }

  private:
    table &t_;
  };
  range elements() { return range(*this); }

  int32_t count() const {
    int32_t n = 0;
    for (node *head : buckets_) {
      for (node *m = head; m; m = m->next) n++;
    }
    return n;
  }
  bool empty() const {
    for (node *head : buckets_) {
      if (head) return false;
    }
    return true;
  }
  // A histogram of chain lengths: element j counts the buckets of j nodes,
  // up to the longest chain (the array's low bound is 0).
  std::vector<int32_t> sizes() const {
    std::vector<int32_t> h(1, 0);
    for (node *head : buckets_) {
      std::size_t n = 0;
      for (node *m = head; m; m = m->next) n++;
      if (n >= h.size()) h.resize(n + 1, 0);
      h[n]++;
    }
    return h;
  }
  int32_t size() const { return size_; }

private:
  bool same_as_cached(const K &k) const { return last_key_ && *last_key_ == k; }
  bool cached_hit_of(const K &k) const { return same_as_cached(k) && last_val_.has_value(); }
  bool cached_miss_of(const K &k) const { return same_as_cached(k) && !last_val_.has_value(); }
  void cache(const K &k, const V &v) {
    last_key_ = k;
    last_val_ = v;
  }
  void clear_cache() {
    last_key_.reset();
    last_val_.reset();
  }

  template <class F> auto call(F &&f) {
    try {
      return f();
    } catch (...) {
      table_procedure_failed();
    }
  }

  // The 1-based bucket of k, which becomes last_index_.
  int32_t hash_index(const K &k) {
    int32_t h = call([&] { return hash_(k, size_); });
    if (h < 0 || h >= size_) table_hash_out_of_range();
    last_index_ = h + 1;
    return last_index_;
  }

  node *walk(int32_t i, const K &k) {
    for (node *n = buckets_[(std::size_t)i - 1]; n; n = n->next) {
      if (call([&] { return (bool)equal_(k, n->e.key); })) return n;
    }
    return nullptr;
  }

  // lookup without the signal: true for a hit, which is then the cached
  // entry (the stored key and its value); a miss is cached as one.
  bool find(const K &k) {
    if (same_as_cached(k)) return last_val_.has_value();
    if (node *n = walk(hash_index(k), k)) {
      cache(n->e.key, n->e.val);
      return true;
    }
    last_key_ = k;
    last_val_.reset();
    return false;
  }

  // remove and delete: always hash, ignore the cache; clear it when found.
  std::optional<V> unlink(const K &k) {
    int32_t h = call([&] { return hash_(k, size_); });
    if (h < 0 || h >= size_) table_hash_out_of_range();
    node **link = &buckets_[(std::size_t)h];
    while (node *n = *link) {
      if (call([&] { return (bool)equal_(k, n->e.key); })) {
        *link = n->next;
        clear_cache();
        V v = n->e.val;
        release(n);
        return v;
      }
      link = &n->next;
    }
    return std::nullopt;
  }

  void insert(int32_t i, const K &k, const V &v) {
    node *&head = buckets_[(std::size_t)i - 1];
    node *n;
    if (!free_.empty()) {
      n = free_.back();
      free_.pop_back();
      n->e = entry{k, v};
    } else {
      n = &store_.emplace_back(node{entry{k, v}, nullptr});
    }
    n->next = head;
    head = n;
  }
  // An unlinked node, for reuse once no elements() loop can still reach it.
  void release(node *n) { (iterating_ ? released_ : free_).push_back(n); }
  void recycle_released() {
    free_.insert(free_.end(), released_.begin(), released_.end());
    released_.clear();
  }

  hash_fn hash_;
  equal_fn equal_;
  int32_t size_;
  std::vector<node *> buckets_;
  int32_t last_index_ = 0;
  std::optional<K> last_key_;
  std::optional<V> last_val_;

  std::deque<node> store_; // every node, at a stable address
  std::vector<node *> free_, released_;
  int iterating_ = 0;
};

} // namespace compiler
