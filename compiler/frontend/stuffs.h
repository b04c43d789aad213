// stuffs.h: the central state record of a compiler run, and the way a
// recorded applytype specification reaches the parser's keywords.
//
// The record holds the long-lived objects that the stages reach without
// having them passed in: the compilation, parser, checker and generator
// environments, the streams of the current pass, the cross-reference
// tables, and a few flags of the pass pipeline.  Start-up builds it once
// with the values below, completes the environments and streams, and stores
// it with cmpvar::set_stuffs; every user fetches it with cmpvar::stuffs().
// Nobody replaces it or anything it points to: the passes update the
// objects in place.  The environments of the stages above the front end are
// named here only: each stage completes its own type.
#pragma once

#include "du.h"

#include "clu_call.h"

#include <cstdint>
#include <vector>

namespace compiler {
class ce;
class p_env;
class c_env;
class g_env;
} // namespace compiler
namespace driver {
class m_env;
class xref;
} // namespace driver

namespace compiler {

// The kind of the current pass (the checker tests for specs).
enum class pass_mode : int32_t {
  parse = 0,
  check = 1,
  compile = 3,
  specs = 4,
  ce = 5,
  xce = 6,
  make = 9
};

// A stream held in C++ memory, kept alive for the collector; 0 until set.
class held_stream {
public:
  object get() const { return ref_.word(); }
  void set(object s) { ref_ = (void *)(intptr_t)s; }

private:
  clu::ref<void> ref_;
};

// ---- applytype names as parser keywords ----
//
// Recording an applytype specification (du::add_specs, du::update_specs)
// makes the unit's name a type keyword of the parser (the token typekey
// applytype carrying the unit), so that later source text can use it like
// proctype.  The parser environment's module supplies the adder when it
// makes a parser environment; the units reach it on the record's penv.

// Enters d's name into penv's token table as the type keyword naming d.
using type_keyword_adder = void (*)(p_env &penv, du *d);
void set_type_keyword_adder(type_keyword_adder add);

// What recording an applytype specification calls: the adder on the
// record's parser environment.  Nothing happens before the record and its
// parser environment exist (no parser can read the name then) or while no
// adder is set.
void enter_type_keyword(du *d);

} // namespace compiler

// The record, in its fields' alphabetical order.  Everything it points to
// lives for the run.
struct stuffs {
  // The unique names of every unit known once the basic library is loaded.
  std::vector<compiler::text> basic_names;
  // The one compilation environment of the run.
  compiler::ce *ce = nullptr;
  // Cleared when a ce or xce command enters equates.
  bool ce_basic = true;
  // The compilation environment is at its base: the next pass needs no reset.
  bool ce_fresh = true;
  compiler::c_env *cenv = nullptr;
  // External module name -> the modules that use it.
  driver::xref *externals = nullptr;
  // The stream the parser and checker environments were made with.
  compiler::held_stream first_out;
  // Null (none) while the basic library is loaded, then the generator's
  // environment.
  compiler::g_env *genv = nullptr;
  // The text of the source's id directive ("" for each new file).
  compiler::text id_string;
  // The source of the current pass (an included file while it is read).
  compiler::held_stream input;
  // The kind stamped on every specification the specs pass installs.
  compiler::du_kind kind = compiler::du_kind::clu;
  // Null (none) until the first make command, then its environment.
  driver::m_env *make_env = nullptr;
  compiler::pass_mode mode = compiler::pass_mode::parse;
  // The modules checked in the current pass ("equates(<file>)" for an
  // equates definition).
  std::vector<compiler::text> modules;
  // The message stream of the current pass.
  compiler::held_stream out;
  compiler::p_env *penv = nullptr;
  // Module without specifications -> the modules that use it.
  driver::xref *undefined = nullptr;
};
