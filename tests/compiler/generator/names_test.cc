// Generator-side C names: the discriminators of the current routine (a
// procedure, an operation, the own-initialisation operation), own
// variables and flags with and without formals, the texts of results and
// signal arguments (with the 20-word limit of the runtime's areas), and the
// CLU names written into debug information.
#include "generator_fixtures.h"

#include "g_names.h"

using namespace gen_test;

namespace {

using Names = env_fixture;

// An underscore in a CLU name is doubled, so start_up gives AFstart__up, while the $ of an
// operation's name turns into _D. A selector operation drops its field: record$get_name becomes
// OFrecord_Dget, the same C name whichever field is asked for.
TEST_F(Names, RoutineNamesUseTheSharedRules) {
  EXPECT_EQ(g_name_routine(u"start_up"), u"AFstart__up");
  EXPECT_EQ(g_name_routine(u"ce$lookup"), u"OFce_Dlookup");
  EXPECT_EQ(g_name_routine(u"record$get_name"), u"OFrecord_Dget");
  EXPECT_EQ(g_name_routine(u"c$#initown"), u"IF_IN_Cc");
}

// The number comes first, then _IN and the discriminator of the routine entered last, so two
// routines can both use number 1 without a clash. The percent sign of %aux is dropped.
TEST_F(Names, EntryPointersAndTypeIdsCarryTheRoutinesDiscriminator) {
  enter(proc(u"p_except"));
  EXPECT_EQ(g_name_entryp(env_, 2), u"PV2_INp__except");
  EXPECT_EQ(g_name_tid_var(env_, 1), u"TV1_INp__except");
  leave();
  env_.begin_cluster(cluster(u"c", types_.instance(u"c"), types_.int_()));
  enter(proc(u"%aux"));
  EXPECT_EQ(g_name_entryp(env_, 1), u"PV1_INc_Daux");
  EXPECT_EQ(g_name_tid_var(env_, 3), u"TV3_INc_Daux");
  leave();
  // Cluster c is still open here, and #initown takes its name from it. Its discriminator is the
  // whole C name IF_IN_Cc, hence the second _IN in the result.
  enter(proc(u"#initown"));
  EXPECT_EQ(g_name_entryp(env_, 1), u"PV1_IN_IF_IN_Cc");
  leave();
}

TEST_F(Names, OwnVariablesAndFlagsHaveTheDiscriminatorOnlyWithFormals) {
  enter(proc(u"p"));
  EXPECT_EQ(g_name_own_flag(env_), u"IV");
  EXPECT_EQ(g_name_own_var_apply(env_, u"count"), u"WVcount");
  leave();
  // The routine is p again, now with one formal t; that alone turns IV into IV_INp and WVcount
  // into WVcount_INp.
  enter(proc(u"p", {}, {}, 1, 1, {declared({u"t"}, types_.type_())}));
  EXPECT_EQ(g_name_own_flag(env_), u"IV_INp");
  EXPECT_EQ(g_name_own_var_apply(env_, u"count"), u"WVcount_INp");
  leave();
  env_.begin_cluster(cluster(u"param", types_.instance(u"param"), types_.int_(),
                             {declared({u"t"}, types_.type_())}));
  // %aux has no formals of its own, but the cluster's formal is enough to add the discriminator.
  // The _clu forms leave the operation out and end in _IN_C and the cluster's name.
  enter(proc(u"%aux"));
  EXPECT_EQ(g_name_own_var_apply(env_, u"buf"), u"WVbuf_INparam_Daux");
  EXPECT_EQ(g_name_own_flag(env_), u"IV_INparam_Daux");
  EXPECT_EQ(g_name_own_flag_clu(env_), u"IV_IN_Cparam");
  EXPECT_EQ(g_name_own_var_clu(env_, u"r"), u"WVr_IN_Cparam");
  leave();
  env_.end_cluster();
  EXPECT_THROW(g_name_own_flag_clu(env_), no_cluster);
}

TEST_F(Names, ResultsAndSignalArgumentsIndexTheRuntimesAreas) {
  EXPECT_EQ(g_name_result(env_, 1), u"retval_area[0]");
  EXPECT_EQ(g_name_result(env_, 20), u"retval_area[19]");
  EXPECT_EQ(g_name_xresult(env_, 1), u"sigarg_area[0]");
  EXPECT_EQ(g_name_xresult(env_, 20), u"sigarg_area[19]");
  EXPECT_EQ(env_.get_err(), 0);
  EXPECT_EQ(g_name_oplistref(0), u"(pi->oplist[0])");
  EXPECT_EQ(g_name_type(types_.string_()), u"object");
}

TEST_F(Names, PositionsBeyondTheAreasAreAGeneratorErrorOncePerList) {
  // Positions 21, 22 and 23 are all past the limit, yet one line is reported. The error texts pile
  // up across reset_err, so the later check on signal arguments still sees the line about results.
  for (int32_t i = 1; i <= 23; i++) g_name_result(env_, i);
  EXPECT_EQ(env_.get_err(), 2);
  EXPECT_EQ(errors(), "more than 20 results\n");
  env_.reset_err();
  for (int32_t i = 1; i <= 21; i++) g_name_xresult(env_, i);
  EXPECT_EQ(errors(), "more than 20 results\nmore than 20 signal arguments\n");
  EXPECT_EQ(env_.get_err(), 2);
}

TEST_F(Names, APositionBelowOneIsAnInternalFailure) {
  // Positions count from 1 and the C index is one less, so 0 would give index -1. That raises a
  // signal instead of adding an error line.
  EXPECT_THROW(g_name_result(env_, 0), clu::signal);
  EXPECT_THROW(g_name_xresult(env_, -1), clu::signal);
}

TEST_F(Names, TypesAreNamedForTheDebuggerByTheirForm) {
  struct {
    typespec *type;
    const char16_t *name;
  } cases[] = {
      {types_.int_(), u"int"},
      {types_.array_of(types_.int_()), u"array"},
      {types_.record_of({{u"a", types_.int_()}}), u"record"},
      {types_.instance(u"stack"), u"stack"},
      {types_.proctype_(), u"proctype"},
      {types_.parameter(u"t"), u"#tparm"},
      {types_.any_(), u"any"},
      {types_.type_(), u"type"},
      {types_.cvt(), u"#cvt"},
      {types_.unknown_(), u"#unknown"},
  };
  for (const auto &c : cases) EXPECT_EQ(g_cluname_type(c.type), c.name);
}

TEST_F(Names, CalleesAreNamedForTheDebuggerWhenTheyAreRoutines) {
  typespec *u = types_.unknown_();
  auto op_of = [&](typespec *t, const char16_t *op) {
    return make_expr(exprabs::make_op(new_node<clusterop>(text(op), seq<expr *>{}, t)), u);
  };
  expr *apply = make_expr(
      exprabs::make_apply_ref(new_node<clutype>(xlib::get_du(u"sort"), seq<expr *>{})), u);
  EXPECT_EQ(g_cluname_routine(apply), u"sort");
  EXPECT_EQ(g_cluname_routine(op_of(types_.array_of(types_.int_()), u"fetch")), u"array$fetch");
  // The debugger's name keeps the field, get_a, which the C name drops. A type parameter appears
  // under its own name, t$equal, not as #tparm.
  EXPECT_EQ(g_cluname_routine(op_of(types_.record_of({{u"a", types_.int_()}}), u"get_a")),
            u"record$get_a");
  EXPECT_EQ(g_cluname_routine(op_of(types_.parameter(u"t"), u"equal")), u"t$equal");
  EXPECT_EQ(g_cluname_routine(op_of(types_.proctype_(), u"copy")), u"proctype$copy");
  EXPECT_EQ(g_cluname_routine(make_expr(exprabs::make_force(types_.int_()), u)), u"force");
  // A plain identifier and an operation of any have no routine name to give, so the result is
  // nullopt and not an empty text.
  EXPECT_EQ(g_cluname_routine(make_expr(exprabs::make_idn(name(u"f")), u)), std::nullopt);
  EXPECT_EQ(g_cluname_routine(op_of(types_.any_(), u"x")), std::nullopt);
}

} // namespace
