// basic_spec: reads the module and operation headers of lib/basic.spc and
//
//   basic_spec sysnames SPEC OUT
//     writes the reserved module names (an empty first line, then one name
//     per line, LF ends) that safe mode searches for "\n" name "\n";
//
//   basic_spec generic-ops SPEC
//     writes, for the type generators (array, sequence, record, struct,
//     oneof, variant), every operation whose instances the pre-linker
//     writes, one a line: type, operation, the component operation its
//     where clause requires ("-" for a selector operation with a parameter
//     of its own) and its count of arguments; the pre-linker's table is
//     checked against it;
//
//   basic_spec check SPEC DECLARED DEFINED EXCLUDED
//     compares the specifications with the runtime both ways: every
//     operation and procedure, under the C name the generator gives it, is
//     declared by glo.h (DECLARED: the headers as the C++ preprocessor gives
//     them) and defined by libnorva.a (DEFINED: one name per line); every
//     declared entry point is specified unless EXCLUDED names it with its
//     reason; an operation has a where clause exactly when its entry takes
//     an operation list, and the clause names the component operation the
//     list holds, with the type that operation has in every type of the
//     file without parameters; iterators are exactly the entries that take
//     the iterator's state; the arguments fill the entry's parameters.
//
// The reader knows only the syntax basic.spc uses (the compiler's parser
// reads the whole language): directives, modules, operation headers with
// parameters, arguments, results, signals and where clauses, and "end".
#include "cname.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// ---- reading the specification file --------------------------------------------

struct token {
  enum kind_t { word, punct, end_of_file } kind;
  std::string text;
  int line;
};

struct read_error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::vector<token> scan(const std::string &text, const std::string &file) {
  std::vector<token> out;
  int line = 1;
  size_t i = 0;
  auto is_letter = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  };
  while (i < text.size()) {
    char c = text[i];
    if (c == '\n') {
      line++;
      i++;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      i++;
    } else if (c == '%') {
      while (i < text.size() && text[i] != '\n') i++;
    } else if (is_letter(c)) {
      std::string w;
      while (i < text.size() && (is_letter(text[i]) || (text[i] >= '0' && text[i] <= '9'))) {
        char d = text[i++];
        w += (d >= 'A' && d <= 'Z') ? (char)(d + 32) : d;
      }
      out.push_back({token::word, w, line});
    } else if (std::string("=()[],:;#").find(c) != std::string::npos) {
      out.push_back({token::punct, std::string(1, c), line});
      i++;
    } else {
      throw read_error(file + ":" + std::to_string(line) + ": unexpected character '" +
                       std::string(1, c) + "'");
    }
  }
  out.push_back({token::end_of_file, "end of file", line});
  return out;
}

// The texts of a run of tokens.
using words = std::vector<std::string>;

struct restriction {
  std::string param;
  std::vector<std::string> ops;
  std::vector<words> types; // the required type of each of ops
};

struct routine {
  std::string name;
  bool iter = false;
  int own_parms = 0;
  int args = 0;
  std::vector<std::string> signals;
  std::vector<restriction> where;
  words type; // the routine's type, as a proctype or itertype
  int line = 0;
};

enum class module_kind { proc, iter, cluster, selector, applytype };

struct module {
  std::string name;
  module_kind kind;
  std::vector<std::string> parms;
  std::vector<std::string> is_list;
  // The module's own where clause: a requirement on every instance.
  std::vector<restriction> where;
  std::vector<routine> ops; // the routine itself for a procedure or iterator
  int line = 0;
};

bool is_type_module(module_kind k) {
  return k == module_kind::cluster || k == module_kind::selector || k == module_kind::applytype;
}

class reader {
public:
  reader(std::vector<token> tokens, std::string file)
      : t_(std::move(tokens)), file_(std::move(file)) {}

  // The type names met that are neither built in nor parameters, with
  // their lines.
  const std::vector<std::pair<std::string, int>> &names_used() const { return names_used_; }

