#include "op_tables.h"

#include <string_view>

namespace compiler {

namespace {

// The operations of each built-in type that can signal, between slashes.
// Every other operation of a listed type never returns SIG.  Besides the
// operations whose specifications list signals, these can fail: print
// (the pretty-printer's stream), _gcd (not implemented), the encode and
// decode of oneof and variant (the object stream), array create, predict,
// cons, cons2, set_low, addh, addl and sequence s2a (bounds at the limit
// of the index range).
struct may_signal_row {
  std::u16string_view type;
  std::u16string_view ops;
};
constexpr may_signal_row may_signal[] = {
    {u"null", u"/encode/decode/print/_gcd/"},
    {u"bool", u"/encode/decode/print/_gcd/"},
    {u"char", u"/i2c/encode/decode/print/_gcd/"},
    {u"int", u"/add/sub/mul/minus/div/mod/power/abs/parse/encode/decode/print/_gcd/"},
    {u"string", u"/fetch/rest/substr/encode/decode/print/_gcd/"},
    {u"array", u"/trim/fill/fill_copy/fetch/bottom/top/store/remh/reml/similar/similar1/copy/"
               u"encode/decode/print/_gcd/create/predict/cons/cons2/set_low/addh/addl/"},
    {u"sequence", u"/subseq/fill/fill_copy/fetch/bottom/top/replace/remh/reml/equal/similar/"
                  u"copy/encode/decode/print/_gcd/s2a/"},
    {u"record", u"/similar/similar1/copy/encode/decode/print/_gcd/"},
    {u"struct", u"/equal/similar/copy/encode/decode/print/_gcd/"},
    {u"oneof", u"/value/equal/similar/copy/encode/decode/print/_gcd/"},
    {u"variant", u"/value/similar/similar1/copy/encode/decode/print/_gcd/"},
    {u"proctype", u"/equal/similar/copy/"},
    {u"itertype", u"/equal/similar/copy/"},
};

bool in_row(std::u16string_view row, const text &op) {
  return row.find(u"/" + op + u"/") != std::u16string_view::npos;
}

} // namespace

bool no_exception_op(const text &type, const text &op) {
  for (const may_signal_row &r : may_signal) {
    if (r.type == type) return !in_row(r.ops, op);
  }
  return false;
}

// No inline forms are written yet: optimised code calls every operation as
// unoptimised code does (with the return-code test where it can signal).
std::optional<routine_const> g_try_inline(g_env &, const text &, const text &) {
  return std::nullopt;
}

std::optional<routine_const> g_try_inline_selop(g_env &, const text &, const text &, int32_t) {
  return std::nullopt;
}

} // namespace compiler
