// Golden generated C: small sources (data/<file>.clu) beside the exact C
// their files must be (data/<file>.c) and the generator's messages
// (data/<case>.err).  The checked trees are built by hand and the frames
// of frame.h stand in for the generator's own (golden.h).
#include "frame.h"
#include "generator_fixtures.h"
#include "golden.h"

#include "g_names.h"
#include "literals.h"
#include "lv.h"

#include <vector>

using namespace gen_test;
using golden::files;
using golden::golden_case;

namespace {

// ---- statements as the statement generator writes them ----

// A call that can signal: the test of its return code and the jump to the
// current handler.
void call(g_env &env, const text &callee, const text &args) {
  code_man &co = env.get_co();
  co.put_if(callee + u"(" + args + u") == SIG");
  co.begin_block();
  co.putl(u"goto " + env.get_current_handler() + u";");
  co.end_block();
}

// x := value for a declared variable x.
void assign(g_env &env, const text &var, const text &value) {
  statement([&] { env.get_co().put_assign(vname(env, var), value); });
}

// A local of the current scope.
void local(g_env &env, const char16_t *n, typespec *t, int32_t line, int32_t end) {
  lv::decl(name(n), t, lv::var_kind::local, env.get_rtype(), line, end);
}

// return (v1, ..., vn): one value directly, several through temporaries.
void return_values(g_env &env, const std::vector<text> &values) {
  statement([&] {
    code_man &co = env.get_co();
    if (values.size() == 1) {
      co.put_assign(g_name_result(env, 1), values[0]);
    } else {
      std::vector<text> temps;
      for (const text &v : values) {
        temps.push_back(lv::new_temp(env.get_rtype()));
        co.put_assign(temps.back(), v);
      }
      for (std::size_t i = 0; i < temps.size(); i++) {
        co.put_assign(g_name_result(env, (int32_t)i + 1), temps[i]);
      }
    }
    co.putl(u"return RET;");
  });
}

// yield (v1, ..., vn) in an iterator.
void yield_values(g_env &env, const std::vector<text> &values) {
  statement([&] {
    code_man &co = env.get_co();
    std::vector<text> temps;
    for (const text &v : values) {
      temps.push_back(lv::new_temp(env.get_rtype()));
      co.put_assign(temps.back(), v);
    }
    for (std::size_t i = 0; i < temps.size(); i++) {
      co.put_assign(g_name_result(env, (int32_t)i + 1), temps[i]);
    }
    int32_t n = lb::add(lb::kind::yield);
    co.put_assign(u"(*ivarp)[0]", dec(n));
    co.putl(u"return YIELD;");
    co.put_label(u"yield" + dec(n));
    co.putl(u"NO_OPERATION;");
  });
}

// begin ... end: a block and a scope whose locals are declared at its end.
void body_block(g_env &env, const std::function<void()> &statements) {
  env.get_co().begin_block();
  lv::begin_scope();
  statements();
  lv::put_local_decls(env);
  lv::end_scope();
  env.get_co().end_block();
}

text args_list(const std::vector<text> &args) {
  text out;
  for (std::size_t i = 0; i < args.size(); i++) out += (i ? u", " : u"") + args[i];
  return out;
}

// ---- the cases ----

// The smallest file: one procedure without arguments, results or body.
golden_case minimal() {
  return {"minimal", [](files &f) {
            f.file("minimal", [](g_env &env) { module_frame(env, proc(u"p"), [] {}); });
          }};
}

// Procedures used as values are declared at file level, in the order of
// the declaration table: AFzy (code sum 378: bucket 122) was registered
// first, then AFab and AFba (both 330: bucket 74), which come newest first.
golden_case decl_order() {
  return {"decl_order", [](files &f) {
            f.file("decl_order", [](g_env &env) {
              types t;
              typespec *proc_type = t.proctype_();
              module_frame(env, proc(u"order", {}, {}, 1, 6), [&] {
                local(env, u"f", proc_type, 2, 6);
                for (const char16_t *callee : {u"zy", u"ab", u"ba"}) {
                  text c = g_name_routine(callee);
                  env.get_co().extern_(u"int", u"", c, u"()");
                  assign(env, u"f", c);
                }
              });
            });
          }};
}

// Names and literals in Shift_JIS: a procedure, an argument and a local
// named with two-byte characters (one mixed with ASCII), a character and a
// string of them; the id text with a quote and a backslash.
golden_case shift_jis() {
  return {"shift_jis",
          [](files &f) {
            f.file("shift_jis", [](g_env &env) {
              types t;
              const text routine_name = {0x493d, 0x3c28}; // 表示
              const text arg_name = {0x434d};             // 値
              const text local_name = {u'x', 0x434d, u'y'};
              decl *arg = new_node<decl>(seq<idn *>{name(arg_name)}, t.int_());
              module_frame(
                  env, proc(routine_name, {arg}, {t.string_()}, 2, 5),
                  [&] {
                    lv::decl(name(local_name), t.char_(), lv::var_kind::local, env.get_rtype(), 3,
                             5);
                    assign(env, local_name, char_expr(env, 0x493d));
                    return_values(env, {string_expr(env, routine_name)});
                  },
                  true);
            });
          },
          [] { start_up().id_string = u"say \"hi\" \\ ok"; }};
}

// Every literal form under the default versions (string 3, character 2).
golden_case literal_forms() {
  return {
      "literal_forms", [](files &f) {
        f.file("literal_forms", [](g_env &env) {
          types t;
          module_frame(env, proc(u"literals", {}, {}, 1, 40), [&] {
            local(env, u"n", t.null_(), 2, 40);
            local(env, u"b", t.bool_(), 3, 40);
            local(env, u"i", t.int_(), 4, 40);
            local(env, u"r", t.real_(), 5, 40);
            local(env, u"c", t.char_(), 6, 40);
            local(env, u"s", t.string_(), 7, 40);
            assign(env, u"n", null_expr());
            assign(env, u"b", bool_expr(true));
            assign(env, u"b", bool_expr(false));
            for (int32_t i : {0, 7, -2147483647 - 1, 2147483647}) assign(env, u"i", int_expr(i));
            for (float r : {0.1f, 2.5f, -2.5f, 0.0f, 1e9f, 3.4028235e38f}) {
              assign(env, u"r", real_expr(r));
            }
            for (char16_t c : {u'a', u'\'', u'"', u'\\', u'\n', u'\t', u'\f', u'\b', u'\r', u'\v',
                               u'\0', (char16_t)7, (char16_t)127, (char16_t)0xe9, (char16_t)0xff,
                               (char16_t)300, (char16_t)0x2422, (char16_t)0x7e7e}) {
              assign(env, u"c", char_expr(env, c));
            }
            const text escapes = {u'\'', u'"', u'\\', u'\n', u'\t', u'\f', u'\b', u'\r', u'\v', 7};
            const text bytes = {0x80, 0xe9, 0xff, u'~', 0x2422, 0x7e7e};
            for (const text &s : {text(), text(u"bounds"), text(u"not_possible"), text(u"ok"),
                                  escapes, bytes, text(u"ok")}) {
              assign(env, u"s", string_expr(env, s));
            }
          });
        });
      }};
}

// String version 2 and character version 1: the constants are string_rep
// objects referred to by address, and a code above 255 is written in
// hexadecimal in both character versions.
golden_case literals_v2() {
  return {"literals_v2", [](files &f) {
            f.file("literals_v2", [](g_env &env) {
              types t;
              env.set_string_version(2);
              env.set_char_version(1);
              module_frame(env, proc(u"v2", {}, {}, 1, 8), [&] {
                local(env, u"c", t.char_(), 2, 8);
                local(env, u"s", t.string_(), 3, 8);
                assign(env, u"c", char_expr(env, 300));
                assign(env, u"c", char_expr(env, 0xe9));
                assign(env, u"s", string_expr(env, u"ok"));
                assign(env, u"s", string_expr(env, {u'a', 0xe9, 300, 0x2422}));
                assign(env, u"s", string_expr(env, u"bounds"));
              });
            });
          }};
}

// A string is defined once per file and reused by every routine of it;
// the next file defines its own, numbered from 1 again.
golden_case literal_reuse() {
  auto routine_using = [](g_env &env, const char16_t *routine,
                          std::initializer_list<const char16_t *> strings) {
    types t;
    module_frame(env, proc(routine, {}, {}, 1, 5), [&] {
      local(env, u"s", t.string_(), 2, 5);
      for (const char16_t *s : strings) assign(env, u"s", string_expr(env, s));
    });
  };
  return {"literal_reuse", [routine_using](files &f) {
            f.file("literal_reuse_1", [routine_using](g_env &env) {
              routine_using(env, u"p", {u"ok", u"hello"});
              routine_using(env, u"q", {u"hello", u"ok", u"world"});
            });
            f.file("literal_reuse_2", [routine_using](g_env &env) {
              routine_using(env, u"r", {u"world", u"ok"});
            });
          }};
}

// The debug form: the option line, type and cluster descriptions in the
// head, routine begin and end, line comments, argument, local and own
// variable comments, and a call's record of its callee and line.
golden_case debug_comments() {
  return {"debug_comments",
          [](files &f) {
            f.file("debug_comments", [](g_env &env) {
              types t;
              code_man &co = env.get_co();
              dbinfo &db = env.get_db();
              typespec *counter = t.instance(u"counter");
              typespec *ints = t.array_of(t.int_());
              typespec *strings = t.array_of(t.string_());

              co.putl(u"\n/* begin module */");
              env.begin_cluster(cluster(u"counter", counter, t.int_()));
              db.cluster_info(env, counter, t.int_());
              routine_frame(
                  env, proc(u"create", {}, {t.cvt()}, 2, 4),
                  [&] {
                    db.line_info(3);
                    return_values(env, {int_expr(0)});
                  },
                  true);
              decl *c = new_node<decl>(seq<idn *>{name(u"c")}, t.cvt());
              routine_frame(
                  env, proc(u"%bump", {c}, {t.int_()}, 5, 7),
                  [&] {
                    db.line_info(6);
                    return_values(env, {vname(env, u"c")});
                  },
                  true);
              env.end_cluster();
              co.putl(u"/* end module */");

              decl *a = new_node<decl>(seq<idn *>{name(u"a")}, ints);
              module_frame(
                  env, proc(u"risky", {a}, {t.int_()}, 9, 13),
                  [&] {
                    lv::decl(name(u"calls"), t.int_(), lv::var_kind::own, env.get_rtype(), 10, 13);
                    local(env, u"names", strings, 11, 13);
                    db.line_info(11);
                    statement([&] {
                      call(env, u"OFarray_Dnew", u"");
                      co.put_assign(vname(env, u"names"), u"retval_area[0]");
                    });
                    db.line_info(12);
                    statement([&] {
                      expr *fetch = make_expr(
                          exprabs::make_op(new_node<clusterop>(u"fetch", seq<expr *>{}, ints)),
                          t.unknown_());
                      co.put_if(u"OFarray_Dfetch(" + vname(env, u"a") + u", 3) == SIG");
                      co.begin_block();
                      db.invoke_info(env, fetch, 12);
                      co.putl(u"goto " + env.get_current_handler() + u";");
                      co.end_block();
                      co.put_assign(g_name_result(env, 1), u"retval_area[0]");
                      co.putl(u"return RET;");
                    });
                  },
                  true);
            });
          },
          [] { cmpvar::set_debug(true); }};
}

// Layout: a statement with 23 temporaries (three declaration lines), a
// nested block with a local of its own and an exception handler under it
// (its label two columns left of the block), and an iterator whose
// arguments, locals and temporaries live in its work array.
golden_case layout() {
  return {"layout", [](files &f) {
            f.file("layout", [](g_env &env) {
              types t;
              code_man &co = env.get_co();
              decl *n = new_node<decl>(seq<idn *>{name(u"n")}, t.int_());
              module_frame(env, proc(u"layout", {n}, {}, 1, 7), [&] {
                statement([&] {
                  std::vector<text> args;
                  for (int i = 1; i <= 24; i++) {
                    call(env, u"AFg", dec(i));
                    if (i == 24) {
                      args.push_back(u"retval_area[0]");
                      break;
                    }
                    text temp = lv::new_temp(env.get_rtype());
                    co.put_assign(temp, u"retval_area[0]");
                    args.push_back(temp);
                  }
                  call(env, u"AFf", args_list(args));
                });
                statement([&] {
                  env.begin_except();
                  text label = env.get_current_handler();
                  statement([&] {
                    body_block(env, [&] {
                      local(env, u"k", t.int_(), 4, 5);
                      assign(env, u"k", vname(env, u"n"));
                      statement([&] { call(env, u"AFh", vname(env, u"k")); });
                    });
                  });
                  env.end_except();
                  co.put_if(u"FALSE");
                  co.begin_block();
                  co.put_label(label);
                  co.put_if(u"OMstring_Dequal(signame, " + string_expr(env, u"bounds") + u")");
                  body_block(env, [] {});
                  co.putl(u"else");
                  co.begin_block();
                  co.putl(u"goto " + env.get_current_handler() + u";");
                  co.end_block();
                  co.end_block();
                });
              });

              decl *ab = new_node<decl>(seq<idn *>{name(u"a"), name(u"b")}, t.int_());
              module_frame(env, iter(u"pairs", {ab}, 9, 19), [&] {
                local(env, u"x", t.int_(), 10, 19);
                assign(env, u"x", vname(env, u"a"));
                statement([&] {
                  body_block(env, [&] {
                    local(env, u"y", t.int_(), 12, 13);
                    assign(env, u"y", vname(env, u"b"));
                    yield_values(env, {vname(env, u"y"), vname(env, u"a")});
                  });
                });
                statement([&] {
                  body_block(env, [&] {
                    local(env, u"z", t.int_(), 16, 17);
                    assign(env, u"z", vname(env, u"x"));
                    yield_values(env, {vname(env, u"z"), vname(env, u"x")});
                  });
                });
              });
            });
          }};
}

// More than 20 results or signal arguments: the runtime's areas hold 20
// words, so the generator reports an error (the definition fails) instead
// of writing past them.
golden_case too_many_values() {
  return {"too_many_values", [](files &f) {
            f.file("too_many_values", [](g_env &env) {
              types t;
              std::vector<typespec *> ints(21, t.int_());
              std::vector<text> values;
              for (int i = 1; i <= 21; i++) values.push_back(int_expr(i));
              module_frame(
                  env, proc(u"many", {}, seq<typespec *>(ints), 1, 3),
                  [&] { return_values(env, values); }, true);
              env.reset_err();
              module_frame(env, proc(u"loud", {}, {}, 5, 7), [&] {
                statement([&] {
                  code_man &co = env.get_co();
                  for (int i = 1; i <= 21; i++)
                    co.put_assign(g_name_xresult(env, i), values[i - 1]);
                  co.put_assign(u"signame", string_expr(env, u"s"));
                  co.putl(u"return(SIG);");
                });
              });
            });
          }};
}

std::vector<golden_case> all_cases() {
  return {minimal(),       decl_order(),     shift_jis(), literal_forms(),  literals_v2(),
          literal_reuse(), debug_comments(), layout(),    too_many_values()};
}

class GoldenC : public testing::TestWithParam<golden_case> {};

TEST_P(GoldenC, GeneratesTheExactFile) {
  golden::check(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenC, testing::ValuesIn(all_cases()),
                         [](const testing::TestParamInfo<golden_case> &info) {
                           return info.param.name;
                         });

TEST(GoldenData, EveryFileBelongsToACase) {
  if (golden::updating()) GTEST_SKIP() << "rewriting the golden files";
  EXPECT_EQ(golden::orphans(all_cases()), std::vector<std::string>{});
}

} // namespace
