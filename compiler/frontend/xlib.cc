// The module library's table and the built-in units.
#include "xlib.h"

#include "flat_set.h"

#include <functional>

namespace compiler::xlib {

table<text, du *> &tab() {
  // Never destroyed: units and the table live until the process ends.
  static table<text, du *> *units = new table<text, du *>(300, string_hash, string_equal);
  return *units;
}

void init() {
  static const char16_t *const built_in[] = {
      u"null",  u"bool",     u"int",    u"real",    u"char",     u"string",   u"array", u"record",
      u"oneof", u"sequence", u"struct", u"variant", u"proctype", u"itertype", u"type"};
  for (const char16_t *name : built_in) {
    if (tab().exists(name)) throw exists();
    bind(name, du::create(name));
  }
}

du *lookup(const text &name) {
  return tab().lookup(name);
}

void bind(const text &name, du *d) {
  tab().bind(name, d);
}

namespace {

// The units get_du has found or made, by name.  The table keeps the
// runtime string hash (its order is a dump's), whose chains grow long with
// a large program's module names; a name once bound is never unbound or
// rebound, so an entry here stays the table's binding.  An entry keeps the
// name it was found by: a unit may be bound under a name not its own.
struct found_unit {
  text name;
  du *unit;
};
using found_units = flat_set<const found_unit>; // entries never destroyed, as the units

found_units &found() {
  static auto *units = new found_units(1 << 12); // never destroyed
  return *units;
}

} // namespace

du *get_du(const text &name) {
  std::size_t h = std::hash<text>{}(name);
  if (const found_unit *known =
          found().find(h, [&](const found_unit &f) { return f.name == name; }))
    return known->unit;
  table<text, du *> &units = tab();
  du *d = units.mlookup(name, nullptr);
  if (!d) {
    d = du::create(name);
    units.bind(name, d);
  }
  found().add(h, new found_unit{name, d});
  return d;
}

text kind2s(du_kind k) {
  switch (k) {
  case du_kind::clu:
    return u"_clu";
  case du_kind::spc:
    return u"_spc";
  }
  return u"_???";
}

} // namespace compiler::xlib
