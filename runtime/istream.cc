// istream: the binary object stream behind every type's encode and decode.
//
// A plain C-library file opened in binary mode, with the history of the
// objects written or read so far (istream.h).  The write side finds an
// object's identifier through a 1000-bucket index; the read side indexes
// the history array directly.
#include "istream.h"
#include "array.h"
#include "oplist.h"
#include "date.h"
#include "file_name.h"
#include "platform/host.h"

#include <gc.h>

#include <cerrno>
#include <cstring>

using namespace norva;

namespace {

int cannot_read() {
  return not_possible("cannot read from this istream");
}
int cannot_write() {
  return not_possible("cannot write to this istream");
}

// The size of the open file when it is a regular one, else -1.
int64_t regular_size(FILE *f) {
  host::file_status st;
  if (host::stat_descriptor(fileno(f), st) != 0 || !host::is_regular(st.mode)) return -1;
  return st.size;
}

void clear_history(istream_rep *s) {
  array_trim(s->history, array_low(s->history), 0);
  array_trim(s->kinds, array_low(s->kinds), 0);
  array_trim(s->oplists, array_low(s->oplists), 0);
  for (istream_entry *&b : s->buckets) b = nullptr;
}

// Records x as the next object, of no known type; its identifier is the
// new size.
int append_history(istream_rep *s, object x) {
  if (!array_addh(s->history, x)) return 0;
  array_addh(s->kinds, ISTREAM_ANY);
  array_addh(s->oplists, 0);
  return array_size(s->history);
}

// The bytes read ahead and not yet taken.
int64_t ahead_count(const istream_rep *s) {
  return s->ahead_to - s->ahead_from;
}

// A read-ahead buffer no larger than this is kept for the next count once
// it has been emptied; a larger one is released at once.
constexpr int64_t AHEAD_KEEP = 64 * 1024;
// The first capacity of the read-ahead buffer.
constexpr int64_t AHEAD_STEP = 4096;

void drop_ahead(istream_rep *s) {
  if (s->ahead) gc_free(s->ahead);
  s->ahead = nullptr;
  s->ahead_cap = s->ahead_from = s->ahead_to = 0;
}

// The system's text for a read error on the file (which is cleared).
int read_error(istream_rep *s) {
  int e = errno;
  clearerr(s->file);
  errno = e ? e : EIO;
  return syserror();
}

// Reads n bytes (n <= 4), the bytes read ahead first; RET, or end_of_file
// when the file ends first, or the system's text on a read error.
int read_bytes(istream_rep *s, unsigned char *buf, size_t n) {
  size_t got = 0;
  if (ahead_count(s) > 0) {
    got = ahead_count(s) < (int64_t)n ? (size_t)ahead_count(s) : n;
    memcpy(buf, s->ahead + s->ahead_from, got);
    s->ahead_from += (int64_t)got;
    if (s->ahead_from == s->ahead_to) {
      s->ahead_from = s->ahead_to = 0;
      if (s->ahead_cap > AHEAD_KEEP) drop_ahead(s);
    }
  }
  if (got < n) {
    size_t more = fread(buf + got, 1, n - got, s->file);
    got += more;
  }
  s->position += (int64_t)got;
  if (got == n) return RET;
  if (ferror(s->file)) return read_error(s);
  clearerr(s->file);
  return signal(SLEND_OF_FILE);
}

// Reads more of the file into the read-ahead buffer, towards n bytes
// ahead in all and never past them.  The buffer doubles only once it is
// full, so its capacity stays within twice the bytes that have arrived
// (plus the first step), whatever n is.  RET when the step was read whole,
// else end_of_file or the system's text.
int fill_ahead(istream_rep *s, int64_t n) {
  int64_t have = ahead_count(s);
  if (s->ahead_from > 0) {
    memmove(s->ahead, s->ahead + s->ahead_from, (size_t)have);
    s->ahead_from = 0;
    s->ahead_to = have;
  }
  if (s->ahead_to == s->ahead_cap) {
    int64_t cap = 2 * s->ahead_cap < AHEAD_STEP ? AHEAD_STEP : 2 * s->ahead_cap;
    if (cap > n) cap = n;
    unsigned char *b = (unsigned char *)gc_alloc_atomic((uint64_t)cap);
    if (have > 0) memcpy(b, s->ahead, (size_t)have);
    if (s->ahead) gc_free(s->ahead);
    s->ahead = b;
    s->ahead_cap = cap;
  }
  int64_t end = s->ahead_cap < n ? s->ahead_cap : n;
  size_t want = (size_t)(end - s->ahead_to);
  size_t got = fread(s->ahead + s->ahead_to, 1, want, s->file);
  s->ahead_to += (int64_t)got;
  if (got == want) return RET;
  if (ferror(s->file)) return read_error(s);
  clearerr(s->file);
  return signal(SLEND_OF_FILE);
}

// Whether two oplists have the same entries (the same component types).
bool same_entries(const object *a, const object *b) {
  if (a == b) return true;
  int32_t n = oplist_length(a);
  if (n != oplist_length(b)) return false;
  for (int32_t k = 0; k < n; k++) {
    if (a[k] != b[k]) return false;
  }
  return true;
}

int write_bytes(istream_rep *s, const unsigned char *buf, size_t n) {
  if (fwrite(buf, 1, n, s->file) == n) return RET;
  int e = errno;
  clearerr(s->file);
  errno = e ? e : EIO;
  return syserror();
}

} // namespace

