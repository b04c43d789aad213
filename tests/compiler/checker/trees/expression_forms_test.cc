// The expressions a clean check leaves are the forms the generator reads,
// each with its interned type, over every run-test program; and the
// nesting the checker takes: long operator chains check and fold, longer
// ones fail the file with too_deep instead of overflowing the stack.
#include "../tool/check_run.h"

#include "tree_ops.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <type_traits>

namespace {

using namespace compiler;

// Copies one code unit at a time with no encoding step, which suits the ASCII messages and paths
// compared here; wide is the same step in the other direction.
std::string narrow(const text &t) {
  return std::string(t.begin(), t.end());
}

text wide(const std::string &s) {
  return text(s.begin(), s.end());
}

std::string contents(object s) {
  return narrow(clu::text(clu::call(OFstream_Dget__contents(s))));
}

// The outcome of both passes over one source: the messages of both, the definitions the check pass
// handed over, and ok, which is true only when the specs pass and the check pass both succeeded.
struct checked {
  std::string messages;
  std::vector<definition *> defs;
  bool ok;
};

// A source through the specs pass and the check pass (as specs_check -t),
// from a stream that `open` makes for each pass.
template <class Open> checked check_with(Open open, const text &name) {
  // The output given to start is a stream of its own, so whatever is written there while the basic
  // specifications load stays out of the messages a test compares.
  object library_out = clu::call(OFstream_Dcreate__output());
  check_run::objects &o = check_run::start(wide(NORVA_BASIC_SPC), library_out);
  object out = clu::call(OFstream_Dcreate__output());
  // The result is held instead of returned at once: the check pass runs even after a failed specs
  // pass, and both write to the same output.
  bool specs = check_run::run_pass(o, open(), name, out, pass_mode::specs).ok;
  checked c;
  c.ok = check_run::run_pass(o, open(), name, out, pass_mode::check,
                             [&](definition *d, bool) { c.defs.push_back(d); })
             .ok &&
         specs;
  c.messages = contents(out);
  return c;
}

checked check(const std::string &source) {
  // The lambda runs once per pass and makes a new stream over the whole source each time, so the
  // check pass does not start at the end the specs pass reached.
  return check_with([&] { return clu::call(OFstream_Dcreate__input(clu::str(wide(source)))); },
                    u"source.clu");
}

checked check_file(const std::string &path) {
  return check_with(
      [&] { return frontend::open_stream(frontend::parse_file_name(wide(path)), u"read"); },
      wide(path));
}

// Every expression reachable from a definition's statements, equates and
// constructors (not through types or identifiers' kinds).
class expression_walk {
public:
  // Each expression is listed once, before the expressions inside it.
  std::vector<const expr *> found;
  // The invocations of several results on the right of an assignment,
  // which have no one type.
  std::set<const expr *> multiple;

  void walk(const definition *d) { value(d); }

private:
  // The addresses of expressions, records and oneofs already entered. A node reached by two paths
  // is walked once, and a cycle ends here.
  std::set<const void *> seen_;

  // False for null as well as for a node seen before, so callers need no null test of their own.
  bool first(const void *p) { return p && seen_.insert(p).second; }

