// builtin_ops.h: the operations of the built-in type generators (array,
// sequence, record, struct, oneof, variant) whose instances op-table.c
// writes: those with a where clause, which take an operation list of
// their components' operations first, and the selector operations of one
// field or tag (get_x, make_x, ...), which take its number first.
//
// The component operation is the operation of the same name, except that
// fill_copy takes the components' copy and similar1 their equal.  The
// table must agree with lib/basic.spc (where clauses and argument counts);
// a test compares the two.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace prebind {

struct generic_op {
  std::u16string_view type;
  // A where-clause operation's name, or a selector operation's prefix
  // ("get_"): the operation stands for one per field or tag.
  std::u16string_view op;
  // The operation of the components that the operation list holds; empty
  // for a selector operation.
  std::u16string_view component;
  // The CLU arguments, which an instance takes.
  int nargs;
  bool selector() const { return component.empty(); }
};

std::span<const generic_op> generic_ops();

// The where-clause operation op of a generator, or null.
const generic_op *find_where_op(std::u16string_view type, std::u16string_view op);
// The selector operation of a field or tag (record get_x: prefix "get_",
// field x), or null.
const generic_op *find_selector_op(std::u16string_view type, std::u16string_view op,
                                   std::u16string &field);

} // namespace prebind
