// tagcase statements: over oneof and variant values by their field lists;
// in extend mode over an abstract type through its is_ and value_
// operations.
#include "stmt.h"

#include "expr.h"
#include "oplookup.h"
#include "type_print.h"

#include "mismatch.h"

#include <algorithm>
#include <optional>

namespace compiler {

namespace {

void report_not_oneof(c_env &env, const typespec *t) {
  env.err(u"tagcase expression not a oneof/variant: " + get_type_print(t));
}

// The field list of the object's type; none when the statement goes
// through the type's operations.  A type that is not a oneof or variant is
// reported and gives no fields.
std::optional<seq<fieldspec *>> c_oneof_specs(c_env &env, typespec *t) {
  const typeabs *a = t->typeabs;
  switch (a->tag()) {
  case typeabs_tag::select: {
    const seltype *s = a->as_select();
    if (s->du == env.get_oneof_() || s->du == env.get_variant_()) return s->sel_fields;
    if (s->du == env.get_record_() || s->du == env.get_struct_()) break;
    return std::nullopt; // a user selector generator
  }
  case typeabs_tag::other:
    if (a->as_other()->is_result()) return std::nullopt;
    break;
  case typeabs_tag::unknown:
    return seq<fieldspec *>();
  default:
    if (env.is_hacked()) return std::nullopt;
    break;
  }
  report_not_oneof(env, t);
  return seq<fieldspec *>();
}

// Checks the arms; whether each field has one.
std::vector<bool> c_tagarms(c_env &env, const seq<tagarm *> &arms, const seq<fieldspec *> &fields) {
  std::vector<bool> seen((std::size_t)fields.size(), false);
  for (tagarm *arm : arms) {
    env.begin_scope();
    env.set_line(arm->line);
    typespec *v = c_mdecl(env, arm->var_decl);
    for (const text &name : arm->tags) {
      typespec *f = c_sel(env, fields, seen, name);
      if (mismatch2(v, f)) env.errt(u"value for tag '" + name + u"'", v, f);
    }
    c_body(env, arm->body);
    env.end_scope();
  }
  return seen;
}

// The tag operation against one argument of type a and one result of
// type r; its signals are raised where the statement stands.
void c_tag_op(c_env &env, clusterop *op, typespec *a, typespec *r) {
  typespec *t = c_clusterop1(env, op);
  if (!t->typeabs->is_apply()) return;
  const applytype *p = t->typeabs->as_apply();
  text printed = get_clusterop_print(op);
  if (p->du != env.get_proc_()) {
    env.err(u"invocation of non-procedure: " + printed);
    return;
  }
  if (p->args.size() != 1) {
    env.err(decimal(p->args.size()) + u" arguments to '" + printed + u"', 1 expected");
  } else if (mismatch_or_anyize(p->args[0], a)) {
    // A formal of type any would ask for a conversion nothing makes here.
    env.errt(u"argument 1 to '" + printed + u"'", p->args[0], a);
  }
  if (p->vals.size() != 1) {
    env.err(decimal(p->vals.size()) + u" results from '" + printed + u"', 1 expected");
  } else if (mismatch_or_anyize(p->vals[0], r)) {
    env.errt(u"result 1 from '" + printed + u"'", p->vals[0], r);
  }
  for (const exception *s : p->signals) env.add_cond(s, false);
}

void c_tag_name(c_env &env, const text &name, typespec *t, typespec *v, std::vector<text> &names) {
  if (std::find(names.begin(), names.end(), name) != names.end()) {
    env.err(u"duplicate selector '" + name + u"'");
  }
  names.push_back(name);
  c_tag_op(env, new_node<clusterop>(u"is_" + name, seq<expr *>(), t), t, env.get_bool_type());
  if (is_unknown(v)) return;
  c_tag_op(env, new_node<clusterop>(u"value_" + name, seq<expr *>(), t), t, v);
}

// Extend mode, an abstract object type: no rule on missing tags or the
// others arm.
void c_tag_sugar(c_env &env, typespec *t, tagcase *tc) {
  std::vector<text> names;
  for (tagarm *arm : tc->arms) {
    env.begin_scope();
    env.set_line(arm->line);
    typespec *v = c_mdecl(env, arm->var_decl);
    for (const text &name : arm->tags) c_tag_name(env, name, t, v, names);
    c_body(env, arm->body);
    env.end_scope();
  }
  if (tc->others->is_body()) c_body(env, tc->others->as_body());
}

} // namespace

typespec *c_mdecl(c_env &env, mdecl *m) {
  if (!m->is_decl()) return env.get_unknown_type();
  decl *d = m->as_decl();
  c_decl(env, d);
  return d->type;
}

void c_tagcase(c_env &env, tagcase *tc) {
  int32_t line = env.get_line();
  typespec *t = c_expr(env, tc->object);
  std::optional<seq<fieldspec *>> fields = c_oneof_specs(env, t);
  if (!fields) return c_tag_sugar(env, t, tc);
  std::vector<bool> seen = c_tagarms(env, tc->arms, *fields);
  bool all_present = std::all_of(seen.begin(), seen.end(), [](bool b) { return b; });
  // The rules on the others arm are the statement's, reported at its line.
  if (tc->others->is_body()) {
    if (all_present && !fields->empty()) {
      env.set_line(line);
      env.err(u"others arm not allowed - all selectors present");
    }
    c_body(env, tc->others->as_body());
  } else if (!all_present) {
    env.set_line(line);
    env.err(u"others arm required - selectors missing");
  }
}

} // namespace compiler
