// specs_pass.h: checking definitions for the compile pipeline, and the
// pass that turns an interface file (or the headers of a source) into
// recorded specifications.
//
// check_one1 checks one definition (c_definition: its SPECS and MAIN passes)
// with the central record's checker environment and gathers what the pipeline records of it: the external
// modules it used and the units it referred to without specifications.
// check_one adds the comparison of the new specification with the recorded
// one.
//
// do_specs reads only interfaces, in two passes over one file.  Bodies and
// own variables are dropped before a definition is checked.  A definition
// that refers to modules without specifications is deferred; the others
// are installed in their units at once.  When something was deferred, the
// compilation environment is reset keeping its units (ce::reset1), the
// deferred specifications are re-interned and made their units' current
// ones, and the deferred definitions are checked again and installed, so
// modules of one file may use each other in any order.
//
// The parser and the pipeline's tables reach the pass through the two
// interfaces below, which the driver implements.
#pragma once

#include "c_env.h"

#include "stuffs.h"

#include <optional>
#include <vector>

namespace compiler {

// The definitions of the current source.
class definition_reader {
public:
  virtual ~definition_reader() = default;
  struct parsed {
    definition *defn;
    int32_t level; // the parser's error level: 0 none, 1 recoverable, 2 errors
  };
  // The next definition; none at the end of the file.
  virtual std::optional<parsed> next() = 0;
  // The parser's extend mode.
  virtual bool is_hacked() const = 0;
  virtual void set_hacked(bool on) = 0;
  // The source's name as written for the user ("equates(<name>)").
  virtual text source_name() const = 0;
};

// What checking a definition found, for the pipeline's tables.
struct checked_definition {
  text user;                   // the module's name, or "equates(<source>)"
  bool equates;                // an equates definition
  std::vector<text> externals; // the module's own unique name, then the external modules used
  std::vector<du *> undefined; // units referred to without specifications
  bool ok;                     // checked with an error level below 2
};

class reference_recorder {
public:
  virtual ~reference_recorder() = default;
  // A checked definition; keep_externals is false for one the specs pass
  // defers, whose external references count only when it is checked again.
  virtual void record(const checked_definition &c, bool keep_externals) = 0;
  // A module whose specification the specs pass installed.
  virtual void installed(const text &module) = 0;
};

// A specification waiting to be installed.
struct pending_specs {
  definition *defn;
  du *unit;
  bool hacked; // the checker's extend mode when it was checked
  mspecs *specs;
};

enum class specs_kind : int32_t {
  failed = 0,   // the check failed
  equates = 1,  // equates, complete
  deferred = 2, // refers to modules without specifications
  complete = 3,
};

struct specs_result {
  specs_kind kind;
  pending_specs pending;
  checked_definition checked;
};

checked_definition check_one1(stuffs &s, definition_reader &reader, definition *d);
// check_one1, recorded; then whether the definition succeeds (clean: it
// parsed without message).  A changed specification of a module already
// recorded makes it fail with "DU spec of <name> isn't same as old." on
// the pass's output.
bool check_one(stuffs &s, definition_reader &reader, reference_recorder &rec, definition *d,
               bool clean);
specs_result specs_one(stuffs &s, definition_reader &reader, definition *d);
void install_specs(const pending_specs &p, du_kind kind, const date &when);
void setup_specs_pass2(stuffs &s, const std::vector<pending_specs> &deferred);
// The specs pass over the reader's file, whose date `when` is recorded
// with what it installs; true when every definition succeeded.
bool do_specs(stuffs &s, definition_reader &reader, reference_recorder &rec, const date &when);

// The check pass over the reader's file: each definition that parsed with
// at most recoverable messages is checked whole (check_one, clean when it
// parsed without message); true when every definition succeeded.
bool do_check(stuffs &s, definition_reader &reader, reference_recorder &rec);

// Drops the bodies and own variables of a definition, so that only its
// headers are checked.
void strip_bodies(definition *d);
// The identifier naming the module a definition defines (null for
// equates).
idn *module_idn(definition *d);

} // namespace compiler
