// generator_fixtures.h: what the generator's tests build on: the run's
// start-up as far as the generator needs it (the module library, the
// version text, a state record), small checked trees made by hand, the
// settings restored after a test, and error streams that keep their text.
#pragma once

#include "support.h"

#include "ce.h"
#include "cmpvar.h"
#include "fixed_names.h"
#include "g_env.h"
#include "stuffs.h"
#include "tree.h"
#include "xlib.h"

#include "clu_call.h"

#include <string>

namespace gen_test {

using namespace compiler;

// Once per process, as start-up does: the built-in units, the runtime's
// version text, the state record (with an empty id string).
inline stuffs &start_up() {
  static stuffs record;
  static bool done = [] {
    xlib::init();
    cmpvar::set_version(frontend::get_compiler_version());
    cmpvar::set_stuffs(&record);
    return true;
  }();
  (void)done;
  return record;
}

// The settings the generator reads, put back when the test ends.
class settings_guard {
public:
  settings_guard()
      : debug_(cmpvar::debug()), optimize_(cmpvar::optimize()),
        optimize_time_(cmpvar::optimize_time()), id_(start_up().id_string) {}
  ~settings_guard() {
    cmpvar::set_debug(debug_);
    if (!optimize_)
      cmpvar::set_not_optimize();
    else if (optimize_time_)
      cmpvar::set_optimize_time();
    else
      cmpvar::set_optimize_space();
    start_up().id_string = id_;
  }
  settings_guard(const settings_guard &) = delete;
  settings_guard &operator=(const settings_guard &) = delete;

private:
  bool debug_, optimize_, optimize_time_;
  text id_;
};

// A string output stream (an error stream whose text the test reads).
inline object string_output() {
  return clu::call(OFstream_Dcreate__output());
}
inline std::string contents(object s) {
  std::u16string t = clu::text(clu::call(OFstream_Dget__contents(s)));
  return std::string(t.begin(), t.end());
}

inline frontend::file_name path_name(const std::string &path) {
  return frontend::parse_file_name(text(path.begin(), path.end()));
}

inline std::string narrow(const text &t) {
  std::string out;
  for (char16_t c : t) out += c < 128 ? (char)c : '?';
  return out;
}

// ---- trees ----

inline idn *name(const text &s) {
  return new_node<idn>(idnkind::make_unknown(), s);
}
inline decl *declared(std::initializer_list<const char16_t *> names, typespec *type) {
  std::vector<idn *> idns;
  for (const char16_t *n : names) idns.push_back(name(n));
  return new_node<decl>(seq<idn *>(idns), type);
}
inline expr *make_expr(exprabs *form, typespec *type) {
  return new_node<expr>(form, type);
}
inline expr *type_arg(typespec *t, typespec *type_type) {
  return make_expr(exprabs::make_type_expr(t), type_type);
}

// A procedure or iterator (gen "proctype" or "itertype") named n.
inline applydefn *routine(const text &n, const char16_t *gen, seq<decl *> args = {},
                          seq<typespec *> vals = {}, int32_t start = 1, int32_t end = 1,
                          seq<decl *> parms = {}) {
  return new_node<applydefn>(applydefn{.args = args,
                                       .end_line = end,
                                       .gen = xlib::lookup(gen),
                                       .idn = name(n),
                                       .parms = parms,
                                       .start_line = start,
                                       .vals = vals});
}
inline applydefn *proc(const text &n, seq<decl *> args = {}, seq<typespec *> vals = {},
                       int32_t start = 1, int32_t end = 1, seq<decl *> parms = {}) {
  return routine(n, u"proctype", args, vals, start, end, parms);
}
inline applydefn *iter(const text &n, seq<decl *> args = {}, int32_t start = 1, int32_t end = 1,
                       seq<decl *> parms = {}) {
  return routine(n, u"itertype", args, {}, start, end, parms);
}

// An interned compilation environment for the types of a test: ids from
// 11 in the order the test interns them.
class types {
public:
  ce &env() { return env_; }
  typespec *int_() { return env_.get_int_type(); }
  typespec *string_() { return env_.get_str_type(); }
  typespec *bool_() { return env_.get_bool_type(); }
  typespec *char_() { return env_.get_char_type(); }
  typespec *type_() { return env_.get_type_type(); }
  typespec *cvt() { return env_.get_cvt_type(); }
  typespec *null_() { return env_.get_null_type(); }
  typespec *real_() { return env_.get_real_type(); }
  typespec *unknown_() { return env_.get_unknown_type(); }
  typespec *any_() { return env_.get_any_type(); }
  // proctype (), interned.
  typespec *proctype_() {
    return env_
        .get_type(typeabs::make_apply(new_node<applytype>(seq<typespec *>{}, env_.get_proc_(),
                                                          seq<exception *>{}, seq<typespec *>{})))
        .type;
  }
  // unit[parms...], interned.
  typespec *instance(const text &unit, seq<expr *> parms = {}) {
    return env_.get_type(typeabs::make_cluster(new_node<clutype>(xlib::get_du(unit), parms))).type;
  }
  typespec *array_of(typespec *t) { return instance(u"array", {type_arg(t, type_())}); }
  typespec *record_of(std::initializer_list<std::pair<const char16_t *, typespec *>> fields) {
    std::vector<fieldspec *> f;
    for (auto [sel, t] : fields) f.push_back(new_node<fieldspec>(text(sel), t));
    return env_
        .get_type(
            typeabs::make_select(new_node<seltype>(xlib::get_du(u"record"), seq<fieldspec *>(f))))
        .type;
  }
  // The type parameter named n (a typespec of form idn).
  typespec *parameter(const text &n) { return env_.get_type(typeabs::make_idn(name(n))).type; }

private:
  bool started_ = (start_up(), true); // before env_, which needs the library
  ce env_;
};

// A cluster definition named n with rep down and its abstract type.
inline typedefn *cluster(const text &n, typespec *up, typespec *down, seq<decl *> parms = {}) {
  return new_node<typedefn>(
      typedefn{.down_type = down, .idn = name(n), .parms = parms, .up_type = up});
}

// A generator environment writing errors to a string stream and its file
// to the null device until a test gives it another.
class env_fixture : public testing::Test {
protected:
  stuffs &record_ = start_up();
  settings_guard settings_;
  types types_;
  clu::ref<void> errors_{(void *)(intptr_t)string_output()};
  g_env env_{errors_.word(), frontend::null_device()};

  std::string errors() { return contents(errors_.word()); }
  // A routine's bracket as the frame opens and closes it (the routine's
  // buffer included).
  void enter(const applydefn *d) {
    env_.begin_apply(d);
    env_.get_co().begin_func(u"F");
  }
  void leave() { env_.end_apply(); }
  // The file text the code manager holds, lines joined by "\n".
  std::string file_text() {
    std::string out;
    env_.get_co().for_each_line([&](const text &line) {
      for (char16_t c : line) out += c < 128 ? (char)c : '?';
      out += '\n';
    });
    return out;
  }
};

} // namespace gen_test
