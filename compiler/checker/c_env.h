// c_env.h: the checker environment, the state of the type checker while it
// checks one definition.
//
// What every identifier means now is its kind, stored in the idn node
// itself (tree.def: idnkind).  The environment binds names by overwriting
// the kind and keeps the kind it replaced on a stack (shallow binding):
// closing a scope puts back, most recent first, every kind saved since the
// scope was opened, so after a definition every identifier has the kind it
// had before.  A name met with the kind unknown is looked up (lookup):
// first among the queued equates and parameter declarations, which are
// evaluated lazily, in the order of their use, then as a module of the
// library.
//
//   constant   a compile-time expression: an equate, a module without
//              parameters, a formal parameter, a bound actual
//   du         a module or generator that must be given parameters
//   op         an operation of the cluster being checked ("%" + name when
//              it is not exported)
//   own_var, var   a variable of the given type
//   type_local a type name bound locally (a type set's variable, a forced
//              type), with the operations required of it
//   type_parm  a formal type parameter, with the operations required of it
//   typeset    a name equated to a type set
//   unknown    not looked up yet
//   vparm      a formal value parameter of the given type
//
// The checker never stops at an error: err, warn and errt write one
// message, raise the error level and return, and the caller goes on with
// the unknown type or a bad expression.  Messages go to the stream given at
// create or reset (the message stream of the pass), as one line each: the
// line number and ":" when the line is above 0, a TAB, the text.  errt adds
// " of wrong type" and two lines "\texpected type: " and "\tactual type: "
// with the types printed as messages print them (type_print.h).  A stream
// that cannot be written ends the line silently.
//
// A message is reported once.  The MAIN pass checks a module's header
// again after the SPECS pass checked it, and a force statement looks at its
// where clause twice: while they repeat (begin_repeat), a message already
// written for the current definition is not written again.
//
// Misuse by the checker itself (closing a scope, loop or handler that was
// not opened, fewer actuals than formals) ends with failure "unhandled
// exception: bounds".
#pragma once

#include "ce.h"
#include "stuffs.h"
#include "tree.h"
#include "tree_ops.h"

#include <cstdint>
#include <unordered_set>
#include <variant>
#include <vector>

namespace compiler {

// What a name lookup expects: a generator (a name with parameters), a type,
// a value.
enum class lookup_context : int32_t { generator = 0, type = 1, value = 2 };

// The value of a queued entry: an equate, or the type declared for a
// formal parameter (the checked type once evaluated).
struct pending_entry {
  enum class state : int32_t { queued = 0, evaluating = 1, evaluated = 2 };
  state st;
  equateval *equate; // null for a parameter
  typespec *parm_type;
  idn *name;
  int32_t line;
};

class c_env {
public:
  c_env(ce &env, object stream);
  c_env(const c_env &) = delete;
  c_env &operator=(const c_env &) = delete;

  // ---- lifecycle ----

  // A new compilation on env, reporting on stream: every stack emptied,
  // counters 0, body checking, no cluster.  The routine interface and the
  // module stay.
  void reset(ce &env, object stream);
  // Extend mode: types are legal as expressions (assignments, not counts).
  void hack();
  void unhack();
  bool is_hacked() const { return hacked_; }
  // 0 no message, 1 warnings only, 2 errors.
  int32_t get_err() const { return err_level_; }
  // The end of a definition (an equates definition when `equates`).
  void end_reset(bool equates);
  // The module's own name first, then the external modules used.
  std::vector<idn *> pop_externals();
  void add_undefined(du *d);
  std::vector<du *> pop_undefined();

  // ---- routine and module ----

  void set_line(int32_t n) { line_ = n; }
  int32_t get_line() const { return line_; }
  void new_apply(applytype *a) { apply_ = a; }
  const applytype *get_apply() const { return apply_; }
  const seq<exception *> &get_xsignals() const { return apply_->signals; }
  const seq<typespec *> &get_values() const { return apply_->vals; }
  // The module being checked; its unique name is the first external.
  void set_mod_gen(du *d);
  du *get_mod_gen() const { return module_; }
  const text &get_module_name() const { return module_->get_common(); }
  void set_varlist(arr<idn *> *vars) { vars_ = vars; }
  arr<idn *> *get_varlist() const { return vars_; }
  void set_up_type(typespec *t) { up_type_ = t; }
  typespec *get_up_type() const { return up_type_; }
  void set_down_type(typespec *t) { down_type_ = t; }
  typespec *get_down_type() const { return down_type_; }
  bool in_cluster() const { return !is_unknown(up_type_); }
  bool in_proc() const { return apply_->du != ce_->get_iter_(); }

