// token.h: the tokens of CLU source, derived from their description in
// token.def.
//
// A token is a small value (a tag and a payload of a pointer or a keyword),
// copied freely: the lexer appends tokens to the parser environment's
// queue, the token table maps each word to one, and a parser looks at
// tag() and the payload.  The keyword payloads (defnkey, exprkey, stmtkey,
// typekey) are values of the same form.  For a tag `t`:
//
//   token x = token::make_idn(i);          a token of that tag
//   x.tag() == token_tag::idn              the tag, an enum class numbered as written
//   x.is_idn(), x.as_idn()                 the payload; as_ throws wrong_tag for another tag
//
// Payloads that are pointers point into the run-long store (arena.h): the
// identifier nodes, literal forms and type specifications of the syntax
// tree, description units, and the shared operator records below.  A token
// never holds a collected cell, so tokens may live in std containers.
#pragma once

#include "tree.h"

#include <norva/norva.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace compiler {

// ---- oneofs held by value ----

// clang-format off
#define TOKEN_ONEOF_ENUM(number, name, type) name = number,
#define TOKEN_ONEOF_ENUM_NONE(number, name, ...) name = number,
#define TOKEN_ONEOF_ALT(number, name, type) , type
#define TOKEN_ONEOF_ALT_NONE(number, name, ...) , ::compiler::nothing
#define TOKEN_ONEOF_COUNT(number, name, type) +1
#define TOKEN_ONEOF_COUNT_NONE(number, name, ...) +1
#define TOKEN_ONEOF_NUMBER(number, name, type) number,
#define TOKEN_ONEOF_NUMBER_NONE(number, name, ...) number,
#define TOKEN_ONEOF_ACCESS(number, name, type)                                                     \
  static self make_##name(type v) {                                                                \
    self x;                                                                                        \
    x.payload.template emplace<number>(v);                                                         \
    return x;                                                                                      \
  }                                                                                                \
  bool is_##name() const { return payload.index() == number; }                                     \
  type as_##name() const {                                                                         \
    if (payload.index() != number) ::compiler::throw_wrong_tag(type_name, #name);                  \
    return *std::get_if<number>(&payload);                                                         \
  }
#define TOKEN_ONEOF_ACCESS_NONE(number, name, ...)                                                \
  static self make_##name() {                                                                      \
    self x;                                                                                        \
    x.payload.template emplace<number>();                                                          \
    return x;                                                                                      \
  }                                                                                                \
  bool is_##name() const { return payload.index() == number; }

// A oneof `o` held by value, from the tag list TAGS of token.def.  The
// default value has no tag (tag() is 0): it stands for "none" where a
// table lookup must say that nothing is bound.
#define TOKEN_ONEOF(o, TAGS)                                                                       \
  enum class o##_tag : int32_t { none = 0, TAGS(TOKEN_ONEOF_ENUM, TOKEN_ONEOF_ENUM_NONE) };        \
  struct o {                                                                                       \
    using self = o;                                                                                \
    std::variant<std::monostate TAGS(TOKEN_ONEOF_ALT, TOKEN_ONEOF_ALT_NONE)> payload;              \
    static constexpr const char *type_name = #o;                                                   \
    static constexpr int32_t tag_count = 0 TAGS(TOKEN_ONEOF_COUNT, TOKEN_ONEOF_COUNT_NONE);        \
    static constexpr int tag_numbers[] = {0, TAGS(TOKEN_ONEOF_NUMBER, TOKEN_ONEOF_NUMBER_NONE)};   \
    o##_tag tag() const { return static_cast<o##_tag>(payload.index()); }                          \
    bool operator==(const o &) const = default;                                                    \
    TAGS(TOKEN_ONEOF_ACCESS, TOKEN_ONEOF_ACCESS_NONE)                                              \
  };                                                                                               \
  static_assert(numbered_in_order(o::tag_numbers, o::tag_count + 1),                               \
                #o ": tags must be numbered 1, 2, ... in the order written");
// clang-format on

#include "token.def"

// The binary operator of an `op` or `equal` token: the operation's name,
// its binding strength (1 to 6) and whether it was written with a leading ~.
// Immutable; the lexer hands out one shared record per operator and sign.
struct op_token {
  bool neg;
  text op;
  int32_t prec;
};

TOKEN_ONEOF(defnkey, DEFNKEY_TAGS)
TOKEN_ONEOF(exprkey, EXPRKEY_TAGS)
TOKEN_ONEOF(stmtkey, STMTKEY_TAGS)
TOKEN_ONEOF(typekey, TYPEKEY_TAGS)
TOKEN_ONEOF(token, TOKEN_TAGS)

// The shared record of an operator of token.def (by its operation name, as
// "add") with the given sign; null for a name that is not an operator.
const op_token *find_operator(std::u16string_view name, bool neg = false);
// The same for a name known to be an operator (failure otherwise).
const op_token *operator_record(std::u16string_view name, bool neg = false);

// The text a token prints as in the context line of a parse message:
// symbols and words as written, identifiers by their spelling, literals in
// source form (strings and characters quoted, with escapes), types and
// type generators by their unit's name, operators by their symbol with "~"
// before a negated one, and nothing for eof.
text token_text(const token &t);
// The same written on a stream (a not_possible of the stream is ignored).
void pt_token(const token &t, object stream);

// A character of a string or character literal as token_text writes it
// (quote: '"' inside a string literal, '\'' inside a character literal).
void append_literal_char(text &out, char16_t c, char16_t quote);

// The name of a tag without the underscore of a C++ keyword (do_ is "do").
std::string token_tag_name(token_tag t);

} // namespace compiler
