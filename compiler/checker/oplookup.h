// oplookup.h: operation lookup, T$name[parms], and the parameter checks of
// generator instances.
//
// The operation is found in the specification of T's generator (built-in
// and user clusters, selectors, routine types), its parameters and T's are
// checked against the formals and the where-clause requirements, and the
// formals are replaced by the actuals in the operation's routine type.  A
// selector's operations with one formal of their own are families: the
// name is a prefix ("get_", "set_", ...) and the rest of the requested
// name is a field, whose type is the actual.  The conversions between
// record and struct, oneof and variant need no specification.  A type
// without specification gives other(op(...)), which accepts any use.
//
// Every failed lookup gives one message and the unknown type, which fits
// everything afterwards, so an error is reported once.
#pragma once

#include "c_env.h"

namespace compiler {

// Checks T and the parameters in place, then c_clusterop1.
typespec *c_clusterop(c_env &env, clusterop *op);
// The operation's type, by the form of its (checked) type.
typespec *c_clusterop1(c_env &env, clusterop *op);
typespec *c_cluster_op(c_env &env, clutype *c, clusterop *op);
typespec *c_select_op(c_env &env, seltype *s, clusterop *op);
typespec *c_idn_op(c_env &env, idn *i, clusterop *op);
typespec *c_apply_op(c_env &env, applytype *a, clusterop *op);

// The parameters of a generator instance against its specification: type
// for a cluster, the substituted routine type for a routine,
// other(instance) for a module without specification, the unknown type
// after an error.
typespec *c_gen_parms(c_env &env, clutype *c);

// Counts and types of the actuals against the formals.
bool c_parms1(c_env &env, const seq<expr *> &actuals, const seq<idn *> &formals);
// c_parms1, and every type formal's requirements.
bool c_parms(c_env &env, const seq<expr *> &actuals, const seq<idn *> &formals);
// An operation's parameters with its cluster's: the operation's formals'
// requirements decide; the where clauses on the cluster's parameters only
// give messages.
bool c_2_parms(c_env &env, const seq<expr *> &op_actuals, const seq<idn *> &op_formals,
               const seq<expr *> &cluster_actuals, const seq<idn *> &cluster_formals,
               const seq<typeset_value *> &reqs);
// Whether the actual type has the required operations, each of the type
// the formals bound to the actuals make of the requirement.
bool c_restrictions(c_env &env, expr *actual, const seq<expr *> &actuals, const seq<idn *> &formals,
                    const seq<clusterop *> &required);
void c_select_requires(c_env &env, const seq<fieldspec *> &fields,
                       const seq<typeset_value *> &reqs);
// The type of the named field ("'name' not a legal selector" when absent).
typespec *c_sel_type(c_env &env, const text &name, const seq<fieldspec *> &fields);

// T with the formals replaced by the actuals.
typespec *subst_parms(c_env &env, const seq<expr *> &actuals, const seq<idn *> &formals,
                      typespec *t);
typespec *subst_2_parms(c_env &env, const seq<expr *> &cluster_actuals,
                        const seq<idn *> &cluster_formals, const seq<expr *> &op_actuals,
                        const applyinfo *info);

} // namespace compiler
