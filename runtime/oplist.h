// oplist.h: calling a component type's operation through an oplist, for the
// generic operations of the type generators (array, sequence, record,
// struct, oneof, variant).
//
// Entry k of an oplist is the operation for component k+1 (the element type
// for arrays and sequences; field or tag k+1, in alphabetical order of the
// names, for the selector types).  Entries follow the return-code convention
// and leave their result in retval_area[0].  The word before entry 0 holds
// the number of entries (norva.h); decode checks a field count or a tag read
// from a file against it.
#pragma once

#include "rt.h"

namespace norva {

using op1_fn = int (*)(object);
using op2_fn = int (*)(object, object);

inline int32_t oplist_length(const object *oplist) {
  return oplist[-1];
}

// An entry is called with words whatever C types its definition gives its
// arguments (string, record, ... are pointers, passed as one word like an
// object on i386), as generated code calls every routine.  Clang's check
// of the called function's type reports exactly that, so these two calls
// are left out of it.
#if defined(__clang__)
#define NORVA_ANY_WORD_TYPES __attribute__((no_sanitize("function")))
#else
#define NORVA_ANY_WORD_TYPES
#endif

NORVA_ANY_WORD_TYPES inline int op_call(const object *oplist, int k, object x) {
  return ((op1_fn)(intptr_t)oplist[k])(x);
}
NORVA_ANY_WORD_TYPES inline int op_call(const object *oplist, int k, object x, object y) {
  return ((op2_fn)(intptr_t)oplist[k])(x, y);
}

// A component operation signalled: a pending `failure` passes unchanged,
// any other signal becomes `failure` "unhandled exception: <name>".
inline int op_failed() {
  out_handler(SLNULL);
  return SIG;
}

} // namespace norva