  std::vector<module> modules() {
    std::vector<module> out;
    while (peek().kind != token::end_of_file) {
      if (is("#")) {
        directive();
      } else {
        out.push_back(definition());
      }
    }
    return out;
  }

private:
  std::vector<token> t_;
  std::string file_;
  size_t at_ = 0;
  // After "# extend": the compiler's parser reads selector and applytype as
  // words only then, and as identifiers after "# normal".
  bool extended_ = false;
  std::set<std::string> scope_; // the parameters of the module and routine read
  std::vector<std::pair<std::string, int>> names_used_;

  const token &peek(size_t n = 1) const {
    size_t i = std::min(at_ + n - 1, t_.size() - 1);
    return t_[i];
  }
  bool is(const char *text, size_t n = 1) const {
    const token &k = peek(n);
    return k.kind != token::end_of_file && k.text == text;
  }
  [[noreturn]] void fail(const std::string &what) const {
    throw read_error(
        file_ + ":" + std::to_string(peek().line) + ": " + what + ", found " +
        (peek().kind == token::end_of_file ? "the end of the file" : "'" + peek().text + "'"));
  }
  token next() {
    token k = peek();
    if (k.kind != token::end_of_file) at_++;
    return k;
  }
  // The tokens read since position from.
  words since(size_t from) const {
    words w;
    for (size_t i = from; i < at_; i++) w.push_back(t_[i].text);
    return w;
  }
  void expect(const char *text) {
    if (!is(text)) fail(std::string("expected '") + text + "'");
    next();
  }
  std::string name() {
    if (peek().kind != token::word) fail("expected a name");
    return next().text;
  }

  void directive() {
    expect("#");
    if (!is("extend") && !is("normal")) fail("expected extend or normal after #");
    extended_ = is("extend");
    next();
  }

  // A bracketed or parenthesised text, skipped as a whole.
  void balanced() {
    std::string open = next().text;
    std::string close = open == "(" ? ")" : "]";
    int depth = 1;
    while (depth > 0) {
      if (peek().kind == token::end_of_file) fail("expected '" + close + "'");
      token k = next();
      if (k.text == "(" || k.text == "[") depth++;
      if (k.text == ")" || k.text == "]") depth--;
    }
  }

  // A type; the names it uses that are neither built in nor parameters in
  // scope are kept for the check, since basic.spc may define them later.
  void type() {
    int line = peek().line;
    std::string w = name();
    if (!builtin_type(w) && !scope_.count(w)) names_used_.push_back({w, line});
    if (w == "proctype" || w == "itertype") {
      expect("(");
      types(")");
      expect(")");
      if (is("returns") || is("yields")) {
        next();
        expect("(");
        types(")");
        expect(")");
      }
      if (is("signals")) {
        next();
        exceptions();
      }
    } else if (is("[")) {
      next();
      if (w == "record" || w == "struct" || w == "oneof" || w == "variant") {
        decls("]");
      } else {
        types("]");
      }
      expect("]");
    }
  }

  static bool builtin_type(const std::string &w) {
    static const std::set<std::string> words = {
        "any",   "bool",     "char",   "cvt",    "int",   "null",    "real",     "string",  "type",
        "array", "sequence", "record", "struct", "oneof", "variant", "proctype", "itertype"};
    return words.count(w) != 0;
  }

  // Declarations "a, b: T, c: U" between open and close: the names, one
  // per argument, and in types (when given) the type of each.
  std::vector<std::string> decls(const char *close, std::vector<words> *types = nullptr) {
    std::vector<std::string> names;
    if (is(close)) return names;
    for (;;) {
      names.push_back(name());
      if (is(":")) {
        next();
        size_t from = at_;
        type();
        if (types) types->resize(names.size(), since(from));
      }
      if (!is(",")) break;
      next();
    }
    return names;
  }

  void types(const char *close) {
    if (is(close)) return;
    for (;;) {
      type();
      if (!is(",")) break;
      next();
    }
  }

  std::vector<std::string> exceptions() {
    std::vector<std::string> names;
    expect("(");
    for (;;) {
      names.push_back(name());
      if (is("(")) {
        next();
        types(")");
        expect(")");
      }
      if (!is(",")) break;
      next();
    }
    expect(")");
    return names;
  }

