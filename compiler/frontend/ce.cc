// The compilation environment: interning, identifier entries, the base.
#include "ce.h"

#include "tree_ops.h"
#include "xlib.h"

#include "clu_call.h"

namespace compiler {

namespace {

constexpr int32_t table_size = 300;
// The identifier table holds the equates carried over from every earlier
// definition of a file: more buckets, and a hash that spreads names like
// e1, e2, ... (their code sums fall into a few buckets).
constexpr int32_t ids_table_size = 4093;

int32_t name_hash(const text &s, int32_t n) {
  uint32_t f = 2166136261u; // FNV-1a
  for (char16_t c : s) f = (f ^ c) * 16777619u;
  return (int32_t)(f % (uint32_t)n);
}
// The type table holds every type of a compilation, tens of thousands in
// a large file: it starts with more buckets than the others (a power of
// two), and has a hash of its own (type_table_hash).
constexpr std::size_t type_table_size = 65536;

// The mathematical modulo into 0..n-1.
int32_t modulo(int64_t x, int32_t n) {
  int64_t r = x % n;
  return (int32_t)(r < 0 ? r + n : r);
}

int32_t id_of(const typespec *t) {
  return t->id;
}

int32_t hash_name(const du *d, int32_t n) {
  return string_hash(d->name, n);
}

int32_t hash_select(const seltype *s, int32_t n) {
  int32_t h = hash_name(s->du, n);
  for (const fieldspec *f : s->sel_fields) {
    h = modulo((int64_t)f->sel.size() * id_of(f->type) + h, n);
  }
  return h;
}

// Arguments weigh 2, 3, ...; results 5, 6, ...; signals do not count.
int32_t hash_apply(const applytype *a, int32_t n) {
  int32_t h = hash_name(a->du, n);
  for (int32_t i = 1; i <= a->args.size(); i++) {
    h = modulo((int64_t)(i + 1) * id_of(a->args[i - 1]) + h, n);
  }
  for (int32_t j = 1; j <= a->vals.size(); j++) {
    h = modulo((int64_t)(j + 4) * id_of(a->vals[j - 1]) + h, n);
  }
  return h;
}

int64_t hash_other(const othertype *o, int32_t n) {
  switch (o->tag()) {
  case othertype_tag::instance: {
    const clutype *c = o->as_instance();
    return (int64_t)hash_name(c->du, n) + 1 + hash_exprs(c->parms, n);
  }
  case othertype_tag::op: {
    const clusterop *op = o->as_op();
    return (int64_t)id_of(op->type) + string_hash(op->name, n);
  }
  case othertype_tag::result:
    return (int64_t)id_of(o->as_result()) + 1;
  }
  throw_wrong_tag("othertype", "(none)");
}

// The unsummed hash of a structure.
int64_t hash_form(const typeabs *a, int32_t n) {
  switch (a->tag()) {
  case typeabs_tag::unknown:
    return 0;
  case typeabs_tag::type:
    return 1;
  case typeabs_tag::cvt:
    return 2;
  case typeabs_tag::any:
    return 3;
  case typeabs_tag::idn:
    return string_hash(a->as_idn()->str, n);
  case typeabs_tag::cluster: {
    const clutype *c = a->as_cluster();
    return (int64_t)hash_exprs(c->parms, n) + hash_name(c->du, n);
  }
  case typeabs_tag::select:
    return hash_select(a->as_select(), n);
  case typeabs_tag::apply:
    return hash_apply(a->as_apply(), n);
  case typeabs_tag::other:
    return hash_other(a->as_other(), n);
  case typeabs_tag::xname:
  case typeabs_tag::xsel:
    throw clu::failure(u"illegal_typespec");
  }
  throw_wrong_tag("typeabs", "(none)");
}

// A table's own signal ends the operation with failure.
template <class F> auto or_failure(F &&f) {
  try {
    return f();
  } catch (const compiler_signal &s) {
    std::string name = s.name();
    throw clu::failure(u"unhandled exception: " + std::u16string(name.begin(), name.end()));
  }
}

uint64_t next_units_mark() {
  static uint64_t last = 0;
  return ++last;
}

du *built_in(const char16_t *name) {
  return or_failure([&] { return xlib::lookup(name); });
}

typeabs *cluster_of(du *d) {
  return typeabs::make_cluster(new_node<clutype>(d, seq<expr *>()));
}

} // namespace

int32_t hash_du(const du *d, int32_t n) {
  return modulo(hash_name(d, n), n);
}

int32_t hash_exprs(const seq<expr *> &list, int32_t n) {
  int32_t h = 0;
  for (const expr *e : list) {
    const exprabs *a = e->exprabs;
    int64_t term = 0;
    if (a->is_type_expr()) {
      term = id_of(a->as_type_expr());
    } else if (a->is_int_lit()) {
      term = a->as_int_lit();
    } else if (a->is_string_lit()) {
      term = string_hash(a->as_string_lit(), n);
    }
    h = modulo(term + h, n);
  }
  return h;
}

int32_t hash_typeabs(const typeabs *a, int32_t n) {
  return modulo(hash_form(a, n), n);
}

namespace {

// ---- the type table's hash ----
//
// hash_typeabs sums codes and ids: the names of a large program's modules
// (p1, p2, ...) and their instances then fall into a few dozen values, and
// every idn type of one spelling (each module's formal "t") into one.  The
// table's hash mixes the same components instead, and takes an idn type
// by its identifier node: types are interned while similarity is strict,
// where two idn types are one exactly when they hold the same node.  Equal
// structures still hash alike, which is all the table needs.

uint64_t mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h;
}

// Texts are mixed by the units' name hash, so that a unit and its name
// mix alike.
uint64_t text_mix(uint64_t h, const text &s) {
  return mix(h, du::hash_name(s));
}

// The same as text_mix of the unit's name.
uint64_t unit_mix(uint64_t h, const du *d) {
  return mix(h, d->name_hash());
}

uint64_t exprs_mix(uint64_t h, const seq<expr *> &list) {
  for (const expr *e : list) {
    const exprabs *a = e->exprabs;
    if (a->is_type_expr()) {
      h = mix(h, (uint64_t)id_of(a->as_type_expr()));
    } else if (a->is_int_lit()) {
      h = mix(h, (uint64_t)(uint32_t)a->as_int_lit());
    } else if (a->is_string_lit()) {
      h = text_mix(h, a->as_string_lit());
    } else {
      h = mix(h, 0);
    }
  }
  return h;
}

uint64_t form_mix(const typeabs *a) {
  uint64_t h = mix(0, (uint64_t)a->tag());
  switch (a->tag()) {
  case typeabs_tag::unknown:
  case typeabs_tag::type:
  case typeabs_tag::cvt:
  case typeabs_tag::any:
    return h;
  case typeabs_tag::idn:
    return mix(h, static_cast<uint64_t>(reinterpret_cast<std::uintptr_t>(a->as_idn())));
  case typeabs_tag::cluster:
    return exprs_mix(unit_mix(h, a->as_cluster()->du), a->as_cluster()->parms);
  case typeabs_tag::select:
    h = unit_mix(h, a->as_select()->du);
    for (const fieldspec *f : a->as_select()->sel_fields) {
      h = mix(text_mix(h, f->sel), (uint64_t)id_of(f->type));
    }
    return h;
  case typeabs_tag::apply: {
    const applytype *p = a->as_apply();
    h = unit_mix(h, p->du);
    for (const typespec *t : p->args) h = mix(h, (uint64_t)id_of(t));
    h = mix(h, 0xA5);
    for (const typespec *t : p->vals) h = mix(h, (uint64_t)id_of(t));
    return h;
  }
  case typeabs_tag::other: {
    const othertype *o = a->as_other();
    h = mix(h, (uint64_t)o->tag());
    switch (o->tag()) {
    case othertype_tag::instance:
      return exprs_mix(unit_mix(h, o->as_instance()->du), o->as_instance()->parms);
    case othertype_tag::op:
      return text_mix(mix(h, (uint64_t)id_of(o->as_op()->type)), o->as_op()->name);
    case othertype_tag::result:
      return mix(h, (uint64_t)id_of(o->as_result()));
    }
    throw_wrong_tag("othertype", "(none)");
  }
  case typeabs_tag::xname:
  case typeabs_tag::xsel:
    throw clu::failure(u"illegal_typespec");
  }
  throw_wrong_tag("typeabs", "(none)");
}

uint32_t type_table_hash(const typeabs *a) {
  uint64_t h = form_mix(a);
  return (uint32_t)(h ^ (h >> 32));
}

} // namespace

