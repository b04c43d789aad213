// du.h: description units, one per module known by name.
//
// A description unit stands for one module known by name (a procedure, an
// iterator, a cluster, a type generator, a selector type or a built-in
// type).  The module library (xlib.h) makes exactly one unit per name for
// the whole run, so trees hold units by pointer and share them: `similar`
// compares units by name, `copy` returns the same unit, and library files
// write a unit as its name and read it back through the module library.
//
// A unit carries the module's recorded interface specification (`store`),
// whether that came from a library file and still waits to be re-interned
// (`fixups`), the same specification as interned in the current compilation
// environment (`cache`, emptied by ce::reset), whether it belongs to the
// basic library (`protected_`: never forgotten, never dumped), the dates
// make compares, and its kind.  Units are made only by du::create, live in
// the run-long store and are never freed; every unit ever made is listed in
// creation order (its index, from 1), which keep and reset walk.
#pragma once

#include "seq.h"

#include <cstdint>
#include <vector>

struct norva_date_s;

namespace compiler {

struct duspecs;
struct mspecs;

// A calendar date with a time of day, as the runtime's `date` holds it (its
// fields in the runtime's order), kept as a plain value in compiler data.
// Always a valid runtime date: made by make_date or read from a runtime
// date.
struct date {
  int32_t day, hour, minute, month, second, year;
  bool operator==(const date &) const = default;
};

// date$create, in its argument order; signals bad_format (clu::signal) for
// a field out of range.
date make_date(int32_t day, int32_t month, int32_t year, int32_t hour, int32_t minute,
               int32_t second);
// The value of a runtime date, and a new runtime date of a value (a
// collected cell, for the runtime's date operations).
date date_of(const norva_date_s *d);
norva_date_s *date_cell(const date &d);

// A unit's kind: the module's specification came from a source file (clu)
// or a specification file (spc).  Library files may carry other numbers,
// which are kept as they are.
enum class du_kind : int32_t { clu = 0, spc = 1 };

class du {
public:
  // du$create: a new unit of that name, with no specification, kind clu,
  // both dates 1 January 1900 01:01:01; appended to the list of all units.
  // The module library's get_du is how the compiler finds or makes the
  // unit of a name; create alone makes a unit that no name leads to.
  static du *create(const text &name);

  const text name; // the module's name, also its unique name

  // A 64-bit FNV-1a hash of the name, made once: the type table hashes a
  // structure by its unit's name (hash_name of the name).
  uint64_t name_hash() const { return name_hash_; }
  static uint64_t hash_name(const text &name);

  const text &get_unique() const { return name; }
  const text &get_common() const { return name; }
  int32_t get_index() const { return index_; }

  date get_cdate() const { return cdate_; }
  void set_cdate(const date &d) { cdate_ = d; }
  date get_pdate() const { return pdate_; }
  void set_pdate(const date &d) { pdate_ = d; }
  du_kind get_kind() const { return kind_; }
  void set_kind(du_kind k) { kind_ = k; }

  // The recorded specification, and whether it waits to be re-interned;
  // the flag is cleared.
  struct read_result {
    duspecs *specs;
    bool fixup;
  };
  read_result read_specs();
  // Records s in place of the stored specification; true when it differs
  // from it (dusimilar).  An applytype specification enters the name as a
  // type keyword of the parser (stuffs.h).  Neither the fixup flag nor the
  // cache changes.
  bool add_specs(duspecs *s);
  // Records s only when the unit has no specification yet, then marks it
  // for re-interning and enters an applytype's name as add_specs does;
  // otherwise nothing happens.
  void update_specs(duspecs *s);

  mspecs *get_mspecs() const { return cache_; }
  void set_mspecs(mspecs *m) { cache_ = m; }

  // What a library dump writes of the unit: the recorded specification,
  // and false for a protected unit, which is never dumped.
  struct dump_info {
    duspecs *specs;
    bool dumpable;
  };
  dump_info get_dump_info() const { return {store_, !protected_}; }

  // The specification, its fixup flag and the cache go; nothing changes
  // for a protected unit.  Dates and kind stay.
  void forget_specs();
  // Whether no specification is recorded.
  bool is_none() const;
  bool is_protected() const { return protected_; }

  // Protects every unit with a specification (the basic library, once it
  // is loaded); protection is never cleared.
  static void keep();
  // Forgets the specification of every unprotected unit.
  static void reset();
  // Every unit made so far, in creation order (index 1 first).
  static const std::vector<du *> &all();

  du(const du &) = delete;
  du &operator=(const du &) = delete;

private:
  friend class ce;
  explicit du(const text &name, int32_t index);

  // ce::add_du's answer for this unit, kept while the environment's mark
  // is env_mark_ (marks are never reused, and 0 is none).
  uint64_t env_mark_ = 0;
  du *env_unit_ = nullptr;

  uint64_t name_hash_;
  date cdate_, pdate_;
  int32_t index_;
  du_kind kind_ = du_kind::clu;
  duspecs *store_;
  bool fixups_ = false;
  mspecs *cache_;
  bool protected_ = false;
};

// du$equal is identity (==); du$similar is `similar` (tree_ops.h): equal
// names.

// Whether two specifications describe the same interface: the same tag and
// similar payloads, with types compared by structure where their ids differ
// and identifiers by spelling and kind.  Both similar modes are strict
// again on every way out.
bool dusimilar(const duspecs *a, const duspecs *b);

// The shared specification values of tag none.
duspecs *no_duspecs();
mspecs *no_mspecs();

} // namespace compiler
