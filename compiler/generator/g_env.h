// g_env.h: the generator environment, the state of the C generator.
//
// One per compiler run: start-up makes it and every compilation of a
// source file resets it with the error stream and the output file of that
// file.  It owns the code manager that collects the file's C text and the
// debug writer on it, knows which cluster and which routine are being
// generated, carries the error flag that tells the driver whether a
// definition was generated cleanly, keeps the stack of exception-handler
// labels of the current routine, and remembers the string literals
// already written into the file.  Every generator routine gets it first.
//
// Brackets: reset before each output file; begin_cluster ... end_cluster
// around a cluster; begin_apply ... end_apply around each routine (inside
// the cluster bracket for its operations); end_all after the file's last
// definition writes the file.  The handler stack's bottom, "except0", is
// the routine-level handler label; it is never popped.
//
// Generator errors are not signals: err writes the message as one line on
// the error stream and sets the flag (0 clean, 2 after an error), and
// generation goes on; the driver reads the flag after each definition
// (get_err) and clears it before the next (reset_err).
//
// The literal versions: characters 1 or 2 (default 2), strings 2 or 3
// (default 3).  String version 1, plain C string literals, is refused: a
// string of this runtime is a size word and 16-bit codes, which a C string
// literal is not.  The versions hold for the rest of the run.
#pragma once

#include "code_man.h"
#include "dbinfo.h"
#include "gen_text.h"
#include "tree.h"

#include "runtime_calls.h"

#include <optional>
#include <utility>
#include <unordered_map>
#include <vector>

namespace compiler {

// The cluster being generated.
struct gen_cluster {
  typespec *down_type; // the rep
  text name;
  seq<decl *> parms; // the formal parameters as declared
  typespec *up_type; // the abstract type
};

class g_env {
public:
  // A new environment writing errors on errst and the file to binfile.
  g_env(object errst, frontend::file_name binfile);
  g_env(const g_env &) = delete;
  g_env &operator=(const g_env &) = delete;

  // Ready for the next output file: the streams and the file set; no
  // cluster or routine, the error flag 0, the code manager and the debug
  // writer reset, the handler stack at "except0", no literal written; the
  // file's literal numbering (glb) starts again with them.  The literal
  // versions stay.
  void reset(object errst, frontend::file_name binfile);
  // Writes the whole C file to binfile (code_man::flush); not_possible
  // (clu::signal) when it cannot be written.
  void end_all();

  // ---- errors ----

  void reset_err() { err_ = 0; }
  void err(std::u16string_view message);
  int32_t get_err() const { return err_; }
  object get_errst() const { return errst_.word(); }
  frontend::file_name get_binfile() const { return binfile_.get(); }

  // ---- the cluster ----

  // Enters a cluster definition; one with formal parameters records them
  // for the pre-linker's lines (param.h).
  void begin_cluster(const typedefn *t);
  void end_cluster();
  // The current cluster's fields; no_cluster outside a cluster.
  const text &get_cluster_name() const;
  const seq<decl *> &get_cluster_parms() const;
  typespec *get_up_type() const;
  typespec *get_down_type() const;
  bool get_cluster_parmed() const { return cparmed_; }
  bool in_cluster() const { return cluster_.has_value(); }

  // ---- the routine ----

  // Enters a routine: its CLU name (cluster name "$" operation inside a
  // cluster, without a leading "%"), its kind, whether it or its cluster
  // has formals; the handler labels start again from except1 and the
  // routine's label counters (lb) and variables (lv) are reset.
  void begin_apply(const applydefn *d);
  // Leaves it: the routine's buffered text moves into the file text.
  void end_apply();
  const text &get_rtype() const { return rtype_; } // "proctype" or "itertype"
  const text &get_rname() const { return rname_; }
  bool get_routine_parmed() const { return rparmed_; }

  // The callee part of an invocation is being generated while the depth
  // is above 0.
  void begin_invoke() { invoke_depth_++; }
  void end_invoke() { invoke_depth_--; }
  bool get_applied() const { return invoke_depth_ > 0; }
  // A call's arguments are not part of its callee, even when the call is
  // itself inside a callee: the depth is 0 while they are generated.
  int32_t suspend_invoke() { return std::exchange(invoke_depth_, 0); }
  void resume_invoke(int32_t depth) { invoke_depth_ = depth; }

  code_man &get_co() { return co_; }
  dbinfo &get_db() { return db_; }

  // ---- handler labels ----

  // Pushes "except" n, n counting from 1 in each routine.
  void begin_except();
  void end_except();
  const text &get_current_handler() const;

  // ---- literals ----

  int32_t get_char_version() const { return char_version_; }
  int32_t get_string_version() const { return string_version_; }
  // wrong_version for another version, which leaves the version as it is.
  void set_char_version(int32_t v);
  void set_string_version(int32_t v);
  // The C text of a string literal already written into this file.
  std::optional<text> lookup_string(const text &value) const;
  // Records that ctext denotes value in this file (a second entry of the
  // same value is ignored: the first is found).
  void enter_string(const text &ctext, const text &value);

private:
  clu::ref<norva_file_name_s> binfile_;
  int32_t char_version_ = 2;
  std::optional<gen_cluster> cluster_;
  code_man co_;
  bool cparmed_ = false;
  dbinfo db_;
  int32_t err_ = 0;
  clu::ref<void> errst_;
  int32_t handler_count_ = 1;
  std::vector<text> handlers_;
  int32_t invoke_depth_ = 0;
  text rname_;
  bool rparmed_ = false;
  text rtype_;
  int32_t string_version_ = 3;
  std::unordered_map<text, text> strings_;

  const gen_cluster &cluster() const;
};

} // namespace compiler
