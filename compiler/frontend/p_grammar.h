// p_grammar.h: what the parser's files share: the results of parsing
// procedures, the generic list parsers, the bound on nesting, and the
// parsing procedures of each construct.  Callers outside the parser use
// parser.h.
//
// Every parsing procedure takes the environment first, reads tokens only
// through it and reports through it (p_env.h).  A procedure that may find
// nothing to parse returns parsed<T>: the construct, or
//   none  the construct does not start at the peek token (nothing consumed);
//   bad   it started, could not be completed and has been reported.
// A message "missing X" is env.assume(X): "missing X - assumed present",
// level 1, and parsing goes on as if X had been there.
//
// Lists: the item parsers of p_clist, p_slist, p_list, p_blist and p_plist
// are callables parsed<T>(p_env &); the item parser of p_order appends a
// group of items (a, b: int gives two) to a vector, appending none where
// no item starts.  The list's name ("what") goes into its messages with
// "_list" appended.  Every list is a sequence in source order, except those
// of p_order, sorted by name without duplicates.
//
// Nesting: each recursive construct counts itself with a parse_level, and
// past max_parse_depth levels the parse throws nested_too_deeply instead of
// exhausting the stack.  The statement, the equate and the definition that
// hold it catch it at the outermost level, report "<construct> nested too
// deeply" with level 2 and recover as after any error there (parser.h).
#pragma once

#include "depth.h"
#include "p_env.h"
#include "tree.h"

#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace compiler {

// ---- results ----

struct signal_none_t {};
struct signal_bad_t {};
inline constexpr signal_none_t signal_none{};
inline constexpr signal_bad_t signal_bad{};

template <class T> class parsed {
public:
  parsed(T v) : status_(status::ok), value_(std::move(v)) {}
  parsed(signal_none_t) : status_(status::none) {}
  parsed(signal_bad_t) : status_(status::bad) {}

  bool ok() const { return status_ == status::ok; }
  bool none() const { return status_ == status::none; }
  bool bad() const { return status_ == status::bad; }
  // Only when ok.
  const T &value() const { return value_; }

private:
  enum class status : uint8_t { ok, none, bad };
  status status_;
  T value_{};
};

// ---- nesting ----

// The bound on the nesting of the constructs being parsed.  A level takes
// up to about 450 bytes of stack in an optimised build and under 4 KB
// under AddressSanitizer, and the trees that 1,000 levels make stay within
// the walks' bound (depth.h): a nested if adds seven levels of tree.
constexpr int max_parse_depth = 1000;

// The nesting of the constructs being parsed now.
inline int parse_nesting = 0;

class nested_too_deeply : public std::runtime_error {
public:
  explicit nested_too_deeply(const char16_t *construct)
      : std::runtime_error("input nested too deeply"), construct(construct) {}
  // What was being parsed: "expression", "statement", ...
  const char16_t *construct;
};

// One level of a recursive construct, counted for its lifetime.
class parse_level {
public:
  explicit parse_level(const char16_t *construct) : guard_(enter(construct)) {}

private:
  static int &enter(const char16_t *construct) {
    if (parse_nesting >= max_parse_depth) throw nested_too_deeply(construct);
    return parse_nesting;
  }
  depth_guard guard_;
};

// Reports the bound reached: "<construct> nested too deeply", level 2.
void report_too_deep(p_env &env, const nested_too_deeply &e);

// ---- tokens ----

// An operator token of that operation name, written without ~.
bool is_operator(const token &t, std::u16string_view name);
// Any binary operator token (op or equal).
inline bool is_any_operator(const token &t) {
  return t.is_op() || t.is_equal();
}
bool is_string_literal(const token &t);
// The text of a string literal token.
const text &string_literal(const token &t);
// The spelling of a token that can name a module: an identifier, and under
// extended syntax a type word (the basic library defines int = cluster
// ...); nothing for any other token.
std::optional<text> module_name(const p_env &env, const token &t);
// Whether the peek token starts a definition inside a body or a cluster:
// a name followed by = and a definition keyword.
bool definition_ahead(p_env &env);

