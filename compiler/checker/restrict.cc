// Where clauses and type sets.
#include "restrict.h"

#include "specs.h"
#include "types.h"

namespace compiler {

namespace {

bool is_type_name(const idnkind *k) {
  return k->is_type_parm() || k->is_type_local();
}

// The operations of the type set named `set`, written for the parameter.
seq<operdecl *> c_idn_set(c_env &env, idn *set, idn *parameter) {
  // The loop runs at most twice: a name still unknown is looked up, and if that settles its kind
  // the test is repeated. Anything but a type set then gets the message and an empty list.
  for (;;) {
    if (set->kind->is_typeset()) {
      return b_operdecllist(env, parameter, set->kind->as_typeset());
    }
    if (set->kind->is_unknown()) {
      env.lookup(set, lookup_context::value);
      if (!set->kind->is_unknown()) continue;
    }
    env.err(u"'" + set->str + u"' does not name a type_set");
    return seq<operdecl *>();
  }
}

} // namespace

void c_restrictlist(c_env &env, const seq<restrict *> &where) {
  for (restrict *r : where) {
    env.set_line(r->line);
    // The identifier is replaced in the clause itself, so that c_add_restricts later attaches the
    // operations to this one. A name that is no type parameter is reported, but its limit is still
    // checked.
    r->idn = b_get_idn(r->idn);
    if (!is_type_name(r->idn->kind)) env.err(u"'" + r->idn->str + u"' not a type parameter");
    restrict_kind *limit = r->limit;
    switch (limit->tag()) {
    case restrict_kind_tag::has:
      c_operdecllist(env, limit->as_has());
      break;
    case restrict_kind_tag::idn:
      // Named and written type sets both become has lists, the only form c_add_restricts reads. A
      // second pass over the same clause, as c_forcestmt makes, then takes the has case.
      r->limit = restrict_kind::make_has(c_idn_set(env, limit->as_idn(), r->idn));
      break;
    case restrict_kind_tag::typeset: {
      typeset_value *ts = c_xtypeset(env, limit->as_typeset());
      r->limit = restrict_kind::make_has(b_operdecllist(env, r->idn, ts));
      break;
    }
    }
  }
}

void c_add_restricts(c_env &env, const seq<restrict *> &where) {
  for (restrict *r : where) {
    if (r->limit->is_has()) c_add_opspecs(env, r->idn, r->limit->as_has());
  }
}

// Duplicates are kept; c_idn_op uses the first that matches.
seq<clusterop *> c_new_requires(const seq<clusterop *> &old, const seq<operdecl *> &operdecls) {
  std::vector<clusterop *> all(old.begin(), old.end());
  for (const operdecl *d : operdecls) all.insert(all.end(), d->opnames.begin(), d->opnames.end());
  return seq<clusterop *>(all);
}

// Identifiers of other kinds are left alone without a message.
void c_add_opspecs(c_env &, idn *i, const seq<operdecl *> &operdecls) {
  if (i->kind->is_type_parm()) {
    i->kind = idnkind::make_type_parm(c_new_requires(i->kind->as_type_parm(), operdecls));
  } else if (i->kind->is_type_local()) {
    i->kind = idnkind::make_type_local(c_new_requires(i->kind->as_type_local(), operdecls));
  }
}

void c_operdecllist(c_env &env, const seq<operdecl *> &operdecls) {
  for (operdecl *d : operdecls) {
    for (clusterop *op : d->opnames) {
      op->parms = c_constlist(env, op->parms);
      op->type = c_type(env, op->type);
    }
  }
}

typeset_value *c_xtypeset(c_env &env, typeset *ts) {
  if (!env.checking_specs()) {
    env.begin_specs();
    idn *fresh = new_idn(ts->idn->str, idnkind::make_type_local(seq<clusterop *>()));
    env.scopify(fresh);
    // The written name is declared as a constant for the fresh local type before ts->idn is
    // replaced, as the declaration needs the old identifier.
    env.declare(ts->idn, idnkind::make_constant(type_expr_of(env, idn_type(env, fresh))));
    ts->idn = fresh;
    env.equates(ts->equates);
    c_operdecllist(env, ts->opers);
    env.end_specs();
  }
  if (!env.building_specs()) {
    env.begin_scope();
    env.begin_recheck(true);
    env.declare(ts->idn, idnkind::make_type_parm(seq<clusterop *>()));
    // The operations are attached before they are checked again, so that their own types and
    // parameters can use them.
    c_add_opspecs(env, ts->idn, ts->opers);
    c_operdecllist(env, ts->opers);
    env.end_recheck(true);
    env.end_scope();
  }
  std::vector<clusterop *> ops;
  for (const operdecl *d : ts->opers) ops.insert(ops.end(), d->opnames.begin(), d->opnames.end());
  return new_node<typeset_value>(seq<clusterop *>(ops), ts->idn);
}

} // namespace compiler