namespace norva {

int ist_puti(istream_rep *s, int32_t v) {
  if (s->mode != ISTREAM_WRITE) return cannot_write();
  uint32_t u = (uint32_t)v;
  unsigned char buf[4] = {(unsigned char)(u >> 24), (unsigned char)(u >> 16),
                          (unsigned char)(u >> 8), (unsigned char)u};
  return write_bytes(s, buf, 4);
}

int ist_geti(istream_rep *s, int32_t *out) {
  if (s->mode != ISTREAM_READ) return cannot_read();
  unsigned char buf[4];
  if (read_bytes(s, buf, 4) == SIG) return SIG;
  *out = (int32_t)((uint32_t)buf[0] << 24 | (uint32_t)buf[1] << 16 | (uint32_t)buf[2] << 8 |
                   (uint32_t)buf[3]);
  return RET;
}

// The bytes known to follow without reading any, as far as n: the rest of
// a regular file (its size looked at again when it falls short: the file
// may have grown), else those read ahead.
static int64_t known_bytes(istream_rep *s, int64_t n) {
  if (s->size < 0) return ahead_count(s);
  if (s->size - s->position < n) {
    int64_t size = regular_size(s->file);
    if (size >= 0) s->size = size;
  }
  return s->size - s->position;
}

int ist_need_bytes(istream_rep *s, int64_t n) {
  if (s->size >= 0) {
    if (s->size - s->position >= n) return RET;
    // The file may have grown since it was opened.
    s->size = regular_size(s->file);
    if (s->size >= 0) return s->size - s->position >= n ? RET : signal(SLEND_OF_FILE);
  }
  while (ahead_count(s) < n) {
    if (fill_ahead(s, n) == SIG) return SIG;
  }
  return RET;
}

int ist_check_history(istream_rep *s, object x) {
  int b = istream_bucket(x);
  for (istream_entry *e = s->buckets[b]; e; e = e->next) {
    if (e->obj == x) return e->id;
  }
  int id = append_history(s, x);
  if (id == 0) return 0; // the history is full: x is written in full again
  istream_entry *e = (istream_entry *)gc_alloc(sizeof(istream_entry));
  e->obj = x;
  e->id = id;
  e->next = s->buckets[b];
  s->buckets[b] = e;
  return 0;
}

void ist_add_history(istream_rep *s, object x) {
  ist_add_decoded(s, x, ISTREAM_ANY, nullptr);
}

void ist_add_decoded(istream_rep *s, object x, istream_kind kind, const object *oplist) {
  if (append_history(s, x) == 0) return;
  *s->kinds->high_elt = kind;
  *s->oplists->high_elt = word(oplist);
}

int ist_put_ref(istream_rep *s, object x, bool *done) {
  if (s->mode != ISTREAM_WRITE) return cannot_write();
  int id = ist_check_history(s, x);
  *done = id != 0;
  return ist_puti(s, id);
}

int ist_get_ref(istream_rep *s, istream_kind kind, const object *oplist, bool *found, object *obj) {
  int32_t id;
  if (ist_geti(s, &id) == SIG) return SIG;
  *found = id != 0;
  if (id == 0) return RET;
  if (!array_has_index(s->history, id) || !array_has_index(s->kinds, id))
    return not_possible("wrong id");
  int was = *array_slot(s->kinds, id);
  if (was != ISTREAM_ANY) {
    const object *ops = ptr<const object>(*array_slot(s->oplists, id));
    if (was != kind || !same_entries(ops, oplist)) return not_possible("wrong id");
  }
  *obj = ist_history_object(s, id);
  return RET;
}

int ist_get_count(istream_rep *s, int64_t unit, int32_t *out) {
  if (ist_geti(s, out) == SIG) return SIG;
  if (*out < 0) return ist_bad_format();
  return ist_need_bytes(s, unit * *out);
}

int ist_get_elements(istream_rep *s, int32_t *out, bool *whole) {
  if (ist_geti(s, out) == SIG) return SIG;
  if (*out < 0) return ist_bad_format();
  // A reset inside a decode leaves the claims of the cells around it
  // unbalanced: they count for nothing below zero.
  int64_t need = *out + (s->claimed > 0 ? s->claimed : 0);
  *whole = known_bytes(s, need) >= need;
  return RET;
}

ist_growing_sequence::ist_growing_sequence(istream_rep *s, int32_t count, const object *oplist)
    : s(s), id(0), cell(OFsequence_D__alloc(count < 8 ? count : 8)), filled(0), count(count),
      outer(s->growing) {
  ist_add_decoded(s, word(cell), ISTREAM_SEQUENCE, oplist);
  if (array_size(s->history) > 0 && *s->history->high_elt == word(cell))
    id = array_high(s->history);
  s->growing = this;
}

ist_growing_sequence::~ist_growing_sequence() {
  // Inner ones are gone first: this is the innermost.
  s->growing = outer;
}

// Moves the elements into a cell of n and puts it in the history where the
// old one was (unless a reset inside the decode has emptied it since).
static void move_to(ist_growing_sequence &g, int32_t n) {
  sequence_rep *bigger = OFsequence_D__alloc(n);
  if (g.filled > 0) memcpy(bigger->elts, g.cell->elts, (size_t)g.filled * sizeof(object));
  if (g.id > 0 && array_has_index(g.s->history, g.id) &&
      *array_slot(g.s->history, g.id) == word(g.cell))
    *array_slot(g.s->history, g.id) = word(bigger);
  g.cell = bigger;
}

void ist_growing_sequence::add(object v) {
  if (filled == cell->size) move_to(*this, count - filled < filled ? count : 2 * filled);
  cell->elts[filled++] = v;
}

sequence_rep *ist_growing_sequence::whole() {
  if (cell->size != count) move_to(*this, count);
  return cell;
}

object ist_history_object(istream_rep *s, int32_t id) {
  object x = *array_slot(s->history, id);
  for (ist_growing_sequence *g = s->growing; g; g = g->outer) {
    if (g->id == id && word(g->cell) == x) return word(g->whole());
  }
  return x;
}

int ist_bad_format() {
  return not_possible("bad format");
}

} // namespace norva

