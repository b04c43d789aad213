#include "param.h"

#include "code_man.h"
#include "g_env.h"
#include "g_names.h"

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

formals_state &formals() {
  static formals_state s;
  return s;
}

bool declares_types(const decl *d) {
  return d->type && d->type->typeabs && d->type->typeabs->is_type();
}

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

text type_name(const typespec *t) {
  return g_cluname_type(t);
}

} // namespace

int32_t g_nr_idns(const seq<decl *> &decls) {
  int32_t n = 0;
  for (const decl *d : decls) n += d->idns.size();
  return n;
}

void param::begin_cluster(const idn *cluster, const seq<decl *> &parms, code_man &co) {
  if (parms.empty()) throw nonparameterized();
  formals().cluster = formals_of(parms);
  co.info(u" param_mod_decl,cluster," + cluster->str + u"," + dec(formals().cluster.size()));
}

void param::end_cluster() {
  formals().cluster.clear();
}

void param::new_apply(g_env &env, const applydefn *d) {
  if (!env.get_cluster_parmed() && d->parms.empty()) throw nonparameterized();
  formals().apply = formals_of(d->parms);
  int32_t nargs = g_nr_idns(d->args) + (env.get_rtype() == u"itertype" ? 2 : 0);
  const text &rname = env.get_rname();
  if (env.in_cluster()) {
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

text param::not_generated(g_env &env, const text &what) {
  env.err(u"parameterized modules are not generated yet: " + what);
  return u"0";
}

text param::entryp_apply(g_env &env, const clutype *routine, typespec *) {
  return not_generated(env, routine->du->get_unique());
}

text param::entryp_op(g_env &env, const clusterop *op, typespec *type) {
  return not_generated(env, type_name(type) + u"$" + op->name);
}

text param::entryp_selop(g_env &env, const text &type, const text &op, const seq<fieldspec *> &) {
  return not_generated(env, type + u"$" + op);
}

text param::entryp_force(g_env &env, typespec *t) {
  return not_generated(env, u"force[" + type_name(t) + u"]");
}

text param::tid(g_env &env, typespec *t) {
  return not_generated(env, u"the type id of " + type_name(t));
}

std::optional<int32_t> param::nth_idn(const text &name) {
  int32_t n = 0;
  std::optional<int32_t> found;
  each_formal([&](const formal &x) {
    n++;
    if (!found && x.name == name) found = n;
  });
  return found;
}

std::optional<text> param::vparm(const text &name) {
  int32_t k = 0;
  std::optional<text> found;
  each_formal([&](const formal &x) {
    if (x.is_type) return;
    if (!found && x.name == name) found = u"(pi->vparms[" + dec(k) + u"])";
    k++;
  });
  return found;
}

} // namespace compiler
