// tree.h: the syntax tree's records and oneofs, as C++ types derived from
// their one description in tree.def.
//
// A record is a struct whose members are its fields in alphabetical order,
// an aggregate that is made in the run-long store (arena.h) and held by
// pointer:
//
//   fieldspec *f = new_node<fieldspec>({.sel = u"a", .type = t});
//
// Records are mutable: the checker annotates them in place (an expression's
// typespec, an identifier's kind).  Each record type also carries
//   type_name, field_count, field_names[]      its description
//   each_field(f, x...)                        f(name, x.field...) for every field in order
//
// A oneof is a struct holding its payload in a std::variant whose index is
// the tag number (index 0, std::monostate, is never a valid oneof).  For a
// tag `t` (a C++ keyword is written with a trailing underscore: not_, for_):
//
//   exprabs *a = exprabs::make_infix(i);       a new oneof of that tag
//   a->tag() == exprabs_tag::infix             the tag, an enum class numbered as written
//   a->is_infix(), a->as_infix()               the payload; as_ throws wrong_tag for another tag
//
// and type_name, tag_count, tag_names[] (index = tag number).  A oneof is
// never changed once made: a form is replaced by storing a new oneof in the
// record that holds it (e->exprabs = exprabs::make_invoke(...)).  A tag
// whose payload is null has a make_ without argument.
//
// Identity: every record, oneof, sequence and array is an object of its own
// (its address), as in CLU; sharing and cycles are written once to library
// files and come back with the same shape.  The node types with operations
// of their own (idn, typespec, expr, stmt, equate) are in tree_ops.h.
#pragma once

#include "arena.h"
#include "du.h"
#include "seq.h"
#include "signals.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace compiler {

// The payload of a tag whose payload is null.
struct nothing {
  bool operator==(const nothing &) const = default;
};

[[noreturn]] void throw_wrong_tag(const char *oneof, const char *tag);

// Whether names are strictly ascending by character code.
constexpr bool names_ascending(const char *const *names, int n) {
  for (int i = 1; i < n; i++) {
    const char *a = names[i - 1], *b = names[i];
    while (*a && *a == *b) a++, b++;
    if ((unsigned char)*a >= (unsigned char)*b) return false;
  }
  return true;
}

// Whether numbers[i] == i for every i < n (tags numbered 1, 2, ... as written).
constexpr bool numbered_in_order(const int *numbers, int n) {
  for (int i = 0; i < n; i++) {
    if (numbers[i] != i) return false;
  }
  return true;
}

// clang-format off

// ---- the types, forward ----

#define TREE_RECORD(r) struct r;
#define TREE_ONEOF(o) struct o;
#include "tree.def"
#undef TREE_RECORD
#undef TREE_ONEOF

// ---- tag enums ----

#define TREE_ENUM_TAG(number, name, type) name = number,
#define TREE_ENUM_NONE(number, name) name = number,
#define TREE_RECORD(r)
#define TREE_ONEOF(o)                                                                              \
  enum class o##_tag : int32_t { TREE_TAGS_##o(TREE_ENUM_TAG, TREE_ENUM_NONE) };
#include "tree.def"
#undef TREE_RECORD
#undef TREE_ONEOF
#undef TREE_ENUM_TAG
#undef TREE_ENUM_NONE

// ---- records ----

#define TREE_MEMBER(type, name) type name{};
#define TREE_COUNT(type, name) +1
#define TREE_NAME(type, name) #name,
#define TREE_VISIT(type, name) tree_f_(#name, tree_x_.name...);
#define TREE_ONEOF(o)
#define TREE_RECORD(r)                                                                             \
  struct r {                                                                                       \
    TREE_FIELDS_##r(TREE_MEMBER)                                                                   \
    static constexpr const char *type_name = #r;                                                   \
    static constexpr int32_t field_count = 0 TREE_FIELDS_##r(TREE_COUNT);                          \
    static constexpr const char *field_names[] = {TREE_FIELDS_##r(TREE_NAME)};                     \
    template <class F, class... X> static void each_field(F &&tree_f_, X &...tree_x_) {            \
      TREE_FIELDS_##r(TREE_VISIT)                                                                  \
    }                                                                                              \
  };                                                                                               \
  static_assert(names_ascending(r::field_names, r::field_count),                                   \
                #r ": fields must be in alphabetical order");
#include "tree.def"
#undef TREE_RECORD
#undef TREE_ONEOF
#undef TREE_MEMBER
#undef TREE_COUNT
#undef TREE_NAME
#undef TREE_VISIT

// ---- oneofs ----

#define TREE_ALT(number, name, type) , type
#define TREE_ALT_NONE(number, name) , ::compiler::nothing
#define TREE_TAG_COUNT(number, name, type) +1
#define TREE_TAG_COUNT_NONE(number, name) +1
#define TREE_TAG_NAME(number, name, type) #name,
#define TREE_TAG_NAME_NONE(number, name) #name,
#define TREE_TAG_NUMBER(number, name, type) number,
#define TREE_TAG_NUMBER_NONE(number, name) number,
#define TREE_ACCESS(number, name, type)                                                            \
  static self *make_##name(type v) {                                                               \
    self *x = ::compiler::new_node<self>();                                                        \
    x->payload.template emplace<number>(std::move(v));                                             \
    return x;                                                                                      \
  }                                                                                                \
  bool is_##name() const { return payload.index() == number; }                                     \
  type const &as_##name() const {                                                                  \
    if (payload.index() != number) ::compiler::throw_wrong_tag(type_name, #name);                  \
    return std::get<number>(payload);                                                              \
  }
#define TREE_ACCESS_NONE(number, name)                                                             \
  static self *make_##name() {                                                                     \
    self *x = ::compiler::new_node<self>();                                                        \
    x->payload.template emplace<number>();                                                         \
    return x;                                                                                      \
  }                                                                                                \
  bool is_##name() const { return payload.index() == number; }
