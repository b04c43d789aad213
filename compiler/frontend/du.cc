// Description units: the list of every unit, their specification states,
// and the comparison of specifications.
#include "du.h"

#include "stuffs.h"
#include "tree_ops.h"

#include "clu_call.h"
#include "date.h"

namespace compiler {

namespace {

// Units are only ever appended, so the unit with index n stays at position n - 1.
std::vector<du *> &units() {
  static std::vector<du *> *all = new std::vector<du *>; // outlives static destructors, as units do
  return *all;
}

// The dates of a new unit: 1 January 1900, 01:01:01.
date initial_date() {
  static const date d = make_date(1, 1, 1900, 1, 1, 1);
  return d;
}

} // namespace

date make_date(int32_t day, int32_t month, int32_t year, int32_t hour, int32_t minute,
               int32_t second) {
  return date_of(
      clu::call_ptr<norva_date_s>(OFdate_Dcreate(day, month, year, hour, minute, second)));
}

date date_of(const norva_date_s *d) {
  // The values follow the field order of date, which differs from the argument order of make_date;
  // swapping two of them would still compile.
  return date{d->day, d->hour, d->minute, d->month, d->second, d->year};
}

norva_date_s *date_cell(const date &d) {
  return clu::call_ptr<norva_date_s>(
      OFdate_Dcreate(d.day, d.month, d.year, d.hour, d.minute, d.second));
}

duspecs *no_duspecs() {
  // Every new unit shares this one value, so it must not be changed in place. is_none looks at the
  // tag and not at this address.
  static duspecs *none = duspecs::make_none();
  return none;
}

mspecs *no_mspecs() {
  static mspecs *none = mspecs::make_none();
  return none;
}

du::du(const text &n, int32_t index)
    : name(n), name_hash_(hash_name(n)), cdate_(initial_date()), pdate_(initial_date()), index_(index),
      store_(no_duspecs()), cache_(no_mspecs()) {}

uint64_t du::hash_name(const text &name) {
  uint64_t f = 1469598103934665603ull; // FNV-1a
  // Each 16-bit character is mixed in whole, not byte by byte, and the product wraps modulo 2^64.
  // An empty name returns the starting value.
  for (char16_t c : name) f = (f ^ c) * 1099511628211ull;
  return f;
}

du *du::create(const text &name) {
  std::vector<du *> &all = units();
  // The index is taken before the unit is appended, so the first unit gets 0 + 1 = 1.
  du *d = ::new (arena_allocate(sizeof(du), alignof(du))) du(name, (int32_t)all.size() + 1);
  all.push_back(d);
  return d;
}

const std::vector<du *> &du::all() {
  return units();
}

du::read_result du::read_specs() {
  // The flag is copied before it is cleared, so only the first read after update_specs reports a
  // fixup.
  read_result r{store_, fixups_};
  fixups_ = false;
  return r;
}

bool du::add_specs(duspecs *s) {
  // The comparison must come before the assignment; afterwards it would compare s with itself.
  bool changed = !dusimilar(store_, s);
  store_ = s;
  if (s->is_applytype()) enter_type_keyword(this);
  return changed;
}

void du::update_specs(duspecs *s) {
  // The first specification wins, so a later call cannot replace one that add_specs recorded.
  if (!is_none()) return;
  store_ = s;
  fixups_ = true;
  if (s->is_applytype()) enter_type_keyword(this);
}

void du::forget_specs() {
  if (protected_) return;
  store_ = no_duspecs();
  fixups_ = false;
  cache_ = no_mspecs();
}

bool du::is_none() const {
  return store_->is_none();
}

void du::keep() {
  for (du *d : units()) {
    // Units that are still empty at this moment stay unprotected, even if they get a specification
    // later.
    if (!d->is_none()) d->protected_ = true;
  }
}

void du::reset() {
  for (du *d : units()) d->forget_specs();
}

bool dusimilar(const duspecs *a, const duspecs *b) {
  // This object is never read; the lenient comparison lasts as long as it lives, so it must be
  // declared before the call to similar.
  lenient_similarity lenient;
  return similar(a, b);
}

} // namespace compiler
