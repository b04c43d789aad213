// code_man.h: the code manager, which collects the C text of one output
// file and writes the file in one piece at the end.
//
// Text is not produced in file order: a routine's declarations are known
// only after its body, file-level declarations and string constants come
// from every routine, and the lines for the pre-linker and the debugger go
// into the head comment.  So the code manager keeps
//   - a stack of line buffers (diversions), innermost last.  Buffer 1 is
//     the file text, the only one flush writes.  While a routine is
//     generated, buffer 2 holds the routine (begin_func), 3 its
//     declarations and 4 its statements (the routine-level begin_block);
//     each nested block adds one buffer on top.  Closing a buffer appends
//     its lines, each with its own indentation, to the one below, so a
//     block's declarations (declare) end up right after its opening brace;
//   - the file-level declarations, a table keyed by C name whose element
//     order (by bucket: the C name's code sum modulo 256, ascending; newest
//     first within a bucket) is the order they are written in; the first
//     registration of a name wins;
//   - the constants (string-literal objects) and three lists of head lines.
//
// The written file (flush), in this order: the version line; the option
// line when debugging or optimising; the type, cluster and pre-linker
// information lines as "/*" text "*/"; an empty line and the three
// includes; the id string of the source when it has one; the declarations;
// the constants; the file text.  An empty section writes nothing, not even
// its empty line.  Indentation n is written as n / 8 TABs and n % 8 blanks;
// labels stand two columns left of the current indentation.  Lines leave
// through the runtime's text stream, so they are written in its coding
// system (Shift_JIS) with the host profile's line ends.
//
// Declarations and constants stand at file scope, where no inline macro
// of the runtime (a GNU statement expression) may appear: their lines hold
// constant expressions only.  No identifier of generated code begins with
// norva_, the prefix of the macros' own temporaries.
//
// Brackets out of order (declare or putl with no buffer, iter_top with
// fewer than three, closing the file buffer) do not occur with the
// routine frame's bracketing; should they, the file ends with failure.
#pragma once

#include "gen_text.h"
#include "table.h"

#include "runtime_calls.h"

#include <functional>
#include <vector>

namespace compiler {

struct code_line {
  text code;
  int32_t indent;
};

enum class decl_kind { extern_, static_ };

struct decl_entry {
  decl_kind kind;
  text postfix; // after the name: "()", "[]", " = FALSE"
  text prefix;  // before the name: "*"
  text type;    // the C type: "int", "object", "bool"
};

// One argument of a function head.
struct head_arg {
  text comment; // after the declaration (a debug comment), or empty
  text name;
  text postfix;
  text prefix;
  text type;
};

class code_man {
public:
  code_man();
  code_man(const code_man &) = delete;
  code_man &operator=(const code_man &) = delete;

  // Back to the state of a new code manager: one empty file buffer, no
  // declarations, constants or head lines, no head, indentation 0.
  void reset();

  // ---- the head comment and the file-level sections ----

  // Type and cluster debug information, pre-linker information.
  void tinfo(const text &line);
  void rinfo(const text &line);
  void info(const text &line);
  // A file-level declaration of name, unless the name has one already.
  void extern_(const text &type, const text &prefix, const text &name, const text &postfix);
  void static_(const text &type, const text &prefix, const text &name, const text &postfix);
  // A constant definition line (a string literal's object).
  void const_(const text &line);

  // ---- functions and blocks ----

  // Starts the function named cname: its text goes into a buffer of its
  // own until end_func appends it to the buffer below.
  void begin_func(const text &cname);
  void end_func();
  void add_arg(const text &type, const text &prefix, const text &name, const text &postfix,
               const text &comment);
  // Writes the head: "int " name "(" arguments ")" and, K&R style, one
  // declaration line per argument ("     " type " " prefix name postfix ";"
  // and the comment); the argument list is emptied.
  void flush_arg();
  // At indentation 0 (routine level): "{", a declaration and a statement
  // buffer, indentation 2.  Elsewhere: "  {", one buffer, indentation + 4.
  void begin_block();
  // The matching close: the buffers appended below, then "}" or "  }".
  void end_block();

  // ---- lines ----

  // Into the declaration part of the innermost block: the buffer below the top.
  void declare(const text &line);
  // Into the file text at column 0 (an iterator's #define lines).
  void iter_def(const text &line);
  // Into the current routine's declarations (buffer 3): the iterator prologue.
  void iter_top(const text &line);
  void putl(const text &line);
  void put_assign(const text &left, const text &right); // left " = " right ";"
  void put_if(const text &cond);                        // "if (" cond ")"
  void put_else_if(const text &cond);
  void put_while(const text &cond);
  // label ":" two columns left of the current indentation.
  void put_label(const text &label);

  int32_t get_indent() const { return indent_; }
  // How many buffers are open (1: only the file buffer).
  int32_t depth() const { return (int32_t)bufs_.size(); }

  // ---- the file ----

  // Writes the file to fn (opened with mode "write"); not_possible (a
  // clu::signal) with the system's reason when it cannot be opened, and
  // then nothing is written; a failed write or close ends the same way,
  // with the stream closed.
  void flush(frontend::file_name fn);
  // Each line that flush writes, in order, without its line end.
  void for_each_line(const std::function<void(const text &)> &f);

private:
  using buffer = std::vector<code_line>;

  buffer &top();
  buffer &below_top();
  void push();
  void pop_into_below();
  void put(buffer &b, const text &line, int32_t indent);
  void declaration(decl_kind kind, const text &type, const text &prefix, const text &name,
                   const text &postfix);
  void head_lines(const std::function<void(const text &)> &f);

  std::vector<buffer> bufs_;
  std::vector<text> consts_;
  table<text, decl_entry> decls_;
  std::vector<head_arg> head_args_;
  text head_name_;
  int32_t indent_ = 0;
  std::vector<text> info_, rinfo_, tinfo_;
};

// The text that indents a line by n columns: n / 8 TABs, n % 8 blanks
// (nothing for n <= 0).
const text &indentation(int32_t n);

} // namespace compiler
