/*
 * Turns references to parameterized routines, clusters and types into information lines for the
 * pre-linker and into the C text that generated code uses in their place. A type or actual
 * parameter is first written out as text, and the same walk reports whether a formal occurs in it;
 * that one flag then picks between a per-instance slot and a fixed extern name. The walk resolves
 * names against a shared record of the open cluster's and routine's formals, so begin_cluster and
 * new_apply must have run before a text that mentions formals is built. Leftover formals would
 * shift the numbers of later ones, which is why end_cluster and forget_apply clear their lists.
 */
#include "param.h"

#include "code_man.h"
#include "dbinfo.h"
#include "g_env.h"
#include "g_expr.h"
#include "g_names.h"
#include "labels.h"
#include "literals.h"

#include "clu_call.h"

#include <algorithm>
#include <vector>

namespace compiler {

namespace {

struct formal {
  text name;
  bool is_type;
};

struct formals_state {
  std::vector<formal> cluster, apply;
};

// The function-local static is built on first use, and each caller gets the same object by
// reference, so a change made by begin_cluster or new_apply is seen by the next lookup.
formals_state &formals() {
  static formals_state s;
  return s;
}

// A declaration without a resolved type gives false and so counts as a value formal.
bool declares_types(const decl *d) {
  return d->type && d->type->typeabs && d->type->typeabs->is_type();
}

// Flattens declarations to one entry per name: "a, b: type" followed by "n: int" gives three
// formals. This order fixes both the formal numbers and the vparms indexes.
std::vector<formal> formals_of(const seq<decl *> &parms) {
  std::vector<formal> out;
  for (const decl *d : parms) {
    for (const idn *i : d->idns) out.push_back(formal{i->str, declares_types(d)});
  }
  return out;
}

// Cluster formals first, then the routine's.
template <class F> void each_formal(F &&f) {
  for (const formal &x : formals().cluster) f(x);
  for (const formal &x : formals().apply) f(x);
}

// The first match wins, cluster before routine, which is the same rule as nth_idn. p_expr relies
// on that agreement when it dereferences nth_idn's result without a test.
std::optional<formal> find_formal(const text &name) {
  std::optional<formal> found;
  each_formal([&](const formal &x) {
    if (!found && x.name == name) found = x;
  });
  return found;
}

text formal_text(int32_t n) {
  return u"formal" + dec(n) + u"_";
}

// Reports and returns, so callers go on to append the refused name and finish their text.
void refuse_name(g_env &env, const text &name) {
  env.err(u"the type " + name + u" cannot be named in the pre-linker's lines");
}

// "formal" n "_" (n from 1, no leading zero).
bool spelled_as_formal(const text &name) {
  const text head = u"formal";
  // The two extra characters are at least one digit and the closing underscore, so "formal_" is
  // too short. The test also keeps the index into name on the next line within bounds.
  if (name.size() < head.size() + 2 || name.compare(0, head.size(), head) != 0) return false;
  // With the digit check that follows, "formal12_" is accepted while "formal0_" and "formal01_"
  // are not.
  if (name.back() != u'_' || name[head.size()] == u'0') return false;
  return std::all_of(name.begin() + head.size(), name.end() - 1,
                     [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// A type that the pre-linker would read as a value where an actual
// parameter stands: a unit named "vparm" with parameters.
bool reads_as_value(const typespec *t) {
  const typeabs *a = t->typeabs;
  return a->is_cluster() && a->as_cluster()->du->get_unique() == u"vparm" &&
         !a->as_cluster()->parms.empty();
}

// After an error already reported (a FORCE statement, whose local type
// names no formal, say), a type that cannot be written follows from it and
// is not reported again.
[[noreturn]] void internal_type_error(g_env &env) {
  if (env.get_err() == 0) env.err(u"internal error: param$p_typespec");
  throw clu::failure(u"no return values");
}

// The fields of a selector type as name ":" T, in the order of the names'
// codes, joined by one blank.
bool p_fields(g_env &env, const seq<fieldspec *> &fields, text &out) {
  // Sorts a copy of the pointers, so the type's own field order in the tree stays as it was.
  std::vector<const fieldspec *> sorted(fields.begin(), fields.end());
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const fieldspec *a, const fieldspec *b) { return a->sel < b->sel; });
  bool depends = false;
  for (std::size_t i = 0; i < sorted.size(); i++) {
    if (i > 0) out += u" ";
    out += sorted[i]->sel + u":";
    // The |= on bool always evaluates its right side. A short-circuiting || would skip the call,
    // and with it the text of every field after the first dependent one.
    depends |= param::p_typespec(env, sorted[i]->type, out);
  }
  return depends;
}

// The C text of a literal actual parameter; none for another expression.
std::optional<text> literal_text(g_env &env, const exprabs *a) {
  switch (a->tag()) {
  case exprabs_tag::bool_lit:
    return bool_expr(a->as_bool_lit());
  case exprabs_tag::char_lit:
    return char_expr(env, a->as_char_lit());
  case exprabs_tag::int_lit:
    return int_expr(a->as_int_lit());
  case exprabs_tag::null_lit:
    return null_expr();
  case exprabs_tag::real_lit:
    return real_expr(a->as_real_lit());
  case exprabs_tag::string_lit:
    // A constant of this file, which the pre-linker reads for the content.
    return string_expr1(env, a->as_string_lit(), false);
  default:
    return std::nullopt;
  }
}

// Tries a type, then a literal, then the name of a formal. With formals [t: type, n: int], the
// actual t becomes "formal1_" and n becomes "vparm[formal2_]".
bool p_expr(g_env &env, const expr *e, text &out) {
  const exprabs *a = e->exprabs;
  if (a->is_type_expr()) {
    typespec *t = a->as_type_expr();
    env.get_db().type_info(env, t);
    if (reads_as_value(t)) refuse_name(env, u"vparm");
    return param::p_typespec(env, t, out);
  }
  if (std::optional<text> literal = literal_text(env, a)) {
    out += u"vparm[" + *literal + u"]";
    return false;
  }
  if (a->is_idn()) {
    const text &name = a->as_idn()->str;
    if (std::optional<formal> f = find_formal(name)) {
      text n = formal_text(*param::nth_idn(name));
      out += f->is_type ? n : u"vparm[" + n + u"]";
      return true;
    }
  }
  env.err(u"param expr sort is unknown");
  throw clu::failure(u"unknown parameter type");
}

// Writes the information line of a reference and gives its C reference:
// prefix R "," callee N "," rest, R being "formal" (an operation-list slot)
// when a formal occurs in the reference, else a new entry-pointer word.
text reference(g_env &env, const text &prefix, const text &callee, const text &rest, bool depends) {
  code_man &co = env.get_co();
  const text &n = env.get_rname();
  // A dependent reference has no name of its own in the line: its slot is known only by position.
  // The line and the lb::add must therefore stay paired, one each per reference, or later slots
  // would no longer match their lines. Subtracting 1 makes the slots start at 0.
  if (depends) {
    co.info(prefix + u"formal," + callee + n + u"," + rest);
    return g_name_oplistref(lb::add(lb::kind::fp_ivk) - 1);
  }
  text name = g_name_entryp(env, lb::add(lb::kind::ap_ivk));
  co.extern_(u"object", u"", name, u"");
  co.info(prefix + name + u"," + callee + n + u"," + rest);
  return name;
}

text builtin_prefix(const text &type_name, const text &op) {
  return u" built-in param," + type_name + u"$" + op + u",";
}

// An operation's name in the lines: without the "%" of a hidden one.
text plain_op(const text &op) {
  // The emptiness test comes first because op[0] is read next.
  return !op.empty() && op[0] == u'%' ? op.substr(1) : op;
}

// T "," op "," A of a clop line: A the operation's own actual parameters,
// or "no_param".
text user_op(g_env &env, const clusterop *op, bool &depends) {
  text rest;
  depends = param::p_typespec(env, op->type, rest);
  rest += u"," + plain_op(op->name) + u",";
  if (op->parms.empty()) return rest + u"no_param";
  text actuals;
  // Must be |= and not =, since the type may already depend on a formal even when the operation's
  // own actuals are constant.
  depends |= param::p_exprlist(env, op->parms, actuals);
  // The whole text "no_param" stands for no parameters.
  if (actuals == u"no_param") refuse_name(env, actuals);
  return rest + actuals;
}

text clop(g_env &env, const clusterop *op) {
  bool depends = false;
  // Kept as its own statement because user_op sets depends. Inside the argument list of reference,
  // the order of evaluation would be unspecified and the flag could be read too early.
  text rest = user_op(env, op, depends);
  return reference(env, u" param_mod_call,clop,", u"", rest, depends);
}

} // namespace

// Counts names, not declarations: "a, b: int" adds 2.
int32_t g_nr_idns(const seq<decl *> &decls) {
  int32_t n = 0;
  for (const decl *d : decls) n += d->idns.size();
  return n;
}

void param::begin_cluster(const idn *cluster, const seq<decl *> &parms, code_man &co) {
  // Thrown before the record is touched or a line is written, so a plain cluster leaves no trace
  // here.
  if (parms.empty()) throw nonparameterized();
  formals().cluster = formals_of(parms);
  co.info(u" param_mod_decl,cluster," + cluster->str + u"," + dec(formals().cluster.size()));
}

void param::end_cluster() {
  formals().cluster.clear();
}

void param::new_apply(g_env &env, const applydefn *d) {
  // This exit leaves the previous routine's formals in place; forget_apply is what empties them. A
  // routine without formals of its own still passes when its cluster has some, and then gets an
  // empty list.
  if (!env.get_cluster_parmed() && d->parms.empty()) throw nonparameterized();
  formals().apply = formals_of(d->parms);
  // An iterator with two argument names gives 2 + 2 = 4.
  int32_t nargs = g_nr_idns(d->args) + (env.get_rtype() == u"itertype" ? 2 : 0);
  const text &rname = env.get_rname();
  if (env.in_cluster()) {
    // Keeps what follows the first "$", so "set$insert" gives "insert".
    text op = rname.substr(rname.find(u'$') + 1);
    env.get_co().info(u" param_mod_decl,clus_op," + dec(nargs) + u"," + env.get_cluster_name() +
                      u"," + op);
  } else {
    env.get_co().info(u" param_mod_decl,apply," + dec(nargs) + u"," + rname);
  }
}

void param::forget_apply() {
  formals().apply.clear();
}

// ---- texts ----

bool param::p_typespec(g_env &env, const typespec *t, text &out) {
  const typeabs *a = t->typeabs;
  switch (a->tag()) {
  case typeabs_tag::any:
    out += u"any";
    return false;
  case typeabs_tag::apply:
    out += a->as_apply()->du->get_unique();
    return false;
  case typeabs_tag::cluster: {
    const clutype *c = a->as_cluster();
    const text &name = c->du->get_unique();
    // The pre-linker reads such a name as a formal wherever a type stands.
    if (spelled_as_formal(name)) refuse_name(env, name);
    out += name;
    if (c->parms.empty()) return false;
    out += u"[";
    bool depends = p_exprlist(env, c->parms, out);
    out += u"]";
    return depends;
  }
  case typeabs_tag::idn: {
    // Only names in the current record resolve, so a type parameter used outside its cluster or
    // routine ends in the internal error.
    std::optional<int32_t> n = nth_idn(a->as_idn()->str);
    if (!n) internal_type_error(env);
    out += formal_text(*n);
    return true;
  }
  case typeabs_tag::select: {
    const seltype *s = a->as_select();
    out += s->du->get_unique() + u"[";
    bool depends = p_fields(env, s->sel_fields, out);
    out += u"]";
    return depends;
  }
  // These forms are listed instead of using a default, so a compiler can warn when a new tag is
  // left unhandled. They leave the switch and reach the error below it.
  case typeabs_tag::cvt:
  case typeabs_tag::other:
  case typeabs_tag::type:
  case typeabs_tag::unknown:
  case typeabs_tag::xname:
  case typeabs_tag::xsel:
    break;
  }
  internal_type_error(env);
}

bool param::p_exprlist(g_env &env, const seq<expr *> &exprs, text &out) {
  bool depends = false;
  for (int32_t i = 0; i < exprs.size(); i++) {
    if (i > 0) out += u" ";
    depends |= p_expr(env, exprs[i], out);
  }
  return depends;
}

bool param::builtin_tgen(const text &type_name) {
  return type_name == u"array" || type_name == u"sequence" || type_name == u"record" ||
         type_name == u"struct" || type_name == u"oneof" || type_name == u"variant";
}

// ---- references ----

text param::entryp_apply(g_env &env, const clutype *routine, typespec *) {
  if (routine->parms.empty()) throw nonparameterized();
  text actuals;
  bool depends = p_exprlist(env, routine->parms, actuals);
  return reference(env, u" param_mod_call,apply,", routine->du->get_unique() + u",", actuals,
                   depends);
}

text param::entryp_op(g_env &env, const clusterop *op, typespec *) {
  const typeabs *a = op->type->typeabs;
  switch (a->tag()) {
  case typeabs_tag::cluster: {
    const clutype *c = a->as_cluster();
    const text &name = c->du->get_unique();
    // Generators whose type is held as a cluster arrive here, with their actuals in c->parms;
    // selector types take the select case below.
    if (builtin_tgen(name)) {
      if (!g_has_where(c->du, op->name)) throw nonparameterized();
      text parameters;
      bool depends = p_exprlist(env, c->parms, parameters);
      return reference(env, builtin_prefix(name, op->name), u"", parameters, depends);
    }
    // One non-empty list is enough, the cluster's or the operation's own.
    if (c->parms.empty() && op->parms.empty()) throw nonparameterized();
    return clop(env, op);
  }
  case typeabs_tag::select: {
    const seltype *s = a->as_select();
    if (!g_has_where(s->du, op->name)) throw nonparameterized();
    text fields;
    bool depends = p_fields(env, s->sel_fields, fields);
    return reference(env, builtin_prefix(s->du->get_unique(), op->name), u"", fields, depends);
  }
  // A type parameter's text is itself a formal, so depends is true and the result is a slot in the
  // operation list.
  case typeabs_tag::idn:
    return clop(env, op);
  default:
    throw nonparameterized();
  }
}

text param::entryp_selop(g_env &env, const text &type, const text &op,
                         const seq<fieldspec *> &fields) {
  text parameters;
  bool depends = p_fields(env, fields, parameters);
  return reference(env, builtin_prefix(type, op), u"", parameters, depends);
}

text param::entryp_force(g_env &env, typespec *t) {
  text type;
  bool depends = p_typespec(env, t, type);
  return reference(env, u" param_mod_call,force,", u"", type, depends);
}

text param::tid(g_env &env, typespec *t) {
  text type;
  // The text is built before a label is taken, so a type that cannot be written throws without
  // using up a number or leaving a partial line.
  bool depends = p_typespec(env, t, type);
  text name = g_name_tid_var(env, lb::add(lb::kind::tid));
  code_man &co = env.get_co();
  co.info(u" tid," + name + u"," + env.get_rname() + u"," + type);
  env.get_db().tid_info(name, t->id);
  env.get_db().type_info(env, t);
  // The declaration and the returned reference must agree: an array indexed by instance when a
  // formal occurs, a plain int otherwise.
  co.extern_(u"int", u"", name, depends ? u"[]" : u"");
  return depends ? name + u"[pi->local_own_id]" : name;
}

// ---- formals ----

std::optional<int32_t> param::nth_idn(const text &name) {
  int32_t n = 0;
  std::optional<int32_t> found;
  each_formal([&](const formal &x) {
    // Counts type and value formals alike, unlike vparm below.
    n++;
    if (!found && x.name == name) found = n;
  });
  return found;
}

std::optional<text> param::vparm(const text &name) {
  int32_t k = 0;
  std::optional<text> found;
  each_formal([&](const formal &x) {
    // Leaves before k is advanced, so type formals use no index. With cluster formals [t: type, n:
    // int] and a routine formal m: int, n is vparms[0] and m is vparms[1], although their formal
    // numbers are 2 and 3.
    if (x.is_type) return;
    if (!found && x.name == name) found = u"(pi->vparms[" + dec(k) + u"])";
    k++;
  });
  return found;
}

} // namespace compiler
