// Checking definitions for the pipeline, and the specs pass.
#include "specs_pass.h"

#include "definition.h"
#include "specs.h"

#include "cmpvar.h"
#include "runtime_calls.h"
#include "xlib.h"

#include <algorithm>

namespace compiler {

namespace {

// Checks parsed definitions one at a time and turns what the checker left in its environment into
// results for the pipeline. do_check and do_specs pull definitions from the reader, and both go
// through check_one1, which collects the externals, the undefined units and the error level.
// defined_unit runs after it and finds the module's unit through the kind still on its name, so
// that kind is cleared last. do_specs sets aside the definitions that met unknown modules and
// checks them again once setup_specs_pass2 has put their pending specifications back into their
// units.
bool is_internal(const text &name, const std::vector<idn *> &idns) {
  return std::any_of(idns.begin(), idns.end(), [&](const idn *i) { return i->str == name; });
}

// The external names go back to unknown; the module's own name keeps its
// kind.
void remove_externals(definition *d, const std::vector<idn *> &idns) {
  idn *own = module_idn(d);
  // Saved before the loop because the module's own name is among the externals, and defined_unit
  // needs its kind afterwards.
  idnkind *kept = own ? own->kind : nullptr;
  for (idn *i : idns) i->kind = unknown_kind();
  if (own) own->kind = kept;
}

text get_user(definition *d, definition_reader &reader) {
  if (idn *own = module_idn(d)) return own->str;
  return u"equates(" + reader.source_name() + u")";
}

// The unit the definition defines; its name returns to unknown.
du *defined_unit(c_env &env, definition *d) {
  idn *own = module_idn(d);
  if (!own) return env.get_proc_();
  du *unit;
  try {
    unit = c_module_idn(own);
  } catch (const no_du &) {
    // When the name's kind leads to no unit, the unit is looked up by the name's spelling instead.
    unit = env.get_du(xlib::get_du(own->str));
  }
  own->kind = unknown_kind();
  return unit;
}

void strip_applydefn(applydefn *a) {
  a->body = seq<stmt *>();
  a->inits = seq<init *>();
}

} // namespace

idn *module_idn(definition *d) {
  switch (d->tag()) {
  case definition_tag::apply:
    return d->as_apply()->idn;
  case definition_tag::applytype:
    return d->as_applytype()->idn;
  case definition_tag::cluster:
    return d->as_cluster()->idn;
  case definition_tag::selector:
    return d->as_selector()->idn;
  case definition_tag::equates:
    return nullptr;
  }
  return nullptr;
}

void strip_bodies(definition *d) {
  if (d->is_apply()) {
    strip_applydefn(d->as_apply());
    return;
  }
  if (d->is_equates()) return;
  typedefn *t = d->is_cluster()    ? d->as_cluster()
                : d->is_selector() ? d->as_selector()
                                   : d->as_applytype();
  t->inits = seq<init *>();
  for (applydefn *op : t->defns) strip_applydefn(op);
}

checked_definition check_one1(stuffs &s, definition_reader &reader, definition *d) {
  c_env &env = *s.cenv;
  // The mode is set for each definition, so nothing carries over from the one checked before.
  if (reader.is_hacked()) {
    env.hack();
  } else {
    env.unhack();
  }
  c_definition(env, d);
  int32_t level = env.get_err();
  env.end_reset(d->is_equates());
  checked_definition c;
  c.user = get_user(d, reader);
  c.equates = d->is_equates();
  s.modules.push_back(c.user);
  std::vector<idn *> externals = env.pop_externals();
  for (const idn *i : externals) c.externals.push_back(i->str);
  for (du *u : env.pop_undefined()) {
    if (is_internal(u->name, externals)) continue;
    c.undefined.push_back(u);
    // Dropping the cached empty specification makes c_get_duspecs read the unit again and report
    // it to the next definition that uses it; otherwise only the first user would have it in its
    // undefined list.
    u->set_mspecs(no_mspecs());
  }
  remove_externals(d, externals);
  c.ok = level < 2;
  return c;
}

bool check_one(stuffs &s, definition_reader &reader, reference_recorder &rec, definition *d,
               bool clean) {
  checked_definition c = check_one1(s, reader, d);
  rec.record(c, true);
  if (c.equates) return c.ok && clean;
  // Called even when the check failed, because it also returns the module's name to unknown.
  du *unit = defined_unit(*s.cenv, d);
  if (!c.ok || !clean) return false;
  if (d->is_apply() && cmpvar::expunge()) return true;
  mspecs *current = unit->get_mspecs();
  if (!current->is_specs()) return true;
  if (unit->is_none()) {
    unit->add_specs(current->as_specs());
    return true;
  }
  if (dusimilar(unit->get_dump_info().specs, current->as_specs())) return true;
  frontend::put_line_quietly(s.out.get(),
                             u"DU spec of " + unit->get_unique() + u" isn't same as old.");
  return false;
}

specs_result specs_one(stuffs &s, definition_reader &reader, definition *d) {
  checked_definition c = check_one1(s, reader, d);
  c_env &env = *s.cenv;
  du *unit = defined_unit(env, d);
  // The record takes the specification before the unit loses it. Until install_specs puts it back,
  // other definitions of the file see only what the unit has recorded.
  pending_specs p{d, unit, env.is_hacked(), unit->get_mspecs()};
  if (!d->is_equates()) unit->set_mspecs(no_mspecs());
  // The first matching case wins: equates that refer to an undefined unit are deferred, and a
  // failed check is not retried whatever it left undefined.
  specs_kind kind = !c.ok                  ? specs_kind::failed
                    : !c.undefined.empty() ? specs_kind::deferred
                    : d->is_equates()      ? specs_kind::equates
                                           : specs_kind::complete;
  return {kind, p, std::move(c)};
}

void install_specs(const pending_specs &p, du_kind kind, const date &when) {
  p.unit->set_mspecs(p.specs);
  if (!p.specs->is_specs()) return;
  p.unit->set_pdate(when);
  p.unit->set_kind(kind);
  // pdate moves with each specification installed, cdate only when add_specs returns true.
  if (p.unit->add_specs(p.specs->as_specs())) p.unit->set_cdate(when);
}

void setup_specs_pass2(stuffs &s, const std::vector<pending_specs> &deferred) {
  // The reset must come first: f_duspecs runs here without force and re-interns only types whose
  // id is 0.
  s.ce->reset1();
  for (const pending_specs &p : deferred) {
    if (p.defn->is_equates()) {
      // The equated names are cleared so that the second check can define them again.
      for (equate *e : p.defn->as_equates()) e->idn->kind = unknown_kind();
      continue;
    }
    if (p.specs->is_specs()) f_duspecs(*s.cenv, p.specs->as_specs(), false);
    p.unit->set_mspecs(p.specs);
  }
}

bool do_specs(stuffs &s, definition_reader &reader, reference_recorder &rec, const date &when) {
  bool ok = true;
  std::vector<pending_specs> deferred;
  while (std::optional<definition_reader::parsed> p = reader.next()) {
    definition *d = p->defn;
    strip_bodies(d);
    if (p->level == 1) {
      // Checked only so that its references are recorded; with clean false it cannot succeed.
      check_one(s, reader, rec, d, false);
      ok = false;
      continue;
    }
    if (p->level != 0) {
      ok = false;
      continue;
    }
    specs_result r = specs_one(s, reader, d);
    // A deferred definition's external references count when it is
    // checked again.
    rec.record(r.checked, r.kind != specs_kind::deferred);
    switch (r.kind) {
    case specs_kind::failed:
      ok = false;
      break;
    case specs_kind::deferred:
      deferred.push_back(r.pending);
      break;
    case specs_kind::complete:
      install_specs(r.pending, s.kind, when);
      rec.installed(r.checked.user);
      break;
    case specs_kind::equates:
      break;
    }
  }
  if (deferred.empty()) return ok;
  setup_specs_pass2(s, deferred);
  for (const pending_specs &p : deferred) {
    // The reader is already at the end of the file, so the mode saved with the definition is
    // restored for check_one1 to pass on.
    reader.set_hacked(p.hacked);
    specs_result r = specs_one(s, reader, p.defn);
    rec.record(r.checked, true);
    // Only a failure prevents installation in this pass; a result that is deferred again is
    // installed like a complete one.
    if (r.kind == specs_kind::failed) {
      ok = false;
      continue;
    }
    // Equates define no module: their record names the proctype unit only
    // to be filled, and installing it would stamp that unit with this
    // file's date and kind.
    if (r.checked.equates) continue;
    install_specs(r.pending, s.kind, when);
    rec.installed(r.checked.user);
  }
  return ok;
}

bool do_check(stuffs &s, definition_reader &reader, reference_recorder &rec) {
  bool ok = true;
  while (std::optional<definition_reader::parsed> p = reader.next()) {
    if (p->level > 1) {
      ok = false;
      continue;
    }
    if (!check_one(s, reader, rec, p->defn, p->level == 0)) ok = false;
  }
  return ok;
}

} // namespace compiler