  // where p has op1, op2: T, op3: U, q has ...
  std::vector<restriction> where_clause() {
    std::vector<restriction> out;
    if (!is("where")) return out;
    next();
    for (;;) {
      restriction r;
      r.param = name();
      expect("has");
      for (;;) {
        for (;;) {
          r.ops.push_back(name());
          if (is("[")) balanced();
          if (!is(",")) break;
          next();
        }
        expect(":");
        size_t from = at_;
        type();
        r.types.resize(r.ops.size(), since(from));
        if (!is(",") || is("has", 3) || is("in", 3)) break;
        next();
      }
      out.push_back(r);
      if (!is(",")) break;
      next();
    }
    return out;
  }

  void semicolons() {
    while (is(";")) next();
  }

  void end_of(const std::string &n) {
    expect("end");
    if (!is(n.c_str())) fail("expected 'end " + n + "'");
    next();
    semicolons();
  }

  routine routine_header(const std::string &n, bool iter, int line) {
    routine r;
    r.name = n;
    r.iter = iter;
    r.line = line;
    std::set<std::string> outer = scope_;
    if (is("[")) {
      next();
      std::vector<std::string> parms = decls("]");
      r.own_parms = (int)parms.size();
      scope_.insert(parms.begin(), parms.end());
      expect("]");
    }
    expect("(");
    std::vector<words> arg_types;
    r.args = (int)decls(")", &arg_types).size();
    expect(")");
    r.type = {iter ? "itertype" : "proctype", "("};
    for (size_t k = 0; k < arg_types.size(); k++) {
      if (k > 0) r.type.push_back(",");
      r.type.insert(r.type.end(), arg_types[k].begin(), arg_types[k].end());
    }
    r.type.push_back(")");
    if (is("returns") || is("yields")) {
      size_t from = at_;
      bool yields = next().text == "yields";
      if (yields != iter) fail(iter ? "an iterator yields" : "a procedure returns");
      expect("(");
      types(")");
      expect(")");
      words results = since(from);
      // "returns ()" is the same type as no results.
      if (results.size() > 3) r.type.insert(r.type.end(), results.begin(), results.end());
    }
    if (is("signals")) {
      size_t from = at_;
      next();
      r.signals = exceptions();
      words signals = since(from);
      r.type.insert(r.type.end(), signals.begin(), signals.end());
    }
    r.where = where_clause();
    semicolons();
    end_of(n);
    scope_ = outer;
    return r;
  }

  module definition() {
    module m;
    m.line = peek().line;
    m.name = name();
    expect("=");
    if (!extended_ && (is("selector") || is("applytype")))
      fail("a selector or applytype is read only after # extend");
    std::string k = name();
    if (k == "proc" || k == "iter") {
      m.kind = k == "proc" ? module_kind::proc : module_kind::iter;
      m.ops.push_back(routine_header(m.name, k == "iter", m.line));
      return m;
    }
    if (k == "cluster") {
      m.kind = module_kind::cluster;
    } else if (k == "selector") {
      m.kind = module_kind::selector;
    } else if (k == "applytype") {
      m.kind = module_kind::applytype;
    } else {
      fail("expected proc, iter, cluster, selector or applytype after '" + m.name + " ='");
    }
    if (is("[")) {
      next();
      m.parms = decls("]");
      expect("]");
    }
    scope_.insert(m.parms.begin(), m.parms.end());
    expect("is");
    for (;;) {
      m.is_list.push_back(name());
      if (!is(",")) break;
      next();
    }
    m.where = where_clause();
    semicolons();
    while (!is("end")) {
      int line = peek().line;
      std::string op = name();
      expect("=");
      std::string ok = name();
      if (ok != "proc" && ok != "iter") fail("expected proc or iter");
      m.ops.push_back(routine_header(op, ok == "iter", line));
    }
    end_of(m.name);
    scope_.clear();
    return m;
  }
};

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw read_error(path + ": cannot open");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct spec_file {
  std::vector<module> modules;
  std::vector<std::pair<std::string, int>> names_used;
};

spec_file read_spec(const std::string &path) {
  reader r(scan(read_file(path), path), path);
  spec_file f;
  f.modules = r.modules();
  f.names_used = r.names_used();
  return f;
}

