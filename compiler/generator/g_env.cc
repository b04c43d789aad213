/*
 * Holds the state of the generator for one output file: the open cluster, the current routine, the
 * handler labels and the literals already written. Calls nest as begin_cluster, begin_apply,
 * end_apply, end_cluster; end_all then writes the file and reset prepares for the next. end_apply
 * closes a function buffer that begin_apply does not open, so the code manager's begin_func must
 * come between them.
 */
#include "g_env.h"

#include "labels.h"
#include "lv.h"
#include "own_vars.h"
#include "param.h"

namespace compiler {

namespace {

const text bottom_handler = u"except0";

[[noreturn]] void internal(const char16_t *what) {
  throw clu::failure(text(u"g_env: ") + what);
}

} // namespace

g_env::g_env(object errst, frontend::file_name binfile)
    : binfile_(binfile), db_(co_), errst_((void *)(intptr_t)errst), handlers_{bottom_handler} {
  glb::reset(); // no literal written yet, none numbered
}

// Also clears what an abandoned file left open. The character and string versions are not touched
// and carry over to the next file.
void g_env::reset(object errst, frontend::file_name binfile) {
  errst_ = (void *)(intptr_t)errst;
  binfile_ = binfile;
  rname_.clear();
  rtype_.clear();
  err_ = 0;
  cparmed_ = false;
  rparmed_ = false;
  if (cluster_) {
    cluster_.reset();
    param::end_cluster();
  }
  param::forget_apply();
  // A file abandoned inside a module leaves no own variables behind.
  cluster_own::undeclare();
  routine_own::undeclare();
  invoke_depth_ = 0;
  co_.reset();
  db_.reset(co_);
  handlers_.assign(1, bottom_handler);
  handler_count_ = 1;
  // The file's literals and their numbers start again together: a name
  // remembered from another file would name nothing in this one.
  strings_.clear();
  glb::reset();
}

void g_env::end_all() {
  co_.flush(binfile_.get());
}

void g_env::err(std::u16string_view message) {
  frontend::put_line_quietly(errst_.word(), message);
  // Generation goes on after the message; the 2 stays in err_ until reset.
  err_ = 2;
}

// ---- the cluster ----

void g_env::begin_cluster(const typedefn *t) {
  cluster_ = gen_cluster{t->down_type, t->idn->str, t->parms, t->up_type};
  if (!t->parms.empty()) {
    param::begin_cluster(t->idn, t->parms, co_);
    cparmed_ = true;
  }
}

void g_env::end_cluster() {
  cluster_.reset();
  param::end_cluster();
  cparmed_ = false;
}

const gen_cluster &g_env::cluster() const {
  // The accessors below all pass through this test, so they throw no_cluster outside a cluster.
  if (!cluster_) throw no_cluster();
  return *cluster_;
}
const text &g_env::get_cluster_name() const {
  return cluster().name;
}
const seq<decl *> &g_env::get_cluster_parms() const {
  return cluster().parms;
}
typespec *g_env::get_up_type() const {
  return cluster().up_type;
}
typespec *g_env::get_down_type() const {
  return cluster().down_type;
}

// ---- the routine ----

void g_env::begin_apply(const applydefn *d) {
  text name = d->idn->str;
  // The marker is dropped from the name: "%foo" in cluster bar becomes "bar$foo".
  if (!name.empty() && name[0] == u'%') name.erase(0, 1);
  if (name.empty()) internal(u"a routine without a name");
  rname_ = cluster_ ? cluster_->name + u"$" + name : name;
  rtype_ = d->gen->get_unique();
  // A routine without parameters of its own still counts as parameterized inside a parameterized
  // cluster.
  rparmed_ = cparmed_ || !d->parms.empty();
  param::forget_apply();
  if (rparmed_) param::new_apply(*this, d);
  handlers_.assign(1, bottom_handler);
  handler_count_ = 1;
  lb::reset();
  lv::reset();
}

void g_env::end_apply() {
  rparmed_ = false;
  co_.end_func();
}

// ---- handler labels ----

void g_env::begin_except() {
  // The count does not go back when a label is popped: after except1 is closed the next is
  // except2, so no label repeats within a routine.
  handlers_.push_back(u"except" + dec(handler_count_++));
}

void g_env::end_except() {
  // The bottom label is never popped, which keeps get_current_handler valid.
  if (handlers_.size() <= 1) internal(u"no handler label to pop");
  handlers_.pop_back();
}

const text &g_env::get_current_handler() const {
  return handlers_.back();
}

// ---- literals ----

void g_env::set_char_version(int32_t v) {
  if (v != 1 && v != 2) throw wrong_version();
  char_version_ = v;
}

void g_env::set_string_version(int32_t v) {
  if (v != 2 && v != 3) throw wrong_version();
  string_version_ = v;
}

std::optional<text> g_env::lookup_string(const text &value) const {
  auto it = strings_.find(value);
  if (it == strings_.end()) return std::nullopt;
  return it->second;
}

void g_env::enter_string(const text &ctext, const text &value) {
  // try_emplace keeps the first C text entered for a value; a later one is ignored.
  strings_.try_emplace(value, ctext);
}

} // namespace compiler
