// istream.h: the binary object stream's cell and its byte codec, for the
// encode and decode operations of every type.
//
// An istream is a file of bytes without code conversion plus the history
// of the objects met on it: writing, an object already written goes as its
// 1-based identifier; reading, identifiers index the history.  Words are 4
// bytes, most significant first.
//
// Decoding reads counts from a file that may be damaged, so before a cell
// is allocated for a count the decoder asks `ist_need_bytes` whether that
// many bytes can still follow, beyond those that the later elements of the
// cells being decoded around it need at the least (`ist_reservation`); a
// count that cannot is end_of_file and nothing is allocated.  So counts
// nested in one another cannot each claim the same bytes, and what a
// damaged file makes the decoders allocate stays linear in its size.
//
// A regular file answers from its size; any other input (a pipe, a device)
// answers by reading the bytes ahead into a buffer of the stream, which
// grows only as bytes arrive, so that what a damaged count makes the
// decoder allocate stays within a small multiple of the bytes present.
#pragma once

#include "rt.h"

#include <cstdio>

namespace norva {

enum istream_mode { ISTREAM_READ = 0, ISTREAM_WRITE = 1, ISTREAM_CLOSED = 2 };

// The type generator an object of the history was decoded as.
enum istream_kind {
  ISTREAM_ANY = 0,
  ISTREAM_ARRAY,
  ISTREAM_SEQUENCE,
  ISTREAM_RECORD,
  ISTREAM_STRUCT,
  ISTREAM_ONEOF,
  ISTREAM_VARIANT,
};

constexpr int ISTREAM_BUCKETS = 1000;

// A chain entry of the write-side index: an object and its identifier.
struct istream_entry {
  object obj;
  int id;
  istream_entry *next;
};

struct istream_rep {
  FILE *file;         // null once closed
  int mode;           // istream_mode
  object name;        // the file_name it was opened with
  array_rep *history; // low bound 1: the objects in order of first appearance
  // Reading: for each object of the history, the generator and the oplist
  // it was decoded with (ISTREAM_ANY and 0 for one recorded by add_history).
  array_rep *kinds;
  array_rep *oplists;
  int64_t position; // bytes taken by reads since the start (read mode)
  int64_t size;     // the file's size when known (a regular file), else -1
  // Input of unknown size: bytes read from the file ahead of the reads,
  // ahead[ahead_from .. ahead_to), taken before the file's own bytes.
  unsigned char *ahead;
  int64_t ahead_cap, ahead_from, ahead_to;
  // The bytes that the elements still to come of the cells being decoded
  // need at the least (ist_reservation).
  int64_t reserved;
  istream_entry *buckets[ISTREAM_BUCKETS];
};

inline istream_rep *istream_of(object s) {
  return ptr<istream_rep>(s);
}

// The bucket of an object: its word taken unsigned, so that no address
// gives a negative index.
inline int istream_bucket(object w) {
  return (int)((uint32_t)w % ISTREAM_BUCKETS);
}

// The codec, in the calling convention: RET (geti's word in *out) or SIG
// with the stream's signal (mode errors, end_of_file, the system's text).
int ist_puti(istream_rep *s, int32_t v);
int ist_geti(istream_rep *s, int32_t *out);

// RET when at least n more bytes can be read, end_of_file when the input
// ends first, the system's text on a read error.  On input of unknown size
// this reads up to n bytes ahead (never more), in steps that grow with what
// has arrived.
int ist_need_bytes(istream_rep *s, int64_t n);

// The identifier of x when it was met before on this stream; otherwise x is
// recorded and the result is 0.
int ist_check_history(istream_rep *s, object x);
// Records x on the reading side, of no known type.
void ist_add_history(istream_rep *s, object x);
// Records x, decoded as an instance of `kind` with `oplist`.
void ist_add_decoded(istream_rep *s, object x, istream_kind kind, const object *oplist);

// ---- sharing: the steps every shareable type's encode and decode take ----

// Writes x's identifier; *done is true when x was written before (the
// identifier is all there is to write).
int ist_put_ref(istream_rep *s, object x, bool *done);

// Reads an identifier for an instance of `kind` with `oplist`.  RET with
// *found true and the object in *obj when it is not 0, else *found false:
// the object itself follows.  The identifier must name an object of the
// same type, one decoded by the same generator with an oplist of the same
// entries (which is the same representation), or one of no known type:
// otherwise, and for one outside the history, not_possible "wrong id".  A
// damaged file cannot make an object of one type pass for another.
int ist_get_ref(istream_rep *s, istream_kind kind, const object *oplist, bool *found, object *obj);

// Reads a count or size for a cell whose components take at least
// `unit` bytes each: not_possible "bad format" for a negative one,
// end_of_file for one the rest of the file cannot hold after the bytes
// reserved.
int ist_get_count(istream_rep *s, int64_t unit, int32_t *out);

// While the elements of a cell are decoded, the bytes its later elements
// need at the least stay reserved, so that a count read inside one element
// must fit in what remains after them.  Made after the cell's count was
// read; next() as each element begins; the destructor releases what is
// left, on every way out.
class ist_reservation {
public:
  ist_reservation(istream_rep *s, int64_t unit, int32_t count) : s_(s), unit_(unit), left_(count) {
    s_->reserved += unit_ * left_;
  }
  ~ist_reservation() { s_->reserved -= unit_ * left_; }
  ist_reservation(const ist_reservation &) = delete;
  ist_reservation &operator=(const ist_reservation &) = delete;
  void next() {
    if (left_ == 0) return;
    left_--;
    s_->reserved -= unit_;
  }

private:
  istream_rep *s_;
  int64_t unit_, left_;
};

// not_possible "bad format".
int ist_bad_format();

} // namespace norva