// ---- the type set ----

ce::type_set::type_set() : buckets_(type_table_size, nullptr) {}

typespec *ce::type_set::find(const typeabs *a) const {
  uint32_t h = type_table_hash(a);
  for (const node *n = head(h); n; n = n->next) {
    if (n->hash == h && similar(a, static_cast<const typeabs *>(n->type->typeabs))) {
      return n->type;
    }
  }
  return nullptr;
}

void ce::type_set::bind(typespec *t) {
  const typeabs *a = t->typeabs;
  uint32_t h = type_table_hash(a);
  node *&first = head(h);
  for (const node *n = first; n; n = n->next) {
    if (n->hash == h && similar(a, static_cast<const typeabs *>(n->type->typeabs))) {
      throw exists();
    }
  }
  node *n;
  if (!free_.empty()) {
    n = free_.back();
    free_.pop_back();
  } else {
    n = &store_.emplace_back();
  }
  *n = node{h, t, first};
  first = n;
  if (++count_ > buckets_.size()) grow();
}

void ce::type_set::erase(const typeabs *a) {
  uint32_t h = type_table_hash(a);
  for (node **link = &head(h); node *n = *link; link = &n->next) {
    if (n->hash == h && similar(a, static_cast<const typeabs *>(n->type->typeabs))) {
      *link = n->next;
      release(n);
      return;
    }
  }
}

