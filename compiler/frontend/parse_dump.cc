// A file parsed to its end, each definition written as its dump.
#include "parse_dump.h"

#include "cmpvar.h"
#include "parser.h"
#include "runtime_calls.h"
#include "stuffs.h"
#include "tree_dump.h"

#include <string>

namespace compiler {

namespace {

void write_ascii(object out, const std::string &s) {
  frontend::put_string_quietly(out, text(s.begin(), s.end()));
}

} // namespace

parse_summary dump_parse(p_env &env, object out, bool with_trees) {
  parse_summary summary;
  ::stuffs *record = cmpvar::stuffs();
  text id_before = record ? record->id_string : text();
  while (definition *d = p_definition(env)) {
    int32_t level = env.get_err();
    env.reset_err();
    summary.definitions++;
    if (level > summary.highest_level) summary.highest_level = level;
    if (!with_trees) continue;
    write_ascii(out, "definition " + std::to_string(summary.definitions) + ": error level " +
                         std::to_string(level) + "\n");
    try {
      write_ascii(out, dump(d));
    } catch (const too_deep &) {
      write_ascii(out, "(nested too deeply to be dumped)\n");
    }
  }
  // What followed the last definition (input skipped as no definition, a
  // directive) was reported in the call that found the end of the input.
  if (env.get_err() > summary.highest_level) summary.highest_level = env.get_err();
  env.reset_err();
  if (with_trees && record && record->id_string != id_before) {
    write_ascii(out, "id_string " + quoted(record->id_string, '"') + "\n");
  }
  return summary;
}

} // namespace compiler
