// Definitions checked from trees built as the parser builds them (one
// identifier per spelling): a parameterised routine's specification has
// formals of its own and the name denotes its unit; a cluster's
// specification lists its exported operations with cvt as the abstract
// type, its hidden operations are renamed and dropped, and its rep; the
// messages of the operation names and of a missing rep, which the specs
// pass does not give.
#include "checker_fixtures.h"

#include "definition.h"
#include "type_print.h"

#include "cmpvar.h"

#include <map>

using namespace checker_test;

namespace {

class Definitions : public checker {
public:
  std::map<text, idn *> tokens; // the parser's token table: one idn per spelling

  idn *id(const text &s) {
    idn *&i = tokens[s];
    if (!i) i = name(s.c_str());
    return i;
  }
  typespec *written(const text &s) { return fresh(typeabs::make_idn(id(s))); }
  typespec *rep() {
    return fresh(typeabs::make_xname(new_node<named_ref>(id(u"REP"), seq<expr *>())));
  }
  decl *dcl(std::initializer_list<text> names, typespec *t) {
    std::vector<idn *> idns;
    for (const text &n : names) idns.push_back(id(n));
    return new_node<decl>(seq<idn *>(idns), t);
  }
  applydefn *routine(const text &n, int32_t line, seq<decl *> parms, seq<decl *> args,
                     seq<typespec *> vals) {
    applydefn *a = new_node<applydefn>();
    a->args = args;
    a->gen = cenv.get_proc_();
    a->idn = id(n);
    a->parms = parms;
    a->start_line = line;
    a->type = cenv.get_unknown_type();
    a->vals = vals;
    a->vars = new_node<arr<idn *>>();
    return a;
  }
  typedefn *cluster(const text &n, int32_t line, std::initializer_list<text> exported,
                    seq<applydefn *> ops, seq<equate *> equates = {}) {
    typedefn *t = new_node<typedefn>();
    t->defns = ops;
    t->equates = equates;
    t->idn = id(n);
    std::vector<idn *> is;
    for (const text &e : exported) is.push_back(id(e));
    t->is_list = seq<idn *>(is);
    t->start_line = line;
    t->up_type = t->down_type = cenv.get_unknown_type();
    return t;
  }
  equate *rep_is(typespec *t, int32_t line) {
    return new_node<equate>(id(u"REP"), line, equateval::make_expr(texpr(t)));
  }
  const typeinfo *cluster_specs(du *d) { return d->get_mspecs()->as_specs()->as_cluster(); }
};

TEST_F(Definitions, AParameterisedRoutinesSpecificationHasFormalsOfItsOwn) {
  // p = proc [t: type] (x: t) returns (t) where t has copy: proctype (t) returns (t)
  text pn = unique_name("p");
  applydefn *a = routine(pn, 1, {dcl({u"t"}, cenv.get_type_type())}, {dcl({u"x"}, written(u"t"))},
                         {written(u"t")});
  typespec *copy = proc({written(u"t")}, {written(u"t")});
  operdecl *has = new_node<operdecl>(1, seq<clusterop *>{required(u"copy", copy)});
  a->where = {new_node<restrict>(id(u"t"), restrict_kind::make_has({has}), 1)};
  c_definition(cenv, definition::make_apply(a));
  EXPECT_EQ(messages(), "");
  du *d = unit(pn);
  EXPECT_EQ(id(pn)->kind->as_du(), d);
  const applyinfo *s = d->get_mspecs()->as_specs()->as_apply();
  ASSERT_EQ(s->parms.size(), 1);
  idn *t = s->parms[0];
  EXPECT_NE(t, id(u"t"));
  typespec *tt = idn_type(cenv, t);
  EXPECT_EQ(s->type->typeabs->as_apply()->args[0], tt);
  ASSERT_EQ(t->kind->as_type_parm().size(), 1);
  const clusterop *req = t->kind->as_type_parm()[0];
  EXPECT_EQ(req->name, u"copy");
  EXPECT_EQ(req->type->typeabs->as_apply()->vals[0], tt);
  // The tree: its parameter names are the formals of the check, its types
  // are interned, its variables listed.
  EXPECT_NE(a->parms[0]->idns[0], id(u"t"));
  EXPECT_NE(a->type->id, 0);
  EXPECT_EQ(a->vars->elts, std::vector<idn *>{});
  EXPECT_TRUE(id(u"t")->kind->is_unknown() && id(u"x")->kind->is_unknown());
}

TEST_F(Definitions, ARoutineWithoutParametersIsAConstantOfItsType) {
  text qn = unique_name("q");
  applydefn *a = routine(qn, 1, {}, {dcl({u"a", u"b"}, cenv.get_int_type())}, {});
  c_definition(cenv, definition::make_apply(a));
  const expr *k = id(qn)->kind->as_constant();
  EXPECT_EQ(k->exprabs->as_apply_ref()->du, unit(qn));
  EXPECT_EQ(narrow(get_type_print(k->typespec)), "proctype[..2..0..0..]");
}

TEST_F(Definitions, AClusterExportsItsListedOperationsWithCvtAsTheAbstractType) {
  // c = cluster is create, get
  //   rep = int
  //   create = proc () returns (cvt)
  //   get = proc (x: cvt) returns (int)
  //   helper = proc (y: int)
  text cn = unique_name("c");
  applydefn *create = routine(u"create", 3, {}, {}, {cenv.get_cvt_type()});
  applydefn *get =
      routine(u"get", 4, {}, {dcl({u"x"}, cenv.get_cvt_type())}, {cenv.get_int_type()});
  applydefn *helper = routine(u"helper", 5, {}, {dcl({u"y"}, cenv.get_int_type())}, {});
  typedefn *t =
      cluster(cn, 1, {u"create", u"get"}, {create, get, helper}, {rep_is(cenv.get_int_type(), 2)});
  c_definition(cenv, definition::make_cluster(t));
  EXPECT_EQ(messages(), "");
  du *d = unit(cn);
  typespec *abstract = cenv.get_type(typeabs::make_cluster(new_node<clutype>(d, seq<expr *>())));
  EXPECT_EQ(t->up_type, abstract);
  EXPECT_EQ(t->down_type, cenv.get_int_type());
  EXPECT_EQ(id(cn)->kind->as_constant()->exprabs->as_type_expr(), abstract);
  const typeinfo *s = cluster_specs(d);
  ASSERT_EQ(s->opers.size(), 2); // the hidden operation is not exported
  EXPECT_EQ(s->opers[0]->name, u"create");
  EXPECT_EQ(s->opers[0]->info->type->typeabs->as_apply()->vals[0], abstract);
  EXPECT_EQ(s->opers[1]->info->type->typeabs->as_apply()->args[0], abstract);
  EXPECT_EQ(helper->idn->str, u"%helper");
  // In the declarations cvt stays cvt; the operation's type is its interface.
  EXPECT_EQ(get->args[0]->type, cenv.get_cvt_type());
  EXPECT_EQ(get->type, s->opers[1]->info->type);
}

TEST_F(Definitions, ACheckedClusterChecksAgainToTheSameSpecification) {
  // As the specs pass checks a deferred definition: the same tree again,
  // after the environment was reset keeping its units.
  text cn = unique_name("c");
  idn *t = id(u"t");
  applydefn *create =
      routine(u"create", 3, {}, {dcl({u"x"}, fresh(typeabs::make_idn(t)))}, {cenv.get_cvt_type()});
  applydefn *helper = routine(u"helper", 4, {}, {}, {});
  typedefn *c = cluster(cn, 1, {u"create"}, {create, helper}, {rep_is(cenv.get_int_type(), 2)});
  c->parms = {dcl({u"t"}, cenv.get_type_type())};
  c_definition(cenv, definition::make_cluster(c));
  cenv.end_reset(false);
  id(cn)->kind = unknown_kind();
  env.reset1();
  c_definition(cenv, definition::make_cluster(c));
  EXPECT_EQ(messages(), "");
  EXPECT_EQ(helper->idn->str, u"%helper");
  const typeinfo *s = cluster_specs(unit(cn));
  ASSERT_EQ(s->opers.size(), 1);
  const applytype *type = s->opers[0]->info->type->typeabs->as_apply();
  idn *formal = s->parms[0];
  EXPECT_EQ(type->args[0], idn_type(cenv, formal));
  EXPECT_EQ(type->vals[0]->typeabs->as_cluster()->parms[0]->exprabs->as_type_expr(),
            idn_type(cenv, formal));
}

TEST_F(Definitions, OperationNamesDefinedTwiceOrNotAtAllAreReported) {
  text cn = unique_name("c");
  applydefn *one = routine(u"op", 3, {}, {}, {}), *two = routine(u"op", 4, {}, {}, {});
  typedefn *t = cluster(cn, 1, {u"missing", u"op"}, {one, two}, {rep_is(cenv.get_int_type(), 2)});
  c_definition(cenv, definition::make_cluster(t));
  EXPECT_EQ(messages(), "4:\tredeclaration of 'op'\n1:\toperation 'missing' not defined\n");
}

TEST_F(Definitions, AMissingRepIsReportedExceptWhileSpecificationsAreCreated) {
  typedefn *t = cluster(unique_name("c"), 1, {u"op"}, {routine(u"op", 2, {}, {}, {})});
  c_definition(cenv, definition::make_cluster(t));
  EXPECT_EQ(messages(), "1:\tREP undefined\n");
  ::stuffs record;
  record.mode = pass_mode::specs;
  cmpvar::set_stuffs(&record);
  typedefn *u = cluster(unique_name("c"), 1, {u"op"}, {routine(u"op", 2, {}, {}, {})});
  c_definition(cenv, definition::make_cluster(u));
  cmpvar::set_stuffs(nullptr);
  EXPECT_EQ(messages(), "");
}

TEST_F(Definitions, ARepNamingAModuleWithoutSpecificationsIsThatModulesType) {
  text other = unique_name("other");
  equate *r = new_node<equate>(
      id(u"REP"), 2,
      equateval::make_expr(make_expr(exprabs::make_idn(id(other)), cenv.get_unknown_type())));
  typedefn *t = cluster(unique_name("c"), 1, {u"op"}, {routine(u"op", 3, {}, {}, {})}, {r});
  c_definition(cenv, definition::make_cluster(t));
  EXPECT_EQ(messages(), "");
  EXPECT_EQ(t->down_type->typeabs->as_cluster()->du, unit(other));
}

} // namespace
