/*
 * Builds the C names and the debug names the generator needs, applying the shared cname rules to
 * the routine and cluster the environment currently holds. Names tied to the routine go through
 * by_routine_form, which picks the operation or the stand-alone form of a rule from the CLU name.
 * Result and signal-argument texts share area_name, which checks positions. The g_cluname
 * functions instead read the tree and give CLU-style names. Because names follow the environment's
 * state, the current routine and cluster must be set before they are asked for.
 */
#include "g_names.h"

#include "g_env.h"

#include "cname.h"

#include <norva/glo.h>

namespace compiler {

namespace {

namespace cn = norva::cname;

bool is_operation(const text &rname) {
  return rname.find(u'$') != text::npos;
}

// Calls op_form(t, op) for an operation's name "t$op", else app_form(p).
template <class Op, class App> text by_routine_form(const text &rname, Op op_form, App app_form) {
  // The "$" decides: "p" goes to app_form whole, while "t$op" is split so that op_form gets type
  // and operation separately.
  if (!is_operation(rname)) return to_text(app_form(rname));
  auto [t, op] = cn::g_cluname_split(rname);
  return to_text(op_form(t, op));
}

text area_name(g_env &env, const char16_t *area, const char16_t *what, int32_t i) {
  // Positions count from 1 and C words from 0, so position 1 gives "[0]". The limit below is
  // tested for equality, which yields one message for an ascending list; a caller that skipped
  // that position would get none.
  if (i <= 0) throw clu::failure(text(area) + u": position " + dec(i));
  if (i == NORVA_AREA_WORDS + 1) env.err(u"more than " + dec(NORVA_AREA_WORDS) + u" " + what);
  return text(area) + u"[" + dec(i - 1) + u"]";
}

const text &unit_name(const du *d) {
  return d->get_unique();
}

} // namespace

text g_name_routine(const text &clu_name) {
  return to_text(cn::g_name_routine(clu_name));
}

text g_name_entryp(const g_env &env, int32_t n) {
  return by_routine_form(
      env.get_rname(), [n](auto &t, auto &op) { return cn::conv_entptr_op(n, t, op); },
      [n](auto &p) { return cn::conv_entptr_app(n, p); });
}

text g_name_tid_var(const g_env &env, int32_t n) {
  return by_routine_form(
      env.get_rname(), [n](auto &t, auto &op) { return cn::conv_tidvar_op(n, t, op); },
      [n](auto &p) { return cn::conv_tidvar_app(n, p); });
}

text g_name_own_flag(const g_env &env) {
  // Whether the routine is parameterised changes the name, and g_name_own_var_apply passes the
  // same value, so flag and variables follow the same form.
  bool parmed = env.get_routine_parmed();
  return by_routine_form(
      env.get_rname(), [parmed](auto &t, auto &op) { return cn::conv_initvar_op(t, op, parmed); },
      [parmed](auto &p) { return cn::conv_initvar_app(p, parmed); });
}

text g_name_own_flag_clu(const g_env &env) {
  return to_text(cn::conv_initvar_clu(env.get_cluster_name()));
}

text g_name_own_var_apply(const g_env &env, const text &v) {
  bool parmed = env.get_routine_parmed();
  return by_routine_form(
      env.get_rname(), [&](auto &t, auto &op) { return cn::conv_ownvar_op(v, t, op, parmed); },
      [&](auto &p) { return cn::conv_ownvar_app(v, p, parmed); });
}

text g_name_own_var_clu(const g_env &env, const text &v) {
  return to_text(cn::conv_ownvar_clu(v, env.get_cluster_name()));
}

text g_name_oplistref(int32_t k) {
  // k is used as given, with no shift by one and no range check, unlike the positions of results.
  return u"(pi->oplist[" + dec(k) + u"])";
}

text g_name_result(g_env &env, int32_t i) {
  return area_name(env, u"retval_area", u"results", i);
}

text g_name_xresult(g_env &env, int32_t i) {
  return area_name(env, u"sigarg_area", u"signal arguments", i);
}

text g_name_type(const typespec *) {
  // The argument is ignored: the answer is the same for every type.
  return u"object";
}

text g_cluname_op(const text &t, const text &op) {
  return t + u"$" + op;
}

text g_cluname_type(const typespec *t) {
  const typeabs *a = t->typeabs;
  switch (a->tag()) {
  case typeabs_tag::cluster:
    return unit_name(a->as_cluster()->du);
  case typeabs_tag::select:
    return unit_name(a->as_select()->du);
  case typeabs_tag::apply:
    return unit_name(a->as_apply()->du);
  case typeabs_tag::idn:
    // The parameter's own name is not used here, but g_cluname_routine does use it: an operation
    // op of parameter t is named "t$op", not "#tparm$op".
    return u"#tparm";
  case typeabs_tag::any:
    return u"any";
  case typeabs_tag::type:
    return u"type";
  case typeabs_tag::cvt:
    return u"#cvt";
  case typeabs_tag::other:
  case typeabs_tag::unknown:
  case typeabs_tag::xname:
  case typeabs_tag::xsel:
    break;
  }
  return u"#unknown";
}

std::optional<text> g_cluname_routine(const expr *callee) {
  const exprabs *a = callee->exprabs;
  switch (a->tag()) {
  case exprabs_tag::apply_ref:
    return unit_name(a->as_apply_ref()->du);
  case exprabs_tag::force:
    return text(u"force");
  case exprabs_tag::op: {
    const clusterop *op = a->as_op();
    const typeabs *type = op->type->typeabs;
    switch (type->tag()) {
    case typeabs_tag::cluster:
    case typeabs_tag::select:
    case typeabs_tag::apply:
      return g_cluname_op(g_cluname_type(op->type), op->name);
    case typeabs_tag::idn:
      return g_cluname_op(type->as_idn()->str, op->name);
    default:
      // An operation of any other type form, such as any or cvt, has no name, so callers must cope
      // with an empty optional.
      return std::nullopt;
    }
  }
  default:
    return std::nullopt;
  }
}

} // namespace compiler
