// The run-long store: a bump allocator over blocks that are kept, reachable
// from a static list, until the process ends.
#include "arena.h"

#include <cstdint>
#include <cstdlib>
#include "seq.h"

#include <functional>
#include <string_view>
#include <vector>

namespace compiler {

namespace {

constexpr std::size_t BLOCK_BYTES = 256 * 1024;

// Every block, so that they stay reachable.
std::vector<char *> &blocks() {
  static std::vector<char *> *all = new std::vector<char *>; // never destroyed
  return *all;
}

char *new_block(std::size_t bytes) {
  char *b = static_cast<char *>(std::malloc(bytes));
  if (!b) throw std::bad_alloc();
  blocks().push_back(b);
  return b;
}

// Every text a node has held, once each; never destroyed.  An open-addressed
// table of (hash, text) slots: a lookup loads one slot and, when the hashes
// agree, the one text, where a node-based map would walk bucket, node and key.
class kept_text_set {
public:
  const text *intern(std::u16string_view s) {
    std::size_t h = std::hash<std::u16string_view>{}(s);
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      slot &at = slots_[i];
      if (!at.kept) return add(at, h, s);
      if (at.hash == h && *at.kept == s) return at.kept;
    }
  }

private:
  struct slot {
    std::size_t hash = 0;
    const text *kept = nullptr;
  };

  const text *add(slot &at, std::size_t h, std::u16string_view s) {
    const text *kept = new text(s);
    at = {h, kept};
    // Kept at most half full, so that runs of full slots stay short.
    if (++count_ * 2 > slots_.size()) grow();
    return kept;
  }

  void grow() {
    std::vector<slot> old(slots_.size() * 2);
    old.swap(slots_);
    std::size_t mask = slots_.size() - 1;
    for (const slot &o : old) {
      if (!o.kept) continue;
      std::size_t i = o.hash & mask;
      while (slots_[i].kept) i = (i + 1) & mask;
      slots_[i] = o;
    }
  }

  std::vector<slot> slots_ = std::vector<slot>(1 << 14);
  std::size_t count_ = 0;
};

kept_text_set &kept_texts() {
  static auto *all = new kept_text_set;
  return *all;
}

} // namespace

const text *tree_text::intern(std::u16string_view s) {
  if (s.empty()) return nullptr;
  return kept_texts().intern(s);
}

const text &tree_text::empty_text() {
  static const text none;
  return none;
}

arena_room the_arena_room;

void *arena_allocate_block(std::size_t bytes, std::size_t) {
  // An object larger than a quarter block gets a block of its own, so that
  // the room left in the current block is not thrown away.
  if (bytes > BLOCK_BYTES / 4) return new_block(bytes);
  char *b = new_block(BLOCK_BYTES);
  the_arena_room.next = b + bytes;
  the_arena_room.left = BLOCK_BYTES - bytes;
  return b;
}

} // namespace compiler
