// The checker environment's queue of equates and parameter declarations,
// evaluated in the order of their use, and the lookup of names.
//
// Queuing an entry saves its name's kind, so the binding ends with the
// scope that queued it.  Entries are evaluated in their order by process,
// or earlier, when a name is used before its turn (lookup); a use of a name
// inside its own definition finds its entry being evaluated and is
// reported as recursive.  Nested evaluations (an equate whose type set has
// equates of its own) queue and drop their own entries above the outer
// ones.
#include "c_env.h"

#include "specs.h"
#include "types.h"

#include "xlib.h"

namespace compiler {

void c_env::equates(const seq<equate *> &list) {
  std::size_t n = pending_.size();
  push_equates(list);
  process(n);
}

void c_env::push_equates(const seq<equate *> &list) {
  for (equate *e : list) {
    pending_.push_back({pending_entry::state::queued, e->val, nullptr, e->idn, e->line});
    save(e->idn);
  }
}

void c_env::eval_parms(const seq<decl *> &parms, const seq<equate *> &list) {
  push_equates(list);
  std::size_t n = pending_.size();
  for (decl *d : parms) {
    for (idn *i : d->idns) {
      pending_.push_back({pending_entry::state::queued, nullptr, d->type, i, line_});
      save(i);
    }
  }
  process(n);
}

void c_env::process(std::size_t n) {
  pending_active_ = true;
  type_depth_++; // types are legal in equates
  std::size_t count = pending_.size();
  for (std::size_t k = n; k < count && k < pending_.size(); k++) {
    if (pending_[k].st != pending_entry::state::queued) continue;
    line_ = pending_[k].line;
    do_entry(k);
  }
  if (pending_.size() > n) pending_.resize(n);
  pending_active_ = n > 0;
  type_depth_--;
}

// The entry is looked up by index: evaluating it may queue more entries.
void c_env::do_entry(std::size_t index) {
  pending_[index].st = pending_entry::state::evaluating;
  int32_t saved_line = line_;
  line_ = pending_[index].line;
  idn *name = pending_[index].name;
  // A use of the name inside its own definition binds it to a bad
  // constant (lookup); that binding is not an earlier declaration.
  idnkind *before = name->kind;
  idnkind *kind;
  if (equateval *value = pending_[index].equate) {
    kind = c_equateval(*this, value);
  } else {
    parm_result r = c_parm_type(*this, name, pending_[index].parm_type);
    pending_[index].parm_type = r.type;
    kind = r.kind;
  }
  int32_t global_line = ce_->local(name->str);
  if (!before->is_unknown()) report_bound(name, global_line);
  name->kind = kind;
  line_ = saved_line;
  pending_[index].st = pending_entry::state::evaluated;
}

void c_env::lookup(idn *i, lookup_context context) {
  if (pending_active_) {
    std::size_t count = pending_.size();
    for (std::size_t k = 0; k < count; k++) {
      if (pending_[k].name != i) continue;
      if (pending_[k].st == pending_entry::state::queued) {
        do_entry(k);
      } else {
        pending_[k].st = pending_entry::state::evaluated;
        err(u"recursive use of identifier '" + i->str + u"' declared in line " +
            decimal(pending_[k].line));
        i->kind = idnkind::make_constant(get_bad_expr());
      }
      return;
    }
  }
  lookup2(i, context);
}

void c_env::lookup2(idn *i, lookup_context context) {
  idnkind *recorded;
  try {
    recorded = ce_->lookup(i->str, line_);
  } catch (const compiler::local &) {
    err(u"use of '" + i->str + u"' outside scope of declaration");
    // Bad until the current scope ends: a later declaration of the name
    // (and the next definition) must not find it bound.
    if (scope_marks_.empty()) {
      unscoped_bad_.push_back(i);
    } else {
      save(i);
    }
    i->kind = idnkind::make_constant(get_bad_expr());
    return;
  }
  if (!recorded->is_unknown()) {
    i->kind = recorded;
    return;
  }
  du *d = get_du(xlib::get_du(i->str));
  idnkind *kind = c_get_idnkind(*this, d, context);
  mspecs *cached = d->get_mspecs();
  if (cached->is_specs() && !cached->as_specs()->is_none()) externals_.push_back(i);
  i->kind = kind;
  global_bindings_.push_back({i, kind});
}

} // namespace compiler
