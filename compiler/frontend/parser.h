// parser.h: the parser's entry, p_definition, which parses the next
// top-level unit of a source file into its syntax tree (tree.def).
//
// A caller runs a file so:
//
//   ::stuffs *s = cmpvar::stuffs();        // the central record, if any
//   penv.reset(ce, source, messages);      // or p_env penv(ce, source, messages)
//   s->input = source; s->id_string = u"";
//   while (definition *d = p_definition(penv)) {
//     int32_t level = penv.get_err();      // 0 clean, 1 warnings, 2 errors
//     penv.reset_err();
//     ...                                  // check and generate d
//   }                                      // null: eof, the input is exhausted
//   int32_t rest = penv.get_err();         // of what followed the last one
//
// Each call returns one definition: a procedure or iterator (apply), a
// cluster, a selector or an applytype (the last two under # extend), or a
// run of top-level equates (equates; also the equates of an included file).
// Its messages have gone to the environment's message stream as they arose
// (p_env.h for their form); the environment's error level is the highest
// since the caller last cleared it.  Parsing never stops at an error: each
// message is followed by a placeholder (the unknown type, a bad expression
// or statement) or by skipped input, and the parse goes on.  A definition
// with level 2 must not be checked.
//
// Directives between definitions act here: # extend and # normal switch the
// environment's extended syntax on and off (p_env::hack, unhack; the
// checker follows p_env::is_hacked), # include "name" reads the equates of
// an equate file (its name completed with the directory of the source,
// from the central record's `input` stream, and the suffix "equ") and
// returns them as one equates definition, and # id "text" stores the text,
// as written, into the central record's `id_string`.  Without a central
// record an include takes its name as written and # id is checked and
// dropped.
//
// Under extended syntax a definition may be named by a type word (int =
// cluster ..., record = selector ...): its idn is a node of its own with
// the word's spelling, and end int closes it.
//
// The parse of the nodes: every expression has the compilation
// environment's unknown type, every typespec made here id 0 (type words
// give their interned types), identifiers are the token table's nodes (one
// per spelling in a file), and a declaration of a tag or others arm
// (mdecl decl) has exactly one identifier.
//
// Input nested past the depth bound (depth.h) does not exhaust the stack:
// "<construct> nested too deeply" is reported with level 2 and the
// statement, equate or definition being parsed is given up as after any
// other error there (a bad statement, an equate to a bad expression, or the
// definition skipped to the next one).
#pragma once

#include "p_env.h"
#include "tree.h"

namespace compiler {

// The next definition of the environment's input; null (the signal eof)
// when nothing is left.
definition *p_definition(p_env &env);

} // namespace compiler
