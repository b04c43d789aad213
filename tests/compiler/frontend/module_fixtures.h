// module_fixtures.h: the module library and compilation environments for
// the tests of ce, du and xlib, and small type structures and
// specifications built from fresh nodes.
#pragma once

#include "tree_fixtures.h"

#include "ce.h"
#include "cmpvar.h"
#include "du.h"
#include "stuffs.h"
#include "xlib.h"

#include <string>

namespace module_test {

using namespace compiler;
using tree_test::make_expr;
using tree_test::name;

// The built-in units, made once per process as start-up makes them.  Units
// live for the process, so each test names its own modules (unique_name).
inline void init_library_once() {
  static bool done = (xlib::init(), true);
  (void)done;
}

// A module name no other test uses.
inline text unique_name(const char *stem) {
  static int n = 0;
  std::string s = std::string(stem) + "_" + std::to_string(++n);
  return text(s.begin(), s.end());
}

// An environment over the process's module library.
class env_test : public testing::Test {
protected:
  bool library_ = (init_library_once(), true); // before env, which needs it
  ce env;
};

inline expr *type_arg(typespec *t) {
  return make_expr(exprabs::make_type_expr(t), t);
}
inline typeabs *cluster_form(du *d, seq<expr *> parms = {}) {
  return typeabs::make_cluster(new_node<clutype>(d, parms));
}
// array[t] with a new unit of the name array, not the library's.
inline typeabs *array_form(typespec *t) {
  return cluster_form(du::create(u"array"), {type_arg(t)});
}
inline typeabs *proc_form(du *gen, seq<typespec *> args, seq<typespec *> vals) {
  return typeabs::make_apply(new_node<applytype>(args, gen, seq<exception *>(), vals));
}

// The specification of a procedure p[<parms>](int) returns (int), built
// from fresh nodes: its routine type has a new node and id 0 unless interned.
inline duspecs *proc_specs(ce &env, seq<idn *> parms) {
  typespec *type = new_node<typespec>(
      0, proc_form(du::create(u"proctype"), {env.get_int_type()}, {env.get_int_type()}));
  return duspecs::make_apply(new_node<applyinfo>(parms, type));
}

// The text of a signal's message, for expectations.
inline std::string message_of(const clu::signal &s) {
  std::u16string m = s.message();
  return std::string(m.begin(), m.end());
}

} // namespace module_test
