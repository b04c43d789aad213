// The generator's table of built-in operations that cannot signal, checked
// against the runtime itself: a call of such an operation gets no test of
// its return code, so an operation the table calls unable to signal must
// have no signals in the basic library's specification and an entry point
// that never returns SIG (failure included).
#include "generator_fixtures.h"

#include "op_tables.h"

#include "cname.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

using compiler::no_exception_op;
using compiler::text;

std::string read_file(const std::filesystem::path &p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

text wide(const std::string &s) {
  return text(s.begin(), s.end());
}

// The basic library's description of one built-in type: each operation's
// specification text (up to its where clause).
struct type_spec {
  std::vector<std::string> ops;
  std::map<std::string, std::string> specs;
};

type_spec read_type(const std::string &spc, const std::string &type) {
  type_spec out;
  std::regex head("(^|\\n)" + type + " = (cluster|selector|applytype)[^\\n]* is ");
  std::smatch m;
  if (!std::regex_search(spc, m, head)) return out;
  std::size_t list_start = m.position(0) + m.length(0);
  std::size_t list_end = spc.find("\n\n", list_start);
  std::string list = spc.substr(list_start, list_end - list_start);
  std::regex name("[A-Za-z_][A-Za-z0-9_]*");
  for (auto i = std::sregex_iterator(list.begin(), list.end(), name); i != std::sregex_iterator();
       ++i)
    out.ops.push_back(i->str());
  std::size_t end_of_type = spc.find("\nend " + type, list_end);
  std::string defs = spc.substr(list_end, end_of_type - list_end);
  for (const std::string &op : out.ops) {
    std::size_t at = defs.find("\n    " + op + " = ");
    if (at == std::string::npos) continue;
    std::size_t end = defs.find("end " + op, at);
    std::string spec = defs.substr(at, end - at);
    out.specs[op] = spec.substr(0, spec.find("where"));
  }
  return out;
}

// The runtime's definitions of entry points, by C name: each body's text.
std::map<std::string, std::string> runtime_bodies() {
  std::map<std::string, std::string> out;
  std::regex def("\\nint (OF[A-Za-z0-9_]+)\\([^)]*\\) \\{");
  for (const auto &entry : std::filesystem::directory_iterator(NORVA_SOURCE_DIR "/runtime")) {
    if (entry.path().extension() != ".cc") continue;
    std::string src = read_file(entry.path());
    for (auto i = std::sregex_iterator(src.begin(), src.end(), def); i != std::sregex_iterator();
         ++i) {
      std::size_t open = i->position(0) + i->length(0) - 1;
      int depth = 0;
      std::size_t k = open;
      for (; k < src.size(); k++) {
        if (src[k] == '{') depth++;
        if (src[k] == '}' && --depth == 0) break;
      }
      out[(*i)[1]] = src.substr(open, k - open + 1);
    }
  }
  return out;
}

// Whether an entry point's body can return SIG: it names SIG, signals or
// fails, or returns what another routine returned.
bool can_return_sig(const std::string &body) {
  if (body.find("SIG") != std::string::npos || body.find("signal(") != std::string::npos ||
      body.find("fail(") != std::string::npos)
    return true;
  std::regex ret("return ([^;]*);");
  for (auto i = std::sregex_iterator(body.begin(), body.end(), ret); i != std::sregex_iterator();
       ++i) {
    std::string value = (*i)[1];
    bool plain = value == "RET" || value.starts_with("ret(") || value.starts_with("ret_bool(");
    if (!plain) return true;
  }
  return false;
}

// The base name of a selector operation as the table knows it (get_ is get).
std::string table_name(const std::string &type, const std::string &op) {
  bool selector = type == "record" || type == "struct" || type == "oneof" || type == "variant";
  if (selector && op.size() > 1 && op.back() == '_') return op.substr(0, op.size() - 1);
  return op;
}

const char *const table_types[] = {"null",    "bool",     "char",    "int",    "string",
                                   "array",   "sequence", "record",  "struct", "oneof",
                                   "variant", "proctype", "itertype"};

TEST(MaySignalTable, AnOperationCalledUnableToSignalNeverReturnsSig) {
  std::string spc = read_file(NORVA_SOURCE_DIR "/lib/basic.spc");
  std::map<std::string, std::string> bodies = runtime_bodies();
  ASSERT_GT(bodies.size(), 100u);
  int checked = 0;
  for (const char *type : table_types) {
    type_spec t = read_type(spc, type);
    ASSERT_FALSE(t.ops.empty()) << type;
    for (const std::string &op : t.ops) {
      const std::string &spec = t.specs[op];
      if (spec.find(" = iter") != std::string::npos) continue; // for loops always test
      if (!no_exception_op(wide(type), wide(table_name(type, op)))) continue;
      checked++;
      EXPECT_EQ(spec.find("signals"), std::string::npos)
          << type << "$" << op << " lists signals but is called without a test";
      std::string cname = norva::cname::conv_opfun(wide(type), wide(op));
      auto body = bodies.find(cname);
      if (body == bodies.end()) {
        // proctype and itertype have no entries of their own beyond these.
        ADD_FAILURE() << "no runtime definition of " << cname << " (" << type << "$" << op << ")";
        continue;
      }
      EXPECT_FALSE(can_return_sig(body->second))
          << type << "$" << op << " (" << cname
          << ") can return SIG but is called without a test:\n"
          << body->second;
    }
  }
  EXPECT_GT(checked, 40);
}

TEST(MaySignalTable, OperationsOfOtherTypesAllSignal) {
  for (const char16_t *type : {u"stream", u"counter", u"file_name", u"pstream"})
    EXPECT_FALSE(no_exception_op(type, u"size")) << gen_test::narrow(type);
  EXPECT_TRUE(no_exception_op(u"int", u"lt"));
  EXPECT_FALSE(no_exception_op(u"int", u"add"));
  EXPECT_TRUE(no_exception_op(u"record", u"get"));
  EXPECT_FALSE(no_exception_op(u"oneof", u"value"));
}

} // namespace
