// ce.h: the compilation environment, the compiler's memory of everything
// global in a run.
//
// It interns types: one typespec per distinct type structure, with ids
// given in interning order from 1, so that two types are the same exactly
// when they are the same node (and have the same id).  The base made by
// the constructor is
//   1 unknown   2 null   3 bool   4 int   5 real   6 char   7 string
//   8 type      9 cvt   10 any
// Components are interned before the types that hold them and compare by
// id, so interning by the similarity of structures is structural identity.
// Interning a structure replaces the unit it names by the module library's
// unit of that name, which is entered into the environment's unit table.
//
// It keeps the identifier entries of the current definition: global names
// with the line of their first use, local names, and the equates carried
// over from earlier definitions and from the ce and xce commands, each in
// one of the states
//   n >= 1  a global name used in this definition, first on line n (1 when
//           the use had no line)
//   0       a name declared locally in this definition and absent before
//   -1      a carried name that this definition declared locally
//   -2      a carried name used by an equates definition (until a reset)
//   -3      a carried name used in this definition
//   -4      a carried name, idle
//
// keep fixes what is there as the base (the basic library, then the
// equates of ce and xce commands); reset returns to it before each pass
// over a file: the entries of the last definition go, every type interned
// since the base gets id 0 (never a valid id, so a node that still refers
// to it cannot be taken for a type interned later) and leaves the table,
// every unit's cached specification goes, the units entered since the base
// leave the unit table, and ids start again after the base.
//
// Signals: local (lookup), exists (add_entry).  A table's own signal ends
// the operation with failure, and so does hashing a type the checker has
// not resolved (xname, xsel): failure "illegal_typespec".
#pragma once

#include "table.h"
#include "tree.h"

#include <deque>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace compiler {

// The interned type of a structure, and whether it was interned before.
struct interned_type {
  typespec *type;
  bool existed;
};

class ce {
public:
  // The base environment, kept.  Ends with failure "unhandled exception:
  // not_found" when the module library has no built-in units (xlib::init
  // has not run).
  ce();
  ce(const ce &) = delete;
  ce &operator=(const ce &) = delete;

  // ---- types ----

  // The one typespec of a's structure, made with a as its structure (no
  // copy) when there is none.
  interned_type get_type(typeabs *a);
  // Interns t, whose structure is not interned yet: t gets the next id.
  void fixup(typespec *t);
  // The environment's unit of d's name: the one in its table, else the
  // module library's unit of that name, entered into the table.
  du *add_du(du *d);
  // Every unit of the table, in the table's order.
  std::vector<du *> all_dus();

  // ---- identifier entries ----

  // The kind of a global name, entering it (first used on `line`, when
  // positive) if new; signals local for a name declared locally in this
  // definition.
  idnkind *lookup(const text &name, int32_t line);
  // A name is declared locally: the line of its earlier global use in this
  // definition, else 0.
  int32_t local(const text &name);
  // Carries an equate's name (idle, with the identifier's kind); signals
  // exists when the name has an entry.
  void add_entry(const idn *i);
  // The end of a definition (an equates definition when `equates`):
  // entries of this definition go, carried names become idle, except that
  // names used by an equates definition stay marked so.
  void reset_entries(bool equates);
  // Every entry goes, carried ones too.
  void flush_entries();
  // The state of a name's entry; none when it has none.
  std::optional<int32_t> entry_state(const text &name);

  // ---- base ----

  // What is there becomes the base: the units stop counting as added, and
  // the ids so far are kept.
  void keep();
  // Back to the base (above), before a pass over a file.
  void reset();
  // reset that leaves the unit table as it is (between the two passes of
  // the specification reader).
  void reset1();
  // Each type of the list interned since the base gets id 0 and leaves the
  // table.
  void reset_types(const std::vector<typespec *> &types);

  // ---- the base types and the type generators ----

  typespec *get_unknown_type() const { return unknown_type_; }
  typespec *get_null_type() const { return null_type_; }
  typespec *get_bool_type() const { return bool_type_; }
  typespec *get_int_type() const { return int_type_; }
  typespec *get_real_type() const { return real_type_; }
  typespec *get_char_type() const { return char_type_; }
  typespec *get_str_type() const { return string_type_; }
  typespec *get_type_type() const { return type_type_; }
  typespec *get_cvt_type() const { return cvt_type_; }
  typespec *get_any_type() const { return any_type_; }

