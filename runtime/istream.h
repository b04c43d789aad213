// istream.h: the binary object stream's cell and its byte codec, for the
// encode and decode operations of every type.
//
// An istream is a file of bytes without code conversion plus the history
// of the objects met on it: writing, an object already written goes as its
// 1-based identifier; reading, identifiers index the history.  Words are 4
// bytes, most significant first.
//
// Decoding reads counts from a file that may be damaged, and what a
// damaged file makes the decoders allocate must stay linear in its size.
// A string's codes take four bytes each: before its cell is allocated the
// decoder asks `ist_need_bytes` whether they can still follow, and a size
// that cannot is end_of_file.  An element of an array or a sequence may
// take no bytes at all (a type with a single value encodes nothing), so
// their counts are never refused: a cell of the whole count is allocated
// first only when a byte per element is already known to follow beyond
// what the cells around it have claimed the same way (`ist_claim`), and
// otherwise the cell grows as its elements arrive.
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

struct ist_growing_sequence;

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
  // A byte for each element still to come of the cells being decoded that
  // were allocated whole (ist_claim).
  int64_t claimed;
  // The sequences being grown as their elements arrive, innermost first.
  ist_growing_sequence *growing;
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

// Reads the size of a string (or of another cell whose components take
// `unit` bytes each): not_possible "bad format" for a negative one,
// end_of_file for one the rest of the file cannot hold.
int ist_get_count(istream_rep *s, int64_t unit, int32_t *out);

// Reads the count of an array's or a sequence's elements, which may take
// no bytes each: not_possible "bad format" for a negative one, else RET
// whatever the bytes that follow.  *whole is true when a cell of the whole
// count may be allocated before the elements are read: a byte per element
// is already known to follow (the rest of a regular file, the bytes read
// ahead of other input; nothing is read for it) beyond the bytes claimed
// so by the cells around it.  The decoder then claims them (ist_claim);
// otherwise it grows the cell as the elements arrive.
int ist_get_elements(istream_rep *s, int32_t *out, bool *whole);

// While the elements of a cell allocated whole are decoded, a byte for
// each later element stays claimed, so that a count read inside one
// element allocates whole only within what remains after them; counts
// nested in one another cannot each claim the same bytes.  Made after the
// cell's count was read; next() as each element begins; the destructor
// releases what is left, on every way out.
class ist_claim {
public:
  ist_claim(istream_rep *s, int32_t count) : s_(s), left_(count) { s_->claimed += left_; }
  ~ist_claim() { s_->claimed -= left_; }
  ist_claim(const ist_claim &) = delete;
  ist_claim &operator=(const ist_claim &) = delete;
  void next() {
    if (left_ == 0) return;
    left_--;
    s_->claimed--;
  }

private:
  istream_rep *s_;
  int64_t left_;
};

// A sequence decoded element by element into a cell that grows as they
// arrive (doubling, never past the count), so that a count no bytes back
// allocates only for the elements that did come.  The cell is recorded in
// the history at once (its identifier is the sequence's); while it grows,
// the history holds the cell as it stands.  An element that refers back to
// the sequence (through a mutable value) gets the cell of the whole count,
// made then (ist_history_object), and the rest is filled into that one.
// Lives on the decoder's stack, linked from the stream while it does.
struct ist_growing_sequence {
  istream_rep *s;
  int32_t id;         // the sequence's identifier, 0 when the history was full
  sequence_rep *cell; // the elements so far; its size is its capacity
  int32_t filled, count;
  ist_growing_sequence *outer;

  ist_growing_sequence(istream_rep *s, int32_t count, const object *oplist);
  ~ist_growing_sequence();
  ist_growing_sequence(const ist_growing_sequence &) = delete;
  ist_growing_sequence &operator=(const ist_growing_sequence &) = delete;
  // Appends the next element.
  void add(object v);
  // The cell of the whole count, made when it is not yet.
  sequence_rep *whole();
};

// The object of the history with identifier id (which the caller has
// checked), a sequence being grown made whole first.
object ist_history_object(istream_rep *s, int32_t id);

// not_possible "bad format".
int ist_bad_format();

} // namespace norva