template <class P> void ce::type_set::erase_if(P drop) {
  for (node *&first : buckets_) {
    node **link = &first;
    while (node *n = *link) {
      if (drop(n->type)) {
        *link = n->next;
        release(n);
      } else {
        link = &n->next;
      }
    }
  }
}

void ce::type_set::grow() {
  std::vector<node *> old(buckets_.size() * 2, nullptr);
  old.swap(buckets_);
  for (node *first : old) {
    while (node *n = first) {
      first = n->next;
      node *&h = head(n->hash);
      n->next = h;
      h = n;
    }
  }
}

void ce::type_set::release(node *n) {
  count_--;
  free_.push_back(n);
}

// ---- the entries' store ----

ce::entry *ce::entry_store::make(int32_t state, idnkind *kind) {
  entry *e;
  if (!free_.empty()) {
    e = free_.back();
    free_.pop_back();
  } else {
    e = &all_.emplace_back();
  }
  *e = entry{state, kind};
  return e;
}

void ce::entry_store::drop(entry *e) {
  free_.push_back(e);
}

void ce::entry_store::clear() {
  free_.clear();
  all_.clear();
}

void ce::release(entry *e) {
  if (e != &local_entry_) entries_.drop(e);
}

// ---- creation ----

ce::ce()
    : ids_(ids_table_size, name_hash, string_equal),
      dus_(table_size, hash_du, [](du *const &a, du *const &b) { return similar(a, b); }),
      units_mark_(next_units_mark()),
      unknown_kind_(idnkind::make_unknown()), local_entry_{0, unknown_kind_} {
  du *null_du = built_in(u"null"), *bool_du = built_in(u"bool"), *int_du = built_in(u"int"),
     *real_du = built_in(u"real"), *char_du = built_in(u"char"), *string_du = built_in(u"string"),
     *type_du = built_in(u"type");
  du *array = built_in(u"array"), *record = built_in(u"record"), *oneof = built_in(u"oneof"),
     *sequence = built_in(u"sequence"), *struct_ = built_in(u"struct"),
     *variant = built_in(u"variant"), *proctype = built_in(u"proctype"),
     *itertype = built_in(u"itertype");

  unknown_type_ = intern_base(typeabs::make_unknown());
  null_type_ = intern_base(cluster_of(null_du));
  bool_type_ = intern_base(cluster_of(bool_du));
  int_type_ = intern_base(cluster_of(int_du));
  real_type_ = intern_base(cluster_of(real_du));
  char_type_ = intern_base(cluster_of(char_du));
  string_type_ = intern_base(cluster_of(string_du));
  type_type_ = intern_base(typeabs::make_type(new_node<clutype>(type_du, seq<expr *>())));
  cvt_type_ = intern_base(typeabs::make_cvt());
  any_type_ = intern_base(typeabs::make_any());

  array_du_ = add_du(array);
  record_du_ = add_du(record);
  oneof_du_ = add_du(oneof);
  sequence_du_ = add_du(sequence);
  struct_du_ = add_du(struct_);
  variant_du_ = add_du(variant);
  proctype_du_ = add_du(proctype);
  itertype_du_ = add_du(itertype);
  keep();
}