// Consumes the peek token when it has the tag; false otherwise.
inline bool take(p_env &env, token_tag tag) {
  if (env.get_peek1().tag() != tag) return false;
  env.next_token();
  return true;
}
// Consumes the peek token when it has the tag; otherwise missing what.
inline void expect(p_env &env, token_tag tag, std::u16string_view what) {
  if (!take(env, tag)) env.assume(text(what));
}

// A new expression of that form with the unknown type.
inline expr *new_expr(p_env &env, exprabs *form) {
  return new_node<expr>({.exprabs = form, .typespec = env.get_unknown_type()});
}
inline typespec *new_type(typeabs *form) {
  return new_node<typespec>({.id = 0, .typeabs = form});
}

// A body on the environment's stack (p_env::begin_body) for the object's
// lifetime, so that it is closed on every way out.
class open_body {
public:
  open_body(p_env &env, body_kind kind) : env_(env) { env.begin_body(kind); }
  ~open_body() { env_.end_body(); }
  open_body(const open_body &) = delete;
  open_body &operator=(const open_body &) = delete;

private:
  p_env &env_;
};

// ---- list parsers ----

// Every ; at the peek position; two or more in a row are reported.
void p_semi(p_env &env);

namespace lists {
text list_name(std::u16string_view what);
void extra_comma(p_env &env, std::u16string_view what);
void missing_list(p_env &env, std::u16string_view what);
} // namespace lists

// Comma-separated, at least one item.
template <class F> auto p_clist(p_env &env, F &&item, std::u16string_view what) {
  using T = std::decay_t<decltype(item(env).value())>;
  std::vector<T> items;
  for (;;) {
    parsed<T> r = item(env);
    if (r.none()) {
      if (items.empty()) {
        lists::missing_list(env, what);
      } else {
        lists::extra_comma(env, what);
      }
      break;
    }
    if (r.ok()) items.push_back(r.value());
    if (!take(env, token_tag::comma)) break;
  }
  return seq<T>(items);
}

// Items each followed by optional semicolons, possibly none.
template <class F> auto p_slist(p_env &env, F &&item) {
  using T = std::decay_t<decltype(item(env).value())>;
  std::vector<T> items;
  for (;;) {
    parsed<T> r = item(env);
    if (r.none()) break;
    if (r.ok()) items.push_back(r.value());
    p_semi(env);
  }
  return seq<T>(items);
}

// Items one after another.
template <class F> auto p_list(p_env &env, F &&item, bool empty_ok, std::u16string_view what) {
  using T = std::decay_t<decltype(item(env).value())>;
  std::vector<T> items;
  for (;;) {
    parsed<T> r = item(env);
    if (r.none()) break;
    if (r.ok()) items.push_back(r.value());
  }
  if (items.empty() && !empty_ok) lists::missing_list(env, what);
  return seq<T>(items);
}

// [ comma list ]; without the [ the empty list, missing unless optional.
template <class F> auto p_blist(p_env &env, F &&item, bool optional, std::u16string_view what) {
  using T = std::decay_t<decltype(item(env).value())>;
  if (!take(env, token_tag::l_bracket)) {
    if (!optional) env.assume(u"[" + lists::list_name(what) + u"]");
    return seq<T>();
  }
  seq<T> items = p_clist(env, item, what);
  if (!take(env, token_tag::r_bracket)) env.assume(u"] in [" + lists::list_name(what) + u"]");
  return items;
}

// ( comma list ); without the ( the empty list, missing unless optional;
// () is the empty list when empty_ok.
template <class F>
auto p_plist(p_env &env, F &&item, bool optional, bool empty_ok, std::u16string_view what) {
  using T = std::decay_t<decltype(item(env).value())>;
  if (!take(env, token_tag::l_paren)) {
    if (!optional) env.assume(u"(" + lists::list_name(what) + u")");
    return seq<T>();
  }
  if (empty_ok && take(env, token_tag::r_paren)) return seq<T>();
  seq<T> items = p_clist(env, item, what);
  if (!take(env, token_tag::r_paren)) env.assume(u") in (" + lists::list_name(what) + u")");
  return items;
}

