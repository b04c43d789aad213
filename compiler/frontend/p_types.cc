// The parser's shared pieces (list messages, token tests, the nesting
// report) and the parsers of type specifications, field lists, names and
// the returns, yields and signals clauses.
#include "p_grammar.h"

namespace compiler {

// ---- list messages ----

namespace lists {

text list_name(std::u16string_view what) {
  return text(what) + u"_list";
}
// Level 1 is only a warning, so a definition with a trailing comma can still be checked.
void extra_comma(p_env &env, std::u16string_view what) {
  env.err(u"extra comma at end of " + list_name(what), 1);
}
void missing_list(p_env &env, std::u16string_view what) {
  env.assume(list_name(what));
}

} // namespace lists

// Takes the whole run of semicolons, possibly none, and warns at most once: none or one passes
// silently, while ";;;" gives a single message.
void p_semi(p_env &env) {
  int semis = 0;
  while (take(env, token_tag::semi)) semis++;
  if (semis > 1) env.err(u"more than one ; in a row", 1);
}

void report_too_deep(p_env &env, const nested_too_deeply &e) {
  env.err(text(e.construct) + u" nested too deeply", 2);
}

// ---- tokens ----

bool is_operator(const token &t, std::u16string_view name) {
  // An operator token with neg set never matches, even when its name does.
  if (!t.is_op()) return false;
  const op_token *o = t.as_op();
  return !o->neg && o->op == name;
}

bool is_string_literal(const token &t) {
  return t.is_expr() && t.as_expr()->is_string_lit();
}

// Call this only on a token that is_string_literal accepts; nothing is tested again here.
const text &string_literal(const token &t) {
  return t.as_expr()->as_string_lit();
}

// An identifier names a module in either syntax, a type word only under extended syntax. That
// second answer is whatever type_word gives, so it can still be empty.
std::optional<text> module_name(const p_env &env, const token &t) {
  if (t.is_idn()) return t.as_idn()->str;
  if (!env.is_hacked() || !(t.is_type() || t.is_typekey())) return std::nullopt;
  return env.type_word(t);
}

// Unlike the recovery's test, this wants a definition keyword after the equal sign even for an
// identifier, so "x = 5" is no definition. The later tokens are peeked at only once the first can
// be a name, which keeps lines from being scanned early.
bool definition_ahead(p_env &env) {
  const token &t = env.get_peek1();
  bool name =
      t.is_idn() || (env.is_hacked() && (t.is_type() || t.is_typekey()) && env.type_word(t));
  return name && env.peek(2).is_equal() && env.peek(3).is_defnkey();
}

// ---- type specifications ----

parsed<typespec *> p_type(p_env &env) {
  // Types nest through argument lists and field types, which lead back here. The level bounds that
  // recursion, and its text names the construct in the nesting report.
  parse_level level(u"type specification");
  // A copy, not a reference, because t is still read after next_token has moved the input on.
  token t = env.get_peek1();
  switch (t.tag()) {
  case token_tag::type:
    env.next_token();
    return t.as_type();
  case token_tag::typekey: {
    env.next_token();
    typekey k = t.as_typekey();
    switch (k.tag()) {
    case typekey_tag::clutype:
      return p_clutype(env, k.as_clutype());
    case typekey_tag::seltype:
      return p_seltype(env, k.as_seltype());
    case typekey_tag::applytype:
      return p_applytype(env, k.as_applytype());
    case typekey_tag::rep:
      // rep becomes a named reference without parameters; a bracket after it is left unread.
      return new_type(typeabs::make_xname(new_node<named_ref>({.idn = k.as_rep(), .parms = {}})));
    case typekey_tag::none:
      break;
    }
    return signal_bad; // no token carries a typekey without a tag
  }
  case token_tag::idn:
    env.next_token();
    return p_idn_type(env, t.as_idn());
  default:
    // Nothing has been consumed here, so the caller can still try something else at the same
    // token.
    return signal_none;
  }
}

// For places where a type is required: it gives a type even on failure, the unknown one. Only an
// absent type is reported here; a bad one adds no further message.
typespec *p_type1(p_env &env) {
  parsed<typespec *> t = p_type(env);
  if (t.ok()) return t.value();
  if (t.none()) env.assume(u"typespec");
  return env.get_unknown_type();
}

typespec *p_clutype(p_env &env, du *d) {
  seq<expr *> parms = p_blist(env, p_expr, true, u"constant");
  return new_type(typeabs::make_cluster(new_node<clutype>({.du = d, .parms = parms})));
}

typespec *p_seltype(p_env &env, du *d) {
  seq<fieldspec *> fields = p_fieldspeclist(env);
  return new_type(typeabs::make_select(new_node<seltype>({.du = d, .sel_fields = fields})));
}

typespec *p_applytype(p_env &env, du *d) {
  seq<typespec *> args = p_plist(env, p_type, false, true, u"typespec");
  // Any name but itertype counts as a procedure type, so "itertype (int) returns (int)" draws a
  // warning and its list is still kept as the values. The lists are parsed into locals in source
  // order; the initializer below names signals before vals, so calls moved into it would read the
  // clauses in the wrong order.
  seq<typespec *> vals = p_values(env, d->name != u"itertype");
  seq<exception *> sigs = p_signals(env);
  return new_type(typeabs::make_apply(
      new_node<applytype>({.args = args, .du = d, .signals = sigs, .vals = vals})));
}

typespec *p_idn_type(p_env &env, idn *i) {
  if (!env.get_peek1().is_l_bracket()) return new_type(typeabs::make_idn(i));
  // The lookahead must come before anything is taken, as both forms open with the same bracket:
  // "t[a, b: int]" goes to the field list, "t[a, b]" to the constant parameters.
  if (p_is_seltype(env)) {
    seq<fieldspec *> fields = p_fieldspeclist(env);
    return new_type(typeabs::make_xsel(new_node<xseltype>({.idn = i, .sel_fields = fields})));
  }
  seq<expr *> parms = p_blist(env, p_expr, true, u"constant");
  return new_type(typeabs::make_xname(new_node<named_ref>({.idn = i, .parms = parms})));
}

// Peek token 1 is the bracket, so names fall on even positions and separators on odd ones. For
// "[a, b: int]" the tokens 2 to 5 are a, comma, b and colon, which gives true; for "[a, b]" token
// 5 is the closing bracket, which gives false. Nothing is consumed.
bool p_is_seltype(p_env &env) {
  for (int n = 2;; n += 2) {
    if (!env.peek(n).is_idn()) return false;
    const token &after = env.peek(n + 1);
    if (after.is_colon()) return true;
    if (!after.is_comma()) return false;
  }
}

seq<fieldspec *> p_fieldspeclist(p_env &env) {
  if (!take(env, token_tag::l_bracket)) {
    env.assume(u"[field_spec_list]");
    return {};
  }
  seq<fieldspec *> fields = p_order<fieldspec *>(
      env, p_fieldspec, [](const fieldspec *f) -> const text & { return f->sel; }, u"fieldspec");
  expect(env, token_tag::r_bracket, u"] in [fieldspec_list]");
  return fields;
}

// One call may append several fields: "a, b: int" gives two nodes that share one typespec. Without
// a leading identifier it appends and consumes nothing. If the colon is missing, the names are
// kept with the unknown type.
void p_fieldspec(p_env &env, std::vector<fieldspec *> &out) {
  if (!env.get_peek1().is_idn()) return;
  seq<text> names = p_clist(env, p_name, u"name");
  typespec *type = env.get_unknown_type();
  if (take(env, token_tag::colon)) {
    type = p_type1(env);
  } else {
    env.assume(u": type in field_spec");
  }
  for (const text &n : names) out.push_back(new_node<fieldspec>({.sel = n, .type = type}));
}

// ---- routine headers and routine types ----

seq<typespec *> p_values(p_env &env, bool in_proc) {
  const token &t = env.get_peek1();
  if (t.is_returns()) {
    if (!in_proc) env.err(u"use of returns instead of yields", 1);
  } else if (t.is_yields()) {
    if (in_proc) env.err(u"use of yields instead of returns", 1);
  } else {
    return {};
  }
  env.next_token();
  return p_plist(env, p_type, false, false, u"typespec");
}

// The clause may be left out, but once the word signals is taken a missing parenthesised list is
// reported.
seq<exception *> p_signals(p_env &env) {
  if (!take(env, token_tag::signals)) return {};
  return p_exceptionlist(env);
}

seq<exception *> p_exceptionlist(p_env &env) {
  if (!take(env, token_tag::l_paren)) {
    env.assume(u"(exception_list)");
    return {};
  }
  seq<exception *> sigs = p_order<exception *>(
      env, p_exception, [](const exception *e) -> const text & { return e->name; }, u"exception");
  expect(env, token_tag::r_paren, u") in (exception_list)");
  return sigs;
}

void p_exception(p_env &env, std::vector<exception *> &out) {
  parsed<text> name = p_name(env);
  if (!name.ok()) return;
  seq<typespec *> types = p_plist(env, p_type, true, false, u"typespec");
  out.push_back(new_node<exception>({.name = name.value(), .types = types}));
}

parsed<text> p_name(p_env &env) {
  const token &t = env.get_peek1();
  if (!t.is_idn()) return signal_none;
  // The spelling is copied before next_token, since t refers to the peek token, which that call
  // replaces.
  text name = t.as_idn()->str;
  env.next_token();
  return name;
}

} // namespace compiler
