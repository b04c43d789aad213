// The module library's table and the built-in units.
#include "xlib.h"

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

du *get_du(const text &name) {
  table<text, du *> &units = tab();
  if (du *d = units.mlookup(name, nullptr)) return d;
  du *d = du::create(name);
  units.bind(name, d);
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