  // Goes on into the form only. The expression's typespec is left alone, because types are not
  // part of the walk.
  void value(const expr *e) {
    if (!first(e)) return;
    found.push_back(e);
    value(e->exprabs);
  }
  // Types, identifiers and units hold no expression of the body.
  void value(const typespec *) {}
  void value(const idn *) {}
  void value(const du *) {}
  void value(int32_t) {}
  void value(bool) {}
  void value(char16_t) {}
  void value(float) {}
  void value(const text &) {}
  void value(nothing) {}
  template <class T> void value(const seq<T> &q) {
    for (const T &x : q) value(x);
  }
  // The array itself is not entered in seen_; the nodes among its elements are, so meeting an
  // array twice adds nothing to found.
  template <class T> void value(const arr<T> *a) {
    if (a) {
      for (const T &x : a->elts) value(x);
    }
  }
  // Counts the variables on the left of an assignment. A declaration may name several: for a, b:
  // int, c: bool the sum is 2 + 1 = 3.
  static int32_t variables(const idns_or_decls *left) {
    if (left->is_idns()) return left->as_idns().size();
    int32_t n = 0;
    for (const decl *d : left->as_decls()) n += d->idns.size();
    return n;
  }
  template <tree_record R> void value(const R *r) {
    if constexpr (std::is_same_v<R, assn>) {
      // One expression for several variables, as in x, y := f(), must be an invocation with
      // several results. This runs before the test for a first visit, hence its own null test.
      if (r && r->right.size() == 1 && variables(r->left) > 1) multiple.insert(r->right[0]);
    }
    if (!first(r)) return;
    // The type of each field picks the overload of value, so a field type the tree gains later
    // needs an overload above or a template that takes it.
    R::each_field([&](const char *, const auto &f) { value(f); }, *r);
  }
  template <tree_oneof O> void value(const O *o) {
    if (!first(o)) return;
    visit_payload(o->payload, [&](const auto &p) { value(p); });
  }
};

// The switch has no default, so a compiler that warns of unhandled enumerators points here when a
// tag is added. The last return is for a value outside the enumeration.
bool generator_form(exprabs_tag t) {
  switch (t) {
  case exprabs_tag::acons:
  case exprabs_tag::anyize:
  case exprabs_tag::apply_ref:
  case exprabs_tag::bool_lit:
  case exprabs_tag::cand:
  case exprabs_tag::char_lit:
  case exprabs_tag::cor:
  case exprabs_tag::down:
  case exprabs_tag::force:
  case exprabs_tag::idn:
  case exprabs_tag::int_lit:
  case exprabs_tag::invoke:
  case exprabs_tag::null_lit:
  case exprabs_tag::op:
  case exprabs_tag::real_lit:
  case exprabs_tag::scons:
  case exprabs_tag::string_lit:
  case exprabs_tag::type_expr:
  case exprabs_tag::type_of:
  case exprabs_tag::up:
    return true;
  case exprabs_tag::assigned_lv:
  case exprabs_tag::bad:
  case exprabs_tag::fetch:
  case exprabs_tag::get:
  case exprabs_tag::infix:
  case exprabs_tag::minus:
  case exprabs_tag::not_:
  case exprabs_tag::ref_bracket:
  case exprabs_tag::send:
    return false;
  }
  return false;
}

std::vector<std::string> run_test_programs() {
  std::vector<std::string> paths;
  for (const char *dir : {"/tests/programs", "/tests/programs/prebind"}) {
    // The iterator does not go into subdirectories, so prebind is listed as a directory of its
    // own.
    for (const auto &f : std::filesystem::directory_iterator(std::string(NORVA_SOURCE_DIR) + dir)) {
      if (f.path().extension() == ".clu") paths.push_back(f.path().string());
    }
  }
  // Directory order is unspecified; sorting makes runs visit the programs, and report failures, in
  // the same order.
  std::sort(paths.begin(), paths.end());
  return paths;
}

TEST(ExpressionForms, ACleanCheckLeavesOnlyTheGeneratorsFormsEachWithItsInternedType) {
  std::vector<std::string> programs = run_test_programs();
  // Without this a wrong or empty directory would leave the loop nothing to check and the test
  // would pass.
  ASSERT_GT(programs.size(), 10u);
  int32_t expressions = 0;
  for (const std::string &path : programs) {
    checked c = check_file(path);
    // Ends the test at once, since a file that failed its check may hold forms and types the
    // expectations below do not allow for.
    ASSERT_TRUE(c.ok) << path << ": " << c.messages;
    expression_walk w;
    for (const definition *d : c.defs) w.walk(d);
    for (const expr *e : w.found) {
      EXPECT_TRUE(generator_form(e->exprabs->tag()))
          << path << ": form " << exprabs::tag_names[(int)e->exprabs->tag()];
      // Id 0 belongs to a type node outside the environment's table; interned types are numbered
      // from 1.
      EXPECT_NE(e->typespec->id, 0) << path << ": a type not interned";
      if (w.multiple.count(e) == 0) {
        EXPECT_FALSE(is_unknown(e->typespec))
            << path << ": form " << exprabs::tag_names[(int)e->exprabs->tag()] << " unknown";
      }
    }
    expressions += (int32_t)w.found.size();
  }
  // Shows that the walk really got into the bodies: a walk that stopped early would find few
  // expressions and satisfy every check above.
  EXPECT_GT(expressions, 1000);
}

// Joins n terms with n - 1 operators: chain("i", 3) is "i + i + i".
std::string chain(const char *term, int n) {
  std::string s = term;
  for (int k = 1; k < n; k++) s += std::string(" + ") + term;
  return s;
}

TEST(ExpressionForms, LongOperatorChainsCheckAndFoldAndLongerOnesFailTheFile) {
  // The equate holds only constants, so its 2999 additions must fold; the chain over the argument
  // i cannot fold and has to be checked as a deep tree.
  checked c = check("k = " + chain("1", 3000) + "\n" + "p = proc (i: int) returns (int)\n" +
                    "    return (" + chain("i", 3000) + ")\n" + "    end p\n");
  ASSERT_EQ(c.messages, "");
  ASSERT_TRUE(c.ok);
  // The equates come first in the source, so they are the first definition handed over.
  const equate *k = c.defs[0]->as_equates()[0];
  EXPECT_EQ(k->val->as_expr()->exprabs->as_int_lit(), 3000);
  checked deep =
      check("p = proc (i: int) returns (int)\n    return (" + chain("i", 9000) + ")\n    end p\n");
  // The call has to return with the failure in the messages; a stack overflow would end the whole
  // test process instead.
  EXPECT_FALSE(deep.ok);
  EXPECT_NE(deep.messages.find("failure: syntax tree nested too deeply"), std::string::npos)
      << deep.messages;
}

} // namespace
