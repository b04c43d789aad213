/*
 * Numbers generated names from two static counter sets, one restarted per routine and one per
 * output file. After a reset the first add of a kind gives 1, and get repeats the latest number,
 * or 0 if there is none.
 */
#include "labels.h"

#include <array>

namespace compiler {

namespace {

template <class K, std::size_t N> struct counters {
  std::array<int32_t, N> n{};
  void reset() { n.fill(0); }
  // The kind's enum value is the array index, without a bounds check.
  int32_t &of(K k) { return n[(std::size_t)k]; }
};

using lb_counters = counters<lb::kind, (std::size_t)lb::kind::yield + 1>;
using glb_counters = counters<glb::kind, (std::size_t)glb::kind::strlit + 1>;

lb_counters &routine_counters() {
  static lb_counters c;
  return c;
}
glb_counters &file_counters() {
  static glb_counters c;
  return c;
}

} // namespace

void lb::reset() {
  routine_counters().reset();
}
int32_t lb::add(kind k) {
  return ++routine_counters().of(k);
}
int32_t lb::get(kind k) {
  return routine_counters().of(k);
}

void glb::reset() {
  file_counters().reset();
}
int32_t glb::add(kind k) {
  return ++file_counters().of(k);
}
int32_t glb::get(kind k) {
  return file_counters().of(k);
}

} // namespace compiler
