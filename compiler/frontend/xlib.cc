// The module library's table and the built-in units.
#include "xlib.h"

#include <functional>
#include <vector>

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
// rebound, so an entry here stays the table's binding.  Open-addressed
// (hash, name, unit) slots: a lookup loads a slot and, when the hashes
// agree, the name, where a node-based map would walk bucket, node and key.
class found_units {
public:
  du *find(std::size_t h, const text &name) const {
    for (std::size_t i = h & mask();; i = (i + 1) & mask()) {
      const slot &at = slots_[i];
      if (!at.unit) return nullptr;
      if (at.hash == h && *at.name == name) return at.unit;
    }
  }

  // The unit may have been bound under a name other than its own, so the
  // slot keeps the name it was found by.
  void add(std::size_t h, const text &name, du *unit) {
    place(slots_, {h, new text(name), unit});
    // Kept at most half full, so that runs of full slots stay short.
    if (++count_ * 2 > slots_.size()) grow();
  }

private:
  struct slot {
    std::size_t hash = 0;
    const text *name = nullptr; // never destroyed, as the units
    du *unit = nullptr;
  };

  std::size_t mask() const { return slots_.size() - 1; }

  static void place(std::vector<slot> &in, slot s) {
    std::size_t i = s.hash & (in.size() - 1);
    while (in[i].unit) i = (i + 1) & (in.size() - 1);
    in[i] = s;
  }

  void grow() {
    std::vector<slot> bigger(slots_.size() * 2);
    for (const slot &o : slots_) {
      if (o.unit) place(bigger, o);
    }
    slots_.swap(bigger);
  }

  std::vector<slot> slots_ = std::vector<slot>(1 << 12);
  std::size_t count_ = 0;
};

found_units &found() {
  static auto *units = new found_units; // never destroyed
  return *units;
}

} // namespace

du *get_du(const text &name) {
  std::size_t h = std::hash<text>{}(name);
  if (du *known = found().find(h, name)) return known;
  table<text, du *> &units = tab();
  du *d = units.mlookup(name, nullptr);
  if (!d) {
    d = du::create(name);
    units.bind(name, d);
  }
  found().add(h, name, d);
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