  // ---- modes ----

  // Building specifications, in a scope of their own.
  void begin_specs();
  void end_specs();
  // Checking a header again (has_parms: its types are rechecked too); the
  // recheck repeats.
  void begin_recheck(bool has_parms);
  void end_recheck(bool has_parms);
  // Checks that repeat earlier ones write only the messages that are new.
  void begin_repeat() { repeat_depth_++; }
  void end_repeat() { repeat_depth_--; }
  bool building_specs() const { return specs_state_ == specs_state::building; }
  bool checking_specs() const { return specs_state_ == specs_state::checking; }
  bool rechecking_types() const { return recheck_count_ > 0; }
  void begin_type_scope() { type_depth_++; }
  void end_type_scope() { type_depth_--; }
  bool types_illegal() const { return type_depth_ == 0; }

  // ---- scopes and bindings ----

  void begin_scope();
  void end_scope();
  // Binds i to kind, reporting a name already bound ("redeclaration") or
  // used globally before in this definition.
  void declare(idn *i, idnkind *kind);
  void add_var(idn *i, typespec *t);
  void add_ownvar(idn *i, typespec *t);
  // i returns to unknown when the current scope ends.
  void scopify(idn *i);
  // Each name becomes the constant of the expression at its position.
  void push_vals(const seq<idn *> &idns, const seq<expr *> &exprs);
  void push_parms(const seq<idn *> &formals, const seq<idn *> &actuals);
  // formal stands for actual (a type_parm or vparm formal of another
  // declaration); anything else gives a bad constant.
  void push_parm(idn *formal, idn *actual);

  // ---- lazy equates and parameters ----

  // Queues the equates and evaluates those not evaluated on demand.
  void equates(const seq<equate *> &list);
  void push_equates(const seq<equate *> &list);
  // Evaluates the parameter declarations, with the equates queued for
  // them; the equates stay queued until eval_equates.
  void eval_parms(const seq<decl *> &parms, const seq<equate *> &list);
  void eval_equates() { process(0); }
  // Evaluates the queued entries after the first n and drops them.
  void process(std::size_t n);
  // Gives a name of kind unknown its kind.
  void lookup(idn *i, lookup_context context);
  void lookup2(idn *i, lookup_context context);

  // ---- loops ----

  void begin_while() { loops_.push_back(loop::while_); }
  void begin_for() { loops_.push_back(loop::for_); }
  // Whether the loop closed was a marked for loop.
  bool end_loop();
  bool continue_illegal() const { return loops_.empty(); }
  bool break_illegal();

  // ---- handlers ----

  void push_handlers(except *e);
  void push_resigs(const seq<text> &names);
  void pop_handlers();
  // Matches a raised condition (an exit when is_exit) with the handlers.
  void add_cond(const exception *condition, bool is_exit);

  // ---- types and units ----

  typespec *get_type(typeabs *a) { return ce_->get_type(a).type; }
  interned_type fix_type(typeabs *a) { return ce_->get_type(a); }
  typespec *get_unknown_type() const { return ce_->get_unknown_type(); }
  typespec *get_null_type() const { return ce_->get_null_type(); }
  typespec *get_bool_type() const { return ce_->get_bool_type(); }
  typespec *get_int_type() const { return ce_->get_int_type(); }
  typespec *get_real_type() const { return ce_->get_real_type(); }
  typespec *get_char_type() const { return ce_->get_char_type(); }
  typespec *get_str_type() const { return ce_->get_str_type(); }
  typespec *get_type_type() const { return ce_->get_type_type(); }
  typespec *get_any_type() const { return ce_->get_any_type(); }
  typespec *get_cvt_type() const { return ce_->get_cvt_type(); }
  du *get_array_() const { return ce_->get_array_(); }
  du *get_record_() const { return ce_->get_record_(); }
  du *get_oneof_() const { return ce_->get_oneof_(); }
  du *get_seq_() const { return ce_->get_seq_(); }
  du *get_struct_() const { return ce_->get_struct_(); }
  du *get_variant_() const { return ce_->get_variant_(); }
  du *get_proc_() const { return ce_->get_proc_(); }
  du *get_iter_() const { return ce_->get_iter_(); }
  du *get_du(du *d) { return ce_->add_du(d); }
  // A new expression bad of the unknown type.
  expr *get_bad_expr() const;
  ce &get_ce() const { return *ce_; }