typespec *ce::intern_base(typeabs *a) {
  typespec *t = new_node<typespec>(0, a);
  fixup(t);
  return t;
}

// ---- types ----

interned_type ce::get_type(typeabs *a) {
  if (typespec *t = types_.find(a)) return {t, true};
  typespec *t = new_node<typespec>(0, a);
  fixup(t);
  return {t, false};
}

void ce::fixup(typespec *t) {
  // Bound before the id is given, so that a structure the table refuses
  // leaves no node holding an id that the next type will get too.
  or_failure([&] {
    types_.bind(t);
    return 0;
  });
  t->id = next_id_++;
  canonicalise_du(t->typeabs);
}

void ce::canonicalise_du(typeabs *a) {
  switch (a->tag()) {
  case typeabs_tag::cluster:
    a->as_cluster()->du = add_du(a->as_cluster()->du);
    break;
  case typeabs_tag::type:
    a->as_type()->du = add_du(a->as_type()->du);
    break;
  case typeabs_tag::select:
    a->as_select()->du = add_du(a->as_select()->du);
    break;
  case typeabs_tag::apply:
    a->as_apply()->du = add_du(a->as_apply()->du);
    break;
  case typeabs_tag::other:
    if (a->as_other()->is_instance()) {
      clutype *c = a->as_other()->as_instance();
      c->du = add_du(c->du);
    }
    break;
  case typeabs_tag::any:
  case typeabs_tag::cvt:
  case typeabs_tag::idn:
  case typeabs_tag::unknown:
  case typeabs_tag::xname:
  case typeabs_tag::xsel:
    break;
  }
}

du *ce::add_du(du *d) {
  if (d->env_mark_ == units_mark_) return d->env_unit_;
  du *unit = add_du_by_name(d);
  d->env_mark_ = units_mark_;
  d->env_unit_ = unit;
  return unit;
}

du *ce::add_du_by_name(du *d) {
  auto known = du_names_.find(d->name);
  if (known != du_names_.end()) return known->second;
  return or_failure([&] {
    du *canonical = xlib::get_du(d->name);
    // The index holds every unit of the table: a unit of this name is not
    // in it.  (One the module library gives under another name may be,
    // and bind then refuses it.)
    if (canonical->name == d->name) {
      dus_.bind_unbound(canonical, true);
    } else {
      dus_.bind(canonical, true);
    }
    du_names_.emplace(canonical->name, canonical);
    return canonical;
  });
}

