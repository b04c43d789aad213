// record and struct: cells of one word per field, field k (1-based, in
// alphabetical order of the field names) in word k, word 0 holding the
// cell's size in words.  Records are mutable and compared by identity;
// structs never change after construction and are compared by content.
// Field numbers come from the compiler and are not checked.
#include "oplist.h"
#include "istream.h"
#include "pstream.h"

#include <gc.h>

#include <cstring>

using namespace norva;

namespace {

inline int32_t field_count(const record_rep *r) {
  return r->size - 1;
}

// A new cell for n fields (fields zero); a negative n counts as 0.
record_rep *cell_alloc(int64_t n) {
  if (n < 0) n = 0;
  // Allocation of small records is the hot path of every constructor: they
  // come from the cache of scanned cells (4n + 4 bytes and the collector's
  // extra byte, without which it would not scan the last field: (n + 3) / 2
  // granules), the others straight from GC_malloc.
  void *p;
#ifndef NORVA_C_HEAP
  if (n <= 61) {
    p = small_scanned_cell(((unsigned)n + 3) / 2);
  } else
#endif
  {
    uint64_t bytes = 4 * ((uint64_t)n + 1);
    p = bytes <= LARGEST_CELL ? GC_malloc((size_t)bytes) : nullptr;
    if (!p) out_of_memory();
  }
  record_rep *r = (record_rep *)p;
  r->size = (int)(n + 1);
  return r;
}

record_rep *cell_copy(const record_rep *r) {
  int32_t n = field_count(r);
  record_rep *c = cell_alloc(n);
  memcpy(c->fields, r->fields, (size_t)n * sizeof(object));
  return c;
}

// Field by field with oplist entry k-1, over the fields of x (and never past
// those of y); the first false ends with false.
int fields_similar(const object *oplist, record_rep *x, record_rep *y) {
  int32_t n = field_count(x) < field_count(y) ? field_count(x) : field_count(y);
  for (int32_t k = 0; k < n; k++) {
    if (op_call(oplist, k, x->fields[k], y->fields[k]) == SIG) return op_failed();
    if (!retval_area[0]) return ret_bool(false);
  }
  return ret_bool(true);
}

int fields_copied(const object *oplist, record_rep *r) {
  int32_t n = field_count(r);
  record_rep *c = cell_alloc(n);
  for (int32_t k = 0; k < n; k++) {
    if (op_call(oplist, k, r->fields[k]) == SIG) return op_failed();
    c->fields[k] = retval_area[0];
  }
  return ret(c);
}

// Assigns the fields of `from` to the same fields of `to`, n of them, but
// never past the end of either cell.
void assign_fields(record_rep *to, const record_rep *from, int32_t n) {
  if (n > field_count(to)) n = field_count(to);
  if (n > field_count(from)) n = field_count(from);
  if (n > 0) memmove(to->fields, from->fields, (size_t)n * sizeof(object));
}

// The identifier, and for a first appearance the field count and the
// fields.  Signals pass.
int fields_encoded(const object *oplist, record_rep *x, object ist) {
  istream_rep *s = istream_of(ist);
  bool done;
  if (ist_put_ref(s, word(x), &done) == SIG) return SIG;
  if (done) return RET;
  int32_t n = field_count(x);
  if (ist_puti(s, n) == SIG) return SIG;
  for (int32_t k = 0; k < n; k++) {
    if (op_call(oplist, k, x->fields[k], ist) == SIG) return SIG;
  }
  return RET;
}

// A field count that is not the type's (the oplist's length) is damage.
// The cell is recorded before its fields are read.
int fields_decoded(const object *oplist, object ist, istream_kind kind) {
  istream_rep *s = istream_of(ist);
  bool found;
  object earlier;
  if (ist_get_ref(s, kind, oplist, &found, &earlier) == SIG) return SIG;
  if (found) return ret(earlier);
  int32_t n;
  if (ist_geti(s, &n) == SIG) return SIG;
  if (n <= 0 || n != oplist_length(oplist)) return ist_bad_format();
  record_rep *x = cell_alloc(n);
  ist_add_decoded(s, word(x), kind, oplist);
  for (int32_t k = 0; k < n; k++) {
    if (op_call(oplist, k, ist) == SIG) return SIG;
    x->fields[k] = retval_area[0];
  }
  return ret(x);
}

// "{", the fields separated by ", ", "}".  A signal of a field's print is
// ignored (records) or ends the print as `failure` (structs).
int fields_printed(const object *oplist, record_rep *x, object psw, bool strict) {
  pstream_rep *ps = pstream_of(psw);
  if (ps_start(ps, str_ascii("{")) == SIG) return SIG;
  // Nothing of a level cut off by the depth limit is printed, so that a
  // cell that refers to itself ends.
  int32_t n = retval_area[0] ? field_count(x) : 0;
  for (int32_t k = 0; k < n; k++) {
    if (k > 0) {
      if (ps_pause(ps, str_ascii(", ")) == SIG) return SIG;
      if (!retval_area[0]) break;
    }
    if (op_call(oplist, k, x->fields[k], psw) == SIG && strict) return op_failed();
  }
  return ps_stop(ps, str_ascii("}")) == SIG ? SIG : RET;
}

} // namespace

