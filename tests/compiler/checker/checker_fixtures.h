// checker_fixtures.h: a checker environment over a fresh compilation
// environment, its messages collected in a string stream, and small
// specifications built from fresh nodes (id 0, as a library file gives
// them), installed in units for one test.
#pragma once

#include "c_env.h"
#include "specs.h"

#include "ce.h"
#include "du.h"
#include "xlib.h"

#include "clu_call.h"
#include "support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace checker_test {

using namespace compiler;

inline void init_library_once() {
  static bool done = (xlib::init(), true);
  (void)done;
}

// A module name no other test uses (units live for the process).
inline text unique_name(const char *stem) {
  static int n = 0;
  std::string s = std::string(stem) + "_" + std::to_string(++n);
  return text(s.begin(), s.end());
}

inline std::string narrow(const text &t) {
  return std::string(t.begin(), t.end());
}

inline object new_output_stream() {
  return clu::call(OFstream_Dcreate__output());
}

class checker : public testing::Test {
public:
  bool library_ = (init_library_once(), true);
  ce env;
  held_stream out_ = held(new_output_stream());
  c_env cenv{env, out_.get()};

  static held_stream held(object s) {
    held_stream h;
    h.set(s);
    return h;
  }

  // The messages written since the last call.
  std::string messages() {
    std::string m = narrow(clu::text(clu::call(OFstream_Dget__contents(out_.get()))));
    clu::check(OFstream_Dreset(out_.get()));
    return m;
  }

  // ---- nodes ----

  idn *name(const char16_t *s, idnkind *k = nullptr) { return new_idn(s, k ? k : unknown_kind()); }
  idn *type_parm(const char16_t *s, seq<clusterop *> required = {}) {
    return name(s, idnkind::make_type_parm(required));
  }
  // A form wrapped in a fresh typespec of id 0.
  static typespec *fresh(typeabs *a) { return new_node<typespec>(0, a); }
  expr *texpr(typespec *t) { return make_expr(exprabs::make_type_expr(t), cenv.get_type_type()); }
  expr *int_lit(int32_t v) { return make_expr(exprabs::make_int_lit(v), cenv.get_int_type()); }
  // cluster d[parms], fresh.
  static typespec *instance(du *d, seq<expr *> parms = {}) {
    return fresh(typeabs::make_cluster(new_node<clutype>(d, parms)));
  }
  typespec *proc(seq<typespec *> args, seq<typespec *> vals, seq<exception *> signals = {}) {
    return fresh(typeabs::make_apply(new_node<applytype>(args, cenv.get_proc_(), signals, vals)));
  }
  typespec *record_of(du *gen, std::initializer_list<std::pair<const char16_t *, typespec *>> fs) {
    std::vector<fieldspec *> fields;
    for (auto &[n, t] : fs) fields.push_back(new_node<fieldspec>(n, t));
    return fresh(typeabs::make_select(new_node<seltype>(gen, seq<fieldspec *>(fields))));
  }
  static opspec *op(const char16_t *n, typespec *type, seq<idn *> formals = {},
                    seq<typeset_value *> reqs = {}) {
    return new_node<opspec>(new_node<applyinfo>(formals, type), n, reqs);
  }
  clusterop *ref(typespec *t, const char16_t *n, seq<expr *> parms = {}) {
    return new_node<clusterop>(n, parms, t);
  }
  // "t has name: type"
  static clusterop *required(const char16_t *n, typespec *type) {
    return new_node<clusterop>(n, seq<expr *>(), type);
  }

  // Installs s as d's recorded specification, to be re-interned on first
  // use as a library file's is.
  static void install(du *d, duspecs *s) {
    d->forget_specs();
    d->update_specs(s);
  }
  du *unit(const text &n) { return cenv.get_du(xlib::get_du(n)); }
};

// A fresh string as CLU text.
inline text T(const char *s) {
  return text(s, s + std::char_traits<char>::length(s));
}

} // namespace checker_test
