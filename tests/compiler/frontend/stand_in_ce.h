// stand_in_ce.h: a compilation environment with only what the lexer and the
// parser environment take from one (the built-in types and the type
// generators' units), for their tests, fuzz target and benchmark.
#pragma once

#include "tree.h"

namespace frontend_test {

// The member initializers build every type and unit when an object is made, and the getters hand
// out those same pointers at each call, so callers can compare them by address. Two objects share
// no nodes. The static helpers build from the inside out: for int, unit makes the du, clutype
// wraps it, and cluster_type makes the cluster form and gives it to make with id 4.
struct stand_in_ce {
  // The ids 1 to 10 must stay distinct, because strict comparison takes types with equal ids as
  // similar. None is 0, the id of a type not yet interned.
  compiler::typespec *unknown = make(1, compiler::typeabs::make_unknown());
  compiler::typespec *null_ = cluster_type(2, u"null");
  compiler::typespec *bool_ = cluster_type(3, u"bool");
  compiler::typespec *int_ = cluster_type(4, u"int");
  compiler::typespec *real_ = cluster_type(5, u"real");
  compiler::typespec *char_ = cluster_type(6, u"char");
  compiler::typespec *str_ = cluster_type(7, u"string");
  // Not made by cluster_type, because its form is the one from make_type, though that too holds a
  // clutype over a unit.
  compiler::typespec *type_ = make(8, compiler::typeabs::make_type(clutype(u"type")));
  compiler::typespec *cvt_ = make(9, compiler::typeabs::make_cvt());
  compiler::typespec *any_ = make(10, compiler::typeabs::make_any());
  compiler::du *array_ = unit(u"array"), *record_ = unit(u"record"), *oneof_ = unit(u"oneof"),
               *seq_ = unit(u"sequence"), *struct_ = unit(u"struct"), *variant_ = unit(u"variant"),
               *proc_ = unit(u"proctype"), *iter_ = unit(u"itertype");

  compiler::typespec *get_unknown_type() { return unknown; }
  compiler::typespec *get_null_type() { return null_; }
  compiler::typespec *get_bool_type() { return bool_; }
  compiler::typespec *get_int_type() { return int_; }
  compiler::typespec *get_real_type() { return real_; }
  compiler::typespec *get_char_type() { return char_; }
  compiler::typespec *get_str_type() { return str_; }
  compiler::typespec *get_type_type() { return type_; }
  compiler::typespec *get_cvt_type() { return cvt_; }
  compiler::typespec *get_any_type() { return any_; }
  compiler::du *get_array_() { return array_; }
  compiler::du *get_record_() { return record_; }
  compiler::du *get_oneof_() { return oneof_; }
  compiler::du *get_seq_() { return seq_; }
  compiler::du *get_struct_() { return struct_; }
  compiler::du *get_variant_() { return variant_; }
  compiler::du *get_proc_() { return proc_; }
  compiler::du *get_iter_() { return iter_; }

  static compiler::du *unit(const char16_t *name) {
    return compiler::new_node<compiler::du>({.name = name});
  }
  // Each call makes a new unit, so two calls with one name give clutypes over different units.
  static compiler::clutype *clutype(const char16_t *name) {
    return compiler::new_node<compiler::clutype>({.du = unit(name), .parms = {}});
  }
  static compiler::typespec *make(int32_t id, compiler::typeabs *a) {
    return compiler::new_node<compiler::typespec>({.id = id, .typeabs = a});
  }
  static compiler::typespec *cluster_type(int32_t id, const char16_t *name) {
    return make(id, compiler::typeabs::make_cluster(clutype(name)));
  }
};

} // namespace frontend_test
