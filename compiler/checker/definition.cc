// Checking definitions: routines, clusters, selectors and applytypes in
// their SPECS and MAIN passes, and equates.
#include "definition.h"

#include "restrict.h"
#include "specs.h"
#include "stmt.h"
#include "types.h"

#include "cmpvar.h"
#include "tree_ops.h"
#include "xlib.h"

namespace compiler {

namespace {

// ---- the module's name ----

lookup_context module_context(bool has_parms, lookup_context plain) {
  // A definition with parameters is looked up as a generator whatever it defines. Only without
  // them does the caller's choice count: value for a routine, type for a type definition.
  return has_parms ? lookup_context::generator : plain;
}

// Finds the unit the definition defines; its cached specification is none
// while the header is checked, so a use of the module inside its own
// header sees a module without specifications.
du *c_new_module(c_env &env, idn *&name, lookup_context context) {
  // A name whose kind is already set skips the lookup and goes straight to c_module_idn.
  if (name->kind->is_unknown()) {
    env.lookup(name, context);
    env.pop_undefined(); // the module's own unit, before it is specified
  }
  du *d;
  try {
    // Signals no_du when the kind denotes something else, such as an integer constant. The unit is
    // then fetched by the name's own string and the name is declared for it.
    d = c_module_idn(name);
  } catch (const no_du &) {
    d = env.get_du(xlib::get_du(name->str));
    env.declare(name, c_get_idnkind(env, d, context));
  }
  env.set_mod_gen(d);
  d->set_mspecs(mspecs::make_specs(no_duspecs()));
  // `name` is a reference to the pointer in the tree, so the definition itself gets the renamed
  // identifier. Callers must read the tree's idn again afterwards, as they do when calling
  // fixup_new_module.
  if (d->get_unique() != name->str) name = new_idn(d->get_unique(), name->kind);
  return d;
}

// After the SPECS pass: the specification is the unit's, and the name
// denotes the module as its specification says.
void fixup_new_module(c_env &env, idn *name, du *d, duspecs *s) {
  d->set_mspecs(mspecs::make_specs(s));
  // The instance without arguments, used below only where the module has no parameters.
  clutype *plain = new_node<clutype>(d, seq<expr *>());
  switch (s->tag()) {
  case duspecs_tag::apply: {
    const applyinfo *a = s->as_apply();
    if (a->parms.empty()) {
      // Without parameters the name is itself a usable value: a constant that refers to the
      // routine and has its type. c_module_idn can still get the unit back from this form.
      name->kind = idnkind::make_constant(make_expr(exprabs::make_apply_ref(plain), a->type));
    } else {
      // With parameters the name alone is no value, since arguments must first select an instance,
      // so it denotes the unit.
      name->kind = idnkind::make_du(d);
    }
    return;
  }
  case duspecs_tag::cluster:
    if (s->as_cluster()->parms.empty()) {
      name->kind =
          idnkind::make_constant(type_expr_of(env, env.get_type(typeabs::make_cluster(plain))));
    } else {
      name->kind = idnkind::make_du(d);
    }
    return;
  case duspecs_tag::selector:
  case duspecs_tag::applytype:
    name->kind = idnkind::make_du(d);
    return;
  case duspecs_tag::none:
    return;
  }
}

// ---- parameters ----

// The formal each parameter name is bound to now.
seq<idn *> c_parameters(const seq<decl *> &parms) {
  // The list has one entry for each name, not for each declaration: `a, b: type` followed by `n:
  // int` gives three formals. Callers run this straight after eval_parms, which binds the names.
  // c_push_parms relies on the same flat order.
  std::vector<idn *> formals;
  for (const decl *d : parms) {
    for (idn *i : d->idns) formals.push_back(b_get_idn(i));
  }
  return seq<idn *>(formals);
}

// The MAIN pass: each parameter name stands for the formal of the
// specification, which returns to unknown when the scope ends.
void c_push_parms(c_env &env, const seq<decl *> &parms, const seq<idn *> &formals) {
  // k runs on across declarations: with names {a, b} and {n}, the first takes formals 0 and 1 and
  // the second formal 2. The definition must therefore have the same names in the same order as
  // when the formals were collected.
  int32_t k = 0;
  for (decl *d : parms) {
    std::vector<idn *> replaced;
    for (idn *i : d->idns) {
      if (k >= formals.size()) bounds_failure();
      env.push_parm(i, formals[k]);
      replaced.push_back(formals[k]);
      k++;
    }
    // From here on the tree holds the formals themselves instead of the parsed names.
    d->idns = seq<idn *>(replaced);
  }
  for (idn *f : formals) env.scopify(f);
}

// ---- own variables ----

void c_initlist(c_env &env, const seq<init *> &inits) {
  // Stays false when the list holds nothing but bare declarations, which earns the warning below.
  // An empty list gives no warning.
  bool initialised = false;
  for (init *i : inits) {
    env.set_line(i->line);
    if (i->own_init->is_decl()) {
      c_own_decls(env, seq<decl *>{i->own_init->as_decl()});
    } else {
      initialised = true;
      c_declinit(env, i->own_init->as_declinit(), true);
    }
  }
  if (!inits.empty() && !initialised) env.warn(u"no own variables initialized?");
}

void check_body(c_env &env, const seq<stmt *> &body) {
  for (stmt *s : body) c_stmt(env, s);
}

// Made on first use and then kept in the tree node, so that env and the later clear() work on the
// same list.
arr<idn *> *vars_of(applydefn *a) {
  if (!a->vars) a->vars = new_node<arr<idn *>>();
  return a->vars;
}

// ---- routines ----

applyinfo *c_apply_specs(c_env &env, applydefn *a) {
  // Parameters come first, then equates, then the header, because the header's types may name
  // both. The formals returned here are the ones the MAIN pass binds the names to again.
  env.begin_specs();
  env.eval_parms(a->parms, a->equates);
  seq<idn *> formals = c_parameters(a->parms);
  env.eval_equates();
  // The equates were evaluated at their own lines: the header's messages
  // are the header's.
  env.set_line(a->start_line);
  c_decllist(env, a->args);
  a->vals = c_typelist(env, a->vals);
  c_exceptionlist(env, a->signals);
  c_restrictlist(env, a->where);
  c_add_restricts(env, a->where);
  std::vector<typespec *> args;
  // A declaration adds its type once for each of its names: `a, b: int` and `c: char` give int,
  // int, char. This must follow c_decllist, so that d->type is the checked type.
  for (const decl *d : a->args) args.insert(args.end(), (std::size_t)d->idns.size(), d->type);
  a->type = env.get_type(
      typeabs::make_apply(new_node<applytype>(seq<typespec *>(args), a->gen, a->signals, a->vals)));
  env.end_specs();
  return new_node<applyinfo>(formals, a->type);
}

// Checks the header a second time between begin_recheck and end_recheck, now with the parameters
// bound to `formals`, and then the own variables and the body. One scope encloses it all, so the
// body sees the arguments, equates and own variables.
void c_apply_main(c_env &env, applydefn *a, const seq<idn *> &formals) {
  bool has_parms = !a->parms.empty();
  env.begin_scope();
  c_push_parms(env, a->parms, formals);
  env.begin_recheck(has_parms);
  env.set_line(a->start_line);
  c_decllist(env, a->args);
  a->vals = c_typelist(env, a->vals);
  c_exceptionlist(env, a->signals);
  c_restrictlist(env, a->where);
  env.equates(a->equates);
  env.set_line(a->start_line);
  a->type = c_type(env, a->type);
  // After an error the type need not be a routine type, and then there is no signature to install.
  if (a->type->typeabs->is_apply()) env.new_apply(a->type->typeabs->as_apply());
  env.end_recheck(has_parms);
  c_initlist(env, a->inits);
  // Empties the list that set_varlist was given, in place, so that env's pointer to it stays good.
  // The body starts with an empty list, without entries from the header or the own variables.
  vars_of(a)->elts.clear();
  check_body(env, a->body);
  env.end_scope();
}

// Runs the two passes over a routine. The specification is stored in the unit before the MAIN
// pass, so that a body calling its own routine finds the name already bound to a typed module.
void c_applydefn(c_env &env, applydefn *a) {
  env.set_line(a->start_line);
  env.set_varlist(vars_of(a));
  bool has_parms = !a->parms.empty();
  du *d = c_new_module(env, a->idn, module_context(has_parms, lookup_context::value));
  applyinfo *info = c_apply_specs(env, a);
  // The unit gets a node of its own in both cases, while the MAIN pass goes on with the formals of
  // `info`.
  applyinfo *stored = has_parms ? b_applyinfo(env, info) : new_node<applyinfo>(*info);
  fixup_new_module(env, a->idn, d, duspecs::make_apply(stored));
  c_apply_main(env, a, info->parms);
}

// ---- the operations of a type definition ----

// The interface types of arguments, results and signals, where cvt stands
// for the abstract type while specifications are built and stays cvt
// otherwise; in the definition cvt stays cvt.
typespec *interface_type(c_env &env, typespec *checked) {
  if (checked->typeabs->is_cvt()) {
    return env.building_specs() ? env.get_up_type() : env.get_cvt_type();
  }
  return checked;
}

// cvt is passed through unchecked, so that interface_type can still recognise it and the tree
// keeps it for the next pass.
typespec *c_type_or_cvt(c_env &env, typespec *t) {
  return t->typeabs->is_cvt() ? t : c_type(env, t);
}

// An argument declared cvt is a variable of the rep type.
seq<typespec *> c_decllist1(c_env &env, const seq<decl *> &decls) {
  std::vector<typespec *> iface;
  for (decl *d : decls) {
    bool cvt = d->type->typeabs->is_cvt();
    if (!cvt) d->type = c_type(env, d->type);
    // One cvt argument has three views: the tree keeps cvt, the body's variable has the rep type,
    // and the interface built for the specification shows the abstract type.
    typespec *var_type = cvt ? env.get_down_type() : d->type;
    for (idn *i : d->idns) {
      env.add_var(i, var_type);
      iface.push_back(interface_type(env, d->type));
    }
  }
  return seq<typespec *>(iface);
}

seq<typespec *> c_typelist1(c_env &env, applydefn *op) {
  // `checked` goes back into the tree with cvt intact, while `iface` is what the operation's
  // signature is built from.
  std::vector<typespec *> checked, iface;
  for (typespec *t : op->vals) {
    checked.push_back(c_type_or_cvt(env, t));
    iface.push_back(interface_type(env, checked.back()));
  }
  op->vals = seq<typespec *>(checked);
  return seq<typespec *>(iface);
}

// Unlike c_exceptionlist, a listed "failure" is not reported.
seq<exception *> c_exceptionlist1(c_env &env, const seq<exception *> &signals) {
  std::vector<exception *> iface;
  for (exception *s : signals) {
    std::vector<typespec *> checked, types;
    for (typespec *t : s->types) {
      checked.push_back(c_type_or_cvt(env, t));
      types.push_back(interface_type(env, checked.back()));
    }
    s->types = seq<typespec *>(checked);
    // A new exception node, because the interface types may differ from those kept in the tree
    // when cvt is among them.
    iface.push_back(new_node<exception>(s->name, seq<typespec *>(types)));
  }
  return seq<exception *>(iface);
}

// Compares nodes, not spellings: two identifiers with the same text but different nodes do not
// match.
bool among(const seq<idn *> &list, const idn *i) {
  for (const idn *x : list) {
    if (x == i) return true;
  }
  return false;
}

// The where clauses of an operation: on its own formals they extend the
// formals' requirements; on the cluster's parameters they are recorded.
seq<typeset_value *> c_oper_requires(c_env &env, const seq<restrict *> &where,
                                     const seq<idn *> &formals) {
  std::vector<typeset_value *> reqs;
  for (restrict *r : where) {
    // Only a limit that lists operations directly adds requirements here.
    if (!r->limit->is_has()) continue;
    const seq<operdecl *> &ops = r->limit->as_has();
    if (among(formals, r->idn)) {
      c_add_opspecs(env, r->idn, ops);
    } else {
      // The parameter belongs to the enclosing cluster and the requirement holds for this
      // operation alone. It is therefore kept in the opspec, and c_oper_main puts it in force
      // around the MAIN pass.
      reqs.push_back(new_node<typeset_value>(c_new_requires(seq<clusterop *>(), ops), r->idn));
    }
  }
  return seq<typeset_value *>(reqs);
}

// Builds the interface of one operation in a scope of its own. The up and down types must be set
// before, since cvt in the header is resolved through them.
opspec *c_oper_specs(c_env &env, applydefn *op) {
  env.set_line(op->start_line);
  env.set_varlist(vars_of(op));
  env.begin_scope();
  env.eval_parms(op->parms, op->equates);
  seq<idn *> formals = c_parameters(op->parms);
  env.eval_equates();
  env.set_line(op->start_line);
  seq<typespec *> args = c_decllist1(env, op->args);
  seq<typespec *> vals = c_typelist1(env, op);
  seq<exception *> signals = c_exceptionlist1(env, op->signals);
  c_restrictlist(env, op->where);
  env.end_scope();
  seq<typeset_value *> reqs = c_oper_requires(env, op->where, formals);
  op->type = env.get_type(typeabs::make_apply(new_node<applytype>(args, op->gen, signals, vals)));
  // The name is the one c_setup_opers left in the tree, with "%" in front if the operation is
  // hidden. c_type_specs sorts by that prefix and c_oper_main finds the entry by the whole name.
  return new_node<opspec>(new_node<applyinfo>(formals, op->type), op->idn->str, reqs);
}

// The header is rechecked when it has parameters of its own or its
// cluster's: the instances it names are checked against the requirements
// in force, which the specification pass could not look up.
void c_apply_main1(c_env &env, applydefn *op, const seq<idn *> &formals, bool cluster_parms) {
  bool has_parms = cluster_parms || !op->parms.empty();
  env.set_line(op->start_line);
  env.set_varlist(vars_of(op));
  env.begin_scope();
  c_push_parms(env, op->parms, formals);
  env.begin_recheck(has_parms);
  env.set_line(op->start_line);
  seq<typespec *> args = c_decllist1(env, op->args);
  seq<typespec *> vals = c_typelist1(env, op);
  seq<exception *> signals = c_exceptionlist1(env, op->signals);
  c_restrictlist(env, op->where);
  env.equates(op->equates);
  env.set_line(op->start_line);
  op->type = c_type(env, op->type);
  // Built from the header just rechecked and not from op->type: outside the specification pass
  // interface_type leaves cvt as it is, so the body is checked against a signature that still says
  // cvt, where op->type has the abstract type.
  env.new_apply(new_node<applytype>(args, op->gen, signals, vals));
  env.end_recheck(has_parms);
  c_initlist(env, op->inits);
  vars_of(op)->elts.clear();
  check_body(env, op->body);
  env.end_scope();
}

// The where clauses an operation puts on the cluster's parameters hold
// while the operation is checked.
void c_add_requires(const seq<typeset_value *> &reqs) {
  for (const typeset_value *r : reqs) {
    // An identifier that is no type parameter at this point has no list of requirements to extend.
    if (!r->var->kind->is_type_parm()) continue;
    r->var->kind = idnkind::make_type_parm(c_new_requires(
        r->var->kind->as_type_parm(), seq<operdecl *>{new_node<operdecl>(0, r->ops)}));
  }
}

void c_rem_requires(const seq<typeset_value *> &reqs) {
  for (const typeset_value *r : reqs) {
    if (!r->var->kind->is_type_parm()) continue;
    const seq<clusterop *> &now = r->var->kind->as_type_parm();
    // Cuts from the end, where c_add_requires put them, as many entries as were recorded: with 5
    // in force and 2 recorded, the first 3 stay. The lower bound of 0 keeps the range valid.
    int32_t keep = std::max(0, now.size() - r->ops.size());
    r->var->kind = idnkind::make_type_parm(
        seq<clusterop *>(std::vector<clusterop *>(now.begin(), now.begin() + keep)));
  }
}

// Pairs a definition with the first specification of the same name, whose formals its parameters
// are bound to. An operation without one is passed over.
void c_oper_main(c_env &env, applydefn *op, const typeinfo *ti) {
  for (const opspec *o : ti->opers) {
    if (o->name != op->idn->str) continue;
    c_add_requires(o->reqs);
    c_apply_main1(env, op, o->info->parms, !ti->parms.empty());
    c_rem_requires(o->reqs);
    return;
  }
}

// ---- type definitions ----

bool c_member(const idn *i, const seq<idn *> &list) {
  return among(list, i);
}

void c_setup_opers(c_env &env, typedefn *t) {
  // Exported names start as unknown. The first definition turns its name into an operation, so a
  // kind already set means a second definition, and one still unknown at the end means none.
  for (idn *i : t->is_list) env.declare(i, unknown_kind());
  for (applydefn *op : t->defns) {
    env.set_line(op->start_line);
    // The match is by node, so it counts on the exported name and its definition sharing one
    // identifier.
    if (c_member(op->idn, t->is_list)) {
      if (op->idn->kind->is_unknown()) {
        op->idn->kind = idnkind::make_op(op->idn->str);
      } else {
        env.err(u"redeclaration of '" + op->idn->str + u"'");
      }
    } else if (op->idn->str.starts_with(u"%")) {
      // Renamed when this tree was checked before (the specs pass checks a
      // deferred definition twice); no source name begins with "%".
      env.declare(op->idn, idnkind::make_op(op->idn->str));
    } else {
      text hidden = u"%" + op->idn->str;
      // The source name is declared as the operation "%name", so uses of `helper` within the
      // cluster resolve to `%helper`. Only then is the definition's own identifier replaced by the
      // hidden one.
      env.declare(op->idn, idnkind::make_op(hidden));
      op->idn = new_idn(hidden, unknown_kind());
    }
  }
  env.set_line(t->start_line);
  for (idn *i : t->is_list) {
    if (!i->kind->is_unknown()) continue;
    env.err(u"operation '" + i->str + u"' not defined");
    // Given a kind despite the error, so that the name does not stay unknown for the rest of the
    // check.
    i->kind = idnkind::make_op(i->str);
  }
}

// The cluster type with the formals as its parameters.
typespec *c_up_type(c_env &env, du *d, const seq<idn *> &formals) {
  // A type parameter becomes a type argument and a value parameter a reference to its formal: for
  // `t: type, n: int` the cluster is applied to the type t and to the expression n of type int.
  std::vector<expr *> parms;
  for (idn *f : formals) {
    if (f->kind->is_type_parm()) {
      parms.push_back(type_expr_of(env, idn_type(env, f)));
    } else {
      typespec *t = f->kind->is_vparm() ? f->kind->as_vparm() : env.get_unknown_type();
      parms.push_back(make_expr(exprabs::make_idn(f), t));
    }
  }
  return env.get_type(typeabs::make_cluster(new_node<clutype>(d, seq<expr *>(parms))));
}

bool creating_specs() {
  // There may be no compilation state at all, which counts as not creating specifications.
  const ::stuffs *s = cmpvar::stuffs();
  return s && s->mode == pass_mode::specs;
}

// The rep type comes from the first rep equate, and later ones are not looked at. The equates must
// have been evaluated before, since the type is read from the constant the name is bound to.
typespec *c_down_type(c_env &env, typedefn *t) {
  for (equate *e : t->equates) {
    if (!is_rep(e)) continue;
    env.set_line(e->line);
    if (e->idn->kind->is_constant()) {
      expr *x = e->idn->kind->as_constant();
      if (x->exprabs->is_type_expr()) return x->exprabs->as_type_expr();
      if (x->exprabs->is_apply_ref() && x->typespec->typeabs->is_other()) {
        // A module without specifications: its cluster type.
        typespec *rep = env.get_type(typeabs::make_cluster(x->exprabs->as_apply_ref()));
        // The equate's constant is rewritten in place, so later uses of the name see a type too.
        x->exprabs = exprabs::make_type_expr(rep);
        x->typespec = env.get_type_type();
        return rep;
      }
    }
    env.err(u"REP not equated to a type");
    return env.get_unknown_type();
  }
  // A missing rep is an error only when the compilation is not in specs mode. The result is the
  // unknown type either way.
  if (!creating_specs()) env.err(u"REP undefined");
  return env.get_unknown_type();
}

struct type_specs {
  typeinfo *info;
  // How many operations at the front of info->opers are exported; the hidden ones follow them.
  int32_t exported;
};

type_specs c_type_specs(c_env &env, typedefn *t, du *d) {
  env.begin_specs();
  env.eval_parms(t->parms, t->equates);
  seq<idn *> formals = c_parameters(t->parms);
  t->up_type = c_up_type(env, d, formals);
  // The abstract type is in place before the equates are evaluated. The rep type can only follow
  // them, as it is itself one of the equates, and the operations come last because their cvt needs
  // both.
  env.set_up_type(t->up_type);
  env.eval_equates();
  env.set_line(t->start_line);
  t->down_type = c_down_type(env, t);
  env.set_down_type(t->down_type);
  c_restrictlist(env, t->where);
  c_add_restricts(env, t->where);
  std::vector<opspec *> exported, hidden;
  for (applydefn *op : t->defns) {
    opspec *s = c_oper_specs(env, op);
    (s->name.starts_with(u"%") ? hidden : exported).push_back(s);
  }
  env.end_specs();
  int32_t count = (int32_t)exported.size();
  // With 3 exported and 2 hidden operations the list has 5 entries and count is 3, so cutting it
  // to count leaves just the exported ones.
  exported.insert(exported.end(), hidden.begin(), hidden.end());
  return {new_node<typeinfo>(seq<opspec *>(exported), formals), count};
}

void c_type_main(c_env &env, typedefn *t, const typeinfo *ti) {
  bool has_parms = !t->parms.empty();
  env.set_line(t->start_line);
  env.begin_scope();
  c_push_parms(env, t->parms, ti->parms);
  env.begin_recheck(has_parms);
  env.equates(t->equates);
  c_restrictlist(env, t->where);
  env.end_recheck(has_parms);
  c_initlist(env, t->inits);
  // The operations are checked inside the cluster's scope, so they see its parameters, equates and
  // own variables.
  for (applydefn *op : t->defns) c_oper_main(env, op, ti);
  env.end_scope();
}

duspecs *wrapped(definition_tag kind, typeinfo *ti) {
  switch (kind) {
  case definition_tag::applytype:
    return duspecs::make_applytype(ti);
  case definition_tag::selector:
    return duspecs::make_selector(ti);
  default:
    return duspecs::make_cluster(ti);
  }
}

// Runs both passes over a type definition inside one outer scope, which keeps the operation names
// declared from c_setup_opers to the end of the MAIN pass.
void c_typedefn(c_env &env, typedefn *t, definition_tag kind) {
  env.set_line(t->start_line);
  bool has_parms = !t->parms.empty();
  du *d = c_new_module(env, t->idn, module_context(has_parms, lookup_context::type));
  env.begin_scope();
  c_setup_opers(env, t);
  type_specs specs = c_type_specs(env, t, d);
  // The stored copy still lists the hidden operations while the bodies are checked, since these
  // may invoke them. The MAIN pass itself works from specs.info.
  typeinfo *stored = b_typeinfo(env, specs.info);
  fixup_new_module(env, t->idn, d, wrapped(kind, stored));
  c_type_main(env, t, specs.info);
  env.end_scope();
  // Shortens the node the unit already holds, so the stored specification changes with it. Doing
  // this before c_type_main would take the hidden operations away from the bodies.
  stored->opers = seq<opspec *>(
      std::vector<opspec *>(stored->opers.begin(), stored->opers.begin() + specs.exported));
  // The next definition must not find this one's types behind cvt.
  env.set_up_type(env.get_unknown_type());
  env.set_down_type(env.get_unknown_type());
}

} // namespace

du *c_module_idn(const idn *i) {
  const idnkind *k = i->kind;
  if (k->is_du()) return k->as_du();
  if (k->is_constant()) {
    const exprabs *a = k->as_constant()->exprabs;
    if (a->is_type_expr()) {
      const typeabs *t = a->as_type_expr()->typeabs;
      // Only an instance without arguments stands for the module. A constant naming a generator
      // applied to arguments, such as a list of int, ends in no_du.
      if (t->is_cluster() && t->as_cluster()->parms.empty()) return t->as_cluster()->du;
    }
    if (a->is_apply_ref() && a->as_apply_ref()->parms.empty()) return a->as_apply_ref()->du;
  }
  throw no_du();
}

void c_definition(c_env &env, definition *d) {
  switch (d->tag()) {
  case definition_tag::apply:
    c_applydefn(env, d->as_apply());
    return;
  case definition_tag::applytype:
    c_typedefn(env, d->as_applytype(), definition_tag::applytype);
    return;
  case definition_tag::cluster:
    c_typedefn(env, d->as_cluster(), definition_tag::cluster);
    return;
  case definition_tag::selector:
    c_typedefn(env, d->as_selector(), definition_tag::selector);
    return;
  case definition_tag::equates:
    // Equates at top level define no module, so they have no specification and no second pass.
    env.equates(d->as_equates());
    return;
  }
}

} // namespace compiler
