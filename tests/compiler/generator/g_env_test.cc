// The generator environment: its state after create and reset, the
// routine and cluster brackets (names, kinds, formals and the pre-linker's
// declaration lines), the handler labels, the literal versions and the
// file's literal list, errors, and the label counters.
#include "generator_fixtures.h"

#include "labels.h"
#include "literals.h"
#include "lv.h"
#include "param.h"

using namespace gen_test;

namespace {

using GEnv = env_fixture;

// Picks out the pre-linker's declaration lines in the order they were written, leaving out the
// rest of the file's text.
std::vector<std::string> info_lines(g_env &env) {
  std::vector<std::string> out;
  env.get_co().for_each_line([&](const text &line) {
    std::string l = narrow(line);
    if (l.starts_with("/* param_mod_decl")) out.push_back(l);
  });
  return out;
}

// Outside a cluster the yes-or-no questions simply answer false, while the getters that would have
// to return something of the cluster throw no_cluster. A caller therefore asks in_cluster first.
TEST_F(GEnv, StartsWithNoClusterOrRoutineAndTheDefaultVersions) {
  EXPECT_EQ(env_.get_char_version(), 2);
  EXPECT_EQ(env_.get_string_version(), 3);
  EXPECT_FALSE(env_.in_cluster());
  EXPECT_FALSE(env_.get_cluster_parmed());
  EXPECT_EQ(env_.get_rname(), u"");
  EXPECT_EQ(env_.get_rtype(), u"");
  EXPECT_EQ(env_.get_err(), 0);
  EXPECT_EQ(env_.get_current_handler(), u"except0");
  EXPECT_FALSE(env_.get_applied());
  EXPECT_THROW(env_.get_cluster_name(), no_cluster);
  EXPECT_THROW(env_.get_up_type(), no_cluster);
  EXPECT_THROW(env_.get_down_type(), no_cluster);
  EXPECT_THROW(env_.get_cluster_parms(), no_cluster);
}

// Strings have the forms 2 and 3, characters 1 and 2. A refused number must leave the earlier
// setting in force, which is why the getter is read again after the throws and before an accepted
// version is set.
TEST_F(GEnv, VersionsOutsideTheWrittenFormsAreRefusedAndLeaveTheVersion) {
  for (int32_t v : {0, 1, 4}) EXPECT_THROW(env_.set_string_version(v), wrong_version) << v;
  EXPECT_EQ(env_.get_string_version(), 3);
  env_.set_string_version(2);
  EXPECT_EQ(env_.get_string_version(), 2);
  for (int32_t v : {0, 3}) EXPECT_THROW(env_.set_char_version(v), wrong_version) << v;
  EXPECT_EQ(env_.get_char_version(), 2);
  env_.set_char_version(1);
  EXPECT_EQ(env_.get_char_version(), 1);
}

// The cluster, the routine, the handler and the invocation are all left open on purpose: reset has
// to work from the middle of a file, as after a failure, and not only after matching end calls.
TEST_F(GEnv, ResetReadiesTheNextFileAndKeepsTheVersions) {
  env_.set_string_version(2);
  env_.set_char_version(1);
  env_.begin_cluster(cluster(u"c", types_.instance(u"c"), types_.int_()));
  enter(proc(u"op"));
  env_.begin_except();
  env_.begin_invoke();
  env_.err(u"broken");
  env_.enter_string(u"((string) &sl1)", u"ok");
  env_.get_co().putl(u"text");
  object other = string_output();
  env_.reset(other, frontend::null_device());
  EXPECT_FALSE(env_.in_cluster());
  EXPECT_EQ(env_.get_rname(), u"");
  EXPECT_EQ(env_.get_err(), 0);
  EXPECT_EQ(env_.get_current_handler(), u"except0");
  EXPECT_FALSE(env_.get_applied());
  EXPECT_EQ(env_.lookup_string(u"ok"), std::nullopt);
  // The routine's buffer that enter opened is gone, and one level remains.
  EXPECT_EQ(env_.get_co().depth(), 1);
  EXPECT_EQ(env_.get_string_version(), 2);
  EXPECT_EQ(env_.get_char_version(), 1);
  env_.err(u"to the new stream");
  // The stream holds this message alone, so "broken" went to the earlier stream and nothing was
  // carried over.
  EXPECT_EQ(contents(other), "to the new stream\n");
}

// A leading % is dropped from the name, and inside a cluster the cluster's name and a $ go in
// front: %aux in stack becomes stack$aux.
TEST_F(GEnv, RoutineNamesAndKinds) {
  enter(proc(u"p"));
  EXPECT_EQ(env_.get_rname(), u"p");
  EXPECT_EQ(env_.get_rtype(), u"proctype");
  leave();
  enter(iter(u"%it"));
  EXPECT_EQ(env_.get_rname(), u"it");
  EXPECT_EQ(env_.get_rtype(), u"itertype");
  leave();
  env_.begin_cluster(cluster(u"stack", types_.instance(u"stack"), types_.int_()));
  enter(proc(u"%aux"));
  EXPECT_EQ(env_.get_rname(), u"stack$aux");
  EXPECT_FALSE(env_.get_routine_parmed());
  leave();
  env_.end_cluster();
  EXPECT_FALSE(env_.in_cluster());
}

// push has no formals of its own and counts as parameterized only because its cluster is. That
// answer ends with the routine, even while the cluster is still open.
TEST_F(GEnv, ClusterFieldsComeFromTheDefinition) {
  typespec *up = types_.instance(u"stack");
  decl *t = declared({u"t"}, types_.type_());
  typedefn *def = cluster(u"stack", up, types_.int_(), {t});
  env_.begin_cluster(def);
  EXPECT_EQ(env_.get_cluster_name(), u"stack");
  EXPECT_EQ(env_.get_up_type(), up);
  EXPECT_EQ(env_.get_down_type(), types_.int_());
  EXPECT_EQ(env_.get_cluster_parms().size(), 1);
  EXPECT_TRUE(env_.get_cluster_parmed());
  enter(proc(u"push"));
  EXPECT_TRUE(env_.get_routine_parmed());
  leave();
  EXPECT_FALSE(env_.get_routine_parmed());
  env_.end_cluster();
  EXPECT_FALSE(env_.get_cluster_parmed());
}

// Operations of a parameterized cluster are declared although they have no formals of their own,
// and get is written without its %. The arguments x and y do not make a module parameterized, so
// plain, outside the cluster and without formals, writes no line.
TEST_F(GEnv, ParameterizedModulesDeclareThemselvesToThePrelinker) {
  decl *t = declared({u"t"}, types_.type_());
  decl *n = declared({u"n"}, types_.int_());
  decl *xy = declared({u"x", u"y"}, types_.int_());
  env_.begin_cluster(cluster(u"table", types_.instance(u"table"), types_.int_(), {t, n}));
  enter(proc(u"%get", {xy}));
  leave();
  enter(iter(u"elements", {xy}));
  leave();
  env_.end_cluster();
  enter(proc(u"plain"));
  leave();
  enter(proc(u"sort", {xy}, {}, 1, 1, {t}));
  leave();
  EXPECT_EQ(info_lines(env_), (std::vector<std::string>{
                                  "/* param_mod_decl,cluster,table,2*/",
                                  "/* param_mod_decl,clus_op,2,table,get*/",
                                  "/* param_mod_decl,clus_op,4,table,elements*/",
                                  "/* param_mod_decl,apply,2,sort*/",
                              }));
}

// Each name takes a number, not each declaration: t is 1, n is 2, m and u are 3 and 4, and s is 5.
// The places in vparms count only the formals that are values, from 0: n has 0, m has 1 and u has
// 2, while the types t and s have none.
TEST_F(GEnv, FormalsAreNumberedClusterFirstAndValueFormalsSeparately) {
  decl *t = declared({u"t"}, types_.type_());
  decl *n = declared({u"n"}, types_.int_());
  decl *m = declared({u"m", u"u"}, types_.int_());
  decl *s = declared({u"s"}, types_.type_());
  env_.begin_cluster(cluster(u"c", types_.instance(u"c"), types_.int_(), {t, n}));
  enter(proc(u"op", {}, {}, 1, 1, {m, s}));
  EXPECT_EQ(param::nth_idn(u"t"), 1);
  EXPECT_EQ(param::nth_idn(u"n"), 2);
  EXPECT_EQ(param::nth_idn(u"u"), 4);
  EXPECT_EQ(param::nth_idn(u"s"), 5);
  EXPECT_EQ(param::nth_idn(u"z"), std::nullopt);
  EXPECT_EQ(param::vparm(u"n"), u"(pi->vparms[0])");
  EXPECT_EQ(param::vparm(u"u"), u"(pi->vparms[2])");
  EXPECT_EQ(param::vparm(u"t"), std::nullopt);
  leave();
  env_.end_cluster();
  // Neither the cluster's formals nor those of op may be visible in a later routine.
  enter(proc(u"plain"));
  EXPECT_EQ(param::nth_idn(u"t"), std::nullopt);
  EXPECT_EQ(param::nth_idn(u"m"), std::nullopt);
  // An empty list of formals is refused, so a caller must find out that a cluster is parameterized
  // before it calls this.
  EXPECT_THROW(param::begin_cluster(name(u"c"), {}, env_.get_co()), nonparameterized);
}

// The current handler behaves as a stack, but the numbers only go up: after except1 and except2
// are closed the next is except3. A C label may be defined once in a function, so reusing a number
// would break the generated code.
TEST_F(GEnv, HandlerLabelsCountFromOneInEveryRoutine) {
  enter(proc(u"p"));
  env_.begin_except();
  EXPECT_EQ(env_.get_current_handler(), u"except1");
  env_.begin_except();
  EXPECT_EQ(env_.get_current_handler(), u"except2");
  env_.end_except();
  EXPECT_EQ(env_.get_current_handler(), u"except1");
  env_.end_except();
  env_.begin_except();
  EXPECT_EQ(env_.get_current_handler(), u"except3");
  // The routine is left with except3 still open, and the next one must start from except0 all the
  // same.
  leave();
  enter(proc(u"q"));
  EXPECT_EQ(env_.get_current_handler(), u"except0");
  env_.begin_except();
  EXPECT_EQ(env_.get_current_handler(), u"except1");
  env_.end_except();
  EXPECT_THROW(env_.end_except(), clu::signal); // except0 stays
}

// The first routine leaves its counters at 2 and 1 and a variable x declared. The second must see
// none of this: its first ap_ivk number is 1 again, and x is unknown.
TEST_F(GEnv, BeginApplyResetsTheRoutinesCountersAndVariables) {
  enter(iter(u"it"));
  EXPECT_EQ(lb::add(lb::kind::yield), 1);
  EXPECT_EQ(lb::add(lb::kind::yield), 2);
  EXPECT_EQ(lb::get(lb::kind::yield), 2);
  EXPECT_EQ(lb::add(lb::kind::ap_ivk), 1);
  lv::decl(name(u"x"), types_.int_(), lv::var_kind::argument, u"itertype", 1, 1);
  leave();
  enter(proc(u"p"));
  EXPECT_EQ(lb::get(lb::kind::yield), 0);
  EXPECT_EQ(lb::add(lb::kind::ap_ivk), 1);
  EXPECT_EQ(lv::name(u"x"), std::nullopt);
}

// The list and its counter have to be reset together. With only the list cleared, the first
// literal of the next file would be str2, and its text would depend on the files generated before
// it.
TEST_F(GEnv, TheFilesLiteralNumbersStartAgainWithItsList) {
  EXPECT_EQ(string_expr(env_, u"a"), u"((string) &str1)");
  EXPECT_EQ(glb::get(glb::kind::strlit), 1);
  env_.reset(errors_.word(), frontend::null_device());
  EXPECT_EQ(glb::get(glb::kind::strlit), 0);
  EXPECT_EQ(string_expr(env_, u"b"), u"((string) &str1)");
}

// The same text entered under two names gives the name entered first.
TEST_F(GEnv, LookupStringFindsTheFirstEntry) {
  env_.enter_string(u"first", u"s");
  env_.enter_string(u"second", u"s");
  EXPECT_EQ(env_.lookup_string(u"s"), u"first");
  EXPECT_EQ(env_.lookup_string(u"t"), std::nullopt);
}

// Each message gets a line end of its own, so one that starts with a newline shows as an empty
// line followed by its text. The failed-module message relies on this. Clearing the flag is a
// separate step from writing.
TEST_F(GEnv, AnErrorIsOneLineAndSetsTheFlag) {
  env_.err(u"first");
  env_.err(u"\n** generator failed ** module name is p");
  EXPECT_EQ(env_.get_err(), 2);
  EXPECT_EQ(errors(), "first\n\n** generator failed ** module name is p\n");
  env_.reset_err();
  EXPECT_EQ(env_.get_err(), 0);
}

// Invocations nest, as when a callee is itself the result of a call, so this is a depth and not a
// flag: it stays true until the outermost invocation ends.
TEST_F(GEnv, InvokeDepthTellsWhetherACalleeIsBeingGenerated) {
  env_.begin_invoke();
  env_.begin_invoke();
  env_.end_invoke();
  EXPECT_TRUE(env_.get_applied());
  env_.end_invoke();
  EXPECT_FALSE(env_.get_applied());
}

} // namespace
