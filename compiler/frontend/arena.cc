// The run-long store: a bump allocator over blocks that are kept, reachable
// from a static list, until the process ends.
#include "arena.h"

#include "flat_set.h"
#include "seq.h"

#include <cstdint>
#include <cstdlib>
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

// Every text a node has held, once each; never destroyed.
using kept_text_set = flat_set<const text>;

kept_text_set &kept_texts() {
  static auto *all = new kept_text_set(1 << 14);
  return *all;
}

} // namespace

const text *tree_text::intern(std::u16string_view s) {
  if (s.empty()) return nullptr;
  std::size_t h = std::hash<std::u16string_view>{}(s);
  kept_text_set &all = kept_texts();
  if (const text *kept = all.find(h, [&](const text &t) { return t == s; })) return kept;
  const text *kept = new text(s);
  all.add(h, kept);
  return kept;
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
