// The inline tables and the policy that chooses an inline form by the
// optimisation mode, checked against the runtime headers that define the
// macros and the basic library that lists each operation's signals; and
// the misuses of inline forms that only a definition generated despite
// checker errors makes.
#include "bodies_fixture.h"

#include "op_tables.h"

#include "cname.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

using namespace gen_test;

namespace {

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

text wide(const std::string &s) {
  return text(s.begin(), s.end());
}

std::vector<std::string> file_lines(const std::string &path) {
  std::istringstream in(read_file(path));
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

bool starts_with(const std::string &s, const std::string &prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// The macros that the runtime headers define.
std::set<std::string> header_macros() {
  std::set<std::string> out;
  const std::string define = "#define OM";
  for (const std::string &line : file_lines(NORVA_SOURCE_DIR "/include/norva/glo.h")) {
    if (!starts_with(line, define)) continue;
    std::size_t paren = line.find('(');
    if (paren != std::string::npos) out.insert(line.substr(8, paren - 8));
  }
  return out;
}

// The type that a line of the basic library opens ("int = cluster is
// ..."), or empty.
std::string opened_type(const std::string &line) {
  std::size_t eq = line.find(" = ");
  if (eq == std::string::npos || eq == 0) return "";
  for (std::size_t i = 0; i < eq; i++)
    if (!std::islower((unsigned char)line[i])) return "";
  std::string rest = line.substr(eq + 3);
  for (const char *kind : {"cluster", "selector", "applytype"})
    if (starts_with(rest, kind)) return line.substr(0, eq);
  return "";
}

// Each built-in type's operations in the basic library, with their
// specification text (the signals clause among it): an operation starts on
// a line "    name = ..." and goes on over the lines that start with a tab.
std::map<std::string, std::map<std::string, std::string>> library_ops() {
  std::map<std::string, std::map<std::string, std::string>> out;
  std::string type, *spec = nullptr;
  for (const std::string &line : file_lines(NORVA_SOURCE_DIR "/lib/basic.spc")) {
    if (type.empty()) {
      type = opened_type(line);
      continue;
    }
    if (line == "end " + type) {
      type.clear();
      spec = nullptr;
    } else if (starts_with(line, "    ") && line.find(" = ") != std::string::npos) {
      std::string name = line.substr(4, line.find(" = ") - 4);
      // A selector operation by its base name, as the tables know it.
      if (name.size() > 1 && name.back() == '_') name.pop_back();
      spec = &out[type][name];
      *spec = line.substr(line.find(" = ") + 3);
    } else if (spec && starts_with(line, "\t")) {
      *spec += "\n" + line;
    } else {
      spec = nullptr;
    }
  }
  return out;
}

const char *const builtin_types[] = {"null",    "bool",     "char",    "int",    "string",
                                     "array",   "sequence", "record",  "struct", "oneof",
                                     "variant", "proctype", "itertype"};

std::string opmac(const std::string &type, const std::string &op) {
  return norva::cname::conv_opmac(wide(type), wide(op));
}

TEST(InlineTables, EveryMacroIsOneTheRuntimeHeadersDefine) {
  std::set<std::string> macros = header_macros();
  auto ops = library_ops();
  int inline_ops = 0, raising_ops = 0;
  for (const char *type : builtin_types) {
    ASSERT_FALSE(ops[type].empty()) << type;
    for (const auto &[op, spec] : ops[type]) {
      if (compiler::inline_expandable(wide(type), wide(op))) {
        inline_ops++;
        EXPECT_TRUE(macros.count(opmac(type, op))) << opmac(type, op);
      }
      if (std::optional<compiler::raising_info> r =
              compiler::raising_exception(wide(type), wide(op))) {
        raising_ops++;
        EXPECT_TRUE(macros.count(opmac(type, op))) << opmac(type, op);
        for (const compiler::raise_check &c : r->checks)
          EXPECT_TRUE(macros.count(narrow(c.macro))) << narrow(c.macro);
      }
    }
  }
  // Every entry of the two tables that names a library operation was seen
  // (struct's set, which only constructors use, names none).
  EXPECT_EQ(inline_ops, 62);
  EXPECT_EQ(raising_ops, 13);
}

// The signals that an operation's specification text lists.
std::set<std::string> listed_signals(const std::string &spec) {
  std::set<std::string> out;
  std::size_t at = spec.find("signals (");
  if (at == std::string::npos) return out;
  std::string name;
  for (std::size_t i = at + 9; i < spec.size() && spec[i] != ')'; i++) {
    char c = spec[i];
    if (std::isalnum((unsigned char)c) || c == '_') {
      name += c;
    } else {
      if (!name.empty()) out.insert(name);
      name.clear();
      // A signal's result types: up to the closing parenthesis.
      if (c == '(') i = spec.find(')', i);
    }
  }
  if (!name.empty()) out.insert(name);
  return out;
}

// A macro of the inline table never signals, so an operation whose
// specification lists signals may have one only when its macro yields the
// runtime's return code for the generated code to test, or when the
// optimised forms wrap by design (int arithmetic, which signals overflow
// as a call).  Each such operation is in the may-signal table too.
TEST(InlineTables, AnInlineMacroOfAnOperationThatSignalsYieldsItsCode) {
  const std::set<std::string> wrapping = {"int$add", "int$sub", "int$mul", "int$minus", "int$abs"};
  std::set<std::string> yielding;
  auto ops = library_ops();
  for (const char *type : builtin_types) {
    for (const auto &[op, spec] : ops[type]) {
      text t = wide(type), o = wide(op);
      if (!compiler::inline_expandable(t, o) || listed_signals(spec).empty()) continue;
      std::string name = std::string(type) + "$" + op;
      EXPECT_FALSE(compiler::no_exception_op(t, o)) << name;
      if (compiler::inline_yields_code(t, o))
        yielding.insert(name);
      else
        EXPECT_TRUE(wrapping.count(name)) << name << " can signal, but its macro drops the signal";
    }
  }
  EXPECT_EQ(yielding, (std::set<std::string>{"array$addh", "array$addl", "array$set_low"}));
}

// A checked macro stands for an operation that signals what its check
// raises.
TEST(InlineTables, ARaisingEntryRaisesASignalOfItsOperation) {
  auto ops = library_ops();
  for (const char *type : builtin_types) {
    for (const auto &[op, spec] : ops[type]) {
      std::optional<compiler::raising_info> r = compiler::raising_exception(wide(type), wide(op));
      if (!r) continue;
      EXPECT_FALSE(compiler::no_exception_op(wide(type), wide(op))) << type << "$" << op;
      EXPECT_FALSE(compiler::inline_expandable(wide(type), wide(op))) << type << "$" << op;
      ASSERT_EQ(r->checks.size(), 1u);
      std::string signal = narrow(r->checks[0].signal);
      EXPECT_TRUE(listed_signals(spec).count(signal))
          << type << "$" << op << " does not signal " << signal << ":\n"
          << spec;
    }
  }
}

// ---- the policy by mode ----

enum class mode { plain, space, time };

void set_mode(mode m) {
  if (m == mode::plain) cmpvar::set_not_optimize();
  if (m == mode::space) cmpvar::set_optimize_space();
  if (m == mode::time) cmpvar::set_optimize_time();
}

// What g_try_inline gives for T$op in a mode: "call", "macro", "checked
// macro", "code macro" or "loop".
std::string form(g_env &env, mode m, const char16_t *type, const char16_t *op) {
  set_mode(m);
  std::optional<routine_const> rc = g_try_inline(env, type, op);
  if (!rc) return "call";
  switch (rc->kind) {
  case const_kind::iter:
    return rc->iter && rc->cname.empty() ? "loop" : "bad loop";
  case const_kind::macro:
    if (rc->guard) return "checked macro";
    return rc->yields_code ? "code macro" : "macro";
  default:
    return "bad kind";
  }
}

using InlinePolicy = generated;

TEST_F(InlinePolicy, NothingInlineWithoutOptimisationMacrosAndLoopsForSpaceChecksForTime) {
  struct row {
    const char16_t *type, *op;
    const char *plain, *space, *time;
  } rows[] = {
      {u"int", u"add", "call", "macro", "macro"},
      {u"int", u"min", "call", "macro", "macro"},
      {u"int", u"div", "call", "call", "checked macro"},
      {u"int", u"power", "call", "call", "call"},
      {u"array", u"fetch", "call", "call", "checked macro"},
      {u"array", u"addh", "call", "code macro", "code macro"},
      {u"array", u"set_low", "call", "code macro", "code macro"},
      {u"array", u"copy", "call", "call", "call"},
      {u"array", u"elements", "call", "loop", "loop"},
      {u"int", u"from_to_by", "call", "loop", "loop"},
      {u"string", u"chars", "call", "loop", "loop"},
      {u"string", u"concat", "call", "call", "call"}, // a chain: the invocation's business
      {u"char", u"i2c", "call", "call", "checked macro"},
      {u"variant", u"equal", "call", "macro", "macro"},
      {u"counter", u"equal", "call", "call", "call"},
  };
  for (const row &r : rows) {
    std::string what = narrow(r.type) + "$" + narrow(r.op);
    EXPECT_EQ(form(env_, mode::plain, r.type, r.op), r.plain) << what;
    EXPECT_EQ(form(env_, mode::space, r.type, r.op), r.space) << what;
    EXPECT_EQ(form(env_, mode::time, r.type, r.op), r.time) << what;
  }
}

TEST_F(InlinePolicy, AMacroKnowsWhetherItsOperationCanSignalAndItsChecks) {
  cmpvar::set_optimize_time();
  routine_const add = *g_try_inline(env_, u"int", u"add");
  EXPECT_EQ(add.cname, u"OMint_Dadd");
  EXPECT_TRUE(add.can_signal);
  EXPECT_FALSE(g_try_inline(env_, u"int", u"lt")->can_signal);
  routine_const mod = *g_try_inline(env_, u"int", u"mod");
  ASSERT_TRUE(mod.guard);
  EXPECT_EQ(mod.guard->temps, 2);
  ASSERT_EQ(mod.guard->checks.size(), 1u);
  EXPECT_EQ(mod.guard->checks[0].macro, u"OMint_Dzero__divide");
  EXPECT_EQ(mod.guard->checks[0].args, std::vector<int32_t>{2});
  EXPECT_EQ(mod.guard->checks[0].signal, u"zero_divide");
  EXPECT_EQ(g_try_inline(env_, u"string", u"fetch")->guard->checks[0].args,
            (std::vector<int32_t>{1, 2}));
  routine_const get = *g_try_inline_selop(env_, u"record", u"get", 2);
  EXPECT_EQ(get.cname, u"OMrecord_Dget");
  EXPECT_EQ(get.lead, u"2");
  EXPECT_FALSE(g_try_inline_selop(env_, u"oneof", u"value", 1));
}

// ---- misuses ----

// Only a definition generated despite checker errors calls an inline loop
// as a procedure, or loops over an inline macro; each is a generator error.
TEST_F(InlinePolicy, AnInlineLoopOutsideAForAndAForOverAMacroAreErrors) {
  cmpvar::set_optimize_space();
  generate({b.invoke(b.call(int_, u"from_to", {b.num(1), b.num(2)})),
            b.for_({b.d({u"i"}, int_)}, b.call(int_, u"add", {b.num(1), b.num(2)}), {})});
  EXPECT_EQ(error_lines(),
            (lines{"iterator invocation outside a for statement", "for statement over a procedure",
                   "", "** generator failed ** module name is p"}));
}

// An inline form read as the callee of a call whose argument calls is kept
// in a temporary first: the argument's call would change what it reads.
TEST_F(InlinePolicy, AnInlineCalleeIsSavedBeforeTheArgumentsCall) {
  cmpvar::set_optimize_space();
  typespec *pt = b.routine_type(u"proctype", {int_}, {int_});
  typespec *rec = b.selector(u"record", {{u"f", pt}});
  generate(
      {b.declare({u"r"}, rec),
       b.invoke(b.call(b.call(rec, u"get_f", {b.call(u"make", {})}, pt), {b.call(u"g", {})}))});
  EXPECT_EQ(body(), (lines{"if (AFmake() == SIG)", "{", "goto except0;", "}",
                           "t1 = OMrecord_Dget(1, retval_area[0]);", "if (AFg() == SIG)", "{",
                           "goto except0;", "}", "if ((*((proctype)t1))(retval_area[0]) == SIG)",
                           "{", "goto except0;", "}"}));
}

} // namespace