  du *get_array_() const { return array_du_; }
  du *get_record_() const { return record_du_; }
  du *get_oneof_() const { return oneof_du_; }
  du *get_seq_() const { return sequence_du_; }
  du *get_struct_() const { return struct_du_; }
  du *get_variant_() const { return variant_du_; }
  du *get_proc_() const { return proctype_du_; }
  du *get_iter_() const { return itertype_du_; }

  // The highest id of the base (0 before the first keep), and the id the
  // next interned type gets.
  int32_t get_kept_id() const { return kept_id_; }
  int32_t get_next_id() const { return next_id_; }

private:
  struct entry {
    int32_t state;
    idnkind *kind;
  };
  // The entries of names first seen by lookup or add_entry, reused once
  // they leave the table.
  class entry_store {
  public:
    entry *make(int32_t state, idnkind *kind);
    void drop(entry *e);
    void clear();

  private:
    std::deque<entry> all_;
    std::vector<entry *> free_;
  };

  // The interned types by structure: a chained hash set that keeps each
  // structure's hash beside it, so that a chain is walked by comparing
  // hashes and only an equal hash compares structures.  Its order never
  // shows (it is only searched and flushed), so it grows freely.
  class type_set {
  public:
    type_set();
    // The type of a structure similar to a; null when there is none.
    typespec *find(const typeabs *a) const;
    // Enters t under its structure; signals exists when a similar one is
    // there.
    void bind(typespec *t);
    // Removes the entry of a structure similar to a, if any.
    void erase(const typeabs *a);
    // Removes every type for which drop(t) holds.
    template <class P> void erase_if(P drop);

  private:
    struct node {
      uint32_t hash;
      typespec *type;
      node *next;
    };
    node *&head(uint32_t hash) { return buckets_[hash & (buckets_.size() - 1)]; }
    node *const &head(uint32_t hash) const { return buckets_[hash & (buckets_.size() - 1)]; }
    void grow();
    void release(node *n);

    std::vector<node *> buckets_; // a power of two of them
    std::size_t count_ = 0;
    std::deque<node> store_;
    std::vector<node *> free_;
  };

  typespec *intern_base(typeabs *a);
  void canonicalise_du(typeabs *a);
  // Drops an entry that left the table (the shared local entry stays).
  void release(entry *e);
  void back_to_base(bool drop_added_units);

  table<text, entry *> ids_;
  // The names whose entries this definition made or changed, so that
  // reset_entries visits those alone (a large file carries thousands of
  // equates); a name may come twice.
  std::vector<std::pair<text, entry *>> touched_;
  type_set types_;
  table<du *, bool> dus_; // true: entered since the last keep
  // The units of dus_ by name (du similarity is equal names), for
  // add_du: dus_ keeps its summed hash because its order shows in
  // all_dus, and its chains grow long in a large program.
  std::unordered_map<std::u16string_view, du *> du_names_;
  void index_dus();
  du *add_du_by_name(du *d);
  // Names the current state of du_names_ for the units' memo of add_du:
  // a new mark whenever an entry could leave it (entries are only ever
  // added otherwise, and a name's entry never changes).
  uint64_t units_mark_;
  entry_store entries_;
  idnkind *unknown_kind_;
  // Every name first seen by local shares it; it is never changed.
  entry local_entry_;

  int32_t kept_id_ = 0;
  int32_t next_id_ = 1;

  typespec *unknown_type_, *null_type_, *bool_type_, *int_type_, *real_type_, *char_type_,
      *string_type_, *type_type_, *cvt_type_, *any_type_;
  du *array_du_, *record_du_, *oneof_du_, *sequence_du_, *struct_du_, *variant_du_, *proctype_du_,
      *itertype_du_;
};

// The hashes of the tables, into 0..n-1.  Sums are reduced term by term in
// 64-bit arithmetic, so no literal or id can overflow them.
int32_t hash_du(const du *d, int32_t n);
// Type expressions add their type's id, integer literals their value,
// string literals their text's hash; other forms nothing.
int32_t hash_exprs(const seq<expr *> &list, int32_t n);
// By the structure's form, from its components' ids and names; signals
// failure "illegal_typespec" for the forms the checker resolves (xname,
// xsel).
int32_t hash_typeabs(const typeabs *a, int32_t n);

} // namespace compiler
