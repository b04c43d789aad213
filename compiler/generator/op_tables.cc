#include "op_tables.h"

#include "inline_loops.h"

#include "cmpvar.h"
#include "cname.h"

#include <string_view>

namespace compiler {

namespace {

namespace cn = norva::cname;

// A type and its operations between slashes.
struct op_row {
  std::u16string_view type;
  std::u16string_view ops;
};

bool in_row(std::u16string_view row, const text &op) {
  return row.find(u"/" + op + u"/") != std::u16string_view::npos;
}

template <std::size_t N> const op_row *row_of(const op_row (&rows)[N], const text &type) {
  for (const op_row &r : rows) {
    if (r.type == type) return &r;
  }
  return nullptr;
}

// The operations of each built-in type that can signal.  Every other
// operation of a listed type never returns SIG.  Besides the operations
// whose specifications list signals, these can fail: print (the
// pretty-printer's stream), _gcd (not implemented), the encode and decode
// of oneof and variant (the object stream), array create, predict, cons,
// cons2, set_low, addh, addl and sequence s2a (bounds at the limit of the
// index range).
constexpr op_row may_signal[] = {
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

// The operations with a macro that needs no check.  Selector operations by
// their base name.
constexpr op_row inline_ops[] = {
    {u"null", u"/equal/similar/copy/"},
    {u"bool", u"/and/or/not/equal/similar/copy/"},
    {u"int", u"/add/sub/mul/minus/lt/le/ge/gt/equal/similar/copy/abs/max/min/"},
    {u"char", u"/c2i/lt/le/ge/gt/equal/similar/copy/"},
    {u"string", u"/size/empty/lt/le/ge/gt/equal/similar/copy/"},
    {u"array", u"/equal/low/size/high/empty/set_low/addl/addh/"},
    {u"sequence", u"/size/empty/"},
    {u"record", u"/get/set/"},
    {u"struct", u"/get/set/"},
    {u"oneof", u"/is/"},
    {u"variant", u"/is/equal/"},
    {u"proctype", u"/equal/similar/copy/"},
    {u"itertype", u"/equal/similar/copy/"},
};

// Of those, the macros that call the runtime at the limit of the index
// range, where it signals bounds: they yield the return code.
constexpr op_row code_ops[] = {
    {u"array", u"/set_low/addl/addh/"},
};

// The raising table: each operation's check, the positions of the macro's
// arguments it reads, its signal, and the scratch temporaries the macro
// takes after its arguments.
struct raising_row {
  std::u16string_view type;
  std::u16string_view ops;
  std::u16string_view check;
  std::u16string_view args; // the positions, one digit each
  std::u16string_view signal;
  int32_t temps;
};
constexpr raising_row raising[] = {
    {u"array", u"/fetch/store/", u"bounds", u"12", u"bounds", 0},
    {u"array", u"/remh/reml/bottom/top/", u"empty", u"1", u"bounds", 0},
    {u"sequence", u"/fetch/", u"bounds", u"12", u"bounds", 0},
    {u"sequence", u"/bottom/top/", u"empty", u"1", u"bounds", 0},
    {u"int", u"/div/mod/", u"zero_divide", u"2", u"zero_divide", 2},
    {u"string", u"/fetch/", u"bounds", u"12", u"bounds", 0},
    {u"char", u"/i2c/", u"illegal_char", u"1", u"illegal_char", 0},
};

struct loop_row {
  std::u16string_view type;
  std::u16string_view op;
  loop_writer writer;
};
constexpr loop_row loops[] = {
    {u"int", u"from_to", opt_int_from_to},
    {u"int", u"from_to_by", opt_int_from_to_by},
    {u"string", u"chars", opt_string_chars},
    {u"array", u"indexes", opt_array_indexes},
    {u"array", u"elements", opt_array_elements},
    {u"sequence", u"indexes", opt_sequence_indexes},
    {u"sequence", u"elements", opt_sequence_elements},
};

text opmac(const text &type, const text &op) {
  return to_text(cn::conv_opmac(type, op));
}

// The inline form of T$op, or none: the macros of the inline table when
// optimising, those of the raising table when optimising for time, the
// inline loops when optimising.
std::optional<routine_const> g_try_inline1(const text &type, const text &op,
                                           std::optional<text> lead) {
  if (!cmpvar::optimize()) return std::nullopt;
  routine_const rc{.can_signal = !no_exception_op(type, op),
                   .cname = opmac(type, op),
                   .guard = std::nullopt,
                   .kind = const_kind::macro,
                   .lead = std::move(lead)};
  if (inline_expandable(type, op)) {
    rc.yields_code = inline_yields_code(type, op);
    return rc;
  }
  if (cmpvar::optimize_time()) {
    if (std::optional<raising_info> info = raising_exception(type, op)) {
      rc.guard = std::move(info);
      return rc;
    }
  }
  if (loop_writer w = inline_iter(type, op)) {
    rc.cname.clear();
    rc.kind = const_kind::iter;
    rc.iter = w;
    return rc;
  }
  return std::nullopt;
}

} // namespace

bool no_exception_op(const text &type, const text &op) {
  const op_row *r = row_of(may_signal, type);
  return r && !in_row(r->ops, op);
}

bool inline_expandable(const text &type, const text &op) {
  const op_row *r = row_of(inline_ops, type);
  return r && in_row(r->ops, op);
}

bool inline_yields_code(const text &type, const text &op) {
  const op_row *r = row_of(code_ops, type);
  return r && in_row(r->ops, op);
}

std::optional<raising_info> raising_exception(const text &type, const text &op) {
  for (const raising_row &r : raising) {
    if (r.type != type || !in_row(r.ops, op)) continue;
    raise_check c{.args = {},
                  .macro = opmac(type, text(r.check)),
                  .signal = text(r.signal)};
    for (char16_t d : r.args) c.args.push_back(d - u'0');
    return raising_info{.checks = {c}, .temps = r.temps};
  }
  return std::nullopt;
}

bool inline_expandable_and_signal(const text &type, const text &op) {
  return raising_exception(type, op).has_value();
}

loop_writer inline_iter(const text &type, const text &op) {
  for (const loop_row &r : loops) {
    if (r.type == type && r.op == op) return r.writer;
  }
  return nullptr;
}

std::optional<routine_const> g_try_inline(g_env &, const text &type, const text &op) {
  return g_try_inline1(type, op, std::nullopt);
}

std::optional<routine_const> g_try_inline_selop(g_env &, const text &type, const text &base,
                                                int32_t k) {
  return g_try_inline1(type, base, dec(k));
}

} // namespace compiler