#define TREE_RECORD(r)
#define TREE_ONEOF(o)                                                                              \
  struct o {                                                                                       \
    using self = o;                                                                                \
    using payload_type = std::variant<std::monostate TREE_TAGS_##o(TREE_ALT, TREE_ALT_NONE)>;      \
    payload_type payload;                                                                          \
                                                                                                   \
    static constexpr const char *type_name = #o;                                                   \
    static constexpr int32_t tag_count = 0 TREE_TAGS_##o(TREE_TAG_COUNT, TREE_TAG_COUNT_NONE);     \
    static constexpr const char *tag_names[] = {"",                                                \
                                                TREE_TAGS_##o(TREE_TAG_NAME, TREE_TAG_NAME_NONE)}; \
    static constexpr int tag_numbers[] = {0, TREE_TAGS_##o(TREE_TAG_NUMBER, TREE_TAG_NUMBER_NONE)}; \
    o##_tag tag() const { return static_cast<o##_tag>(payload.index()); }                          \
    TREE_TAGS_##o(TREE_ACCESS, TREE_ACCESS_NONE)                                                   \
  };                                                                                               \
  static_assert(numbered_in_order(o::tag_numbers, o::tag_count + 1),                               \
                #o ": tags must be numbered 1, 2, ... in the order written");
#include "tree.def"
#undef TREE_RECORD
#undef TREE_ONEOF
#undef TREE_ALT
#undef TREE_ALT_NONE
#undef TREE_TAG_COUNT
#undef TREE_TAG_COUNT_NONE
#undef TREE_TAG_NAME
#undef TREE_TAG_NAME_NONE
#undef TREE_TAG_NUMBER
#undef TREE_TAG_NUMBER_NONE
#undef TREE_ACCESS
#undef TREE_ACCESS_NONE

// clang-format on

// ---- what the generic walks know of a type ----

template <class T>
concept tree_record = requires {
  { T::field_count } -> std::convertible_to<int32_t>;
};
template <class T>
concept tree_oneof = requires {
  { T::tag_count } -> std::convertible_to<int32_t>;
};

// A tag's name as CLU writes it: without the underscore that a C++ keyword carries.
std::string tag_spelling(const char *name);

// Calls f(payload) on the payload of a oneof (never on the monostate of a
// oneof under construction, which is wrong_tag).
template <class V, class F> void visit_payload(V &&payload, F &&f) {
  std::visit(
      [&](auto &&p) {
        using P = std::decay_t<decltype(p)>;
        if constexpr (std::is_same_v<P, std::monostate>) {
          throw_wrong_tag("oneof", "(none)");
        } else {
          f(p);
        }
      },
      std::forward<V>(payload));
}

// Calls f(x, y) on the payloads of two variants of one type that hold the
// same index.
template <class V, class F, std::size_t... I>
bool with_same_payloads(const V &a, const V &b, F &&f, std::index_sequence<I...>) {
  bool result = false;
  (void)((a.index() == I ? (result = f(std::get<I>(a), std::get<I>(b)), true) : false) || ...);
  return result;
}
template <class V, class F> bool with_same_payloads(const V &a, const V &b, F &&f) {
  return with_same_payloads(a, b, f, std::make_index_sequence<std::variant_size_v<V>>());
}

// Sets a variant to a value-initialised alternative chosen at run time.
template <class V, std::size_t... I>
void emplace_index(V &v, std::size_t index, std::index_sequence<I...>) {
  (void)((index == I ? (v.template emplace<I>(), true) : false) || ...);
}
template <class V> void emplace_index(V &v, std::size_t index) {
  emplace_index(v, index, std::make_index_sequence<std::variant_size_v<V>>());
}

} // namespace compiler
