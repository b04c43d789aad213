// ja_file.h: the code-conversion file layer under the character streams.
//
// Files and terminals hold bytes; a `ja_file` record buffers 16-bit
// characters the way C stdio buffers bytes and converts them to and from
// bytes in the record's coding system when it refills or flushes.  The
// records, their buffers, decoders and the terminal table live in the C
// library's heap, outside the collector: nothing here may hold a pointer to
// a collected cell.
//
// Reading and writing one character are inline buffer steps (`ja_getc`,
// `ja_putc`); only an empty or full buffer calls into the layer.  Refills
// read the file's descriptor, not the C file: a read returns what has
// arrived (a pipe or a terminal is read as its writer sends), and the C
// file holds no input of its own that a change of its buffering could
// drop.  Output goes through the C file, which every flush of the layer
// flushes.
//
// Every function reports failure by -1 (or null) and leaves errno set; a
// failure that the C file does not record itself (an allocation, a read of
// the descriptor) is kept in the record's `error` so that callers can tell
// it from the end of the file.
#pragma once

#include "coding.h"

#include <cstdio>

extern "C" {

enum {
  JA_BUFSIZE = 16384,  // characters of a record's buffer
  JA_READ_ROOM = 16,   // codes readable (zero) past the most a buffer holds
  JA_MAX_STREAMS = 20, // records open at once, the standard three included
  JA_MAX_TTYS = 20,    // distinct terminals tracked
};

// Record flags; a record whose flags are 0 is free.
enum {
  JA_LINE_BUFFERED = 0x01,
  JA_UNBUFFERED = 0x02,
  JA_READING = 0x04,
  JA_WRITING = 0x08,
  JA_READ_WRITE = 0x10, // "+" in the open mode
  JA_OWN_BUFFER = 0x20, // the buffer was allocated by the layer
};

struct ja_file;
// Writes the buffered characters (buf up to ptr) to the C file.
typedef int (*ja_flusher)(struct ja_file *f);

typedef struct ja_file {
  FILE *file;
  unsigned short *buf; // JA_BUFSIZE characters (and room for decoder overflow, then
                       // JA_READ_ROOM codes 0), or null
  unsigned short *ptr; // next character to read, or next free place to write
  int cnt;             // characters left to read or room left to write; negative: empty/full
  int flags;
  int csys;           // coding system 0-4
  ja_flusher flusher; // chosen on demand; null after opening and after a change of system
  int shift;          // ISO-2022-JP mode of the byte stream: 0 single-byte, 1 double-byte
  unsigned short single_set, double_set; // ISO-2022-JP designators
  ja_decoder *decoder;                   // made on first read, or null
  int tty;                               // index in the terminal table, -1 when none
  // Layer-private bookkeeping.
  int error;       // errno of a failure the C file does not record; 0 when none
  int tty_checked; // whether `tty` has been looked up for this file
  int at_end;      // a read met the end; kept until a seek or ja_clearerr
  int c_started;   // the layer has operated on the C file (setvbuf comes too late)
} ja_file;

typedef struct ja_csys {
  int system;
  unsigned short single_set, double_set;
} ja_csys;

typedef struct ja_fpos {
  long offset;
  int shift;
} ja_fpos;

// ---- records -------------------------------------------------------------

// The record wrapping standard input (0), output (1) or error (2).
ja_file *ja_stdio(int which);
// C fopen and a record; null when the open fails, when the path is a
// directory (EISDIR) or when every record is in use (EMFILE: the file is
// then not opened at all, so a "w" open never truncates in vain).
ja_file *ja_fopen(const char *path, const char *mode);
// Flags of an open mode: "r..." reading, "w..." and "a..." writing, "+" as
// the second character or after "b" reading and writing; -1 for other modes.
int ja_flags(const char *mode);
// Fills `record` (or a free one when null) for an open C file; null when the
// mode is bad or no record is free.
ja_file *ja_create_stream(const char *mode, FILE *file, ja_file *record);
// The first free record, or a new one in the first empty slot; null when all
// are in use.
ja_file *ja_flookup(void);
// Calls f on every record in use; the bitwise OR of the results.
int ja_forall(int (*f)(ja_file *));
// Flushes and closes; the record is free afterwards in every case.
int ja_fclose(ja_file *f);

// ---- reading ---------------------------------------------------------------

// Refills the buffer and returns its first character; -1 at the end or on
// an error (ja_ferror tells which).  At the end it stays at the end until
// a seek or ja_clearerr, as a C file does.
int ja_fill(ja_file *f);
inline int ja_getc(ja_file *f) {
  return --f->cnt >= 0 ? (int)*f->ptr++ : ja_fill(f);
}
// Gives c back right after a read; c, or -1 when it cannot be taken.
int ja_ungetc(int c, ja_file *f);

// ---- writing ---------------------------------------------------------------

// The slow path of ja_putc: allocates, flushes and stores; c or -1.
int ja_flush(int c, ja_file *f);
inline int ja_putc(int c, ja_file *f) {
  if (--f->cnt >= 0 && !(c == '\n' && (f->flags & JA_LINE_BUFFERED)))
    return *f->ptr++ = (unsigned short)c;
  return ja_flush(c, f);
}
// Writes n characters; 0 or -1.
int ja_fnputs(const unsigned short *chars, int n, ja_file *f);
// Writes the buffered characters and flushes the C file; null: every record.
int ja_fflush(ja_file *f);
// Writes n bytes to a C file; -1 when nothing was written.
int fnputs(const char *bytes, int n, FILE *file);

// ---- positions, buffering, coding systems ------------------------------------

// Repositioning writes what is buffered for output first; a seek that
// fails (a pipe, a terminal) then leaves the record as it was: what is
// buffered for input, a character pushed back, the decoder's held bytes
// and mode.
int ja_fseek(ja_file *f, long offset, int whence);
int ja_fsetpos(ja_file *f, const ja_fpos *pos);
// Mode 0 full, 1 line, 2 no buffering: how the record refills (a block,
// what the descriptor has, one byte) and writes.  The C file's buffering
// is set too while it has seen no operation, as C requires.
int ja_setvbuf(ja_file *f, char *buf, int mode);
int ja_setcsys(ja_file *f, const ja_csys *csys);

// The Shift_JIS flusher takes an SSSE3 path where the processor has one;
// true keeps it to SSE2 (so that the tests can check both).
void ja_sjis_sse2_only(bool on);
int ja_getcsys(ja_file *f, ja_csys *csys);
// Writes the ISO-2022-JP designation of mode 0 (single-byte) or 1.
int ja_setcset(int mode, ja_file *f);

// Whether the record has seen an error (the C file's indicator or one of
// the layer's own); the error number is left in errno.
int ja_ferror(ja_file *f);
void ja_clearerr(ja_file *f);

// ---- exit and terminals --------------------------------------------------------

void ja_init(void);
void ja_cleanup(void);
int ja_tty_lookup(const char *name, ja_file *out);
int ja_tty_sync(ja_file *f);
int ja_tty_set(ja_file *f);

} // extern "C"
