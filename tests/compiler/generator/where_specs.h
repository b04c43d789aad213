// where_specs.h: the specifications of the basic library's type generators
// as far as the generator reads them: which operations of array, sequence,
// record, struct, oneof and variant have where clauses, read from
// lib/basic.spc.  A guard gives the six units these specifications for its
// lifetime and puts their earlier ones back.
#pragma once

#include "generator_fixtures.h"

#include "du.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace gen_test {

// The operations of a generator in lib/basic.spc, with whether their
// specification has a where clause.
inline std::vector<std::pair<std::string, bool>> basic_operations(const std::string &type) {
  std::ifstream in(std::string(NORVA_SOURCE_DIR) + "/lib/basic.spc");
  std::string line;
  std::vector<std::pair<std::string, bool>> ops;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!inside) {
      inside = line.starts_with(type + " = cluster") || line.starts_with(type + " = selector");
      continue;
    }
    if (line == "end " + type) break;
    std::size_t eq = line.find(" = ");
    if (line.starts_with("    ") && line[4] != ' ' && line[4] != '\t' && eq != std::string::npos &&
        (line.compare(eq, 7, " = proc") == 0 || line.compare(eq, 7, " = iter") == 0)) {
      ops.emplace_back(line.substr(4, eq - 4), false);
    } else if (!ops.empty() && line.find("where ") != std::string::npos) {
      ops.back().second = true;
    }
  }
  return ops;
}

class builtin_where_clauses {
public:
  builtin_where_clauses() {
    for (const char *type : {"array", "sequence", "record", "struct", "oneof", "variant"}) {
      text name(type, type + std::char_traits<char>::length(type));
      du *d = xlib::get_du(name);
      saved_.emplace_back(d, d->get_mspecs());
      std::vector<opspec *> opers;
      for (const auto &[op, where] : basic_operations(type)) {
        seq<typeset_value *> reqs;
        if (where) reqs = {new_node<typeset_value>(seq<clusterop *>{}, gen_test::name(u"t"))};
        opers.push_back(new_node<opspec>(nullptr, text(op.begin(), op.end()), reqs));
      }
      typeinfo *info = new_node<typeinfo>(seq<opspec *>(opers), seq<idn *>{});
      bool selector = name != u"array" && name != u"sequence";
      d->set_mspecs(mspecs::make_specs(selector ? duspecs::make_selector(info)
                                                : duspecs::make_cluster(info)));
    }
  }
  ~builtin_where_clauses() {
    for (auto &[d, m] : saved_) d->set_mspecs(m);
  }
  builtin_where_clauses(const builtin_where_clauses &) = delete;
  builtin_where_clauses &operator=(const builtin_where_clauses &) = delete;

private:
  std::vector<std::pair<du *, mspecs *>> saved_;
};

} // namespace gen_test
