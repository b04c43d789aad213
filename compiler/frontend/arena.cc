// The run-long store: a bump allocator over blocks that are kept, reachable
// from a static list, until the process ends.
#include "arena.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace compiler {

namespace {

constexpr std::size_t BLOCK_BYTES = 256 * 1024;

struct store {
  std::vector<char *> blocks; // every block, so that they stay reachable
  char *next = nullptr;
  std::size_t left = 0;
};

store &the_store() {
  static store *s = new store; // never destroyed: nodes outlive static destructors
  return *s;
}

char *new_block(store &s, std::size_t bytes) {
  char *b = static_cast<char *>(std::malloc(bytes));
  if (!b) throw std::bad_alloc();
  s.blocks.push_back(b);
  return b;
}

} // namespace

void *arena_allocate(std::size_t bytes, std::size_t align) {
  store &s = the_store();
  std::size_t pad = (align - (reinterpret_cast<std::uintptr_t>(s.next) % align)) % align;
  if (s.next && pad + bytes <= s.left) {
    char *p = s.next + pad;
    s.next = p + bytes;
    s.left -= pad + bytes;
    return p;
  }
  // An object larger than a quarter block gets a block of its own, so that
  // the room left in the current block is not thrown away.
  if (bytes > BLOCK_BYTES / 4) return new_block(s, bytes);
  char *b = new_block(s, BLOCK_BYTES);
  s.next = b + bytes;
  s.left = BLOCK_BYTES - bytes;
  return b;
}

} // namespace compiler
