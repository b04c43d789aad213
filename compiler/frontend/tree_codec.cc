// The scalar encodings, the node types' own encodings and the stream's
// bookkeeping, through the runtime's object-stream codec.
#include "tree_codec.h"

#include "array.h"
#include "clu_call.h"
#include "istream.h"

#include <cstring>
#include <stdexcept>

namespace compiler {

namespace {

// The pending signal of a codec call that returned SIG.
void check(int rc) {
  clu::check(rc);
}

norva::istream_kind kind_of(stream_kind k) {
  return static_cast<norva::istream_kind>(k);
}

[[noreturn]] void bad_format() {
  check(norva::ist_bad_format());
  throw std::logic_error("ist_bad_format returned");
}

[[noreturn]] void too_deep_for_stream() {
  throw clu::not_possible(u"nesting too deep");
}

} // namespace

static_assert((int)stream_kind::array == norva::ISTREAM_ARRAY);
static_assert((int)stream_kind::sequence == norva::ISTREAM_SEQUENCE);
static_assert((int)stream_kind::record == norva::ISTREAM_RECORD);
static_assert((int)stream_kind::oneof == norva::ISTREAM_ONEOF);

// ---- writing ----

tree_encoder::level::level(int &depth) : depth_(depth) {
  if (depth_ >= max_tree_depth) too_deep_for_stream();
  depth_++;
}

const void *tree_encoder::present(const void *x) {
  if (!x) throw std::invalid_argument("a tree with a missing node cannot be encoded");
  return x;
}

bool tree_encoder::written_before(const void *x) {
  bool done = false;
  check(norva::ist_put_ref(s_, norva::word(x), &done));
  return done;
}

void tree_encoder::put(int32_t v) {
  check(norva::ist_puti(s_, v));
}
void tree_encoder::put(bool v) {
  put((int32_t)(v ? 1 : 0));
}
void tree_encoder::put(char16_t c) {
  put((int32_t)c);
}
void tree_encoder::put(float r) {
  int32_t bits;
  std::memcpy(&bits, &r, sizeof bits);
  put(bits);
}
void tree_encoder::put(nothing) {
  put((int32_t)0);
}
void tree_encoder::put(const text &s) {
  put((int32_t)s.size());
  for (char16_t c : s) put((int32_t)c);
}
void tree_encoder::put(const du *d) {
  put(static_cast<const du *>(present(d))->name);
}
void tree_encoder::put(const typespec *t) {
  level l(depth_);
  put(static_cast<const typespec *>(present(t))->typeabs);
}
void tree_encoder::put(const expr *e) {
  level l(depth_);
  present(e);
  put(e->exprabs);
  put(e->typespec);
}

// ---- reading ----

tree_decoder::level::level(int &depth) : depth_(depth) {
  if (depth_ >= max_tree_depth) too_deep_for_stream();
  depth_++;
}

void *tree_decoder::read_ref(stream_kind kind, const int32_t *key) {
  bool found = false;
  object earlier = 0;
  check(norva::ist_get_ref(s_, kind_of(kind), key, &found, &earlier));
  return found ? norva::ptr<void>(earlier) : nullptr;
}

void tree_decoder::record(const void *x, stream_kind kind, const int32_t *key) {
  norva::ist_add_decoded(s_, norva::word(x), kind_of(kind), key);
}

void tree_decoder::read_field_count(int32_t expected) {
  if (read<int32_t>() != expected) bad_format();
}

int32_t tree_decoder::read_tag(int32_t count) {
  int32_t tag = read<int32_t>();
  if (tag < 1 || tag > count) bad_format();
  return tag;
}

// Every element of a tree sequence or array takes a word at the least, and
// the later elements of the cells being read around this one have claimed
// theirs: a count must fit in what is left after them, so that counts
// nested in one another cannot each claim the same bytes.
int32_t tree_decoder::read_count() {
  int32_t n = 0;
  check(norva::ist_geti(s_, &n));
  if (n < 0) bad_format();
  int64_t claimed = s_->claimed > 0 ? s_->claimed : 0;
  check(norva::ist_need_bytes(s_, 4 * int64_t(n) + claimed));
  return n;
}

namespace {
// The word each later element needs stays claimed while the elements
// before it are read; released on every way out.
class element_claim {
public:
  element_claim(norva::istream_rep *s, int32_t count) : s_(s), left_(count) { s_->claimed += 4 * left_; }
  ~element_claim() { s_->claimed -= 4 * left_; }
  element_claim(const element_claim &) = delete;
  element_claim &operator=(const element_claim &) = delete;
  void next() {
    if (left_ == 0) return;
    left_--;
    s_->claimed -= 4;
  }

private:
  norva::istream_rep *s_;
  int64_t left_;
};
} // namespace

void tree_decoder::check_bounds(int32_t low, int32_t size) {
  if (!norva::array_bounds_fit(low, size)) bad_format();
}

void tree_decoder::each_element(int32_t n, const std::function<void(int32_t)> &read_one) {
  element_claim later(s_, n);
  for (int32_t i = 0; i < n; i++) {
    later.next();
    read_one(i);
  }
}

void tree_decoder::get(int32_t &v) {
  check(norva::ist_geti(s_, &v));
}
void tree_decoder::get(bool &v) {
  int32_t w = read<int32_t>();
  if (w != 0 && w != 1) bad_format();
  v = w == 1;
}
// Any word is a char, as for the runtime's char and string: the code is
// kept to 16 bits.
void tree_decoder::get(char16_t &c) {
  c = (char16_t)read<int32_t>();
}
void tree_decoder::get(float &r) {
  int32_t bits = read<int32_t>();
  std::memcpy(&r, &bits, sizeof r);
}
void tree_decoder::get(nothing &) {
  if (read<int32_t>() != 0) bad_format();
}
void tree_decoder::get(text &s) {
  int32_t n = 0;
  check(norva::ist_get_count(s_, 4, &n));
  s.resize((std::size_t)n);
  for (int32_t i = 0; i < n; i++) s[(std::size_t)i] = (char16_t)read<int32_t>();
}
void tree_decoder::get(du *&d) {
  text name = read<text>();
  d = find_du_(name);
}
void tree_decoder::get(typespec *&t) {
  level l(depth_);
  typespec *node = new_node<typespec>();
  get(node->typeabs);
  t = node;
}
void tree_decoder::get(expr *&e) {
  level l(depth_);
  expr *node = new_node<expr>();
  get(node->exprabs);
  get(node->typespec);
  e = node;
}

} // namespace compiler
