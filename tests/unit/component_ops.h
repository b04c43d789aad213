// component_ops.h: component operations in the calling convention, to put
// into the oplists that the generic operations of the aggregate types take,
// and a driver for built-in iterators.
#pragma once

#include "support.h"

#include <gc.h>

#include <functional>
#include <vector>

namespace norva_test {

// Counts the calls of the operations below.
inline int op_calls;

// int$equal and int$copy, counting their calls.
inline int int_equal(object a, object b) {
  op_calls++;
  return norva::ret_bool(a == b);
}
inline int int_copy(object a) {
  op_calls++;
  return norva::ret(a);
}
// A copy that makes a distinguishable value: x + 1000.
inline int plus_1000(object a) {
  op_calls++;
  return norva::ret(a + 1000);
}
// Operations that signal "oops" (no arguments) or `failure` "inner", with
// one or two arguments.
inline int signal_oops1(object) {
  static STRING_REP(4) oops = {4, {'o', 'o', 'p', 's'}};
  return norva::signal((string)&oops);
}
inline int signal_oops2(object a, object) {
  return signal_oops1(a);
}
inline int signal_failure1(object) {
  return norva::fail("inner");
}
inline int signal_failure2(object a, object) {
  return signal_failure1(a);
}

template <class F> inline object op_word(F *f) {
  return (object)(intptr_t)f;
}

// An oplist laid out as op-table.c lays it out: the count word, then the
// entries; it converts to the address of entry 0, which the generic
// operations take.
class Ops {
public:
  Ops(std::initializer_list<object> entries) : words_(1, (object)entries.size()) {
    words_.insert(words_.end(), entries);
  }
  operator object *() { return words_.data() + 1; }

private:
  std::vector<object> words_; // routine addresses only, nothing collected
};

// Runs a built-in iterator over one argument as generated code does: the
// body sees each yielded word; the state record is freed after the loop.
// The return code that ended the loop is the result.
template <class T>
int run_iterator(int (*it)(int, object **, T), T arg, const std::function<void(object)> &body) {
  object *state = nullptr;
  int rc = it(TRUE, &state, arg);
  while (rc == YIELD) {
    body(retval_area[0]);
    rc = it(FALSE, &state, T());
  }
  norva::gc_free(state);
  return rc;
}

template <class T> inline std::vector<object> yields(int (*it)(int, object **, T), T arg) {
  std::vector<object> out;
  EXPECT_EQ(run_iterator(it, arg, [&](object v) { out.push_back(v); }), RET);
  return out;
}

// The failure message pending after a signal.
inline std::string failure_message() {
  return ascii(sigarg_area[0]);
}

} // namespace norva_test
