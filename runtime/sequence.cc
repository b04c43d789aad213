// sequence: CLU's immutable sequence of value words.  Every operation that
// would change a sequence builds a new cell; there is no shared empty
// sequence.  Signals are raised before anything is allocated.
#include "array.h"
#include "oplist.h"
#include "istream.h"
#include "pstream.h"

#include <cstring>

using namespace norva;

namespace {

// A fresh cell for n elements (n >= 0), the size counted in 64 bits so that
// no count can wrap into a small request.
sequence_rep *seq_alloc(int64_t n) {
  if (n < 0) n = 0;
  sequence_rep *q = (sequence_rep *)gc_alloc(4 * (uint64_t)n + 4);
  q->size = (int)n;
  return q;
}

// A new sequence of n elements of q from element `from` (0-based).
sequence_rep *seq_slice(const sequence_rep *q, int32_t from, int32_t n) {
  sequence_rep *r = seq_alloc(n);
  if (n > 0) memcpy(r->elts, q->elts + from, (size_t)n * sizeof(object));
  return r;
}

struct elements_state {
  sequence_rep *q;
  int32_t n;
  int32_t i;
};

struct indexes_state {
  int32_t n;
  int32_t i;
};

} // namespace

extern "C" {

sequence_rep *OFsequence_D__alloc(object n) {
  return seq_alloc(n);
}

int OFsequence_Dnew(void) {
  return ret(seq_alloc(0));
}

int OFsequence_Dsize(sequence_rep *q) {
  return ret(q->size);
}
int OFsequence_Dempty(sequence_rep *q) {
  return ret_bool(q->size <= 0);
}

int OFsequence_Dfetch(sequence_rep *q, object i) {
  if (i < 1 || i > q->size) return signal(SLBOUNDS);
  return ret(q->elts[i - 1]);
}

int OFsequence_Dbottom(sequence_rep *q) {
  if (q->size <= 0) return signal(SLBOUNDS);
  return ret(q->elts[0]);
}

int OFsequence_Dtop(sequence_rep *q) {
  if (q->size <= 0) return signal(SLBOUNDS);
  return ret(q->elts[q->size - 1]);
}

int OFsequence_Dreplace(sequence_rep *q, object i, object v) {
  if (i < 1 || i > q->size) return signal(SLBOUNDS);
  sequence_rep *r = seq_slice(q, 0, q->size);
  r->elts[i - 1] = v;
  return ret(r);
}

int OFsequence_Daddh(sequence_rep *q, object v) {
  sequence_rep *r = seq_alloc((int64_t)q->size + 1);
  memcpy(r->elts, q->elts, (size_t)q->size * sizeof(object));
  r->elts[q->size] = v;
  return ret(r);
}

int OFsequence_Daddl(sequence_rep *q, object v) {
  sequence_rep *r = seq_alloc((int64_t)q->size + 1);
  r->elts[0] = v;
  memcpy(r->elts + 1, q->elts, (size_t)q->size * sizeof(object));
  return ret(r);
}

int OFsequence_Dremh(sequence_rep *q) {
  if (q->size <= 0) return signal(SLBOUNDS);
  return ret(seq_slice(q, 0, q->size - 1));
}

int OFsequence_Dreml(sequence_rep *q) {
  if (q->size <= 0) return signal(SLBOUNDS);
  return ret(seq_slice(q, 1, q->size - 1));
}

int OFsequence_Dsubseq(sequence_rep *q, object i, object k) {
  if (i < 1 || (int64_t)i > (int64_t)q->size + 1) return signal(SLBOUNDS);
  if (k < 0) return signal(SLNEGATIVE_SIZE);
  int32_t left = q->size - i + 1;
  return ret(seq_slice(q, i - 1, k < left ? k : left));
}

int OFsequence_Dfill(object k, object v) {
  if (k < 0) return signal(SLNEGATIVE_SIZE);
  sequence_rep *r = seq_alloc(k);
  for (int32_t j = 0; j < k; j++) r->elts[j] = v;
  return ret(r);
}

int OFsequence_Dfill__copy(object *oplist, object k, object v) {
  if (k < 0) return signal(SLNEGATIVE_SIZE);
  sequence_rep *r = seq_alloc(k);
  for (int32_t j = 0; j < k; j++) {
    if (op_call(oplist, 0, v) == SIG) return op_failed();
    r->elts[j] = retval_area[0];
  }
  return ret(r);
}

int OFsequence_De2s(object v) {
  sequence_rep *r = seq_alloc(1);
  r->elts[0] = v;
  return ret(r);
}

int OFsequence_Dconcat(sequence_rep *q1, sequence_rep *q2) {
  sequence_rep *r = seq_alloc((int64_t)q1->size + q2->size);
  memcpy(r->elts, q1->elts, (size_t)q1->size * sizeof(object));
  memcpy(r->elts + q1->size, q2->elts, (size_t)q2->size * sizeof(object));
  return ret(r);
}

int OFsequence_Da2s(array_rep *a) {
  int32_t n = array_size(a);
  sequence_rep *r = seq_alloc(n);
  if (n > 0) memcpy(r->elts, a->low_elt, (size_t)n * sizeof(object));
  return ret(r);
}

int OFsequence_Ds2a(sequence_rep *q) {
  if (!array_bounds_fit(1, q->size)) return signal(SLBOUNDS);
  array_rep *a = OFarray_D__alloc(1, q->size);
  if (q->size > 0) memcpy(a->low_elt, q->elts, (size_t)q->size * sizeof(object));
  return ret(a);
}

// ---- iterators: n is taken at the first call ------------------------------------

int OFsequence_Delements(int init, object **sp, sequence_rep *q) {
  elements_state *st;
  if (init) {
    st = (elements_state *)gc_alloc(sizeof(elements_state));
    st->q = q;
    st->n = q->size;
    st->i = 0;
    *sp = (object *)st;
  } else {
    st = (elements_state *)*sp;
  }
  if (st->i >= st->n) return RET;
  retval_area[0] = st->q->elts[st->i++];
  return YIELD;
}

int OFsequence_Dindexes(int init, object **sp, sequence_rep *q) {
  indexes_state *st;
  if (init) {
    st = (indexes_state *)gc_alloc_atomic(sizeof(indexes_state));
    st->n = q->size;
    st->i = 0;
    *sp = (object *)st;
  } else {
    st = (indexes_state *)*sp;
  }
  if (st->i >= st->n) return RET;
  retval_area[0] = ++st->i;
  return YIELD;
}

// ---- comparison and copies ------------------------------------------------------

// `equal` and `similar` differ only in the oplist entry they receive.
int OFsequence_Dequal(object *oplist, sequence_rep *q1, sequence_rep *q2) {
  if (q1->size != q2->size) return ret_bool(false);
  for (int32_t j = 0; j < q1->size; j++) {
    if (op_call(oplist, 0, q1->elts[j], q2->elts[j]) == SIG) return op_failed();
    if (!retval_area[0]) return ret_bool(false);
  }
  return ret_bool(true);
}

int OFsequence_Dsimilar(object *oplist, sequence_rep *q1, sequence_rep *q2) {
  return OFsequence_Dequal(oplist, q1, q2);
}

int OFsequence_Dcopy(object *oplist, sequence_rep *q) {
  sequence_rep *r = seq_alloc(q->size);
  for (int32_t j = 0; j < q->size; j++) {
    if (op_call(oplist, 0, q->elts[j]) == SIG) return op_failed();
    r->elts[j] = retval_area[0];
  }
  return ret(r);
}

int OFsequence_D__gcd(object, object) {
  return fail("sequence$_gcd: not implemented");
}

// ---- print, encode, decode ----

int OFsequence_Dencode(object *oplist, sequence_rep *q, object ist) {
  istream_rep *s = istream_of(ist);
  bool done;
  if (ist_put_ref(s, word(q), &done) == SIG) return SIG;
  if (done) return RET;
  if (ist_puti(s, q->size) == SIG) return SIG;
  for (int32_t j = 0; j < q->size; j++) {
    if (op_call(oplist, 0, q->elts[j], ist) == SIG) return SIG;
  }
  return RET;
}

// The cell is recorded before its elements are read: allocated whole when
// the bytes that follow can back the count, else grown as they arrive.
int OFsequence_Ddecode(object *oplist, object ist) {
  istream_rep *s = istream_of(ist);
  bool found;
  object earlier;
  if (ist_get_ref(s, ISTREAM_SEQUENCE, oplist, &found, &earlier) == SIG) return SIG;
  if (found) return ret(earlier);
  int32_t size;
  bool whole;
  if (ist_get_elements(s, &size, &whole) == SIG) return SIG;
  if (!whole) {
    ist_growing_sequence q(s, size, oplist);
    for (int32_t j = 0; j < size; j++) {
      if (op_call(oplist, 0, ist) == SIG) return SIG;
      q.add(retval_area[0]);
    }
    return ret(q.whole());
  }
  sequence_rep *q = seq_alloc(size);
  ist_add_decoded(s, word(q), ISTREAM_SEQUENCE, oplist);
  ist_claim later(s, size);
  for (int32_t j = 0; j < size; j++) {
    later.next();
    if (op_call(oplist, 0, ist) == SIG) return SIG;
    q->elts[j] = retval_area[0];
  }
  return ret(q);
}

// "[", the elements separated by ", ", "]"; a signal of an element's print
// is ignored.
int OFsequence_Dprint(object *oplist, sequence_rep *q, object psw) {
  pstream_rep *ps = pstream_of(psw);
  if (ps_start(ps, str_ascii("[")) == SIG) return SIG;
  // Nothing of a level cut off by the depth limit is printed.
  int32_t n = retval_area[0] ? q->size : 0;
  for (int32_t j = 0; j < n; j++) {
    if (j > 0) {
      if (ps_pause(ps, str_ascii(", ")) == SIG) return SIG;
      if (!retval_area[0]) break;
    }
    op_call(oplist, 0, q->elts[j], psw);
  }
  return ps_stop(ps, str_ascii("]")) == SIG ? SIG : RET;
}

} // extern "C"
