// tagcase statements.  Over a oneof or a variant (or, in extend mode, a
// user selector type) the tag of the object's cell is compared with each
// arm's tag numbers, which follow the type's field list (alphabetical).
// Over a cluster type in extend mode the statement is written as an if
// statement over the type's is_ and value_ operations.
#include "g_stmt.h"

#include "ce.h"
#include "cmpvar.h"
#include "code_man.h"
#include "dbinfo.h"
#include "g_env.h"
#include "g_expr.h"
#include "g_invoke.h"
#include "lv.h"
#include "stuffs.h"

#include "clu_call.h"

namespace compiler {

namespace {

text temp(g_env &env) {
  return lv::new_temp(env.get_rtype());
}

// The line that ends the debugging scope of the arm's variable. An arm with no statements falls
// back to its own line, since back() needs a non-empty list.
int32_t arm_end_line(const tagarm *arm) {
  return arm->body->stmts.empty() ? arm->line : arm->body->stmts.back()->line;
}

// Builds one C condition from the arm's tags. With fields a, b, c and an arm for a and c, a
// tag_var of t gives "t == 1 || t == 3". A tag that is not in the field list ends the generation
// with wrong_tag.
text g_tag_test(const text &tag_var, const seq<text> &tags, const seq<fieldspec *> &fields) {
  text test;
  for (int32_t i = 0; i < tags.size(); i++) {
    if (i > 0) test += u" || ";
    test += tag_var + u" == " + g_tag_number(tags[i], fields);
  }
  return test;
}

// Writes the arms as one if / else if chain on tag_var, which must already hold the cell's tag.
// object is a C text that is read again in each arm that declares a variable.
void g_tagarms(g_env &env, const tagcase *t, const text &object, const text &tag_var,
               const seq<fieldspec *> &fields) {
  code_man &co = env.get_co();
  dbinfo &db = env.get_db();
  for (int32_t k = 0; k < t->arms.size(); k++) {
    const tagarm *arm = t->arms[k];
    text test = g_tag_test(tag_var, arm->tags, fields);
    if (k == 0) {
      co.put_if(test);
    } else {
      co.put_else_if(test);
    }
    co.begin_block();
    // The arm's variable lives in a scope of its own around the one g_body opens, so arms can
    // reuse a name with different types.
    lv::begin_scope();
    db.line_info(arm->line);
    if (db.on()) co.putl(u"nop();");
    if (arm->var_decl->is_decl()) {
      const decl *d = arm->var_decl->as_decl();
      for (const idn *i : d->idns) {
        // The name has to be declared before vname looks it up, because vname signals unknown for
        // a name it cannot find. Each name of the declaration receives the same value word.
        lv::decl(i, d->type, lv::var_kind::local, env.get_rtype(), arm->line, arm_end_line(arm));
        co.put_assign(vname(env, i->str), u"((oneof) " + object + u")->value");
      }
    }
    g_body(env, arm->body);
    // Must come before end_scope, while the arm's variables still belong to the open scope.
    lv::put_local_decls(env);
    lv::end_scope();
    co.end_block();
  }
  // An absent or empty others part writes no else, so a tag that no arm names falls through
  // without a signal. The cluster form below signals failure when others is absent.
  if (t->others->is_body() && !t->others->as_body()->stmts.empty()) {
    co.putl(u"else");
    g_body(env, t->others->as_body());
  }
}

// ---- extend mode: a tagcase over a cluster type ----

// The types the rewritten statement's nodes carry, interned in the run's
// compilation environment.
struct hack_types {
  ce &env;
  typespec *routine(seq<typespec *> args, seq<typespec *> vals, seq<exception *> signals = {}) {
    return env
        .get_type(typeabs::make_apply(new_node<applytype>(args, env.get_proc_(), signals, vals)))
        .type;
  }
};

expr *new_expr(exprabs *form, typespec *type) {
  return new_node<expr>(form, type);
}

// T$<name>(x), a call of one of the type's operations.
expr *g_tagcase_op_call(const text &name, typespec *op_type, typespec *result,
                        typespec *object_type, expr *x, int32_t line) {
  // The operation node carries the routine type and the invocation node the result type.
  expr *op =
      new_expr(exprabs::make_op(new_node<clusterop>(name, seq<expr *>{}, object_type)), op_type);
  return new_expr(exprabs::make_invoke(new_node<invocation>(op, seq<expr *>{x}, line)), result);
}

expr *g_tagcase_isop(hack_types &ht, const text &tag, typespec *t, expr *x, int32_t line) {
  typespec *b = ht.env.get_bool_type();
  return g_tagcase_op_call(u"is_" + tag, ht.routine({t}, {b}), b, t, x, line);
}

// The routine type lists wrong_tag as a signal, unlike that of the is_ operation.
expr *g_tagcase_valop(hack_types &ht, const text &tag, typespec *t, typespec *value_type, expr *x,
                      int32_t line) {
  exception *wrong = new_node<exception>(text(u"wrong_tag"), seq<typespec *>{});
  return g_tagcase_op_call(u"value_" + tag, ht.routine({t}, {value_type}, {wrong}), value_type, t,
                           x, line);
}

// is_t1(x) cor (is_t2(x) cor ...)
expr *g_tagcase_test(hack_types &ht, const tagarm *arm, typespec *t, expr *x) {
  // Built from the last tag backwards so that the cors nest to the right: tags a, b, c start with
  // is_c, then wrap is_b and finally is_a around it. The arm needs at least one tag, since back()
  // is taken unchecked.
  const seq<text> &tags = arm->tags;
  expr *test = g_tagcase_isop(ht, tags.back(), t, x, arm->line);
  for (int32_t j = tags.size() - 2; j >= 0; j--) {
    test = new_expr(
        exprabs::make_cor(new_node<condop>(g_tagcase_isop(ht, tags[j], t, x, arm->line), test)),
        ht.env.get_bool_type());
  }
  return test;
}

// d := T$value_tag(x), converted when d is of type any.
stmt *g_tagcase_assn(hack_types &ht, const decl *d, const text &tag, typespec *t, expr *x,
                     int32_t line) {
  expr *value = g_tagcase_valop(ht, tag, t, d->type, x, line);
  seq<decl *> anyize;
  // A declaration listed in anyize marks the assignment for conversion; for other types the list
  // stays empty.
  if (d->type->typeabs->is_any()) anyize = seq<decl *>{const_cast<decl *>(d)};
  assn *a = new_node<assn>(anyize, idns_or_decls::make_idns(d->idns), seq<expr *>{value});
  return new_node<stmt>(line, stmtabs::make_assn(a));
}

// The arm's body with the declaration and assignment of its variable first.
body *g_tag_arm_body(hack_types &ht, const tagarm *arm, typespec *t, expr *x) {
  // Without a variable there is nothing to fetch, and the arm keeps its original body node.
  if (!arm->var_decl->is_decl()) return arm->body;
  decl *d = arm->var_decl->as_decl();
  std::vector<stmt *> stmts{new_node<stmt>(arm->line, stmtabs::make_decl(d))};
  // With one tag the arm's own test has already settled which value_ operation applies.
  if (arm->tags.size() == 1) {
    stmts.push_back(g_tagcase_assn(ht, d, arm->tags[0], t, x, arm->line));
  } else {
    // With several tags the arm's test shows that one of them holds but not which. For tags a and
    // b the body starts with an inner if: is_a(x) assigns value_a(x), else is_b(x) assigns
    // value_b(x). It needs no others part, as the arm is entered after one of these tests held.
    std::vector<ifarm *> arms;
    for (const text &tag : arm->tags) {
      body *b =
          new_node<body>(seq<equate *>{}, seq<stmt *>{g_tagcase_assn(ht, d, tag, t, x, arm->line)});
      arms.push_back(new_node<ifarm>(b, arm->line, g_tagcase_isop(ht, tag, t, x, arm->line)));
    }
    ifstmt *i = new_node<ifstmt>(seq<ifarm *>(arms), mbody::make_none());
    stmts.push_back(new_node<stmt>(arm->line, stmtabs::make_if_(i)));
  }
  // The original statements follow the assignment, and the new body keeps the arm's equates.
  for (stmt *s : arm->body->stmts) stmts.push_back(s);
  return new_node<body>(arm->body->equates, seq<stmt *>(stmts));
}

// Turns the tagcase into an ifstmt tree and leaves the C text to g_if. The type must be a cluster
// and a compilation environment must be on record, since the new nodes take their types from it.
void g_tagcase_hack(g_env &env, const tagcase *tc) {
  typespec *t = tc->object->typespec;
  ::stuffs *record = cmpvar::stuffs();
  if (!t->typeabs->is_cluster() || !record || !record->ce)
    throw clu::failure(u"g_tagcase_hack: internal error");
  hack_types ht{*record->ce};
  text object = g_expr(env, tc->object);
  text v = temp(env);
  // The object is evaluated once, ahead of the if statement. x names the temporary, and the same
  // node is shared by the is_ and value_ calls of all arms.
  env.get_co().put_assign(v, object);
  expr *x = new_expr(exprabs::make_assigned_lv(v), t);
  std::vector<ifarm *> arms;
  for (const tagarm *arm : tc->arms) {
    arms.push_back(
        new_node<ifarm>(g_tag_arm_body(ht, arm, t, x), arm->line, g_tagcase_test(ht, arm, t, x)));
  }
  mbody *otherwise = tc->others;
  // Without an others part, an object that matches no arm signals failure("no matching tags"),
  // reported at the last arm's line.
  if (!otherwise->is_body()) {
    int32_t line = tc->arms.empty() ? 0 : tc->arms.back()->line;
    expr *message = new_expr(exprabs::make_string_lit(u"no matching tags"), ht.env.get_str_type());
    condition *c = new_node<condition>(seq<expr *>{message}, text(u"failure"));
    stmt *s = new_node<stmt>(line, stmtabs::make_signal(c));
    otherwise = mbody::make_body(new_node<body>(seq<equate *>{}, seq<stmt *>{s}));
  }
  g_if(env, new_node<ifstmt>(seq<ifarm *>(arms), otherwise));
}

} // namespace

// Positions count from 1, so in the list a, b, c the tag b gives "2". The numbers hold only if
// fields is in the order the runtime's tags were numbered by.
text g_tag_number(const text &tag, const seq<fieldspec *> &fields) {
  for (int32_t i = 0; i < fields.size(); i++) {
    if (fields[i]->sel == tag) return dec(i + 1);
  }
  throw wrong_tag(std::string(tag.begin(), tag.end()));
}

void g_tagcase(g_env &env, const tagcase *t) {
  const typeabs *form = t->object->typespec->typeabs;
  if (!form->is_select()) return g_tagcase_hack(env, t);
  const seq<fieldspec *> &fields = form->as_select()->sel_fields;
  // The text is used for the tag and again for the value in the arms, so no_copy is false: a text
  // with a call inside is kept in a temporary and not evaluated twice.
  text object = g_exprlist(env, seq<expr *>{t->object}, false)[0];
  text tag_var = temp(env);
  // The tag is read once before the chain, so every arm's test compares the same number.
  env.get_co().put_assign(tag_var, u"((oneof) " + object + u")->tag");
  g_tagarms(env, t, object, tag_var, fields);
}

} // namespace compiler