extern "C" {

// ---- record -----------------------------------------------------------------

record_rep *OFrecord_D__alloc(object n) {
  return cell_alloc(n);
}

int OFrecord_Dget(object k, record_rep *r) {
  return ret(r->fields[k - 1]);
}

int OFrecord_Dset(object k, record_rep *r, object v) {
  r->fields[k - 1] = v;
  return RET;
}

// The count comes from r2.
int OFrecord_Dr__gets__r(record_rep *r1, record_rep *r2) {
  assign_fields(r1, r2, field_count(r2));
  return RET;
}

// The count comes from r.
int OFrecord_Dr__gets__s(record_rep *r, record_rep *s) {
  assign_fields(r, s, field_count(r));
  return RET;
}

int OFrecord_Dequal(record_rep *r1, record_rep *r2) {
  return ret_bool(r1 == r2);
}

int OFrecord_Dsimilar(object *oplist, record_rep *r1, record_rep *r2) {
  return fields_similar(oplist, r1, r2);
}

int OFrecord_Dsimilar1(object *oplist, record_rep *r1, record_rep *r2) {
  return fields_similar(oplist, r1, r2);
}

int OFrecord_Dcopy(object *oplist, record_rep *r) {
  return fields_copied(oplist, r);
}

int OFrecord_Dcopy1(record_rep *r) {
  return ret(cell_copy(r));
}

int OFrecord_D__gcd(object, object) {
  return fail("record$_gcd: not implemented");
}

int OFrecord_Dprint(object *oplist, record_rep *r, object ps) {
  return fields_printed(oplist, r, ps, false);
}
int OFrecord_Dencode(object *oplist, record_rep *r, object ist) {
  return fields_encoded(oplist, r, ist);
}
int OFrecord_Ddecode(object *oplist, object ist) {
  return fields_decoded(oplist, ist, ISTREAM_RECORD);
}

// ---- struct -----------------------------------------------------------------

record_rep *OFstruct_D__alloc(object n) {
  return cell_alloc(n);
}

int OFstruct_Dget(object k, record_rep *s) {
  return ret(s->fields[k - 1]);
}

int OFstruct_Dreplace(object k, record_rep *s, object v) {
  record_rep *t = cell_copy(s);
  t->fields[k - 1] = v;
  return ret(t);
}

int OFstruct_Ds2r(record_rep *s) {
  return ret(cell_copy(s));
}
int OFstruct_Dr2s(record_rep *r) {
  return ret(cell_copy(r));
}

// `equal` and `similar` differ only in the oplist entries they receive.
int OFstruct_Dequal(object *oplist, record_rep *s1, record_rep *s2) {
  return fields_similar(oplist, s1, s2);
}

int OFstruct_Dsimilar(object *oplist, record_rep *s1, record_rep *s2) {
  return fields_similar(oplist, s1, s2);
}

int OFstruct_Dcopy(object *oplist, record_rep *s) {
  return fields_copied(oplist, s);
}

int OFstruct_D__gcd(object, object) {
  return fail("struct$_gcd: not implemented");
}

int OFstruct_Dprint(object *oplist, record_rep *s, object ps) {
  return fields_printed(oplist, s, ps, true);
}
int OFstruct_Dencode(object *oplist, record_rep *s, object ist) {
  return fields_encoded(oplist, s, ist);
}
int OFstruct_Ddecode(object *oplist, object ist) {
  return fields_decoded(oplist, ist, ISTREAM_STRUCT);
}

} // extern "C"
