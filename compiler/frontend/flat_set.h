// flat_set.h: an open-addressed set of non-null pointers with their hashes,
// for run-long tables that only grow.  A lookup loads one slot and looks at
// its entry only when the hashes agree, where a node-based map walks
// bucket, node and key.
#pragma once

#include <cstddef>
#include <vector>

namespace compiler {

template <class T> class flat_set {
public:
  explicit flat_set(std::size_t slots) : slots_(slots) {}

  // The entry of hash h that `is` accepts, or null.
  template <class Is> T *find(std::size_t h, Is is) const {
    for (std::size_t i = h & mask();; i = (i + 1) & mask()) {
      const slot &at = slots_[i];
      if (!at.entry) return nullptr;
      if (at.hash == h && is(*at.entry)) return at.entry;
    }
  }

  // Adds an entry that find does not know.
  void add(std::size_t h, T *entry) {
    place(slots_, {h, entry});
    // Kept at most half full, so that runs of full slots stay short.
    if (++count_ * 2 > slots_.size()) grow();
  }

private:
  struct slot {
    std::size_t hash = 0;
    T *entry = nullptr;
  };

  std::size_t mask() const { return slots_.size() - 1; }

  static void place(std::vector<slot> &in, slot s) {
    std::size_t i = s.hash & (in.size() - 1);
    while (in[i].entry) i = (i + 1) & (in.size() - 1);
    in[i] = s;
  }

  void grow() {
    std::vector<slot> bigger(slots_.size() * 2);
    for (const slot &o : slots_) {
      if (o.entry) place(bigger, o);
    }
    slots_.swap(bigger);
  }

  std::vector<slot> slots_; // a power of two
  std::size_t count_ = 0;
};

} // namespace compiler
