// dbinfo.h: the debugging information of generated C.
//
// With the debug setting on, the generated C carries comments beginning
// "db_info" that relate it to the CLU source: type descriptions and
// cluster lines in the head comment (code_man's tinfo and rinfo lists),
// type-id lines among the pre-linker's (info), and, beside the code, the
// source line before statements, the beginning and end of each routine, and
// each variable with its CLU name, C text and type id.  A call that returns
// with a signal pending records the callee's CLU name and the call's line
// in ivk_name and ivk_line and calls catch_signal.  With the setting off
// nothing of this is written.
//
// One writer per generator environment; it reads the debug setting when it
// is made and when it is reset for each output file, and describes a type
// at most once per file, after the types it is made of.
#pragma once

#include "gen_text.h"
#include "tree.h"

#include <optional>
#include <unordered_set>

namespace compiler {

class code_man;
class g_env;

class dbinfo {
public:
  explicit dbinfo(code_man &co);
  // For the next output file: the setting read again, every type undescribed.
  void reset(code_man &co);
  // The debug flag of the writer (the setting when it was made or reset).
  bool on() const { return on_; }

  // " db_info, type," id "," name ["[" formal number "]"] ["[" items "]"],
  // once per file, after the lines of its component types.
  void type_info(g_env &env, typespec *t);
  // The rep type's description, then " db_info, clus," abstract id ","
  // abstract name "," rep id.
  void cluster_info(g_env &env, typespec *abstract_type, typespec *rep_type);
  // " db_info, tid, " tv_name ", " id " " among the pre-linker's lines.
  void tid_info(const text &tv_name, int32_t type_id);
  // " db_info, param, " a "," b "," c "," d " " among the pre-linker's lines.
  void param_info(const text &a, const text &b, const text &c, const text &d);

  // The trailing comment of a variable's declaration ("\t/* db_info, var,
  // local, ... */"); none when debugging is off.
  std::optional<text> local_var_info(const text &clu_name, const text &ctext, int32_t type_id,
                                     int32_t line, int32_t end_line) const;
  // The same for an own variable: kind "clus" or "apply", param "param" or
  // "noparam", module the cluster or routine name; the C name gets the
  // instance index of a parameterized module.
  std::optional<text> own_var_info(const text &kind, const text &param, const text &clu_name,
                                   const text &cname, int32_t type_id, const text &module) const;

  // "/* db_info, line, " line " */"
  void line_info(int32_t line);
  // "/* db_info, routine_begin, " rtype ", " visibility ", " start ", " end
  // " */": visibility internal for a name beginning with "%", system for one
  // beginning with "#", else external.
  void begin_routine(const text &name, const text &rtype, int32_t start_line, int32_t end_line);
  // "/* db_info, routine_end */"
  void end_routine();
  // ivk_name and ivk_line set to the callee's CLU name and the line, then
  // catch_signal: in the branch a call takes when it returns SIG.
  void invoke_info(g_env &env, const expr *callee, int32_t line);

private:
  // Whether the id was not described in this file yet; it is from now on.
  bool enroll(int32_t type_id);

  code_man *co_;
  bool on_;
  std::unordered_set<int32_t> described_;
};

} // namespace compiler
