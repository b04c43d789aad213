/*
 * Keeps the compiler-wide settings in a single record and gives access to it through pairs of
 * plain functions. Every getter and setter goes through own(), which creates the record with its
 * defaults on the first call, so no set-up call is needed. Setters overwrite one field and do not
 * touch the others. Text getters return references into the record, so a caller that needs the old
 * value after a later set must copy it first.
 */
#include "cmpvar.h"

#include "fixed_names.h"

namespace cmpvar {

namespace {

// One value holds the whole choice, so optimising for space and for time can never both be on.
enum class optimize_mode { off, space, time };

struct settings {
  bool local_vars = true;
  bool do_force = true;
  bool list_externals = false;
  std::u16string binary_dir;
  // The default comes from the same function that set_suffix falls back on, which keeps the two in
  // step.
  std::u16string bin_suffix{frontend::binary_suffix()};
  bool allow_errors = false;
  bool expunge_specs = false;
  std::u16string reserved_modules;
  std::u16string compiler_version = u"???";
  std::u16string compiler_save_date = u"???";
  ::stuffs *compiler_stuff = nullptr;
  bool debug_mode = false;
  optimize_mode optimize = optimize_mode::off;
};

// Made on first use, so that the settings exist before any static
// initialiser of another file asks for them.
settings &own() {
  static settings s;
  return s;
}

} // namespace

bool allow() {
  return own().allow_errors;
}
void set_allow(bool b) {
  own().allow_errors = b;
}

bool debug() {
  return own().debug_mode;
}
void set_debug(bool b) {
  own().debug_mode = b;
}

const std::u16string &dir() {
  return own().binary_dir;
}
void set_dir(std::u16string_view d) {
  // Assigning the view copies its characters, so the caller's buffer need not outlive the call.
  // The other text setters do the same.
  own().binary_dir = d;
}

bool expunge() {
  return own().expunge_specs;
}
void set_expunge(bool b) {
  own().expunge_specs = b;
}

bool externals() {
  return own().list_externals;
}
void set_externals(bool b) {
  own().list_externals = b;
}

bool force_() {
  return own().do_force;
}
void set_force_(bool b) {
  own().do_force = b;
}
bool locals() {
  return own().local_vars;
}
void set_locals(bool b) {
  own().local_vars = b;
}

const std::u16string &modules() {
  return own().reserved_modules;
}
void set_modules(std::u16string_view text) {
  own().reserved_modules = text;
}

const std::u16string &suffix() {
  return own().bin_suffix;
}
void set_suffix(std::u16string_view s) {
  // Empty text cannot be stored as the suffix, whereas an empty dir or modules is a setting in its
  // own right.
  own().bin_suffix = s.empty() ? frontend::binary_suffix() : s;
}

const std::u16string &version() {
  return own().compiler_version;
}
void set_version(std::u16string_view v) {
  own().compiler_version = v;
}
const std::u16string &date() {
  return own().compiler_save_date;
}
void set_date(std::u16string_view d) {
  own().compiler_save_date = d;
}

// True for both active modes: after set_optimize_space this returns true, while optimize_time and
// not_optimize return false.
bool optimize() {
  return own().optimize != optimize_mode::off;
}
bool optimize_time() {
  return own().optimize == optimize_mode::time;
}
bool not_optimize() {
  return own().optimize == optimize_mode::off;
}
void set_optimize_space() {
  own().optimize = optimize_mode::space;
}
void set_optimize_time() {
  own().optimize = optimize_mode::time;
}
void set_not_optimize() {
  own().optimize = optimize_mode::off;
}

::stuffs *stuffs() {
  return own().compiler_stuff;
}
// Only the pointer is kept; the record is neither copied nor freed here.
void set_stuffs(::stuffs *s) {
  own().compiler_stuff = s;
}

} // namespace cmpvar