// Groups separated by commas, sorted by name_of (character codes) by
// insertion; a name met again is reported and dropped, so the first wins.
template <class T, class G, class N>
seq<T> p_order(p_env &env, G &&items, N &&name_of, std::u16string_view what) {
  std::vector<T> sorted, group;
  for (;;) {
    group.clear();
    items(env, group);
    for (const T &x : group) {
      const text &name = name_of(x);
      std::size_t at = 0;
      while (at < sorted.size() && name > name_of(sorted[at])) at++;
      if (at < sorted.size() && name == name_of(sorted[at])) {
        env.err(u"duplicate name '" + name + u"' in " + lists::list_name(what), 1);
      } else {
        sorted.insert(sorted.begin() + (std::ptrdiff_t)at, x);
      }
    }
    if (group.empty()) {
      if (sorted.empty()) {
        lists::missing_list(env, what);
      } else {
        lists::extra_comma(env, what);
      }
      break;
    }
    if (!take(env, token_tag::comma)) break;
  }
  return seq<T>(sorted);
}

// ---- types, names and exception clauses (p_types.cc) ----

parsed<typespec *> p_type(p_env &env);
// Never fails: the unknown type after missing typespec.
typespec *p_type1(p_env &env);
typespec *p_seltype(p_env &env, du *d);
typespec *p_clutype(p_env &env, du *d);
typespec *p_applytype(p_env &env, du *d);
typespec *p_idn_type(p_env &env, idn *i);
// At a [: whether a field list (a name and :) follows rather than parameters.
bool p_is_seltype(p_env &env);
seq<fieldspec *> p_fieldspeclist(p_env &env);
void p_fieldspec(p_env &env, std::vector<fieldspec *> &out);
seq<typespec *> p_values(p_env &env, bool in_proc);
seq<exception *> p_signals(p_env &env);
seq<exception *> p_exceptionlist(p_env &env);
void p_exception(p_env &env, std::vector<exception *> &out);
parsed<text> p_name(p_env &env);

// ---- expressions (p_exprs.cc) ----

// A bad expression after missing expression when none starts here.
expr *p_expr1(p_env &env);
parsed<expr *> p_expr(p_env &env);
parsed<expr *> p_expr0(p_env &env, int32_t min);
parsed<expr *> p_prim(p_env &env);
expr *p_pexpr(p_env &env);
typespec *p_force(p_env &env);

// ---- statements (p_stmts.cc) ----

parsed<stmt *> p_stmt(p_env &env);
body *p_body(p_env &env, body_kind kind);
decl *p_decl(p_env &env);
// p_decl as a list item (it never signals).
parsed<decl *> p_decl_item(p_env &env);
parsed<idn *> p_idn(p_env &env);
void p_idn1(p_env &env, std::vector<idn *> &out);

// ---- definitions (p_defns.cc) ----

applydefn *p_applydefn(p_env &env);
typedefn *p_typedefn(p_env &env);
parsed<applydefn *> p_operdefn(p_env &env);
parsed<equate *> p_equate(p_env &env);
parsed<init *> p_init(p_env &env);
owninit *p_owninit(p_env &env);
seq<restrict *> p_where(p_env &env);
parsed<restrict *> p_restrict(p_env &env);
// After the {.
parsed<typeset *> p_typeset(p_env &env);
seq<operdecl *> p_operdecllist(p_env &env);
parsed<clusterop *> p_opname(p_env &env);
// After the word pathname.
parsed<text> p_pathname(p_env &env);
void p_defn_end(p_env &env, const text &name);

// ---- directives (p_directives.cc) ----

// After the #: the definition of a successful # include, else null (the
// signal no_directive).
definition *p_directive(p_env &env);

} // namespace compiler