  // ---- messages ----

  void err(const text &message);
  void warn(const text &message);
  void errt(const text &message, const typespec *expected, const typespec *actual);
  void eval_err(const text &type, const text &op, const text &signal);
  void output(const text &message);
  object get_stream() const { return stream_.get(); }

  // The pending entries, for tests.
  const std::vector<pending_entry> &get_pending() const { return pending_; }

private:
  enum class specs_state : int32_t { building = 0, checking = 1, body = 2 };
  enum class loop : int32_t { while_ = 0, for_ = 1, marked_for = 2 };
  struct saved_kind {
    idn *name;
    idnkind *kind;
  };
  using handler_entry = std::variant<except *, seq<text>>;

  void save(idn *i) { saved_kinds_.push_back({i, i->kind}); }
  void do_entry(std::size_t index);
  // The report of declare when the name was bound before.
  void report_bound(const idn *i, int32_t global_line);
  // Marks the first for loop at or below position `from` of the loop stack.
  void mark_for(std::size_t from);
  void write_line(const text &message, bool numbered);
  // Whether the message (its first line) is to be written: not when a
  // repeating check meets it again.
  bool first_report(const text &message);

  applytype *apply_;
  ce *ce_;
  std::vector<handler_entry> handlers_; // innermost last
  int32_t specs_depth_ = 0;
  typespec *down_type_;
  std::vector<pending_entry> pending_;
  bool pending_active_ = false;
  int32_t err_level_ = 0;
  held_stream stream_;
  std::vector<idn *> externals_;
  exception *implicit_failure_;
  bool hacked_ = false;
  std::vector<saved_kind> saved_kinds_;
  // Names made bad outside every scope (a top-level equate): unknown again
  // when the definition ends.
  std::vector<idn *> unscoped_bad_;
  // Names bound by a lookup in the module library, with the kind they were
  // given: the binding ends with the definition unless the name was bound
  // anew since (the module's own name).
  std::vector<saved_kind> global_bindings_;
  int32_t line_ = 0;
  std::vector<loop> loops_; // innermost last
  du *module_;
  std::vector<std::size_t> scope_marks_;
  specs_state specs_state_ = specs_state::body;
  int32_t recheck_count_ = 0;
  int32_t repeat_depth_ = 0;
  std::unordered_set<text> reported_; // the messages of the current definition
  int32_t type_depth_ = 0;
  std::vector<du *> undefined_;
  typespec *up_type_;
  arr<idn *> *vars_ = nullptr;
};

// ---- small constructors the checker shares ----

inline idnkind *unknown_kind() {
  static idnkind *k = idnkind::make_unknown(); // oneofs are never changed
  return k;
}
inline expr *make_expr(exprabs *form, typespec *type) {
  return new_node<expr>(form, type);
}
// type_expr T, of type type.
inline expr *type_expr_of(c_env &env, typespec *t) {
  return make_expr(exprabs::make_type_expr(t), env.get_type_type());
}
inline idn *new_idn(const text &name, idnkind *kind) {
  return new_node<idn>(kind, name);
}
// The interned type whose form is the identifier i.
inline typespec *idn_type(c_env &env, idn *i) {
  return env.get_type(typeabs::make_idn(i));
}
text decimal(int64_t n);

// The internal failure of a checker's misuse of its own stacks.
[[noreturn]] void bounds_failure();

} // namespace compiler