std::u16string wide(const std::string &s) {
  return std::u16string(s.begin(), s.end());
}

// ---- the runtime's entry points ---------------------------------------------------

struct entry {
  bool oplist = false;   // takes an operation list first
  bool iterator = false; // takes the first-call flag and the state pointer first
  bool variadic = false;
  int parms = 0;
};

// Declarations "extern ... name (parameters);" of the preprocessed headers.
std::map<std::string, entry> read_declared(const std::string &path) {
  static const std::regex decl(
      R"(^\s*extern\b[^(]*?\b([A-Za-z_][A-Za-z0-9_]*)\s*\((.*)\)\s*;\s*$)");
  static const std::regex oplist(R"(^\s*object\s*\*\s*oplist\b)");
  static const std::regex iterator(R"(^\s*int\s+init\s*,\s*object\s*\*\s*\*\s*sp\b)");
  std::map<std::string, entry> out;
  std::istringstream in(read_file(path));
  std::string line;
  while (std::getline(in, line)) {
    std::smatch m;
    if (!std::regex_match(line, m, decl)) continue;
    entry e;
    std::string parms = m[2];
    e.oplist = std::regex_search(parms, oplist);
    e.iterator = std::regex_search(parms, iterator);
    e.variadic = parms.find("...") != std::string::npos;
    bool none = parms.find_first_not_of(" \t") == std::string::npos ||
                std::regex_match(parms, std::regex(R"(\s*void\s*)"));
    e.parms = none ? 0 : (int)std::count(parms.begin(), parms.end(), ',') + 1;
    out[m[1]] = e;
  }
  return out;
}

std::set<std::string> read_names(const std::string &path) {
  std::set<std::string> out;
  std::istringstream in(read_file(path));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) out.insert(line);
  }
  return out;
}

// The entries that are not CLU-level, each under a line "- reason".
std::map<std::string, std::string> read_excluded(const std::string &path,
                                                 std::vector<std::string> &problems) {
  std::map<std::string, std::string> out;
  std::istringstream in(read_file(path));
  std::string line, reason;
  int n = 0;
  while (std::getline(in, line)) {
    n++;
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '-') {
      reason = line.substr(1);
      continue;
    }
    if (reason.empty())
      problems.push_back(path + ":" + std::to_string(n) + ": " + line +
                         " is listed without a reason");
    if (!out.emplace(line, reason).second)
      problems.push_back(path + ":" + std::to_string(n) + ": " + line + " is listed twice");
  }
  return out;
}

// ---- the check ----------------------------------------------------------------------

// The component operation an operation list holds for an operation.
std::string component_operation(const std::string &op) {
  if (op == "fill_copy") return "copy";
  if (op == "similar1") return "equal";
  return op;
}

std::string clu_name(const module &m, const routine &r) {
  return is_type_module(m.kind) ? m.name + "$" + r.name : m.name;
}

void check_module_shape(const module &m, std::vector<std::string> &problems) {
  std::set<std::string> listed(m.is_list.begin(), m.is_list.end()), defined;
  if (listed.size() != m.is_list.size())
    problems.push_back(m.name + ": a name is listed twice after is");
  for (const routine &r : m.ops) {
    if (!defined.insert(r.name).second) problems.push_back(clu_name(m, r) + " is defined twice");
    if (is_type_module(m.kind) && !listed.count(r.name))
      problems.push_back(clu_name(m, r) + " is defined but not listed after is");
    std::set<std::string> signals;
    for (const std::string &s : r.signals) {
      if (!signals.insert(s).second) problems.push_back(clu_name(m, r) + " lists " + s + " twice");
      if (s == "failure")
        problems.push_back(clu_name(m, r) + " lists failure, which every routine may signal");
    }
  }
  for (const std::string &n : m.is_list) {
    if (!defined.count(n))
      problems.push_back(m.name + "$" + n + " is listed after is but not defined");
  }
  if (!m.where.empty())
    problems.push_back(m.name + " has a where clause of its own: requirements belong on the "
                                "operations whose entries take an operation list");
}