void ce::index_dus() {
  units_mark_ = next_units_mark();
  du_names_.clear();
  for (const auto &e : dus_.elements()) du_names_.emplace(e.key->name, e.key);
}

std::vector<du *> ce::all_dus() {
  std::vector<du *> all;
  for (const auto &e : dus_.elements()) all.push_back(e.key);
  return all;
}

// ---- identifier entries ----

idnkind *ce::lookup(const text &name, int32_t line) {
  entry *e = ids_.mlookup(name, nullptr);
  if (!e) {
    e = entries_.make(line > 0 ? line : 1, unknown_kind_);
    ids_.bind(name, e);
    touched_.emplace_back(name, e);
    return e->kind;
  }
  if (e->state == 0 || e->state == -1) throw compiler::local();
  if (e->state == -4) {
    e->state = -3;
    touched_.emplace_back(name, e);
  }
  return e->kind;
}

int32_t ce::local(const text &name) {
  entry *e = ids_.mbind(name, &local_entry_);
  if (e->state >= 1) return e->state;
  if (e == &local_entry_) {
    touched_.emplace_back(name, e);
  } else if (e->state <= -2) {
    e->state = -1;
    touched_.emplace_back(name, e);
  }
  return 0;
}

void ce::add_entry(const idn *i) {
  if (ids_.exists(i->str)) throw exists();
  ids_.bind(i->str, entries_.make(-4, i->kind));
}

void ce::reset_entries(bool equates) {
  // Every entry of state -3, -1 or >= 0 is among the touched: each reset
  // leaves none behind, and only lookup and local make them.
  for (auto &[name, e] : touched_) {
    if (e->state >= 0) {
      ids_.delete_(name);
      release(e);
    } else if (e->state == -3 && equates) {
      e->state = -2;
    } else if (e->state != -2) {
      e->state = -4;
    }
  }
  touched_.clear();
}

void ce::flush_entries() {
  ids_.flush();
  entries_.clear();
  touched_.clear();
}

std::optional<int32_t> ce::entry_state(const text &name) {
  if (entry *e = ids_.mlookup(name, nullptr)) return e->state;
  return std::nullopt;
}

// ---- base ----

void ce::keep() {
  for (const auto &e : dus_.elements()) {
    if (e.val) dus_.alter(e.key, false);
  }
  kept_id_ = next_id_ - 1;
}

void ce::reset() {
  back_to_base(true);
}

void ce::reset1() {
  back_to_base(false);
}

void ce::back_to_base(bool drop_added_units) {
  touched_.clear();
  ids_.cond_flush([&](entry *e) {
    if (e->state >= 0) {
      release(e);
      return true;
    }
    e->state = -4;
    return false;
  });
  types_.erase_if([kept = kept_id_](typespec *t) {
    if (t->id <= kept) return false;
    t->id = 0;
    return true;
  });
  // Every unit's cache, not only those of the unit table: a procedure's
  // unit enters no table when its specification is interned, and a cache
  // left behind would hold types whose ids were just cleared.
  for (du *d : du::all()) d->set_mspecs(no_mspecs());
  if (drop_added_units) {
    dus_.cond_flush([](bool added) { return added; });
    index_dus();
  }
  next_id_ = kept_id_ + 1;
}

void ce::reset_types(const std::vector<typespec *> &types) {
  // All structures leave the table before any id is cleared: a structure
  // hashes by its components' ids, so one whose component lost its id
  // first would no longer be found.
  for (typespec *t : types) {
    if (t->id <= kept_id_) continue;
    or_failure([&] {
      types_.erase(t->typeabs);
      return 0;
    });
  }
  for (typespec *t : types) {
    if (t->id > kept_id_) t->id = 0;
  }
}

} // namespace compiler