extern "C" {

int OFistream_Dopen(object fnw, string mode) {
  static const struct {
    const char *name, *fopen_mode;
    int mode;
  } modes[] = {{"read", "rb", ISTREAM_READ},
               {"write", "wb", ISTREAM_WRITE},
               {"append", "ab", ISTREAM_WRITE}};
  int k = -1;
  for (int i = 0; i < 3; i++) {
    if (str_equal(mode, str_ascii(modes[i].name))) k = i;
  }
  if (k < 0) return not_possible("bad access mode");
  char *path;
  file_name fn = ptr<file_name_rep>(fnw);
  if (fn_host_path(fn, &path) == SIG) return SIG;
  FILE *f = fopen(path, modes[k].fopen_mode);
  if (!f) return syserror();
  istream_rep *s = (istream_rep *)gc_alloc(sizeof(istream_rep));
  s->file = f;
  s->mode = modes[k].mode;
  s->name = word(fn);
  s->history = array_create(1);
  s->kinds = array_create(1);
  s->oplists = array_create(1);
  s->position = 0;
  s->size = s->mode == ISTREAM_READ ? regular_size(f) : -1;
  s->ahead = nullptr;
  s->ahead_cap = s->ahead_from = s->ahead_to = 0;
  s->claimed = 0;
  s->growing = nullptr;
  return ret(s);
}

int OFistream_Dcan__read(object sw) {
  istream_rep *s = istream_of(sw);
  return ret_bool(s->mode == ISTREAM_READ);
}
int OFistream_Dcan__write(object sw) {
  istream_rep *s = istream_of(sw);
  return ret_bool(s->mode == ISTREAM_WRITE);
}
int OFistream_Dis__closed(object sw) {
  istream_rep *s = istream_of(sw);
  return ret_bool(s->mode == ISTREAM_CLOSED);
}

int OFistream_Dempty(object sw) {
  istream_rep *s = istream_of(sw);
  if (s->mode != ISTREAM_READ) return cannot_read();
  if (ahead_count(s) > 0) return ret_bool(false);
  int c = getc(s->file);
  if (c == EOF) {
    if (ferror(s->file)) {
      clearerr(s->file);
      return syserror();
    }
    clearerr(s->file);
    return ret_bool(true);
  }
  ungetc(c, s->file);
  return ret_bool(false);
}

int OFistream_Dreset(object sw) {
  istream_rep *s = istream_of(sw);
  if (s->mode == ISTREAM_CLOSED) return not_possible("cannot reset closed istream");
  if (fseek(s->file, 0, SEEK_SET) != 0) return syserror();
  clearerr(s->file);
  s->position = 0;
  s->claimed = 0;
  drop_ahead(s);
  if (s->mode == ISTREAM_READ) s->size = regular_size(s->file);
  clear_history(s);
  return RET;
}

int OFistream_Dflush(object sw) {
  istream_rep *s = istream_of(sw);
  if (s->mode == ISTREAM_READ) return not_possible("cannot flush input istream");
  if (s->mode == ISTREAM_CLOSED) return not_possible("cannot flush closed istream");
  if (fflush(s->file) != 0) {
    clearerr(s->file);
    return syserror();
  }
  return RET;
}

int OFistream_Dget__date(object sw) {
  istream_rep *s = istream_of(sw);
  if (s->mode == ISTREAM_CLOSED) return not_possible("cannot get date");
  host::file_status st;
  if (host::stat_descriptor(fileno(s->file), st) != 0) return syserror();
  date d;
  if (date_at(st.mtime, &d) == SIG) return not_possible("cannot get date");
  return ret(d);
}

int OFistream_Dset__date(object, object) {
  return not_possible("cannot set date");
}

int OFistream_Dget__name(object sw) {
  istream_rep *s = istream_of(sw);
  return ret(s->name);
}

// POSIX releases the FILE whether or not fclose succeeds, so the stream
// counts as closed either way and the FILE is never touched again.
int OFistream_Dclose(object sw) {
  istream_rep *s = istream_of(sw);
  if (s->mode == ISTREAM_CLOSED) return RET;
  FILE *f = s->file;
  s->file = nullptr;
  s->mode = ISTREAM_CLOSED;
  drop_ahead(s);
  if (fclose(f) != 0) return syserror();
  return RET;
}

int OFistream_Dabort(object sw) {
  istream_rep *s = istream_of(sw);
  if (s->mode != ISTREAM_CLOSED) {
    FILE *f = s->file;
    s->file = nullptr;
    s->mode = ISTREAM_CLOSED;
    drop_ahead(s);
    fclose(f);
  }
  return RET;
}

int OFistream_Dequal(object a, object b) {
  return ret_bool(a == b);
}
int OFistream_Dsimilar(object a, object b) {
  return ret_bool(a == b);
}
int OFistream_Dcopy(object s) {
  return ret(s);
}

int OFistream_Dputi(object sw, object i) {
  istream_rep *s = istream_of(sw);
  return ist_puti(s, i);
}

int OFistream_Dgeti(object sw) {
  istream_rep *s = istream_of(sw);
  int32_t v = 0;
  if (ist_geti(s, &v) == SIG) return SIG;
  return ret(v);
}

int OFistream_Dputc(object sw, object ch) {
  istream_rep *s = istream_of(sw);
  if (s->mode != ISTREAM_WRITE) return cannot_write();
  unsigned char b = (unsigned char)ch;
  return write_bytes(s, &b, 1);
}

int OFistream_Dgetc(object sw) {
  istream_rep *s = istream_of(sw);
  if (s->mode != ISTREAM_READ) return cannot_read();
  unsigned char b;
  if (read_bytes(s, &b, 1) == SIG) return SIG;
  return ret(b);
}

int OFistream_Dcheck__history(object sw, object x) {
  istream_rep *s = istream_of(sw);
  return ret(ist_check_history(s, x));
}

int OFistream_Dadd__history(object sw, object x) {
  istream_rep *s = istream_of(sw);
  ist_add_history(s, x);
  return RET;
}

int OFistream_Dget__obj(object sw, object id) {
  istream_rep *s = istream_of(sw);
  if (!array_has_index(s->history, id)) return signal(SLBOUNDS);
  return ret(ist_history_object(s, id));
}

} // extern "C"
