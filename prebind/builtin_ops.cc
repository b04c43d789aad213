/*
 * Holds a fixed table of the type generators' operations and searches it by generator and
 * operation name. The table mixes two kinds of row, told apart by an empty component: one search
 * compares whole names, the other compares a prefix and hands back the rest as the field or tag.
 * Results point into the table, which lives as long as the program, so callers need not copy or
 * free them.
 */
#include "builtin_ops.h"

namespace prebind {

namespace {

// A selector's count leaves out the field or tag number: record set_ has 2, although its instance
// takes the number as well. A new selector prefix must not begin another one of the same type, as
// the first match wins.
constexpr generic_op table[] = {
    {u"array", u"fill_copy", u"copy", 3},
    {u"array", u"similar", u"similar", 2},
    {u"array", u"similar1", u"equal", 2},
    {u"array", u"copy", u"copy", 1},
    {u"array", u"print", u"print", 2},
    {u"array", u"encode", u"encode", 2},
    {u"array", u"decode", u"decode", 1},

    {u"sequence", u"fill_copy", u"copy", 2},
    {u"sequence", u"equal", u"equal", 2},
    {u"sequence", u"similar", u"similar", 2},
    {u"sequence", u"copy", u"copy", 1},
    {u"sequence", u"print", u"print", 2},
    {u"sequence", u"encode", u"encode", 2},
    {u"sequence", u"decode", u"decode", 1},

    {u"record", u"get_", u"", 1},
    {u"record", u"set_", u"", 2},
    {u"record", u"similar", u"similar", 2},
    {u"record", u"similar1", u"equal", 2},
    {u"record", u"copy", u"copy", 1},
    {u"record", u"print", u"print", 2},
    {u"record", u"encode", u"encode", 2},
    {u"record", u"decode", u"decode", 1},

    {u"struct", u"get_", u"", 1},
    {u"struct", u"replace_", u"", 2},
    {u"struct", u"equal", u"equal", 2},
    {u"struct", u"similar", u"similar", 2},
    {u"struct", u"copy", u"copy", 1},
    {u"struct", u"print", u"print", 2},
    {u"struct", u"encode", u"encode", 2},
    {u"struct", u"decode", u"decode", 1},

    {u"oneof", u"make_", u"", 1},
    {u"oneof", u"is_", u"", 1},
    {u"oneof", u"value_", u"", 1},
    {u"oneof", u"equal", u"equal", 2},
    {u"oneof", u"similar", u"similar", 2},
    {u"oneof", u"copy", u"copy", 1},
    {u"oneof", u"print", u"print", 2},
    {u"oneof", u"encode", u"encode", 2},
    {u"oneof", u"decode", u"decode", 1},

    {u"variant", u"make_", u"", 1},
    {u"variant", u"change_", u"", 2},
    {u"variant", u"is_", u"", 1},
    {u"variant", u"value_", u"", 1},
    {u"variant", u"similar", u"similar", 2},
    {u"variant", u"similar1", u"equal", 2},
    {u"variant", u"copy", u"copy", 1},
    {u"variant", u"print", u"print", 2},
    {u"variant", u"encode", u"encode", 2},
    {u"variant", u"decode", u"decode", 1},
};

} // namespace

std::span<const generic_op> generic_ops() {
  return table;
}

const generic_op *find_where_op(std::u16string_view type, std::u16string_view op) {
  for (const generic_op &g : table) {
    // Names must match in full, so "similar" does not find the "similar1" row, and array "equal"
    // gives null because arrays have no such row.
    if (!g.selector() && g.type == type && g.op == op) return &g;
  }
  return nullptr;
}

const generic_op *find_selector_op(std::u16string_view type, std::u16string_view op,
                                   std::u16string &field) {
  for (const generic_op &g : table) {
    // The length test refuses a bare prefix: "get_" names no field.
    if (g.selector() && g.type == type && op.size() > g.op.size() && op.starts_with(g.op)) {
      // For record "set_max_len" the prefix "set_" is cut off and field becomes "max_len". When
      // nothing matches, field keeps its former value.
      field = op.substr(g.op.size());
      return &g;
    }
  }
  return nullptr;
}

} // namespace prebind
