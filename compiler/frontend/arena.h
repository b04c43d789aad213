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
#include <new>
#include <utility>

namespace compiler {

// Room for `bytes` bytes aligned to `align` (at most alignof(max_align_t)).
void *arena_allocate(std::size_t bytes, std::size_t align);

// A new object in the store, brace-initialised from the arguments:
// new_node<fieldspec>(u"a", t), or new_node<fieldspec>({.sel = u"a", .type = t}).
template <class T, class... A> T *new_node(A &&...args) {
  return ::new (arena_allocate(sizeof(T), alignof(T))) T{std::forward<A>(args)...};
}
template <class T> T *new_node(T &&value) {
  return ::new (arena_allocate(sizeof(T), alignof(T))) T(std::move(value));
}

} // namespace compiler
