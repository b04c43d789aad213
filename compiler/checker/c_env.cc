// The checker environment: lifecycle, modes, scopes and bindings, loops,
// handlers and messages.  The queue of equates and the lookups are in
// c_env_pending.cc.
#include "c_env.h"

#include "conditions.h"
#include "type_print.h"

#include "clu_call.h"
#include "runtime_calls.h"

#include <algorithm>

namespace compiler {

namespace {

// Initial capacities; the stacks grow without bound.
constexpr std::size_t scope_marks_capacity = 20, saved_kinds_capacity = 300, pending_capacity = 200,
                      externals_capacity = 10, undefined_capacity = 10, loops_capacity = 5,
                      handlers_capacity = 5;

// An apply node with no arguments, exceptions or other types, so that apply_ has a node to point
// to from the start.
applytype *empty_apply(ce &env) {
  return new_node<applytype>(seq<typespec *>(), env.get_proc_(), seq<exception *>(),
                             seq<typespec *>());
}

} // namespace

// std::to_string yields only ASCII digits and a minus sign, so each char widens to one text
// character unchanged.
text decimal(int64_t n) {
  std::string s = std::to_string(n);
  return text(s.begin(), s.end());
}

// Does not return: callers use it as a guard before they index or pop, so the code after the guard
// may rely on the size.
void bounds_failure() {
  throw clu::failure(u"unhandled exception: bounds");
}

// ---- lifecycle ----

c_env::c_env(ce &env, object stream)
    : apply_(empty_apply(env)), ce_(&env), down_type_(env.get_unknown_type()),
      module_(env.get_proc_()), up_type_(env.get_unknown_type()) {
  stream_.set(stream);
  implicit_failure_ = new_node<exception>(u"failure", seq<typespec *>{env.get_str_type()});
  scope_marks_.reserve(scope_marks_capacity);
  saved_kinds_.reserve(saved_kinds_capacity);
  pending_.reserve(pending_capacity);
  externals_.reserve(externals_capacity);
  undefined_.reserve(undefined_capacity);
  loops_.reserve(loops_capacity);
  handlers_.reserve(handlers_capacity);
}

// Readies the environment for another check while the cleared stacks keep their capacity. Saved
// kinds are dropped without being put back, so names bound in a scope still open keep their
// present kinds. apply_, implicit_failure_ and module_ are left as they are.
void c_env::reset(ce &env, object stream) {
  ce_ = &env;
  stream_.set(stream);
  line_ = 0;
  scope_marks_.clear();
  saved_kinds_.clear();
  unscoped_bad_.clear();
  global_bindings_.clear();
  vars_ = nullptr;
  externals_.clear();
  undefined_.clear();
  loops_.clear();
  pending_.clear();
  handlers_.clear();
  type_depth_ = 0;
  hacked_ = false;
  err_level_ = 0;
  specs_depth_ = 0;
  recheck_count_ = 0;
  repeat_depth_ = 0;
  reported_.clear();
  pending_active_ = false;
  specs_state_ = specs_state::body;
  up_type_ = env.get_unknown_type();
  down_type_ = env.get_unknown_type();
}

// Sets the depth instead of counting it, so calls do not nest: one unhack ends any number of them.
void c_env::hack() {
  hacked_ = true;
  type_depth_ = 1;
}

void c_env::unhack() {
  hacked_ = false;
  type_depth_ = 0;
}

void c_env::end_reset(bool equates) {
  err_level_ = 0;
  reported_.clear();
  for (idn *i : unscoped_bad_) i->kind = unknown_kind();
  unscoped_bad_.clear();
  // A module named by one definition (one without specifications too) is
  // no binding for the next, which may declare the name for itself.
  for (const saved_kind &b : global_bindings_) {
    // Only a name that still has the recorded kind is cleared; one bound again since then keeps
    // its newer kind.
    if (b.name->kind == b.kind) b.name->kind = unknown_kind();
  }
  global_bindings_.clear();
  ce_->reset_entries(equates);
}

// Hands the list to the caller and leaves an empty one, so each entry is given out once. The swap
// takes the reserved storage away too, hence the new reserve.
std::vector<idn *> c_env::pop_externals() {
  std::vector<idn *> all;
  all.swap(externals_);
  externals_.reserve(externals_capacity);
  return all;
}

void c_env::add_undefined(du *d) {
  undefined_.push_back(d);
}

std::vector<du *> c_env::pop_undefined() {
  std::vector<du *> all;
  all.swap(undefined_);
  undefined_.reserve(undefined_capacity);
  return all;
}

void c_env::set_mod_gen(du *d) {
  module_ = d;
  // The module's own name joins the externals as a fresh identifier of unknown kind, so
  // pop_externals returns it with the others.
  externals_.push_back(new_idn(d->get_unique(), unknown_kind()));
}

// ---- modes ----

void c_env::begin_specs() {
  specs_state_ = specs_state::building;
  specs_depth_++;
  begin_scope();
}

void c_env::end_specs() {
  // The test sees the depth before the decrement, so only the outermost end returns to the body
  // state; an inner one leaves the state as it stands.
  if (specs_depth_-- == 1) specs_state_ = specs_state::body;
  end_scope();
}

// Opens no scope, unlike begin_specs. The matching end_recheck must get the same has_parms, or
// recheck_count_ drifts.
void c_env::begin_recheck(bool has_parms) {
  begin_repeat();
  if (has_parms) recheck_count_++;
  specs_state_ = specs_state::checking;
  specs_depth_++;
}

void c_env::end_recheck(bool has_parms) {
  end_repeat();
  if (has_parms) recheck_count_--;
  if (specs_depth_-- == 1) specs_state_ = specs_state::body;
}

// ---- scopes and bindings ----

void c_env::begin_scope() {
  // The mark is the height of the save stack, so everything saved above it belongs to this scope.
  scope_marks_.push_back(saved_kinds_.size());
}

void c_env::end_scope() {
  if (scope_marks_.empty()) bounds_failure();
  std::size_t mark = scope_marks_.back();
  scope_marks_.pop_back();
  // Undoes the saves newest first, so a name saved twice in one scope ends with its oldest kind:
  // saved as unknown and then as a variable, it goes back to the variable and then to unknown.
  while (saved_kinds_.size() > mark) {
    saved_kind &s = saved_kinds_.back();
    s.name->kind = s.kind;
    saved_kinds_.pop_back();
  }
}

void c_env::report_bound(const idn *i, int32_t global_line) {
  if (global_line > 0) {
    err(u"declaration of external '" + i->str + u"' used on line " + decimal(global_line));
  } else {
    err(u"redeclaration of '" + i->str + u"'");
  }
}

// A clash is reported, yet the new kind still takes effect, so checking goes on with the latest
// declaration.
void c_env::declare(idn *i, idnkind *kind) {
  int32_t global_line = ce_->local(i->str);
  if (!i->kind->is_unknown()) report_bound(i, global_line);
  // Must come before the assignment, or end_scope would put back the new kind instead of the old.
  save(i);
  i->kind = kind;
}

void c_env::add_var(idn *i, typespec *t) {
  declare(i, idnkind::make_var(t));
  if (!vars_) return;
  // vars_ collects each identifier once, even when it is declared again; with no list set, nothing
  // is collected.
  if (std::find(vars_->elts.begin(), vars_->elts.end(), i) == vars_->elts.end()) {
    vars_->elts.push_back(i);
  }
}

void c_env::add_ownvar(idn *i, typespec *t) {
  declare(i, idnkind::make_own_var(t));
}

// Records unknown rather than the present kind, so the binding i has now disappears when the scope
// ends.
void c_env::scopify(idn *i) {
  saved_kinds_.push_back({i, unknown_kind()});
}

void c_env::push_vals(const seq<idn *> &idns, const seq<expr *> &exprs) {
  // Checked before the first binding, so a short list changes nothing; surplus expressions are
  // ignored.
  if (exprs.size() < idns.size()) bounds_failure();
  for (int32_t k = 0; k < idns.size(); k++) {
    save(idns[k]);
    idns[k]->kind = idnkind::make_constant(exprs[k]);
  }
}

void c_env::push_parms(const seq<idn *> &formals, const seq<idn *> &actuals) {
  if (actuals.size() < formals.size()) bounds_failure();
  for (int32_t k = 0; k < formals.size(); k++) push_parm(formals[k], actuals[k]);
}

// Binds the formal to a constant that stands for the actual: a type expression for a type
// parameter, a reference to the identifier for a value parameter, and the bad expression for
// anything else.
void c_env::push_parm(idn *formal, idn *actual) {
  save(formal);
  expr *value;
  if (actual->kind->is_type_parm()) {
    value = type_expr_of(*this, idn_type(*this, actual));
  } else if (actual->kind->is_vparm()) {
    value = make_expr(exprabs::make_idn(actual), actual->kind->as_vparm());
  } else {
    value = get_bad_expr();
  }
  formal->kind = idnkind::make_constant(value);
}

// ---- loops ----

bool c_env::end_loop() {
  if (loops_.empty()) bounds_failure();
  loop l = loops_.back();
  loops_.pop_back();
  return l == loop::marked_for;
}

void c_env::mark_for(std::size_t from) {
  // Visits from, from - 1, down to 0 without the unsigned index wrapping below zero; while loops
  // are passed over and only the first other loop is marked.
  for (std::size_t k = from + 1; k-- > 0;) {
    if (loops_[k] != loop::while_) {
      loops_[k] = loop::marked_for;
      return;
    }
  }
}

// A break inside a for loop marks the for loop around it, if any: the
// innermost one is left alone.
bool c_env::break_illegal() {
  if (loops_.empty()) return true;
  // With the stack for, while, for, the search starts at index 1, skips the while and marks index
  // 0. The size test keeps size() - 2 from wrapping when there is one loop.
  if (loops_.back() != loop::while_ && loops_.size() >= 2) mark_for(loops_.size() - 2);
  return false;
}

// ---- handlers ----

void c_env::push_handlers(except *e) {
  // Starts at the innermost loop itself, whereas a break starts one further out.
  if (!loops_.empty()) mark_for(loops_.size() - 1);
  handlers_.push_back(e);
}

void c_env::push_resigs(const seq<text> &names) {
  handlers_.push_back(names);
}

void c_env::pop_handlers() {
  if (handlers_.empty()) bounds_failure();
  // Must run before the pop, so that the group being left is the first to be searched for a
  // handler of failure.
  add_cond(implicit_failure_, false);
  handlers_.pop_back();
}

namespace {

bool names_hold(const seq<text> &names, const text &name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

// Searches the handler groups from the innermost outwards and stops at the first that takes the
// name, so an outer group never sees a condition already handled. Within an except, the named arms
// are tried in order before OTHERS.
void c_env::add_cond(const exception *condition, bool is_exit) {
  const text &name = condition->name;
  for (std::size_t k = handlers_.size(); k-- > 0;) {
    if (const seq<text> *names = std::get_if<seq<text>>(&handlers_[k])) {
      if (!names_hold(*names, name)) continue;
      c_resig_catch(*this, condition, is_exit);
      return;
    }
    except *e = std::get<except *>(handlers_[k]);
    for (whenarm *arm : e->arms) {
      if (!names_hold(arm->names, name)) continue;
      c_when_assn(*this, arm->vars, condition, is_exit);
      return;
    }
    if (e->others->is_arm()) {
      // An exit that reaches OTHERS is an error but still counts as caught, so it is not also
      // reported as uncaught.
      if (is_exit) err(u"exit '" + name + u"' caught by OTHERS arm");
      return;
    }
  }
  // Only an exit is reported here; a signal that finds no handler passes silently.
  if (is_exit) err(u"exit '" + name + u"' not caught");
}

// ---- types ----

expr *c_env::get_bad_expr() const {
  return make_expr(exprabs::make_bad(), get_unknown_type());
}

// ---- messages ----

void c_env::write_line(const text &message, bool numbered) {
  text out;
  if (numbered && line_ > 0) out = decimal(line_) + u":";
  out += u"\t";
  out += message;
  try {
    frontend::put_line_quietly(stream_.get(), out);
  } catch (const clu::signal &) {
    // The stream failed otherwise: the message is lost, the check goes on.
  }
}

// The key is the message with its line number; a repeated one raised the
// error level when it was first written.
bool c_env::first_report(const text &message) {
  text key = decimal(line_) + u":" + message;
  // Inside a repeated check only a message not yet in the set is new; outside one, every message
  // is written, and recorded for later repeats.
  if (repeat_depth_ > 0) return reported_.insert(key).second;
  reported_.insert(key);
  return true;
}

void c_env::err(const text &message) {
  if (!first_report(message)) return;
  err_level_ = 2;
  write_line(message, true);
}

void c_env::warn(const text &message) {
  if (!first_report(message)) return;
  // Raises the level only from 0, so a warning after an error leaves it at 2.
  if (err_level_ == 0) err_level_ = 1;
  write_line(message, true);
}

void c_env::errt(const text &message, const typespec *expected, const typespec *actual) {
  text expected_line = u"expected type: " + get_type_print(expected),
       actual_line = u"actual type: " + get_type_print(actual);
  // The key holds both types, so the same message on one line is written again during a repeat if
  // either type differs.
  if (!first_report(message + u"\n" + expected_line + u"\n" + actual_line)) return;
  err_level_ = 2;
  write_line(message + u" of wrong type", true);
  write_line(expected_line, false);
  write_line(actual_line, false);
}

// With int, div and zero_divide the text reads: int$div invocation evaluates to 'zero_divide'
// exception.
void c_env::eval_err(const text &type, const text &op, const text &signal) {
  err(type + u"$" + op + u" invocation evaluates to '" + signal + u"' exception");
}

// Bypasses the repeat test and leaves the error level alone, so the text appears at each call.
void c_env::output(const text &message) {
  write_line(message, true);
}

} // namespace compiler