void check_where(const module &m, const routine &r, const entry &e,
                 std::vector<std::string> &problems) {
  std::string name = clu_name(m, r);
  if (e.oplist && r.where.empty()) {
    problems.push_back(name + " has no where clause, but its entry takes an operation list");
    return;
  }
  if (!e.oplist && !r.where.empty()) {
    problems.push_back(name + " has a where clause, but its entry takes no operation list");
    return;
  }
  if (r.where.empty()) return;
  std::string wanted = component_operation(r.name);
  bool right = m.parms.size() == 1 && r.where.size() == 1 && r.where[0].param == m.parms[0] &&
               r.where[0].ops.size() == 1 && r.where[0].ops[0] == wanted;
  if (!right)
    problems.push_back(name + " must require exactly " + wanted + " of its component type" +
                       (m.parms.empty() ? "" : " " + m.parms[0]));
}

void check_entry(const module &m, const routine &r, const entry &e,
                 std::vector<std::string> &problems) {
  std::string name = clu_name(m, r);
  check_where(m, r, e, problems);
  if (r.iter != e.iterator) {
    problems.push_back(name + (r.iter ? " is an iterator, but its entry is a procedure"
                                      : " is a procedure, but its entry is an iterator"));
    return;
  }
  if (e.variadic) return;
  // A selector operation of one field or tag takes its number first.
  bool family = m.kind == module_kind::selector && r.own_parms == 1;
  int given = r.args + (family ? 1 : 0) + (e.oplist ? 1 : 0) + (r.iter ? 2 : 0);
  if (given != e.parms)
    problems.push_back(name + ": its entry takes " + std::to_string(e.parms) +
                       " parameters, the specification gives it " + std::to_string(given));
}

// A type as written, with blanks between its words.
std::string spelled(const words &w) {
  std::string s;
  for (size_t k = 0; k < w.size(); k++) {
    bool tight = k == 0 || w[k] == ")" || w[k] == "]" || w[k] == "," || w[k] == ":" ||
                 w[k - 1] == "(" || w[k - 1] == "[";
    if (!tight) s += ' ';
    s += w[k];
  }
  return s;
}

// Each word of w, with from replaced by to.
words replaced(words w, const std::string &from, const std::string &to) {
  for (std::string &x : w)
    if (x == from) x = to;
  return w;
}

// An instance's component may be any type of the file: the type that a
// where clause requires of an operation, with the component type for the
// parameter, is that operation's own type in every type without
// parameters that has it, or the checker refuses the instance.
void check_requirement_types(const std::vector<module> &modules,
                             std::vector<std::string> &problems) {
  std::map<std::string, std::vector<std::pair<std::string, words>>> own; // by operation
  for (const module &m : modules) {
    if (m.kind != module_kind::cluster || !m.parms.empty()) continue;
    for (const routine &r : m.ops) own[r.name].push_back({m.name, replaced(r.type, "cvt", m.name)});
  }
  for (const module &m : modules) {
    for (const routine &r : m.ops) {
      for (const restriction &q : r.where) {
        for (size_t k = 0; k < q.ops.size(); k++) {
          for (const auto &[type_name, w] : own[q.ops[k]]) {
            if (w != replaced(q.types[k], q.param, type_name))
              problems.push_back(clu_name(m, r) + " requires " + q.ops[k] + ": " +
                                 spelled(q.types[k]) + ", which " + type_name + "$" + q.ops[k] +
                                 " is not: " + spelled(w));
          }
        }
      }
    }
  }
}

