// The parsers of the top level: p_definition, procedures and iterators,
// clusters, selectors and applytypes with their operations, equates, own
// declarations, where clauses with their restrictions and type sets, and
// the end of a module.
#include "parser.h"

#include "p_grammar.h"

namespace compiler {

namespace {

// The name of a definition at the peek token (the caller has checked it):
// an identifier, or under extended syntax a type word, which gets an idn
// of its own.
idn *definition_name(p_env &env) {
  token t = env.next_token();
  if (t.is_idn()) return t.as_idn();
  // The dereference holds only because p_find_a_defn has already stopped at a name followed by =;
  // a token that module_name cannot spell would leave nothing to read here.
  return new_node<idn>({.kind = idnkind::make_unknown(), .str = *module_name(env, t)});
}

text module_suffix(const char16_t *what, const text &name) {
  return text(what) + name;
}

// The value of an equate, after name =.
equateval *equate_value(p_env &env) {
  if (take(env, token_tag::l_curly)) {
    // On failure p_typeset has already reported what was missing, so a bad expression is returned
    // without a second message and the equate still has a value.
    parsed<typeset *> t = p_typeset(env);
    if (t.ok()) return equateval::make_typeset(t.value());
    return equateval::make_expr(env.get_bad_expr());
  }
  const token &t = env.get_peek1();
  // The word pathname arrives as an ordinary identifier and is recognized by its spelling alone,
  // so no expression on the right side of an equate can begin with an identifier spelled that way.
  if (t.is_idn() && t.as_idn()->str == u"pathname") {
    env.next_token();
    parsed<text> path = p_pathname(env);
    if (path.ok()) return equateval::make_du_pathname(path.value());
    return equateval::make_expr(env.get_bad_expr());
  }
  parsed<expr *> e = p_expr(env);
  if (e.ok()) return equateval::make_expr(e.value());
  // Only the outcome in which no expression was found is reported here; a bad one falls through to
  // the placeholder without a message.
  if (e.none()) env.assume(u"right side of equate");
  return equateval::make_expr(env.get_bad_expr());
}

// The definition at the peek token, after the directives before it; null
// at the end of the input.
definition *next_definition(p_env &env) {
  // A cluster name left from the previous definition would mislead p_defn_end, which compares
  // trailing names with it and could leave a top-level routine's end unread.
  env.set_clustr(u"");
  env.set_applystr(u"");
  // Only # include can yield a definition, its equates; the other directives, and a failed
  // include, give null and the loop goes on to the next #.
  while (take(env, token_tag::sharp)) {
    if (definition *d = p_directive(env)) return d;
  }
  if (!p_find_a_defn(env, false)) return nullptr;
  // The tokens ahead are now the name, = and whatever decides the kind of definition, hence 3.
  // peek returns a token by value, so the reference keeps that copy alive while the parsers below
  // consume tokens.
  const token &key = env.peek(3);
  if (key.is_defnkey()) {
    switch (key.as_defnkey().tag()) {
    case defnkey_tag::proc:
    case defnkey_tag::iter:
      return definition::make_apply(p_applydefn(env));
    case defnkey_tag::cluster:
      return definition::make_cluster(p_typedefn(env));
    case defnkey_tag::selector:
      return definition::make_selector(p_typedefn(env));
    case defnkey_tag::applytype:
      return definition::make_applytype(p_typedefn(env));
    case defnkey_tag::none:
      break;
    }
  }
  // Without a definition keyword after =, the name starts an equate, and the whole run of adjacent
  // equates becomes one definition.
  return definition::make_equates(p_slist(env, p_equate));
}

} // namespace

definition *p_definition(p_env &env) {
  for (;;) {
    try {
      return next_definition(env);
    } catch (const nested_too_deeply &e) {
      // The definition is given up; the next round skips to the next one.
      report_too_deep(env, e);
    }
  }
}

// ---- modules ----

applydefn *p_applydefn(p_env &env) {
  idn *name = definition_name(env);
  // get_line gives the line of the token consumed last, so it is read before = is taken, which may
  // stand on a later line than the name.
  int32_t start_line = env.get_line();
  env.next_token(); // =
  defnkey key = env.next_token().as_defnkey();
  bool is_proc = key.is_proc();
  du *gen = is_proc ? key.as_proc() : key.as_iter();
  seq<decl *> parms = p_blist(env, p_decl_item, true, u"parameter");
  seq<decl *> args = p_plist(env, p_decl_item, false, true, u"argument");
  seq<typespec *> vals = p_values(env, is_proc);
  seq<exception *> sigs = p_signals(env);
  seq<restrict *> where = p_where(env);
  // The routine's name and kind are recorded before its body is parsed, so that in_proc and
  // specd_vals answer for this routine there. For a procedure with results both are true; for an
  // iterator in_proc is false.
  env.set_applystr(name->str);
  env.set_deftype(gen, !vals.empty());
  p_semi(env);
  seq<equate *> equates;
  seq<init *> inits;
  seq<stmt *> body;
  {
    // The braces end this object's scope after the statements, so it is destroyed before
    // p_defn_end reads the closing end.
    open_body open(env, body_kind::other);
    // Equates first, then own declarations, then statements.
    equates = p_slist(env, p_equate);
    inits = p_slist(env, p_init);
    body = p_slist(env, p_stmt);
  }
  p_defn_end(env, name->str);
  arr<idn *> *vars = new_node<arr<idn *>>();
  vars->elts.reserve(10);
  // The end line is read after p_defn_end, so for a properly closed routine it is the line of the
  // closing tokens. The type is only the unknown placeholder at this stage.
  return new_node<applydefn>({.args = args,
                              .body = body,
                              .end_line = env.get_line(),
                              .equates = equates,
                              .gen = gen,
                              .idn = name,
                              .inits = inits,
                              .parms = parms,
                              .signals = sigs,
                              .start_line = start_line,
                              .type = env.get_unknown_type(),
                              .vals = vals,
                              .vars = vars,
                              .where = where});
}

// Parses clusters, selectors and applytypes alike. The keyword is consumed without being recorded
// in the node; next_definition keeps the difference by wrapping the result in the matching kind of
// definition.
typedefn *p_typedefn(p_env &env) {
  idn *name = definition_name(env);
  int32_t start_line = env.get_line();
  env.next_token(); // =
  env.next_token(); // cluster, selector or applytype
  seq<decl *> parms = p_blist(env, p_decl_item, true, u"parameter");
  seq<idn *> is_list;
  if (take(env, token_tag::is)) {
    is_list = p_order<idn *>(
        env, p_idn1, [](const idn *i) -> const text & { return i->str; }, u"idn");
  } else {
    env.assume(u"IS idn_list in module header");
  }
  seq<restrict *> where = p_where(env);
  p_semi(env);
  // This must come before the operations are parsed: p_defn_end uses the name to notice that an
  // operation without its own end has run into the end of the cluster.
  env.set_clustr(name->str);
  seq<equate *> equates = p_slist(env, p_equate);
  seq<init *> inits = p_slist(env, p_init);
  seq<applydefn *> defns = p_list(env, p_operdefn, false, u"operation");
  p_defn_end(env, name->str);
  return new_node<typedefn>({.defns = defns,
                             .down_type = env.get_unknown_type(),
                             .end_line = env.get_line(),
                             .equates = equates,
                             .idn = name,
                             .inits = inits,
                             .is_list = is_list,
                             .parms = parms,
                             .start_line = start_line,
                             .up_type = env.get_unknown_type(),
                             .where = where});
}

// Returns none to finish the list of operations, either at the end of the cluster or input or at a
// definition that is not a procedure or iterator.
parsed<applydefn *> p_operdefn(p_env &env) {
  for (;;) {
    if (!p_find_a_defn(env, true)) return signal_none;
    const token &key = env.peek(3);
    if (!key.is_defnkey()) {
      env.err(u"equates legal only at start of cluster", 2);
      // The misplaced equates are parsed only to step over them; the result is dropped and the
      // search for an operation starts again.
      p_slist(env, p_equate);
      continue;
    }
    // Another module's definition ends the operations.
    if (!key.as_defnkey().is_proc() && !key.as_defnkey().is_iter()) return signal_none;
    return p_applydefn(env);
  }
}

// Consumes the end and trailing name of a module, recovering by how well the tokens fit. With no
// end at all it reports one as assumed and consumes nothing, so parsing resumes at the same token.
void p_defn_end(p_env &env, const text &name) {
  if (!env.get_peek1().is_end()) {
    env.assume(module_suffix(u"END and trailing idn of module ", name));
    return;
  }
  std::optional<text> trailing = module_name(env, env.peek(2));
  if (trailing && *trailing == name) {
    env.next_token();
    env.next_token();
  } else if (trailing && !env.get_clustr().empty() && *trailing == env.get_clustr()) {
    // That end closes the cluster.
    env.assume(module_suffix(u"END and trailing idn of module ", name));
  } else if (trailing && (env.peek(3).is_end() || env.peek(3).is_eof() || env.peek(3).is_semi() ||
                          module_name(env, env.peek(3)))) {
    env.next_token();
    env.next_token();
    env.err(module_suffix(u"trailing idn does not match ", name), 1);
  } else {
    env.next_token();
    env.assume(module_suffix(u"trailing idn of module ", name));
  }
  p_semi(env);
}

// ---- equates and own declarations ----

parsed<equate *> p_equate(p_env &env) {
  // t refers to the environment's own peek token, which next_token overwrites, so the name is
  // taken out of it before anything is consumed.
  const token &t = env.get_peek1();
  idn *name;
  if (t.is_idn()) {
    name = t.as_idn();
  } else if (t.is_typekey() && t.as_typekey().is_rep()) {
    name = t.as_typekey().as_rep();
  } else {
    return signal_none;
  }
  // n = 5 is an equate, but f = proc starts a definition. Nothing has been consumed yet, so
  // returning none leaves the tokens intact for the caller.
  if (!env.peek(2).is_equal() || env.peek(3).is_defnkey()) return signal_none;
  env.next_token();
  int32_t line = env.get_line();
  env.next_token(); // =
  equateval *val;
  // Inside a nested construct the exception must travel on to an outer handler. At level 0 it is
  // caught here, so only this equate gets a bad value; otherwise p_definition would give up the
  // entire definition.
  if (parse_nesting > 0) {
    val = equate_value(env);
  } else {
    try {
      val = equate_value(env);
    } catch (const nested_too_deeply &e) {
      report_too_deep(env, e);
      val = equateval::make_expr(env.get_bad_expr());
    }
  }
  return new_node<equate>({.idn = name, .line = line, .val = val});
}

parsed<init *> p_init(p_env &env) {
  const token &t = env.get_peek1();
  if (!t.is_stmtkey() || !t.as_stmtkey().is_own()) return signal_none;
  env.next_token();
  int32_t line = env.get_line();
  return new_node<init>({.line = line, .own_init = p_owninit(env)});
}

// Parses what follows own. A single declaration may stand without a value, but several need one,
// and a missing one is reported and replaced by a bad expression. A plain = is reported and then
// treated as :=.
owninit *p_owninit(p_env &env) {
  seq<decl *> decls = p_clist(env, p_decl_item, u"declaration");
  idns_or_decls *left = idns_or_decls::make_decls(decls);
  bool initialised = true;
  if (env.get_peek1().is_equal()) {
    env.err(u"use of = instead of :=", 1);
    env.next_token();
  } else if (!take(env, token_tag::assign)) {
    if (decls.size() == 1) return owninit::make_decl(decls[0]);
    env.assume(u"initialization in OWN statement");
    initialised = false;
  }
  expr *value = initialised ? p_expr1(env) : env.get_bad_expr();
  return owninit::make_declinit(
      new_node<assn>({.anyize_decls = {}, .left = left, .right = seq<expr *>{value}}));
}

// ---- where clauses and type sets ----

seq<restrict *> p_where(p_env &env) {
  if (!take(env, token_tag::where)) return {};
  return p_clist(env, p_restrict, u"restriction");
}

// Returns none when no name can be read, and bad when the name was consumed but no usable
// restriction follows it. After in, either the name of a type set or one written out in braces is
// accepted.
parsed<restrict *> p_restrict(p_env &env) {
  parsed<idn *> name = p_idn(env);
  if (!name.ok()) return signal_none;
  int32_t line = env.get_line();
  restrict_kind *limit;
  if (take(env, token_tag::in)) {
    const token &t = env.get_peek1();
    if (t.is_idn()) {
      limit = restrict_kind::make_idn(t.as_idn());
      env.next_token();
    } else if (take(env, token_tag::l_curly)) {
      parsed<typeset *> set = p_typeset(env);
      if (!set.ok()) return signal_bad;
      limit = restrict_kind::make_typeset(set.value());
    } else {
      env.assume(u"typeset after IN");
      return signal_bad;
    }
  } else if (take(env, token_tag::has)) {
    limit = restrict_kind::make_has(p_operdecllist(env));
  } else {
    env.assume(u"IN or HAS restriction after idn in WHERE clause");
    return signal_bad;
  }
  return new_node<restrict>({.idn = name.value(), .limit = limit, .line = line});
}

// Expects the opening { to be consumed already. Only a missing first name makes it give up; each
// later gap is reported as assumed and parsing goes on, so a typeset node still results.
parsed<typeset *> p_typeset(p_env &env) {
  parse_level level(u"type set");
  parsed<idn *> first = p_idn(env);
  if (!first.ok()) {
    env.assume(u"idn after {");
    return signal_bad;
  }
  // Starting with the first name means that a missing second one gives its own message without
  // also triggering the mismatch message below.
  idn *second = first.value();
  const token &bar = env.get_peek1();
  if (is_operator(bar, u"or")) {
    env.next_token();
    parsed<idn *> s = p_idn(env);
    if (s.ok()) {
      second = s.value();
    } else {
      env.assume(u"idn after | in {idn | idn ...}");
    }
  } else if (is_any_operator(bar)) {
    env.assume(u"| idn in {idn | idn ...}");
  } else {
    env.assume(u"| idn in {idn | ...}");
  }
  if (first.value()->str != second->str) env.assume(u"idns do not match in {idn | idn ...}");
  seq<operdecl *> opers;
  if (take(env, token_tag::has)) {
    opers = p_operdecllist(env);
  } else {
    env.assume(u"HAS restriction in typeset");
  }
  // The equates follow a ; as written, {t | t has f: T; x = e}.
  p_semi(env);
  seq<equate *> equates = p_slist(env, p_equate);
  expect(env, token_tag::r_curly, u"} in {idn | ...}");
  return new_node<typeset>({.equates = equates, .idn = first.value(), .opers = opers});
}

seq<operdecl *> p_operdecllist(p_env &env) {
  std::vector<operdecl *> groups;
  for (;;) {
    int32_t line = env.get_peekline();
    seq<clusterop *> names = p_clist(env, p_opname, u"opname");
    typespec *type;
    if (take(env, token_tag::colon)) {
      type = p_type1(env);
    } else {
      env.assume(u": type of operation declaration in type restriction");
      type = env.get_unknown_type();
    }
    // p_opname leaves the type unknown because it comes after the whole group of names: in a, b: T
    // both operations receive T here.
    for (clusterop *op : names) op->type = type;
    groups.push_back(new_node<operdecl>({.line = line, .opnames = names}));
    // A comma before a name and has or in starts the where clause's next
    // restriction: where t has a: T, u in S.
    if (!env.get_peek1().is_comma() || env.peek(3).is_has() || env.peek(3).is_in()) break;
    env.next_token();
  }
  return seq<operdecl *>(groups);
}

parsed<clusterop *> p_opname(p_env &env) {
  parsed<text> name = p_name(env);
  if (!name.ok()) return signal_none;
  seq<expr *> parms = p_blist(env, p_expr, true, u"constant");
  return new_node<clusterop>(
      {.name = name.value(), .parms = parms, .type = env.get_unknown_type()});
}

// If the peek token is not a string literal it is reported and left unread. Otherwise the text is
// extracted before next_token replaces the token that t refers to.
parsed<text> p_pathname(p_env &env) {
  const token &t = env.get_peek1();
  if (!is_string_literal(t)) {
    env.assume(u"pathname in idn = PATHNAME pathname");
    return signal_bad;
  }
  text path = string_literal(t);
  env.next_token();
  return path;
}

} // namespace compiler
