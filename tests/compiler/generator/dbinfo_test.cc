// Debugging information: nothing at all with the setting off; type
// descriptions once per file, components first, with their items (types,
// literals, value formals, fields); cluster and type-id lines; routine
// visibility; the record of a signalling call's callee.
#include "generator_fixtures.h"

#include "dbinfo.h"
#include "labels.h"

using namespace gen_test;

namespace {

class DebugInfo : public env_fixture {
protected:
  // The environment made again with the debug setting on.
  void debug_on() {
    // The setting is changed before the reset, so that the new environment is set up with it on.
    // Types a test built earlier stay usable and keep their ids.
    cmpvar::set_debug(true);
    env_.reset(errors_.word(), frontend::null_device());
  }
  // Only lines with the comment at their very start are collected. The comments for variables
  // begin with a tab and would not be found here.
  std::vector<std::string> head() {
    std::vector<std::string> out;
    env_.get_co().for_each_line([&](const text &line) {
      std::string l = narrow(line);
      if (l.starts_with("/* db_info")) out.push_back(l);
    });
    return out;
  }
  // Returns what follows the include of glo.h, so that tests can compare the rest of the output
  // exactly without spelling out the file's opening lines.
  std::vector<std::string> text_lines() {
    std::vector<std::string> all;
    env_.get_co().for_each_line([&](const text &line) { all.push_back(narrow(line)); });
    auto glo = std::find(all.begin(), all.end(), "#include <norva/glo.h>");
    return std::vector<std::string>(glo + 1, all.end());
  }
  expr *lit(exprabs *form, typespec *t) { return make_expr(form, t); }
};

TEST_F(DebugInfo, WithTheSettingOffNothingIsWritten) {
  dbinfo &db = env_.get_db();
  EXPECT_FALSE(db.on());
  db.type_info(env_, types_.array_of(types_.int_()));
  db.cluster_info(env_, types_.instance(u"c"), types_.int_());
  db.tid_info(u"TV1_INp", 4);
  db.param_info(u"a", u"b", u"c", u"d");
  db.line_info(3);
  db.begin_routine(u"p", u"proctype", 1, 2);
  db.end_routine();
  db.invoke_info(env_, make_expr(exprabs::make_force(types_.int_()), types_.unknown_()), 3);
  // The two variable queries hand their comment back to the caller instead of writing it, so with
  // the setting off they must return no value at all, which differs from an empty text.
  EXPECT_EQ(db.local_var_info(u"x", u"LVx", 4, 1, 2), std::nullopt);
  EXPECT_EQ(db.own_var_info(u"apply", u"noparam", u"x", u"WVx", 4, u"#apply"), std::nullopt);
  std::string all;
  env_.get_co().for_each_line([&](const text &line) { all += narrow(line) + "\n"; });
  EXPECT_EQ(all.find("db_info"), std::string::npos);
  EXPECT_EQ(all.find("ivk_"), std::string::npos);
  // With the setting on, invoke_info makes a string literal for the callee's name. The search for
  // "str" shows that no such literal is left behind when the setting is off.
  EXPECT_EQ(all.find("str"), std::string::npos);
}

TEST_F(DebugInfo, ATypeIsDescribedOncePerFileAfterItsComponents) {
  typespec *ints = types_.array_of(types_.int_()); // 11
  typespec *nested = types_.array_of(ints);        // 12
  debug_on();
  // The outermost type is asked for first, which brings out its components ahead of it: 4, then
  // 11, then 12. The two requests that follow name types already described and add nothing.
  env_.get_db().type_info(env_, nested);
  env_.get_db().type_info(env_, ints);
  env_.get_db().type_info(env_, types_.int_());
  EXPECT_EQ(head(),
            (std::vector<std::string>{"/* db_info, type,4,int*/", "/* db_info, type,11,array[4]*/",
                                      "/* db_info, type,12,array[11]*/"}));
  // The reset starts a new file, so ints and its component int are described again. The ids belong
  // to the types and not to the file, which is why the array is still 11, and 12 is absent because
  // nested is not asked for this time.
  env_.reset(errors_.word(), frontend::null_device());
  env_.get_db().type_info(env_, ints);
  EXPECT_EQ(head(), (std::vector<std::string>{"/* db_info, type,4,int*/",
                                              "/* db_info, type,11,array[4]*/"}));
}

TEST_F(DebugInfo, ItemsOfParametersAndFields) {
  typespec *u = types_.unknown_();
  // Each kind of literal has its own item text: the character 300 becomes 0x012c, its code in
  // hexadecimal, and the string becomes a reference to the pooled literal str1. The last argument
  // is a type and appears as its id, 7.
  typespec *with_values = types_.instance(
      u"buffer", {lit(exprabs::make_int_lit(10), types_.int_()),
                  lit(exprabs::make_bool_lit(true), types_.bool_()),
                  lit(exprabs::make_char_lit(300), types_.char_()),
                  lit(exprabs::make_null_lit(), types_.null_()),
                  lit(exprabs::make_real_lit(1.5f), types_.real_()),
                  lit(exprabs::make_string_lit(u"ab"), types_.string_()),
                  lit(exprabs::make_idn(name(u"n")), u), lit(exprabs::make_idn(name(u"zz")), u),
                  type_arg(types_.string_(), types_.type_())});
  typespec *rec = types_.record_of({{u"a", types_.int_()}, {u"b", types_.bool_()}});
  typespec *parm = types_.parameter(u"t");
  debug_on();
  // The cluster must be open before the types are described, since its formals give the positions:
  // t is the first, hence #tparm[1], and n the second, hence formal2_. The name zz is no formal of
  // it and adds no text to the item list.
  env_.begin_cluster(cluster(u"buffer", types_.instance(u"buffer"), types_.int_(),
                             {declared({u"t"}, types_.type_()), declared({u"n"}, types_.int_())}));
  env_.get_db().type_info(env_, with_values);
  env_.get_db().type_info(env_, rec);
  env_.get_db().type_info(env_, parm);
  // String comes before type 11 because it is a type argument. The types of the literal arguments
  // are not components: int and bool are described only when the record needs them for its fields.
  EXPECT_EQ(head(),
            (std::vector<std::string>{
                "/* db_info, type,7,string*/",
                "/* db_info, type,11,buffer[#vparm[10] #vparm[TRUE] #vparm[0x012c] #vparm[NIL] "
                "#vparm[OFreal_Dlit(1.5)] #vparm[((string) &str1)] formal2_ 7]*/",
                "/* db_info, type,4,int*/",
                "/* db_info, type,3,bool*/",
                "/* db_info, type,12,record[a:4 b:3]*/",
                "/* db_info, type,13,#tparm[1]*/",
            }));
  env_.end_cluster();
}

TEST_F(DebugInfo, ClusterAndTypeIdLinesGoToTheirSections) {
  typespec *up = types_.instance(u"counter");
  debug_on();
  // The representation type is described first, so the clus line can refer to it by id: 11 is the
  // cluster, 4 its representation. The cluster gets no type line of its own from this call.
  env_.get_db().cluster_info(env_, up, types_.int_());
  env_.get_db().tid_info(u"TV1_INp", 11);
  env_.get_db().param_info(u"a", u"b", u"c", u"d");
  EXPECT_EQ(head(), (std::vector<std::string>{
                        "/* db_info, type,4,int*/", "/* db_info, clus,11,counter,4*/",
                        "/* db_info, tid, TV1_INp, 11 */", "/* db_info, param, a,b,c,d */"}));
}

TEST_F(DebugInfo, VariableCommentsAndTheirInstanceIndexes) {
  debug_on();
  dbinfo &db = env_.get_db();
  EXPECT_EQ(db.local_var_info(u"a", u"LVa", 11, 1, 3),
            u"\t/* db_info, var, local, a, LVa, 11, 1, 3 */");
  // The index is present only for "param", and the kind then picks which one: clus_own_id for a
  // cluster's own variable, local_own_id for a routine's. With "noparam" the C name stands alone.
  struct {
    const char16_t *kind, *param, *index;
  } cases[] = {{u"clus", u"param", u"[pi->clus_own_id]"},
               {u"apply", u"param", u"[pi->local_own_id]"},
               {u"clus", u"noparam", u""},
               {u"apply", u"noparam", u""}};
  for (const auto &c : cases) {
    // The last argument, the module name m, is printed ahead of the variable's name. Converting
    // c.kind to text makes the joins string operations and not arithmetic on pointers.
    EXPECT_EQ(db.own_var_info(c.kind, c.param, u"x", u"WVx", 4, u"m"),
              u"\t/* db_info, var, own, " + text(c.kind) + u", " + c.param + u", m, x, WVx" +
                  c.index + u", 4 */");
  }
}

TEST_F(DebugInfo, RoutinesAreInternalSystemOrExternalByTheirName) {
  debug_on();
  dbinfo &db = env_.get_db();
  // The first character decides: % gives internal, # gives system, and a plain name such as
  // elements gives external. Each call writes its own line without matching begins to ends, so
  // three begins stand here beside one end.
  db.begin_routine(u"%aux", u"proctype", 1, 2);
  db.begin_routine(u"#initown", u"proctype", 3, 4);
  db.begin_routine(u"elements", u"itertype", 5, 9);
  db.line_info(7);
  db.end_routine();
  EXPECT_EQ(text_lines(), (std::vector<std::string>{
                              "/* db_info, routine_begin, proctype, internal, 1, 2 */",
                              "/* db_info, routine_begin, proctype, system, 3, 4 */",
                              "/* db_info, routine_begin, itertype, external, 5, 9 */",
                              "/* db_info, line, 7 */",
                              "/* db_info, routine_end */",
                          }));
}

TEST_F(DebugInfo, ASignallingCallRecordsItsCalleeAndLine) {
  debug_on();
  typespec *u = types_.unknown_();
  expr *fetch = make_expr(exprabs::make_op(new_node<clusterop>(u"fetch", seq<expr *>{},
                                                               types_.array_of(types_.int_()))),
                          u);
  // The callee's name is made from the type and the operation without the element type:
  // array$fetch, 11 characters, which is the size given to STRING_REP.
  env_.get_db().invoke_info(env_, fetch, 12);
  env_.get_db().invoke_info(env_, make_expr(exprabs::make_idn(name(u"f")), u), 13);
  std::vector<std::string> lines = text_lines();
  // Name and line are stored in ivk_name and ivk_line before catch_signal reads them. A callee
  // that is a plain name of unknown kind has no text to record, so SLNULL replaces the earlier
  // name and the second call is not reported under array$fetch.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "",
                       "static STRING_REP(11) str1 = {11, {'a', 'r', 'r', 'a', 'y', '$', "
                       "'f', 'e', 't', 'c', 'h'}};",
                       "ivk_name = ((string) &str1);", "ivk_line = 12;",
                       "catch_signal(ivk_name, ivk_line);", "ivk_name = SLNULL;", "ivk_line = 13;",
                       "catch_signal(ivk_name, ivk_line);"}));
}

} // namespace
