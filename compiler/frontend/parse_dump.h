// parse_dump.h: a file parsed to its end and shown as text, the test aid
// that shows what the parser made (and the compiler's dump of the tree
// after parsing).
//
// Runs p_definition over the environment's input to its end, as the
// compile pipeline does: after each definition its error level is read and
// cleared.  With trees, it writes on out for each definition the line
//   definition <n>: error level <level>
// and the definition's dump (tree_dump.h); without, nothing.  When out is also
// the environment's message stream, each definition's messages come before
// its line.  At the end, with trees, when the parse set the central
// record's id string,
// the line
//   id_string "<text>"
// with the text quoted as the dump quotes texts.
#pragma once

#include "p_env.h"

#include <cstdint>

namespace compiler {

struct parse_summary {
  int32_t definitions = 0;
  int32_t highest_level = 0; // of every definition and of what followed the last
};

parse_summary dump_parse(p_env &env, object out, bool with_trees);

} // namespace compiler
