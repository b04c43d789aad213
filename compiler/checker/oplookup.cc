// Operation lookup and the parameter checks of instances.
#include "oplookup.h"

#include "specs.h"
#include "type_print.h"
#include "types.h"

#include "mismatch.h"
#include "tree_ops.h"

namespace compiler {

namespace {

typespec *other_op(c_env &env, clusterop *op) {
  return env.get_type(typeabs::make_other(othertype::make_op(op)));
}

typespec *does_not_exist(c_env &env, const clusterop *op) {
  env.err(u"'" + get_clusterop_print(op) + u"' does not exist");
  return env.get_unknown_type();
}

typespec *bad_parameters(c_env &env, const clusterop *op) {
  env.err(u"bad parameters to '" + get_clusterop_print(op) + u"'");
  return env.get_unknown_type();
}

const opspec *find_op(const typeinfo *ti, const text &name) {
  for (const opspec *o : ti->opers) {
    if (o->name == name) return o;
  }
  return nullptr;
}

// Null means a formal that is not a type parameter. A type parameter without requirements gives an
// empty list instead, which every actual type satisfies.
const seq<clusterop *> *requirements(const idn *formal) {
  if (formal->kind->is_type_parm()) return &formal->kind->as_type_parm();
  return nullptr;
}

template <class T> seq<T> joined(const seq<T> &a, const seq<T> &b) {
  std::vector<T> all(a.begin(), a.end());
  all.insert(all.end(), b.begin(), b.end());
  return seq<T>(all);
}

typespec *proc_of(c_env &env, seq<typespec *> args, seq<typespec *> vals,
                  seq<exception *> signals = {}) {
  return env.get_type(typeabs::make_apply(
      new_node<applytype>(std::move(args), env.get_proc_(), std::move(signals), std::move(vals))));
}

// The select type of the same fields over the partner generator.
typespec *partner_of(c_env &env, const seltype *s, du *partner) {
  // The field list is taken over unchanged, so the two types differ only in their generator.
  return env.get_type(typeabs::make_select(new_node<seltype>(partner, s->sel_fields)));
}

// The conversions that no specification lists.
typespec *conversion(c_env &env, seltype *s, clusterop *op) {
  // For a struct type, s2r takes t1 and returns the record of the same fields, and r2s goes the
  // other way. c_select_op comes here only after the specification has no operation for the name,
  // so a listed operation wins over a conversion.
  typespec *t1 = op->type;
  const text &name = op->name;
  du *d = s->du;
  if (d == env.get_struct_()) {
    typespec *t2 = partner_of(env, s, env.get_record_());
    if (name == u"s2r") return proc_of(env, {t1}, {t2});
    if (name == u"r2s") return proc_of(env, {t2}, {t1});
  } else if (d == env.get_oneof_()) {
    typespec *t2 = partner_of(env, s, env.get_variant_());
    if (name == u"o2v") return proc_of(env, {t1}, {t2});
    if (name == u"v2o") return proc_of(env, {t2}, {t1});
  } else if (d == env.get_record_()) {
    typespec *t2 = partner_of(env, s, env.get_struct_());
    if (name == u"create") return proc_of(env, {t2}, {t1});
    if (name == u"r_gets_s") return proc_of(env, {t1, t2}, {});
  } else if (d == env.get_variant_()) {
    typespec *t2 = partner_of(env, s, env.get_oneof_());
    if (name == u"v_gets_o") return proc_of(env, {t1, t2}, {});
  } else if (name == u"create") {
    // Reached for a generator that is none of the four above, a user selector for instance: its
    // create takes a struct of the same fields.
    return proc_of(env, {partner_of(env, s, env.get_struct_())}, {t1});
  }
  return does_not_exist(env, op);
}

// The selector operation that serves the name: the first of the same name
// or, with exactly one formal, whose name begins the requested one.
const opspec *find_select_op(const typeinfo *ti, const text &name, bool &prefix) {
  // The list order decides between an exact and a prefix match, since the first entry that fits
  // either way is taken.
  for (const opspec *o : ti->opers) {
    if (o->name == name) {
      prefix = false;
      return o;
    }
    // The strict size test leaves at least one character for the field: get_x matches get_ with x
    // left over, while get_ alone can only match exactly.
    if (o->info->parms.size() == 1 && name.size() > o->name.size() &&
        name.compare(0, o->name.size(), o->name) == 0) {
      prefix = true;
      return o;
    }
  }
  return nullptr;
}

// The create operation of a user applytype F, made from its parameter T0:
// proctype (int, proctype (T0, F's args) returns (F's vals) signals (F's
// signals)) returns (F).
typespec *applytype_create(c_env &env, applytype *a, clusterop *op) {
  // The one parameter must be a type, because it becomes the first argument type of the inner
  // routine.
  if (op->parms.size() != 1 || !op->parms[0]->exprabs->is_type_expr()) {
    return bad_parameters(env, op);
  }
  typespec *t0 = op->parms[0]->exprabs->as_type_expr();
  typespec *f = proc_of(env, joined(seq<typespec *>{t0}, a->args), a->vals, a->signals);
  return proc_of(env, {env.get_int_type(), f}, {op->type});
}

} // namespace

typespec *c_clusterop(c_env &env, clusterop *op) {
  op->type = c_type(env, op->type);
  op->parms = c_constlist(env, op->parms);
  return c_clusterop1(env, op);
}

typespec *c_clusterop1(c_env &env, clusterop *op) {
  typeabs *a = op->type->typeabs;
  switch (a->tag()) {
  case typeabs_tag::any:
    env.err(u"type 'any' has no operations");
    return env.get_unknown_type();
  case typeabs_tag::apply:
    return c_apply_op(env, a->as_apply(), op);
  case typeabs_tag::cluster:
    return c_cluster_op(env, a->as_cluster(), op);
  // This form carries a clutype as the cluster form does, so both share one lookup.
  case typeabs_tag::type:
    return c_cluster_op(env, a->as_type(), op);
  case typeabs_tag::idn:
    return c_idn_op(env, a->as_idn(), op);
  case typeabs_tag::other:
    // Only the result of an unspecified call accepts further operations; the other forms of other
    // are reported.
    if (a->as_other()->is_result()) return other_op(env, op);
    return does_not_exist(env, op);
  case typeabs_tag::select:
    return c_select_op(env, a->as_select(), op);
  // The remaining forms, the unknown type among them, give the unknown type without a message.
  default:
    return env.get_unknown_type();
  }
}

typespec *c_cluster_op(c_env &env, clutype *c, clusterop *op) {
  duspecs *s = c_get_duspecs(env, c->du);
  if (s->is_none()) return other_op(env, op);
  // A specification of another kind gives no message here, only the unknown type.
  if (!s->is_cluster()) return env.get_unknown_type();
  const typeinfo *ti = s->as_cluster();
  const opspec *o = find_op(ti, op->name);
  if (!o) return does_not_exist(env, op);
  // An instance with the wrong number of parameters was reported when it
  // was interned; its operations cannot be substituted.
  if (c->parms.size() != ti->parms.size()) return env.get_unknown_type();
  if (!c_2_parms(env, op->parms, o->info->parms, c->parms, ti->parms, o->reqs)) {
    return bad_parameters(env, op);
  }
  // With the cluster's formal t bound to int, an operation of type proctype (t) returns (t) comes
  // out as proctype (int) returns (int).
  return subst_2_parms(env, c->parms, ti->parms, op->parms, o->info);
}

typespec *c_select_op(c_env &env, seltype *s, clusterop *op) {
  duspecs *specs = c_get_duspecs(env, s->du);
  if (specs->is_none()) return other_op(env, op);
  if (!specs->is_selector()) return env.get_unknown_type();
  const typeinfo *ti = specs->as_selector();
  bool prefix = false;
  const opspec *o = find_select_op(ti, op->name, prefix);
  if (!o) return conversion(env, s, op);
  // Failures here only give messages; the lookup goes on with the operation found.
  c_select_requires(env, s->sel_fields, o->reqs);
  seq<expr *> actuals = op->parms;
  // For a family operation the parameters come from the name, not from op->parms. With get_x found
  // through get_, substr (4) gives x, and the type of field x becomes the only actual.
  if (prefix) {
    typespec *ft = c_sel_type(env, op->name.substr(o->name.size()), s->sel_fields);
    actuals = seq<expr *>{type_expr_of(env, ft)};
  }
  if (!c_parms(env, actuals, o->info->parms)) return bad_parameters(env, op);
  // A user selector written without its type parameter has nothing to
  // bind the selector type to.
  if (ti->parms.empty()) {
    // The message is given only while the error level is below 2; the result is the unknown type
    // either way.
    if (env.get_err() < 2) return bad_parameters(env, op);
    return env.get_unknown_type();
  }
  // The selector's formal is bound to the whole select type, not to a field's type.
  return subst_2_parms(env, seq<expr *>{type_expr_of(env, op->type)}, seq<idn *>{ti->parms[0]},
                       actuals, o->info);
}

typespec *c_sel_type(c_env &env, const text &name, const seq<fieldspec *> &fields) {
  for (const fieldspec *f : fields) {
    if (f->sel == name) return f->type;
  }
  // An empty field list gives the unknown type without a message.
  if (!fields.empty()) env.err(u"'" + name + u"' not a legal selector");
  return env.get_unknown_type();
}

void c_select_requires(c_env &env, const seq<fieldspec *> &fields,
                       const seq<typeset_value *> &reqs) {
  for (const typeset_value *r : reqs) {
    if (r->ops.empty()) continue;
    for (const fieldspec *f : fields) {
      // Each field's type stands in turn for the required variable, so two fields and a
      // requirement of three operations make six lookups.
      seq<expr *> actual{type_expr_of(env, f->type)};
      c_restrictions(env, actual[0], actual, seq<idn *>{r->var}, r->ops);
    }
  }
}

typespec *c_idn_op(c_env &env, idn *i, clusterop *op) {
  const idnkind *k = i->kind;
  // A type parameter has no specification to search: it offers exactly the operations its where
  // clauses attached. Name and parameters must both agree, and the required type is returned
  // without substitution.
  if (k->is_type_parm() || k->is_type_local()) {
    const seq<clusterop *> &required = k->is_type_parm() ? k->as_type_parm() : k->as_type_local();
    for (const clusterop *r : required) {
      if (r->name == op->name && similar(r->parms, op->parms)) return r->type;
    }
    // While specifications are being built, a missing operation is passed over silently.
    if (env.building_specs()) return env.get_unknown_type();
    return does_not_exist(env, op);
  }
  if (k->is_var() || k->is_own_var()) return other_op(env, op);
  return env.get_unknown_type();
}

typespec *c_apply_op(c_env &env, applytype *a, clusterop *op) {
  duspecs *s = c_get_duspecs(env, a->du);
  if (s->is_none()) return other_op(env, op);
  if (!s->is_applytype()) return env.get_unknown_type();
  const typeinfo *ti = s->as_applytype();
  if (const opspec *o = find_op(ti, op->name)) {
    if (!c_parms(env, op->parms, o->info->parms)) return bad_parameters(env, op);
    // The formal stands for the routine type itself: a user applytype
    // written with more than one has nothing to bind the others to.
    if (ti->parms.size() > 1) {
      if (env.get_err() < 2) return bad_parameters(env, op);
      return env.get_unknown_type();
    }
    return subst_2_parms(env, seq<expr *>{type_expr_of(env, op->type)}, ti->parms, op->parms,
                         o->info);
  }
  // An operation listed in the specification was handled above, so this create applies only when
  // none is listed. Plain procedure and iterator types are excluded and get the does-not-exist
  // message.
  if (op->name == u"create" && a->du != env.get_proc_() && a->du != env.get_iter_()) {
    return applytype_create(env, a, op);
  }
  return does_not_exist(env, op);
}

typespec *c_gen_parms(c_env &env, clutype *c) {
  duspecs *s = c_get_duspecs(env, c->du);
  switch (s->tag()) {
  case duspecs_tag::cluster:
    if (c_parms(env, c->parms, s->as_cluster()->parms)) return env.get_type_type();
    break;
  case duspecs_tag::apply: {
    const applyinfo *a = s->as_apply();
    // A routine instance gives its own substituted routine type, while a cluster instance above
    // gives the type of types.
    if (c_parms(env, c->parms, a->parms)) return subst_parms(env, c->parms, a->parms, a->type);
    break;
  }
  case duspecs_tag::none:
    return env.get_type(typeabs::make_other(othertype::make_instance(c)));
  case duspecs_tag::selector:
  case duspecs_tag::applytype:
    break;
  }
  // Failed checks and specifications that take no such instance both end here. An unmet
  // requirement may already have had its own message from c_restrictions.
  env.err(u"illegal parameters to DU '" + c->du->get_common() + u"'");
  return env.get_unknown_type();
}

// Gives no messages itself; the false result leaves the report to the caller. A type formal needs
// an actual that is itself a type, and a value formal needs one of its declared type.
bool c_parms1(c_env &env, const seq<expr *> &actuals, const seq<idn *> &formals) {
  if (actuals.size() != formals.size()) return false;
  for (int32_t k = 0; k < formals.size(); k++) {
    const idnkind *f = formals[k]->kind;
    const typespec *expected;
    if (f->is_type_parm()) {
      expected = env.get_type_type();
    } else if (f->is_vparm()) {
      expected = f->as_vparm();
    } else {
      return false;
    }
    // A formal declared any asks for a conversion no constant can have.
    if (mismatch_or_anyize(expected, actuals[k]->typespec)) return false;
  }
  return true;
}

bool c_parms(c_env &env, const seq<expr *> &actuals, const seq<idn *> &formals) {
  // The counts must agree before the loop, which indexes the actuals by the formals' positions.
  if (!c_parms1(env, actuals, formals)) return false;
  bool ok = true;
  for (int32_t k = 0; k < formals.size(); k++) {
    if (const seq<clusterop *> *r = requirements(formals[k])) {
      // The loop goes on after a failure, so the requirements of the later formals are reported as
      // well.
      if (!c_restrictions(env, actuals[k], actuals, formals, *r)) ok = false;
    }
  }
  return ok;
}

bool c_2_parms(c_env &env, const seq<expr *> &op_actuals, const seq<idn *> &op_formals,
               const seq<expr *> &cluster_actuals, const seq<idn *> &cluster_formals,
               const seq<typeset_value *> &reqs) {
  if (!c_parms1(env, op_actuals, op_formals)) return false;
  // Both lists put the cluster's part first, so position k pairs a formal with its actual only if
  // the cluster's counts agree, which c_cluster_op tests beforehand. Formals {t} and {u} with
  // actuals {int} and {bool} bind t to int and u to bool, so a requirement on u may also mention
  // t.
  seq<expr *> all_actuals = joined(cluster_actuals, op_actuals);
  seq<idn *> all_formals = joined(cluster_formals, op_formals);
  bool ok = true;
  for (int32_t k = 0; k < op_formals.size(); k++) {
    if (const seq<clusterop *> *r = requirements(op_formals[k])) {
      if (!c_restrictions(env, op_actuals[k], all_actuals, all_formals, *r)) ok = false;
    }
  }
  for (const typeset_value *r : reqs) {
    for (int32_t k = 0; k < cluster_formals.size() && k < cluster_actuals.size(); k++) {
      // Compared as nodes, not by spelling: another identifier of the same name does not match.
      if (cluster_formals[k] != r->var) continue;
      c_restrictions(env, cluster_actuals[k], all_actuals, all_formals, r->ops);
      break;
    }
  }
  return ok;
}

bool c_restrictions(c_env &env, expr *actual, const seq<expr *> &actuals, const seq<idn *> &formals,
                    const seq<clusterop *> &required) {
  // An apply_ref actual is accepted without looking at the required operations.
  if (actual->exprabs->is_apply_ref()) return true;
  // An erroneous actual was reported where it was checked.
  if (is_unknown(actual->typespec)) return true;
  if (!actual->exprabs->is_type_expr()) return false;
  typespec *a = actual->exprabs->as_type_expr();
  bool ok = true;
  for (const clusterop *r : required) {
    // If t must have equal: proctype (t, t) returns (bool) and t is int, the expected type is
    // proctype (int, int) returns (bool), which is then compared with the type found for
    // int$equal.
    typespec *expected = subst_parms(env, actuals, formals, r->type);
    // A new node is needed because c_clusterop writes the checked type and parameters back into
    // the one it gets, and the requirement must stay as it is for the next instance.
    clusterop *found_op = new_node<clusterop>(r->name, r->parms, a);
    typespec *found = c_clusterop(env, found_op);
    // A conversion to any counts as a failure too. An operation that does not exist was reported
    // by the lookup, and its unknown type fits here, so it leaves ok unchanged.
    if (mismatch_or_anyize(expected, found)) {
      env.err(u"type_of(" + get_clusterop_print(found_op) + u") does not match restriction");
      ok = false;
    }
  }
  return ok;
}

typespec *subst_parms(c_env &env, const seq<expr *> &actuals, const seq<idn *> &formals,
                      typespec *t) {
  // Without actuals the type itself is returned, not a rebuilt one.
  if (actuals.empty()) return t;
  env.begin_scope();
  // The bindings live in a scope of their own, so b_type must run before end_scope removes them.
  env.push_vals(formals, actuals);
  typespec *r = b_type(env, t);
  env.end_scope();
  return r;
}

typespec *subst_2_parms(c_env &env, const seq<expr *> &cluster_actuals,
                        const seq<idn *> &cluster_formals, const seq<expr *> &op_actuals,
                        const applyinfo *info) {
  if (cluster_actuals.empty() && op_actuals.empty()) return info->type;
  env.begin_scope();
  // Both sets of bindings share one scope, since the operation's type may mention the cluster's
  // formals and its own.
  env.push_vals(cluster_formals, cluster_actuals);
  env.push_vals(info->parms, op_actuals);
  typespec *r = b_type(env, info->type);
  env.end_scope();
  return r;
}

} // namespace compiler
