// depth.h: the bound on the nesting of the trees that recursive walks follow.
//
// Left-associative chains (a + b + c ...) are built by a loop, so a tree can
// be as deep as its source is long.  Every walk that recurses over a tree
// (similar, copy, the dumper, and the checker's and generator's passes)
// counts its nesting with a depth_guard and stops with too_deep past
// max_tree_depth levels, long before the stack would overflow.  A level is
// one node, record, oneof or sequence entered: the left operand of a binary
// operator is three levels below the operator's expression (expr, exprabs,
// infix).  The encoders and decoders of library files count the same levels
// and signal not_possible instead (tree_codec.h).
#pragma once

#include <stdexcept>

namespace compiler {

// At this depth the heaviest walk here (the dumper) takes under 2 MB of
// stack in an optimised build and under 5 MB under AddressSanitizer, within
// the usual 8 MB; a chain of about 3,300 operators reaches it.
constexpr int max_tree_depth = 10000;

class too_deep : public std::runtime_error {
public:
  too_deep() : std::runtime_error("syntax tree nested too deeply") {}
};

// One level of a walk: counts itself into `depth` for its lifetime.
class depth_guard {
public:
  explicit depth_guard(int &depth) : depth_(depth) {
    if (depth_ >= max_tree_depth) throw too_deep();
    depth_++;
  }
  ~depth_guard() { depth_--; }
  depth_guard(const depth_guard &) = delete;
  depth_guard &operator=(const depth_guard &) = delete;

private:
  int &depth_;
};

} // namespace compiler
