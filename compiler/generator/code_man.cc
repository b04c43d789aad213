/*
 * Collects generated C as lines with a column number, in a stack of buffers, and writes them out
 * at the end. A routine goes through begin_func, add_arg, flush_arg, begin_block, the line calls,
 * end_block and end_func; closing a buffer moves its lines one level down until they reach the
 * file buffer. Declarations, constants and head lines gather in containers of their own, apart
 * from that stack. flush takes its text from for_each_line, which gives the head sections first
 * and then the file buffer, turning column numbers into TABs and blanks.
 */
#include "code_man.h"

#include "cmpvar.h"
#include "stuffs.h"

#include "coding.h"

#include <string>

namespace compiler {

namespace {

// The bucket count fixes the order in which decls_ lists its entries, so another value would
// reorder the declarations in the written file.
constexpr int32_t decl_buckets = 256;
// Lines are handed to the stream in chunks of about this many codes.
constexpr std::size_t write_chunk = 32768;

[[noreturn]] void out_of_order(const char *what) {
  std::string w = what;
  throw clu::failure(u"code_man: " + std::u16string(w.begin(), w.end()));
}

const text &decl_kind_text(decl_kind k) {
  static const text extern_text = u"extern", static_text = u"static";
  return k == decl_kind::extern_ ? extern_text : static_text;
}

// One code of a C string literal's text: the byte itself when it is
// printable ASCII other than '"' and '\\', else its escape.
void put_escaped_byte(text &out, unsigned char b) {
  // Pairs of a byte and the letter that follows the backslash for it, hence the step of two below.
  static const char named[] = {'"',  '"', '\\', '\\', '\n', 'n', '\t', 't',
                               '\f', 'f', '\b', 'b',  '\r', 'r', '\v', 'v'};
  for (std::size_t i = 0; i < sizeof named; i += 2) {
    if (b == (unsigned char)named[i]) {
      out += u'\\';
      out += (char16_t)named[i + 1];
      return;
    }
  }
  if (b >= 32 && b <= 126) {
    out += (char16_t)b;
    return;
  }
  // Always three octal digits, the most an octal escape can take, so a digit that follows in the
  // text is not read as part of it. Byte 131 gives 2, 0 and 3, written \203.
  out += u'\\';
  out += (char16_t)(u'0' + (b >> 6));
  out += (char16_t)(u'0' + ((b >> 3) & 7));
  out += (char16_t)(u'0' + (b & 7));
}

// The id text as the body of a C string literal.  Characters above 126 are
// written as the octal escapes of their Shift_JIS bytes, the bytes the
// file's coding would have given them: raw, a second byte 0x5C would read
// as a backslash inside the literal.
text c_string_body(const text &s) {
  const unsigned short *codes = reinterpret_cast<const unsigned short *>(s.data());
  std::size_t size = ja_getsize_sjis(codes, (int)s.size());
  // head_lines calls this for a non-empty id, so a size of zero is taken as a failure and not as
  // an empty result.
  if (size == 0) throw clu::failure(u"code_man: id text too long");
  std::string bytes(size, '\0');
  std::size_t n =
      ja_encode_sjis(codes, (int)s.size(), reinterpret_cast<unsigned char *>(bytes.data()));
  text out;
  out.reserve(n + n / 2);
  for (std::size_t i = 0; i < n; i++) put_escaped_byte(out, (unsigned char)bytes[i]);
  return out;
}

text id_text() {
  ::stuffs *s = cmpvar::stuffs();
  return s ? s->id_string : text();
}

text option_line() {
  if (!cmpvar::debug() && !cmpvar::optimize()) return text();
  text line = u"/* option";
  if (cmpvar::debug()) line += u", debug";
  if (cmpvar::optimize())
    line += cmpvar::optimize_time() ? u", optimize time" : u", optimize space";
  return line + u" */";
}

} // namespace

// The cache is filled without gaps, so the index is the width: entry 10 is one TAB and two blanks.
// A call that grows the cache may move its entries, so use the returned reference before calling
// again.
const text &indentation(int32_t n) {
  static std::vector<text> cache;
  if (n < 0) n = 0;
  if ((std::size_t)n >= cache.size()) {
    for (int32_t w = (int32_t)cache.size(); w <= n; w++) {
      cache.push_back(text((std::size_t)(w / 8), u'\t') + text((std::size_t)(w % 8), u' '));
    }
  }
  return cache[(std::size_t)n];
}

code_man::code_man() : decls_(decl_buckets, string_hash, string_equal) {
  reset();
}

void code_man::reset() {
  bufs_.assign(1, buffer());
  consts_.clear();
  decls_.flush();
  head_args_.clear();
  head_name_.clear();
  indent_ = 0;
  info_.clear();
  rinfo_.clear();
  tinfo_.clear();
}

// ---- the head comment and the file-level sections ----

void code_man::tinfo(const text &line) {
  tinfo_.push_back(line);
}
void code_man::rinfo(const text &line) {
  rinfo_.push_back(line);
}
void code_man::info(const text &line) {
  info_.push_back(line);
}

void code_man::declaration(decl_kind kind, const text &type, const text &prefix, const text &name,
                           const text &postfix) {
  // The braces follow the member order of decl_entry, not the parameter order. Three of the
  // members are texts, so a swap would still compile.
  decls_.mbind(name, decl_entry{kind, postfix, prefix, type});
}
void code_man::extern_(const text &type, const text &prefix, const text &name,
                       const text &postfix) {
  declaration(decl_kind::extern_, type, prefix, name, postfix);
}
void code_man::static_(const text &type, const text &prefix, const text &name,
                       const text &postfix) {
  declaration(decl_kind::static_, type, prefix, name, postfix);
}

void code_man::const_(const text &line) {
  consts_.push_back(line);
}

// ---- buffers ----

code_man::buffer &code_man::top() {
  if (bufs_.empty()) out_of_order("no buffer");
  return bufs_.back();
}

// At routine level this is the declaration buffer. In a nested block it is the enclosing buffer,
// whose last line at the opening was the brace, so declarations land between that brace and the
// block's statements.
code_man::buffer &code_man::below_top() {
  if (bufs_.size() < 2) out_of_order("no declaration buffer");
  return bufs_[bufs_.size() - 2];
}

void code_man::push() {
  bufs_.emplace_back();
}

void code_man::pop_into_below() {
  if (bufs_.size() < 2) out_of_order("closing the file buffer");
  // The lines are moved out before pop_back destroys their buffer, and the reference to the one
  // below is taken only afterwards.
  buffer popped = std::move(bufs_.back());
  bufs_.pop_back();
  buffer &below = bufs_.back();
  below.insert(below.end(), std::make_move_iterator(popped.begin()),
               std::make_move_iterator(popped.end()));
}

void code_man::put(buffer &b, const text &line, int32_t indent) {
  b.push_back(code_line{line, indent});
}

// ---- functions and blocks ----

void code_man::begin_func(const text &cname) {
  head_name_ = cname;
  push();
}

// Pops a single buffer, so the routine's blocks must have been closed by then.
void code_man::end_func() {
  pop_into_below();
}

void code_man::add_arg(const text &type, const text &prefix, const text &name, const text &postfix,
                       const text &comment) {
  head_args_.push_back(head_arg{comment, name, postfix, prefix, type});
}

// Call it between begin_func, which sets the name, and the routine's begin_block, while the
// indentation is still 0. Arguments a and b of function f give "int f(a, b)" and then one
// declaration line for each.
void code_man::flush_arg() {
  text head = u"int " + head_name_ + u"(";
  for (std::size_t i = 0; i < head_args_.size(); i++) {
    if (i > 0) head += u", ";
    head += head_args_[i].name;
  }
  putl(head + u")");
  for (const head_arg &a : head_args_) {
    putl(u"     " + a.type + u" " + a.prefix + a.name + a.postfix + u";" + a.comment);
  }
  head_args_.clear();
}

void code_man::begin_block() {
  if (indent_ == 0) {
    putl(u"{");
    push(); // declarations
    push(); // statements
    indent_ = 2;
    return;
  }
  // The brace is written before the indentation grows: at 2 it stands in column 4, and the block's
  // lines follow at 6.
  putl(u"  {");
  push();
  indent_ += 4;
}

void code_man::end_block() {
  // Indentation 2 marks the routine level, since nested blocks start at 6 and go up by 4.
  if (indent_ == 2) {
    pop_into_below(); // the statements after the declarations
    pop_into_below(); // both into the routine
    indent_ = 0;
    putl(u"}");
    return;
  }
  pop_into_below();
  indent_ -= 4;
  putl(u"  }");
}

// ---- lines ----

void code_man::declare(const text &line) {
  put(below_top(), line, indent_);
}

void code_man::iter_def(const text &line) {
  put(bufs_.front(), line, 0);
}

void code_man::iter_top(const text &line) {
  // Inside a nested block the line still goes to the routine's declarations, but with the
  // indentation of that block.
  if (bufs_.size() < 3) out_of_order("no routine declaration buffer");
  put(bufs_[2], line, indent_);
}

void code_man::putl(const text &line) {
  put(top(), line, indent_);
}

void code_man::put_assign(const text &left, const text &right) {
  putl(left + u" = " + right + u";");
}
void code_man::put_if(const text &cond) {
  putl(u"if (" + cond + u")");
}
void code_man::put_else_if(const text &cond) {
  putl(u"else if (" + cond + u")");
}
void code_man::put_while(const text &cond) {
  putl(u"while (" + cond + u")");
}

void code_man::put_label(const text &label) {
  // At indentation 6 the label stands in column 4; at 0 the result is -2, which indentation()
  // treats as 0.
  put(top(), label + u":", indent_ - 2);
}

// ---- the file ----

void code_man::head_lines(const std::function<void(const text &)> &f) {
  f(u"/* Generated by norva (version " + cmpvar::version() + u") */");
  if (text option = option_line(); !option.empty()) f(option);
  for (const auto *list : {&tinfo_, &rinfo_, &info_}) {
    // The text must not contain the closing comment mark, which would end the comment early.
    for (const text &line : *list) f(u"/*" + line + u"*/");
  }
  f(u"");
  f(u"#include <norva/norva.h>");
  f(u"#include <norva/type.h>");
  f(u"#include <norva/glo.h>");
  if (text id = id_text(); !id.empty()) {
    f(u"");
    f(u"static char id[] = \"" + c_string_body(id) + u"\";");
  }
  if (!decls_.empty()) {
    f(u"");
    for (const auto &[name, d] : decls_.elements()) {
      f(decl_kind_text(d.kind) + u" " + d.type + u"\t" + d.prefix + name + d.postfix + u";");
    }
  }
  if (!consts_.empty()) {
    f(u"");
    for (const text &line : consts_) f(line);
  }
}

void code_man::for_each_line(const std::function<void(const text &)> &f) {
  head_lines(f);
  // Lines of a routine that is still open sit in higher buffers and do not appear.
  for (const code_line &line : bufs_.front()) f(indentation(line.indent) + line.code);
}

void code_man::flush(frontend::file_name fn) {
  // Opened outside the try block: when opening fails there is no stream to abort.
  object s = frontend::open_stream(fn, u"write");
  try {
    text chunk;
    chunk.reserve(write_chunk + 256);
    for_each_line([&](const text &line) {
      chunk += line;
      chunk += u'\n';
      // Tested after a whole line is added, so a chunk ends at a line end and may run past the
      // limit by part of a line.
      if (chunk.size() >= write_chunk) {
        frontend::put_string(s, chunk);
        chunk.clear();
      }
    });
    frontend::put_string(s, chunk);
    frontend::close(s);
  } catch (...) {
    OFstream_Dabort(s); // the file is dropped by its caller; nothing more to report
    throw;
  }
}

} // namespace compiler
