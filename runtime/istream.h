// istream.h: the binary object stream's cell and its byte codec, for the
// encode and decode operations of every type.
//
// An istream is a file of bytes without code conversion plus the history
// of the objects met on it: writing, an object already written goes as its
// 1-based identifier; reading, identifiers index the history.  Words are 4
// bytes, most significant first.
//
// Decoding reads counts from a file that may be damaged, so before a cell
// is allocated for a count the decoder asks `ist_has_bytes` whether that
// many bytes can still follow; a count that cannot is end_of_file and
// nothing is allocated.
#pragma once

#include "rt.h"

#include <cstdio>

namespace norva {

enum istream_mode { ISTREAM_READ = 0, ISTREAM_WRITE = 1, ISTREAM_CLOSED = 2 };

constexpr int ISTREAM_BUCKETS = 1000;

// A chain entry of the write-side index: an object and its identifier.
struct istream_entry {
  object obj;
  int id;
  istream_entry *next;
};

struct istream_rep {
  FILE *file;          // null once closed
  int mode;            // istream_mode
  object name;         // the file_name it was opened with
  array_rep *history;  // low bound 1: the objects in order of first appearance
  int64_t position;    // bytes read since the start (read mode)
  int64_t size;        // the file's size when known (a regular file), else -1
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

// Whether at least n more bytes can be read; true when the file's size is
// not known (a pipe or a device).
bool ist_has_bytes(istream_rep *s, int64_t n);

// The identifier of x when it was met before on this stream; otherwise x is
// recorded and the result is 0.
int ist_check_history(istream_rep *s, object x);
// Records x on the reading side.
void ist_add_history(istream_rep *s, object x);

// ---- sharing: the steps every shareable type's encode and decode take ----

// Writes x's identifier; *done is true when x was written before (the
// identifier is all there is to write).
int ist_put_ref(istream_rep *s, object x, bool *done);

// Reads an identifier.  RET with *found true and the object in *obj when
// it is not 0 (not_possible "wrong id" for one outside the history), else
// *found false: the object itself follows.
int ist_get_ref(istream_rep *s, bool *found, object *obj);

// Reads a count or size for a cell whose components take at least
// `unit` bytes each: not_possible "bad format" for a negative one,
// end_of_file for one the rest of the file cannot hold.
int ist_get_count(istream_rep *s, int64_t unit, int32_t *out);

// not_possible "bad format".
int ist_bad_format();

} // namespace norva
