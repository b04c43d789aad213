// stream.h: the character stream's cell and what other runtime modules and
// the system's programs call besides the C entry points.
//
// A stream value is the address of a `stream_rep` in the collected heap.
// Files and terminals are reached through the code-conversion layer
// (ja_file.h), whose records live in the C heap; string streams keep their
// text in collected memory.
#pragma once

#include "rt.h"
#include "ja_file.h"

namespace norva {

// The kind of a stream's buffer, numbered as its tag.
enum stream_kind {
  STREAM_READ_FILE = 0,
  STREAM_WRITE_FILE = 1,
  STREAM_TERMINAL = 2,
  STREAM_STRING_INPUT = 3,
  STREAM_STRING_OUTPUT = 4,
  STREAM_CLOSED = 5,
};

struct stream_rep {
  int slot;    // index in the list of open streams (kept after closing)
  object name; // a file_name, or 0 when the stream has none
  int kind;    // stream_kind
  // Read file: input.  Write file: output.  Terminal: both halves.
  ja_file *input;
  ja_file *output;
  int line; // line counter of read files, terminals and string input
  bool input_buffered;
  bool output_buffered;
  bool at_line_start; // terminal: the next text read starts a line (prompt)
  // A character given back that the layer's one-character push-back could
  // not take (at the start of its buffer); read before the layer's buffer.
  int lookahead;
  string prompt;
  // String input: the text and the index of the next character (from 1).
  string text;
  int position;
  // String output: the characters written so far.
  unsigned short *chars;
  int count;
  int capacity;
};

inline stream_rep *stream_of(object s) {
  return ptr<stream_rep>(s);
}

inline bool stream_can_read(const stream_rep *s) {
  return s->kind == STREAM_READ_FILE || s->kind == STREAM_TERMINAL ||
         s->kind == STREAM_STRING_INPUT;
}
inline bool stream_can_write(const stream_rep *s) {
  return s->kind == STREAM_WRITE_FILE || s->kind == STREAM_TERMINAL ||
         s->kind == STREAM_STRING_OUTPUT;
}
// not_possible "cannot read from this stream" / "cannot write to this stream".
int stream_cannot_read();
int stream_cannot_write();

// Ends a run that returned normally: closes every stream, the error output
// last.  When a stream being written fails to flush, the reason goes to the
// error output as one line and the result is 1; otherwise 0.  For the
// program entry and `quit_`, which exit with the result.
int streams_finish();

// A line read for a C++ caller (the compiler's lexer): `size` characters
// at `chars`, the last of them a LF when a newline ended the line (else
// the input ended there), as fgets keeps it.  The characters belong to the
// stream and stay valid until its next read.  has_room: at least
// line_room more codes (of any value) may be read after the line, so that
// a scanner may load blocks across its end.
constexpr int line_room = JA_READ_ROOM;
struct line_view {
  const unsigned short *chars;
  int size;
  bool has_room = false;
  bool has_newline() const { return size > 0 && chars[size - 1] == '\n'; }
};
// Reads the next line as stream$getl does (the same text conventions, line
// count and terminal prompt), keeping its newline: RET with the line in
// `line`, or SIG with end_of_file (nothing left) or a failure pending.
int stream_read_line(object s, line_view &line);

// Opens a host path as `open` does for a file name (mode "read", "write" or
// "append"); the stream's name is `name` (0 for none).
int stream_open_path(const char *path, string mode, object name);

} // namespace norva
