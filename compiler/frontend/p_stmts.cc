// The parsers of statements: declarations and assignments, invocations and
// sends, the compound statements and their ends, the control statements,
// force, and the except and resignal clauses that can follow any
// statement.  Errors give bad statements and recovery (p_find_a_stmt), so
// that a body is always parsed to its end.
#include "p_grammar.h"

namespace compiler {

namespace {

const char16_t *const statement_level = u"statement";

stmt *new_stmt(stmtabs *form, int32_t line) {
  return new_node<stmt>({.line = line, .stmtabs = form});
}

// An invocation standing for a call that is missing or was written as a send.
invocation *placeholder_call(p_env &env) {
  // It has a bad callee and no arguments, so a statement that needs an invocation never holds a
  // null one.
  return new_node<invocation>({.apply = env.get_bad_expr(), .args = {}, .line = env.get_line()});
}

body *p_cbody(p_env &env, body_kind kind, const char16_t *what) {
  // A missing colon is only reported. The body is parsed all the same, so its statements are not
  // lost.
  expect(env, token_tag::colon, what);
  return p_body(env, kind);
}

// The end of a compound statement.  An end followed by the name of the
// routine or cluster being parsed, and then by what follows a module's end,
// closes the module: this statement's end is missing.
void p_end(p_env &env, const char16_t *what) {
  // When the end is missing nothing is consumed, so an enclosing construct can still match the
  // token found here.
  if (!env.get_peek1().is_end()) {
    env.assume(what);
    return;
  }
  std::optional<text> name = module_name(env, env.peek(2));
  // An empty name is ruled out first, because it would equal an applystr or clustr that is empty.
  if (name && !name->empty() && (*name == env.get_applystr() || *name == env.get_clustr())) {
    const token &after = env.peek(3);
    // The name alone does not settle it, since the next statement may begin with it. In a routine
    // foo, end foo(n) has ( as the third token, so the end closes this statement and foo(n) is a
    // call after it. With end foo and then a semicolon, the end is left for the routine.
    if (after.is_eof() || after.is_semi() || module_name(env, after)) {
      env.assume(what);
      return;
    }
  }
  env.next_token();
}

// ---- declarations ----

// (x: T) of tag and others arms; at most one identifier, and none makes no
// declaration (the later passes rely on exactly one).
mdecl *p_mdecl(p_env &env) {
  if (!take(env, token_tag::l_paren)) return mdecl::make_none();
  decl *d = p_decl(env);
  if (d->idns.size() > 1) {
    env.err(u"more than one idn declared", 1);
    // The first name is kept with the type. For (a, b: T) the arm declares just a.
    d = new_node<decl>({.idns = seq<idn *>{d->idns[0]}, .type = d->type});
  }
  expect(env, token_tag::r_paren, u") in (idn: type)");
  // Tested after the ) is consumed, so that an arm such as (: T), whose missing name p_clist has
  // reported, leaves no tokens behind.
  if (d->idns.empty()) return mdecl::make_none();
  return mdecl::make_decl(d);
}

whendecl *p_whendecl(p_env &env) {
  if (!take(env, token_tag::l_paren)) return whendecl::make_none();
  whendecl *w;
  // The star arrives as the ordinary operator token mul, so it must be tested before p_clist,
  // which would find no declaration there.
  if (is_operator(env.get_peek1(), u"mul")) {
    env.next_token();
    w = whendecl::make_star();
  } else {
    w = whendecl::make_decls(p_clist(env, p_decl_item, u"declaration"));
  }
  expect(env, token_tag::r_paren, u") in (declaration_list) or (*)");
  return w;
}

idns_or_decls *p_idns_or_decls(p_env &env) {
  // Names come first in both forms, and only the token after them tells which one it is. In x, y:
  // int, z: bool the first decl takes x and y, and p_decl_item reads z: bool.
  seq<idn *> names = p_clist(env, p_idn, u"idn");
  if (!take(env, token_tag::colon)) return idns_or_decls::make_idns(names);
  // The names and the colon are already consumed, so this first declaration is put together by
  // hand and not by p_decl.
  std::vector<decl *> decls{new_node<decl>({.idns = names, .type = p_type1(env)})};
  if (take(env, token_tag::comma)) {
    seq<decl *> rest = p_clist(env, p_decl_item, u"decl");
    decls.insert(decls.end(), rest.begin(), rest.end());
  }
  return idns_or_decls::make_decls(seq<decl *>(decls));
}

// x, y := e1, e2 and x: T, y: U := e.
stmtabs *p_assn_rhs(p_env &env, idns_or_decls *left) {
  seq<expr *> right = p_clist(env, p_expr, u"expression");
  // With plain names any number of expressions is kept. The counts on the two sides are not
  // compared here.
  if (left->is_idns()) {
    return stmtabs::make_assn(new_node<assn>({.anyize_decls = {}, .left = left, .right = right}));
  }
  expr *value;
  // A declinit holds exactly one expression on either path. For x: T, y: U := a, b both values are
  // dropped and one bad expression takes their place.
  if (right.size() == 1) {
    value = right[0];
  } else {
    env.err(u"only 1 expression allowed after := in a multiple declaration", 1);
    value = env.get_bad_expr();
  }
  return stmtabs::make_declinit(
      new_node<assn>({.anyize_decls = {}, .left = left, .right = seq<expr *>{value}}));
}

stmtabs *p_decl_or_assn(p_env &env) {
  idns_or_decls *left = p_idns_or_decls(env);
  // The mistaken = is consumed and the rest is parsed as if := had been written, so one slip gives
  // one message and a usable assignment.
  if (env.get_peek1().is_equal()) {
    env.err(u"use of = instead of :=", 1);
    env.next_token();
    return p_assn_rhs(env, left);
  }
  if (take(env, token_tag::assign)) return p_assn_rhs(env, left);
  // Names with neither a colon nor := after them, as in x, y alone, are taken as a declaration of
  // unknown type.
  if (left->is_idns()) {
    env.assume(u": type in declaration");
    return stmtabs::make_decl(
        new_node<decl>({.idns = left->as_idns(), .type = env.get_unknown_type()}));
  }
  const seq<decl *> &decls = left->as_decls();
  // A single declaration is complete without a value. Two or more separated by commas are accepted
  // only with :=, so they get a bad expression as their value.
  if (decls.size() == 1) return stmtabs::make_decl(decls[0]);
  env.assume(u":= invocation after declarations");
  return stmtabs::make_declinit(
      new_node<assn>({.anyize_decls = {}, .left = left, .right = seq<expr *>{env.get_bad_expr()}}));
}

// ---- expression statements and calls ----

struct call_form {
  // Never null. When form is a send, the real call is held by form and this is a placeholder.
  invocation *call;
  invoke_form *form;
};

// Makes the call of a for statement from any expression. One that is neither an invocation nor a
// send is reported with message and replaced by a placeholder in invoke form.
call_form p_make_invoke(p_env &env, expr *e, const char16_t *message) {
  if (e->exprabs->is_invoke()) return {e->exprabs->as_invoke(), invoke_form::make_invoke()};
  if (e->exprabs->is_send()) {
    return {placeholder_call(env), invoke_form::make_send(e->exprabs->as_send())};
  }
  env.err(message, 1);
  return {placeholder_call(env), invoke_form::make_invoke()};
}

stmtabs *p_expr_stmt(p_env &env) {
  expr *e = p_expr1(env);
  // The left side is parsed as an ordinary expression, because a.b or a[i] is known to be an
  // assignment target only once := appears. No check is made here on what kind of expression it
  // is.
  if (take(env, token_tag::assign)) {
    expr *r = p_expr1(env);
    return stmtabs::make_sugarassn(new_node<sugarassn>({.left = e, .right = r}));
  }
  if (e->exprabs->is_invoke()) return stmtabs::make_invoke(e->exprabs->as_invoke());
  if (e->exprabs->is_send()) return stmtabs::make_send(e->exprabs->as_send());
  env.err(u"expression used as statement", 1);
  // The expression itself is dropped, but the statement remains a well-formed invocation.
  return stmtabs::make_invoke(placeholder_call(env));
}

// ---- compound statements ----

stmtabs *p_if(p_env &env) {
  std::vector<ifarm *> arms;
  do {
    // The line of the test's first token, read before p_expr1 moves past it.
    int32_t line = env.get_peekline();
    expr *test = p_expr1(env);
    expect(env, token_tag::then, u"THEN in IF statement");
    body *b = p_body(env, body_kind::if_arm);
    arms.push_back(new_node<ifarm>({.body = b, .line = line, .test = test}));
  } while (take(env, token_tag::elseif));
  mbody *else_body = mbody::make_none();
  if (take(env, token_tag::else_)) else_body = mbody::make_body(p_body(env, body_kind::other));
  p_end(env, u"END of IF statement");
  return stmtabs::make_if_(new_node<ifstmt>({.arms = seq<ifarm *>(arms), .else_body = else_body}));
}

body *p_do(p_env &env) {
  // Shared by for and while. A missing do is assumed, and the body and its end are still parsed.
  expect(env, token_tag::do_, u"DO of DO...END clause");
  body *b = p_body(env, body_kind::other);
  p_end(env, u"END of DO...END clause");
  return b;
}

stmtabs *p_for(p_env &env) {
  int32_t line = env.get_line();
  // The variables may be absent: in for in f() the next token is already in, and p_idns_or_decls
  // would report a missing name list.
  idns_or_decls *vars =
      env.get_peek1().is_in() ? idns_or_decls::make_idns({}) : p_idns_or_decls(env);
  // Consuming the := here keeps expect from reporting the missing in as a second error.
  if (env.get_peek1().is_assign()) {
    env.err(u"use of := instead of IN", 1);
    env.next_token();
  } else {
    expect(env, token_tag::in, u"IN in FOR statement");
  }
  call_form call = p_make_invoke(env, p_expr1(env), u"expression not an invocation");
  body *b = p_do(env);
  // p_do has returned by now, so end_line is taken after the body and its end, while line was
  // taken before the loop variables.
  return stmtabs::make_for_(new_node<forstmt>({.anyize_decls = {},
                                               .body = b,
                                               .call = call.call,
                                               .end_line = env.get_line(),
                                               .invoke_form = call.form,
                                               .line = line,
                                               .loop_vars = vars,
                                               .marked = false}));
}

stmtabs *p_while(p_env &env) {
  // Must be read before the test and the body are parsed; end_line below reads the same counter
  // after them.
  int32_t line = env.get_line();
  expr *test = p_expr1(env);
  body *b = p_do(env);
  return stmtabs::make_while_(
      new_node<whilestmt>({.body = b, .end_line = env.get_line(), .line = line, .test = test}));
}

parsed<tagarm *> p_tagarm(p_env &env) {
  // Returning none without consuming anything is what ends the arm list in p_list, leaving others
  // or end to p_tagcase.
  if (!take(env, token_tag::tag)) return signal_none;
  int32_t line = env.get_line();
  seq<text> tags = p_clist(env, p_name, u"name");
  mdecl *var = p_mdecl(env);
  body *b = p_cbody(env, body_kind::tag_arm, u": in TAG...: body");
  return new_node<tagarm>({.body = b, .line = line, .tags = tags, .var_decl = var});
}

stmtabs *p_tagcase(p_env &env) {
  expr *object = p_expr1(env);
  if (env.get_peek1().is_in()) {
    env.err(u"use of IN after tagcase expression", 1);
    env.next_token();
  }
  // At least one tag arm is required, so a tagcase with others alone is reported, unlike an
  // except, whose list of when arms may be empty.
  seq<tagarm *> arms = p_list(env, p_tagarm, false, u"TAG arm");
  mbody *others = mbody::make_none();
  if (take(env, token_tag::others)) {
    others = mbody::make_body(p_cbody(env, body_kind::other, u": in OTHERS: body"));
  }
  p_end(env, u"END of TAGCASE statement");
  return stmtabs::make_tagcase(
      new_node<tagcase>({.arms = arms, .object = object, .others = others}));
}

// ---- clauses ----

parsed<whenarm *> p_whenarm(p_env &env) {
  if (!take(env, token_tag::when)) return signal_none;
  int32_t line = env.get_line();
  seq<text> names = p_clist(env, p_name, u"name");
  whendecl *vars = p_whendecl(env);
  body *b = p_cbody(env, body_kind::when_arm, u": in WHEN...: body");
  return new_node<whenarm>({.body = b, .line = line, .names = names, .vars = vars});
}

// The except and resignal clauses after s, nesting outward in source order.
stmt *p_except(p_env &env, stmt *s) {
  // Each clause takes the whole statement so far as its inner one. For s except ... end resignal a
  // the result is a resignal around the except around s.
  for (;;) {
    // Semicolons may stand between a statement and its clause. They are consumed even when no
    // clause follows, so p_slist's own p_semi then finds none left.
    p_semi(env);
    if (take(env, token_tag::except)) {
      int32_t line = env.get_line();
      seq<whenarm *> arms = p_list(env, p_whenarm, true, u"WHEN arm");
      mothers *others = mothers::make_none();
      if (take(env, token_tag::others)) {
        int32_t others_line = env.get_line();
        mdecl *d = p_mdecl(env);
        body *b = p_cbody(env, body_kind::other, u": in OTHERS...: body");
        others =
            mothers::make_arm(new_node<othersarm>({.body = b, .decl = d, .line = others_line}));
      }
      p_end(env, u"END of EXCEPT statement");
      s = new_stmt(
          stmtabs::make_except(new_node<except>({.arms = arms, .others = others, .stmt = s})),
          line);
    } else if (take(env, token_tag::resignal)) {
      int32_t line = env.get_line();
      seq<text> names = p_clist(env, p_name, u"name");
      // The new statement gets the line of its clause, not that of the statement it wraps.
      s = new_stmt(stmtabs::make_resignal(new_node<resignal>({.names = names, .stmt = s})), line);
    } else {
      return s;
    }
  }
}

// ---- control statements ----

parsed<stmtabs *> p_condition(p_env &env, bool is_exit) {
  parsed<text> name = p_name(env);
  if (!name.ok()) {
    env.assume(u"exceptional condition");
    return signal_bad;
  }
  // The arguments are optional but may not be empty: signal foo is accepted, while signal foo()
  // gets a missing list reported.
  seq<expr *> args = p_plist(env, p_expr, true, false, u"expression");
  condition *c = new_node<condition>({.args = args, .name = name.value()});
  return is_exit ? stmtabs::make_exit(c) : stmtabs::make_signal(c);
}

parsed<stmtabs *> p_forcestmt(p_env &env) {
  env.next_token();
  idn *var = p_idn(env).value(); // the caller saw the name
  expect(env, token_tag::colon, u": in FORCE statement");
  // The type must be a plain name here, not a full type_spec. Without it the form is given up, and
  // statement() makes a bad statement of it.
  parsed<idn *> type = p_idn(env);
  if (!type.ok()) {
    env.err(u"parameter in FORCE statement", 2);
    return signal_bad;
  }
  if (env.get_peek1().is_assign()) {
    env.err(u"use of := instead of =", 1);
    env.next_token();
  } else if (!take(env, token_tag::equal)) {
    env.assume(u"= in FORCE statement");
  }
  expr *e = p_expr1(env);
  seq<restrict *> where = p_where(env);
  return stmtabs::make_forcestmt(
      new_node<forcestmt>({.expr = e, .type_idn = type.value(), .var_idn = var, .where = where}));
}

// return and yield: the parentheses are required where the routine
// declares values of that kind.
stmtabs *p_values_stmt(p_env &env, bool is_return) {
  // With declared values, a routine for which in_proc() holds must give them at return and may
  // leave them out at yield; for one where it does not hold, it is the other way round. Without
  // declared values both are optional.
  bool required = env.specd_vals() && env.in_proc() == is_return;
  seq<expr *> values = p_plist(env, p_expr, !required, false, u"expression");
  return is_return ? stmtabs::make_return_(values) : stmtabs::make_yield(values);
}

// After a statement keyword.
parsed<stmtabs *> keyword_statement(p_env &env, stmtkey k) {
  switch (k.tag()) {
  case stmtkey_tag::begin: {
    body *b = p_body(env, body_kind::other);
    p_end(env, u"END of BEGIN-END statement");
    return stmtabs::make_body(b);
  }
  case stmtkey_tag::break_:
    return stmtabs::make_break_();
  case stmtkey_tag::continue_:
    return stmtabs::make_continue_();
  case stmtkey_tag::exit:
    return p_condition(env, true);
  case stmtkey_tag::signal:
    return p_condition(env, false);
  case stmtkey_tag::for_:
    return p_for(env);
  case stmtkey_tag::if_:
    return p_if(env);
  case stmtkey_tag::own:
    // Own declarations belong at the start of a routine or cluster body.
    env.err(u"illegal use of OWN statement", 2);
    // Parsed only to consume its tokens. The result is discarded and the statement becomes a bad
    // one.
    p_owninit(env);
    return signal_bad;
  case stmtkey_tag::return_:
    return p_values_stmt(env, true);
  case stmtkey_tag::yield:
    return p_values_stmt(env, false);
  case stmtkey_tag::tagcase:
    return p_tagcase(env);
  case stmtkey_tag::while_:
    return p_while(env);
  case stmtkey_tag::none:
    break;
  }
  return signal_bad; // no token carries a stmtkey without a tag
}

// The statement's form by its first token; none where no statement starts.
parsed<stmtabs *> statement_form(p_env &env) {
  const token &t = env.get_peek1();
  switch (t.tag()) {
  case token_tag::except:
    // The except is not consumed. The bad form becomes a statement in statement(), and p_except
    // then finds the clause and attaches it there, so its arms are still parsed.
    env.err(u"EXCEPT clause not attached to statement", 1);
    return signal_bad;
  case token_tag::expr:
    return p_expr_stmt(env);
  case token_tag::type:
  case token_tag::typekey:
    // None ends the statement list, so the definition is left whole for the caller.
    if (definition_ahead(env)) return signal_none;
    return p_expr_stmt(env);
  case token_tag::exprkey:
    // A name after force marks the statement, as in force x: t = e. With a [ it is the force[T]
    // operator that begins an expression.
    if (t.as_exprkey().is_force() && env.peek(2).is_idn()) return p_forcestmt(env);
    return p_expr_stmt(env);
  case token_tag::idn: {
    const token &next = env.peek(2);
    if (next.is_equal()) {
      // Name, = and a definition keyword begin a definition, which is not a statement. Any other =
      // is taken as a mistaken := and reported by p_decl_or_assn.
      if (env.peek(3).is_defnkey()) return signal_none;
      return p_decl_or_assn(env);
    }
    // These three tokens continue a list of names, a declaration or an assignment. Anything else,
    // such as the . in x.a := 1, goes to p_expr_stmt, which looks for the := itself.
    if (next.is_assign() || next.is_colon() || next.is_comma()) return p_decl_or_assn(env);
    return p_expr_stmt(env);
  }
  case token_tag::l_paren:
  case token_tag::not_:
  case token_tag::op:
  case token_tag::equal:
    env.err(u"operator or ( starts statement", 1);
    return p_expr_stmt(env);
  case token_tag::stmtkey: {
    // Copied out before next_token, because t refers to the peek token.
    stmtkey k = t.as_stmtkey();
    env.next_token();
    return keyword_statement(env, k);
  }
  default:
    // The result decides whether the body goes on: none ends the list in p_slist, while bad
    // becomes a bad statement and parsing continues from where the search stopped.
    if (!p_find_a_stmt(env)) return signal_none;
    return signal_bad;
  }
}

parsed<stmt *> statement(p_env &env) {
  parse_level level(statement_level);
  int32_t line = env.get_peekline();
  parsed<stmtabs *> form = statement_form(env);
  if (form.none()) return signal_none;
  // A bad form is given a node like any other, so the clauses after a broken statement are still
  // attached, and this function returns either a statement or none, never bad.
  return p_except(env, new_stmt(form.ok() ? form.value() : stmtabs::make_bad(), line));
}

} // namespace

// ---- declarations and names ----

decl *p_decl(p_env &env) {
  // The names can come out empty after a reported error, so callers must not take the first
  // without checking, as p_mdecl does.
  seq<idn *> names = p_clist(env, p_idn, u"idn");
  typespec *type;
  if (take(env, token_tag::colon)) {
    type = p_type1(env);
  } else {
    env.assume(u": type in declaration");
    type = env.get_unknown_type();
  }
  return new_node<decl>({.idns = names, .type = type});
}

parsed<decl *> p_decl_item(p_env &env) {
  return p_decl(env);
}

parsed<idn *> p_idn(p_env &env) {
  const token &t = env.get_peek1();
  if (!t.is_idn()) return signal_none;
  // The idn is fetched before next_token moves the peek position that t refers to.
  idn *i = t.as_idn();
  env.next_token();
  return i;
}

// Has the shape p_order asks of its item parser: adding nothing to the vector means that no item
// starts here.
void p_idn1(p_env &env, std::vector<idn *> &out) {
  parsed<idn *> i = p_idn(env);
  if (i.ok()) out.push_back(i.value());
}

// ---- statements and bodies ----

parsed<stmt *> p_stmt(p_env &env) {
  // Below the body's own statements the bound passes up to them.
  if (parse_nesting > 0) return statement(env);
  int32_t line = env.get_peekline();
  try {
    return statement(env);
  } catch (const nested_too_deeply &e) {
    // The rest of the construct is skipped as after any statement that
    // cannot be parsed.
    report_too_deep(env, e);
    // Its result is not needed, since a bad statement is returned either way and p_slist goes on
    // to the next item.
    p_find_a_stmt(env);
    return new_stmt(stmtabs::make_bad(), line);
  }
}

body *p_body(p_env &env, body_kind kind) {
  // Must outlive both lists. Being an object, it also closes the body when nested_too_deeply
  // passes through.
  open_body open(env, kind);
  // Equates are read only ahead of the statements: p_slist stops at the first item that p_equate
  // does not take, and p_stmt handles the rest.
  seq<equate *> equates = p_slist(env, p_equate);
  seq<stmt *> stmts = p_slist(env, p_stmt);
  return new_node<body>({.equates = equates, .stmts = stmts});
}

} // namespace compiler
