// The similar modes, the table of tentative identifier pairs, and the
// similar of the node types.
#include "tree_ops.h"

#include "table.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

namespace compiler {

namespace {

bool idn_strict = true;
bool typespec_strict = true;

// The tentative pairs of idn similar: a node (by identity) and the nodes
// taken as similar to it so far.  The arrays live in `arrays` until the
// table is emptied.
struct idn_pairs {
  table<const idn *, std::vector<const idn *> *> taken{
      100, [](const idn *const &k, int32_t n) { return (int32_t)((uintptr_t)k % (uint32_t)n); },
      [](const idn *const &a, const idn *const &b) { return a == b; }};
  std::deque<std::vector<const idn *>> arrays;
};

idn_pairs &pairs() {
  static idn_pairs *p = new idn_pairs;
  return *p;
}

std::vector<const idn *> &taken_for(const idn *a) {
  idn_pairs &p = pairs();
  std::vector<const idn *> *t = p.taken.mlookup(a, nullptr);
  if (!t) {
    t = &p.arrays.emplace_back();
    p.taken.bind(a, t);
  }
  return *t;
}

} // namespace

void idn_set_similar_mode(bool strict) {
  idn_strict = strict;
  if (strict) {
    pairs().taken.flush();
    pairs().arrays.clear();
  }
}

void typespec_set_similar_mode(bool strict) {
  typespec_strict = strict;
}

bool is_rep(const equate *e) {
  return e->idn->str == u"REP";
}

bool similar(const idn *a, const idn *b) {
  if (a == b) return true;
  if (!a || !b || idn_strict || a->str != b->str) return false;
  depth_guard level(similar_depth);
  std::vector<const idn *> &taken = taken_for(a);
  if (std::find(taken.begin(), taken.end(), b) != taken.end()) return true;
  // Taken before the kinds are compared, so that a comparison that comes
  // back to this pair answers true.
  taken.push_back(b);
  if (similar(a->kind, b->kind)) return true;
  auto at = std::find(taken.begin(), taken.end(), b);
  *at = taken.back();
  taken.pop_back();
  return false;
}

bool similar(const typespec *a, const typespec *b) {
  if (a == b) return true;
  if (!a || !b) return false;
  if (a->id == b->id) return true;
  if (typespec_strict) return false;
  depth_guard level(similar_depth);
  return similar(a->typeabs, b->typeabs);
}

bool similar(const expr *a, const expr *b) {
  if (a == b) return true;
  if (!a || !b) return false;
  depth_guard level(similar_depth);
  return similar(a->exprabs, b->exprabs);
}

bool similar(const stmt *a, const stmt *b) {
  if (a == b) return true;
  if (!a || !b) return false;
  depth_guard level(similar_depth);
  return similar(a->stmtabs, b->stmtabs);
}

bool similar(const equate *a, const equate *b) {
  if (a == b) return true;
  if (!a || !b || a->idn != b->idn) return false;
  depth_guard level(similar_depth);
  return similar(a->val, b->val);
}

bool similar(const du *a, const du *b) {
  if (a == b) return true;
  return a && b && a->name == b->name;
}

} // namespace compiler
