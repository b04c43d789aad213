// arena.h: the run-long store of the syntax tree.
//
// Nodes, type specifications, description units and the sequences they hold
// are made once and kept until the process ends: the specifications recorded
// for a module point into the trees of earlier files, so no part of a tree is
// ever freed and the store is never reset.  Objects are placed in large
// blocks from the C heap, which the collector neither scans nor frees: a node
// never holds a pointer to a collected cell (text is std::u16string).  The
// destructors of stored objects never run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace compiler {

// The free room of the store's current block.  Kept in plain static data
// (no guarded local) so that arena_allocate's common path is a few
// instructions inline: the checker makes millions of nodes a second.
struct arena_room {
  char *next = nullptr;
  std::size_t left = 0;
};
extern arena_room the_arena_room;

// arena_allocate when the current block has no room: a new block.
void *arena_allocate_block(std::size_t bytes, std::size_t align);

// Room for `bytes` bytes aligned to `align` (a power of two, at most
// alignof(max_align_t)).
inline void *arena_allocate(std::size_t bytes, std::size_t align) {
  arena_room &r = the_arena_room;
  std::size_t pad = (0 - reinterpret_cast<std::uintptr_t>(r.next)) & (align - 1);
  if (r.next && pad + bytes <= r.left) {
    char *p = r.next + pad;
    r.next = p + bytes;
    r.left -= pad + bytes;
    return p;
  }
  return arena_allocate_block(bytes, align);
}

// A new object in the store, brace-initialised from the arguments:
// new_node<fieldspec>(u"a", t), or new_node<fieldspec>({.sel = u"a", .type = t}).
template <class T, class... A> T *new_node(A &&...args) {
  return ::new (arena_allocate(sizeof(T), alignof(T))) T{std::forward<A>(args)...};
}
template <class T> T *new_node(T &&value) {
  return ::new (arena_allocate(sizeof(T), alignof(T))) T(std::move(value));
}

} // namespace compiler
