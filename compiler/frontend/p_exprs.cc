// The parsers of expressions: binary operators by precedence climbing,
// prefix operators, primaries (names, literals, types and their
// operations, constructors, force, up, down, type_of) and the postfix
// forms (selection, indexing, invocation, send).  Every node made here has
// the unknown type; the checker gives the real ones and rewrites the sugar.
#include "p_grammar.h"

namespace compiler {

namespace {

// Operators of this strength group to the right. In a op b op c the inner p_expr0 runs with min 6,
// and 6 <= 6 would end its loop, but the exception for this value keeps it going, giving a op (b
// op c).
constexpr int32_t power_strength = 6;

// parse_level hands this pointer to nested_too_deeply, which keeps it without copying. A literal
// outlives the unwinding, so the handler can still read it.
const char16_t *const expression_level = u"expression";

expr *bad_expr(p_env &env) {
  return env.get_bad_expr();
}

// The operand of a binary operator, or of a prefix operator.
expr *operand(p_env &env, parsed<expr *> e, const char16_t *missing) {
  if (e.ok()) return e.value();
  // A bad result has already been reported, so only none adds a message. In both cases the caller
  // gets a node to build on.
  if (e.none()) env.assume(missing);
  return bad_expr(env);
}

expr *binary(p_env &env, expr *left, const op_token *o, expr *right) {
  // cand and cor get nodes of their own kind, apart from the infix node that names its operation
  // by o->op.
  if (o->op == u"cand" || o->op == u"cor") {
    condop *c = new_node<condop>({.left = left, .right = right});
    return new_expr(env, o->op == u"cand" ? exprabs::make_cand(c) : exprabs::make_cor(c));
  }
  return new_expr(env, exprabs::make_infix(new_node<infix>(
                           {.left = left, .neg = o->neg, .op = o->op, .right = right})));
}

// ---- constructors ----

parsed<scons_field *> p_field(p_env &env) {
  if (!env.get_peek1().is_idn()) return signal_none;
  // Several names may share one value: in T${a, b: 1} this yields a single field with the names a
  // and b.
  seq<text> names = p_clist(env, p_name, u"name");
  int32_t line = env.get_line();
  expr *value;
  if (take(env, token_tag::colon)) {
    value = p_expr1(env);
  } else {
    env.assume(u": expression in field of constructor");
    value = bad_expr(env);
  }
  return new_node<scons_field>({.line = line, .names = names, .value = value});
}

// After T${.
exprabs *p_s_cons(p_env &env, typespec *t) {
  // p_clist wants at least one item, so T${} is reported as a missing list.
  seq<scons_field *> fields = p_clist(env, p_field, u"field");
  expect(env, token_tag::r_curly, u"} in constructor");
  return exprabs::make_scons(new_node<scons>({.fields = fields, .type = t}));
}

// After T$[.
exprabs *p_a_cons(p_env &env, typespec *t) {
  seq<expr *> elts;
  low_bound *low = low_bound::make_none();
  if (!take(env, token_tag::r_bracket)) {
    // Whether the first expression is the low bound or an element shows only at the token after
    // it. T$[1: a, b] has low bound 1 and two elements, while T$[a, b] has two elements and no
    // bound.
    expr *first = p_expr1(env);
    if (take(env, token_tag::colon)) {
      low = low_bound::make_value(first);
      // T$[1:] is a bound without elements. p_clist would report the empty list as missing, so it
      // is called only when something precedes the ].
      if (!env.get_peek1().is_r_bracket()) elts = p_clist(env, p_expr, u"expression");
    } else if (take(env, token_tag::comma)) {
      // The comma promises another element, so T$[a,] is reported by p_clist, and first is still
      // kept.
      seq<expr *> rest = p_clist(env, p_expr, u"expression");
      std::vector<expr *> all{first};
      all.insert(all.end(), rest.begin(), rest.end());
      elts = seq<expr *>(all);
    } else {
      elts = seq<expr *>{first};
    }
    expect(env, token_tag::r_bracket, u"] in constructor");
  }
  return exprabs::make_acons(new_node<acons>({.elts = elts, .low = low, .type = t}));
}

// ---- primaries ----

// A type used as a value, T$name[...], or a constructor T${...}, T$[...].
parsed<exprabs *> p_type_primary(p_env &env, typespec *t) {
  if (!take(env, token_tag::dollar)) return exprabs::make_type_expr(t);
  if (take(env, token_tag::l_curly)) return p_s_cons(env, t);
  if (take(env, token_tag::l_bracket)) return p_a_cons(env, t);
  parsed<text> name = p_name(env);
  if (!name.ok()) {
    env.assume(u"constructor or name after type_spec$");
    // The $ is already consumed. primary_of turns this signal into a bad form, so the postfix
    // forms after it are still parsed.
    return signal_bad;
  }
  seq<expr *> parms = p_blist(env, p_expr, true, u"constant");
  return exprabs::make_op(new_node<clusterop>({.name = name.value(), .parms = parms, .type = t}));
}

// After the name n.
parsed<exprabs *> p_idn_primary(p_env &env, idn *n) {
  const token &t = env.get_peek1();
  if (t.is_l_bracket()) {
    // Both a field list and parameters open with [, as in n[a: int] and n[int]. This must be
    // settled before the bracket is consumed, since each parser expects to see it.
    if (p_is_seltype(env)) {
      seq<fieldspec *> fields = p_fieldspeclist(env);
      return p_type_primary(
          env, new_type(typeabs::make_xsel(new_node<xseltype>({.idn = n, .sel_fields = fields}))));
    }
    seq<expr *> parms = p_blist(env, p_expr, true, u"constant");
    named_ref *ref = new_node<named_ref>({.idn = n, .parms = parms});
    // This is the token after the brackets, so it is peeked afresh. A $ proves that n[...] is a
    // type. Otherwise the form stays a ref_bracket, so a[i] on a plain name never becomes a fetch
    // here; p_more_primary makes a fetch only for brackets it meets itself, such as the second
    // pair in a[i][j].
    if (env.get_peek1().is_dollar()) return p_type_primary(env, new_type(typeabs::make_xname(ref)));
    return exprabs::make_ref_bracket(ref);
  }
  if (t.is_dollar()) return p_type_primary(env, new_type(typeabs::make_idn(n)));
  return exprabs::make_idn(n);
}

// Neither none nor bad leaves here: both become an expression of bad form, which lets
// p_more_primary run in any case.
expr *primary_of(p_env &env, parsed<exprabs *> form) {
  return new_expr(env, form.ok() ? form.value() : exprabs::make_bad());
}

// e.name; missing name: the . (or !) stays consumed and e goes on.
bool selected_name(p_env &env, text &name) {
  parsed<text> n = p_name(env);
  if (n.ok()) {
    name = n.value();
    return true;
  }
  env.err(u"missing name - '.' ignored", 1);
  return false;
}

// The postfix forms after a primary, as long as one applies.
expr *p_more_primary(p_env &env, expr *e) {
  // Each round wraps the expression so far, so the forms group to the left: a.b[i](x) invokes the
  // fetch at i from the get of b from a.
  for (;;) {
    switch (env.get_peek1().tag()) {
    case token_tag::period: {
      env.next_token();
      text name;
      if (selected_name(env, name)) {
        e = new_expr(env, exprabs::make_get(new_node<get_ref>({.object = e, .sel_name = name})));
      }
      break;
    }
    case token_tag::l_bracket: {
      env.next_token();
      expr *index = p_expr1(env);
      expect(env, token_tag::r_bracket, u"] in primary[expression]");
      e = new_expr(env, exprabs::make_fetch(new_node<fetch_ref>({.index = index, .object = e})));
      break;
    }
    case token_tag::l_paren: {
      int32_t line = env.get_line();
      // The ( has been seen, so the list cannot be missing, and f() is accepted as a call without
      // arguments.
      seq<expr *> args = p_plist(env, p_expr, false, true, u"expression");
      e = new_expr(env, exprabs::make_invoke(
                            new_node<invocation>({.apply = e, .args = args, .line = line})));
      break;
    }
    case token_tag::exclam: {
      env.next_token();
      text name;
      // This break leaves the switch and not the loop, so parsing goes on with e unchanged.
      if (!selected_name(env, name)) break;
      seq<expr *> parms = p_blist(env, p_expr, true, u"constant");
      seq<expr *> args;
      // A send may do without parentheses. p_plist is told that its list is required and would
      // report a missing one, hence the look at the token first.
      if (env.get_peek1().is_l_paren()) args = p_plist(env, p_expr, false, true, u"expression");
      e = new_expr(env, exprabs::make_send(new_node<send_call>(
                            {.args = args, .object = e, .parms = parms, .sel_name = name})));
      break;
    }
    default:
      return e;
    }
  }
}

// force, up, down, type_of.
expr *keyword_primary(p_env &env, exprkey k) {
  env.next_token();
  switch (k.tag()) {
  case exprkey_tag::force:
    return new_expr(env, exprabs::make_force(p_force(env)));
  case exprkey_tag::up:
    return new_expr(env, exprabs::make_up(p_pexpr(env)));
  case exprkey_tag::down:
    return new_expr(env, exprabs::make_down(p_pexpr(env)));
  case exprkey_tag::type_of:
    return new_expr(env, exprabs::make_type_of(p_pexpr(env)));
  case exprkey_tag::none:
    break;
  }
  return bad_expr(env); // no token carries an exprkey without a tag
}

// ~e and -e: the operand is a primary with its postfix forms.
expr *prefix_operator(p_env &env, bool is_not) {
  env.next_token();
  // Calling p_prim, not p_expr0, makes the prefix bind tighter than any binary operator: -a.b + c
  // is (-a.b) + c.
  expr *e = operand(env, p_prim(env), u"expression after unary operator");
  return new_expr(env, is_not ? exprabs::make_not_(e) : exprabs::make_minus(e));
}

} // namespace

// ---- binary operators ----

parsed<expr *> p_expr0(p_env &env, int32_t min) {
  // p_prim counts a level too, so each nested pair of parentheses costs two, and max_parse_depth
  // of 1000 is reached at about 500 pairs.
  parse_level level(expression_level);
  parsed<expr *> first = p_prim(env);
  // Both signals pass through untouched, which lets p_clist tell a missing item from a broken one.
  if (!first.ok()) return first;
  expr *left = first.value();
  for (;;) {
    const token &t = env.get_peek1();
    if (!is_any_operator(t)) break;
    const op_token *o = t.is_op() ? t.as_op() : t.as_equal();
    // The right operand is parsed with this operator's own strength as min, so it takes in just
    // the tighter ones. With strengths 3 and 5, a op3 b op5 c gives a op3 (b op5 c), while in a
    // op3 b op3 c the inner loop stops at the second operator, and the result is (a op3 b) op3 c.
    if (o->prec <= min && o->prec != power_strength) break;
    env.next_token();
    expr *right = operand(env, p_expr0(env, o->prec), u"expression after binary operator");
    left = binary(env, left, o, right);
  }
  return left;
}

parsed<expr *> p_expr(p_env &env) {
  return p_expr0(env, 0);
}

expr *p_expr1(p_env &env) {
  return operand(env, p_expr0(env, 0), u"expression");
}

parsed<expr *> p_prim(p_env &env) {
  parse_level level(expression_level);
  // A copy, not a reference, because the token is still read after next_token has moved the peek
  // position on.
  token t = env.get_peek1();
  switch (t.tag()) {
  case token_tag::idn:
    env.next_token();
    return p_more_primary(env, primary_of(env, p_idn_primary(env, t.as_idn())));
  case token_tag::type:
  case token_tag::typekey: {
    // p_type reads the type's own tokens, so nothing is consumed before it, unlike in the other
    // cases that go on to p_more_primary.
    parsed<typespec *> type = p_type(env);
    parsed<exprabs *> form = type.ok() ? p_type_primary(env, type.value()) : signal_bad;
    return p_more_primary(env, primary_of(env, form));
  }
  case token_tag::expr:
    env.next_token();
    return p_more_primary(env, new_expr(env, t.as_expr()));
  case token_tag::exprkey:
    return p_more_primary(env, keyword_primary(env, t.as_exprkey()));
  case token_tag::l_paren:
    // Parentheses take no postfix forms here: in (a).b the .b is left to the caller.
    return p_pexpr(env);
  case token_tag::not_:
    return prefix_operator(env, true);
  case token_tag::op:
  case token_tag::equal:
    // Only sub can be a prefix among these operators. For any other, a bad expression stands in as
    // the left operand, so * b is parsed as a bad expression times b.
    if (is_operator(t, u"sub")) return prefix_operator(env, false);
    // The operator stays for the caller's operator loop.
    env.assume(u"expression before binary operator");
    return bad_expr(env);
  default:
    return signal_none;
  }
}

// ---- parenthesised expressions and force ----

expr *p_pexpr(p_env &env) {
  // On a missing ( nothing is consumed, so the token found there is left for the caller.
  if (!take(env, token_tag::l_paren)) {
    env.assume(u"(expression)");
    return bad_expr(env);
  }
  expr *e = p_expr1(env);
  expect(env, token_tag::r_paren, u") in (expression)");
  // No node records the parentheses. They show only in the shape of the tree.
  return e;
}

typespec *p_force(p_env &env) {
  if (!take(env, token_tag::l_bracket)) {
    env.assume(u"[type_spec] in FORCE[type_spec]");
    // The unknown type keeps the force node complete, so its users need not expect a null type.
    return env.get_unknown_type();
  }
  typespec *t = p_type1(env);
  expect(env, token_tag::r_bracket, u"] in FORCE[type_spec]");
  return t;
}

} // namespace compiler
