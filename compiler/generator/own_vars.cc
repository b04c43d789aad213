#include "own_vars.h"

#include <utility>
#include <vector>

namespace compiler {

namespace {

// (CLU name, C reference) in declaration order.
using owns = std::vector<std::pair<text, text>>;

owns &cluster_owns() {
  static owns o;
  return o;
}
owns &routine_owns() {
  static owns o;
  return o;
}

std::optional<text> find(const owns &o, const text &name) {
  for (const auto &[clu_name, cref] : o) {
    if (clu_name == name) return cref;
  }
  return std::nullopt;
}

} // namespace

void cluster_own::enter(const text &clu_name, const text &cref) {
  cluster_owns().emplace_back(clu_name, cref);
}
std::optional<text> cluster_own::lookup(const text &clu_name) {
  return find(cluster_owns(), clu_name);
}
void cluster_own::undeclare() {
  cluster_owns().clear();
}

void routine_own::enter(const text &clu_name, const text &cref) {
  routine_owns().emplace_back(clu_name, cref);
}
std::optional<text> routine_own::lookup(const text &clu_name) {
  return find(routine_owns(), clu_name);
}
void routine_own::undeclare() {
  routine_owns().clear();
}

} // namespace compiler