int check(const std::string &spec, const std::string &declared_path,
          const std::string &defined_path, const std::string &excluded_path) {
  std::vector<std::string> problems;
  spec_file file = read_spec(spec);
  const std::vector<module> &modules = file.modules;
  std::set<std::string> module_names;
  for (const module &m : modules) {
    if (!module_names.insert(m.name).second)
      problems.push_back(spec + ":" + std::to_string(m.line) + ": " + m.name + " is defined twice");
  }
  for (const auto &[n, line] : file.names_used) {
    if (!module_names.count(n))
      problems.push_back(spec + ":" + std::to_string(line) + ": the type " + n + " is not defined");
  }
  std::map<std::string, entry> declared = read_declared(declared_path);
  std::set<std::string> defined = read_names(defined_path);
  std::map<std::string, std::string> excluded = read_excluded(excluded_path, problems);
  if (declared.empty()) problems.push_back(declared_path + ": no declarations found");
  if (defined.empty()) problems.push_back(defined_path + ": no defined names found");

  std::map<std::string, std::string> specified; // C name -> CLU name
  int operations = 0, procedures = 0;
  for (const module &m : modules) {
    check_module_shape(m, problems);
    for (const routine &r : m.ops) {
      (is_type_module(m.kind) ? operations : procedures)++;
      std::string name = clu_name(m, r);
      std::string c = is_type_module(m.kind) ? norva::cname::conv_opfun(wide(m.name), wide(r.name))
                                             : norva::cname::conv_appfun(wide(m.name));
      auto [at, fresh] = specified.emplace(c, name);
      if (!fresh) problems.push_back(name + " and " + at->second + " are both the entry " + c);
      if (excluded.count(c))
        problems.push_back(name + " is specified, but " + c + " is listed as not CLU-level");
      auto d = declared.find(c);
      if (d == declared.end()) {
        problems.push_back(name + ": its entry " + c + " is not declared by the runtime headers");
      } else {
        check_entry(m, r, d->second, problems);
      }
      if (!defined.count(c))
        problems.push_back(name + ": its entry " + c + " is not defined by the runtime library");
    }
  }
  check_requirement_types(modules, problems);
  for (const auto &[c, e] : declared) {
    if (!excluded.count(c) && !specified.count(c))
      problems.push_back(c + " is a CLU-level entry point that the specifications leave out");
  }
  for (const auto &[c, reason] : excluded) {
    if (!declared.count(c))
      problems.push_back(c +
                         " is listed as not CLU-level but is not declared by the runtime headers");
  }

  for (const std::string &p : problems) std::cout << p << "\n";
  std::cout << operations << " operations and " << procedures << " procedures of " << modules.size()
            << " modules; " << declared.size() << " entry points declared, " << excluded.size()
            << " of them not CLU-level\n";
  return problems.empty() ? 0 : 1;
}

int sysnames(const std::string &spec, const std::string &out) {
  std::vector<module> modules = read_spec(spec).modules;
  std::string text = "\n";
  for (const module &m : modules) text += m.name + "\n";
  // Written beside the target and renamed, so that a failed run leaves no
  // half-written file.
  std::string tmp = out + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f << text;
    f.close();
    if (!f) {
      std::remove(tmp.c_str());
      throw read_error(tmp + ": cannot write");
    }
  }
  if (std::rename(tmp.c_str(), out.c_str()) != 0) {
    std::remove(tmp.c_str());
    throw read_error(out + ": cannot write");
  }
  return 0;
}

int generic_ops(const std::string &spec) {
  static const std::set<std::string> generators = {"array",  "sequence", "record",
                                                   "struct", "oneof",    "variant"};
  for (const module &m : read_spec(spec).modules) {
    if (!generators.count(m.name)) continue;
    for (const routine &r : m.ops) {
      if (!r.where.empty() && !r.where[0].ops.empty()) {
        std::cout << m.name << " " << r.name << " " << r.where[0].ops[0] << " " << r.args << "\n";
      } else if (m.kind == module_kind::selector && r.own_parms == 1) {
        std::cout << m.name << " " << r.name << " - " << r.args << "\n";
      }
    }
  }
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 3 && args[0] == "sysnames") return sysnames(args[1], args[2]);
    if (args.size() == 5 && args[0] == "check") return check(args[1], args[2], args[3], args[4]);
    if (args.size() == 2 && args[0] == "generic-ops") return generic_ops(args[1]);
  } catch (const read_error &e) {
    std::cout << e.what() << "\n";
    return 2;
  }
  std::cerr << "usage: basic_spec sysnames SPEC OUT\n"
               "       basic_spec generic-ops SPEC\n"
               "       basic_spec check SPEC DECLARED DEFINED EXCLUDED\n";
  return 2;
}
