// p_env.h: the parser environment: the source, the lexer, the token
// lookahead, the line bookkeeping for messages, the state of the
// definition being parsed and the error level.
//
// One environment lives for the whole run; it is reset for every source
// file, and an included equate file gets a copy (new_env) that shares the
// token table, the body stack and the message stream.  Parsers read tokens
// only through get_peek1, peek and next_token and report through err and
// assume.
//
// The lexer reads the source through the runtime's character stream (so
// that the coding system, CR LF, a lone CR and ^Z as the end are what every
// reader of text sees), one line at a time, knowing whether the last line
// ended with a newline, and scans the line from a buffer.  Each scanline
// appends the tokens of the next line that holds any, all with that line's
// number, to the queue; lines without tokens are skipped; once the input is
// exhausted each call appends one more eof token, so any peek succeeds.
// The first eof shares the last line's number when that line has no
// newline, else it has the number of the line after the last.
//
// Messages go to the message stream the caller gives, one at a time as they
// arise (a not_possible of the stream is ignored):
//   lexical:  "<line being scanned>:\t<prefix><message>[: <text>]\n", the
//             text's control characters in their printable forms (^M)
//   parse:    "<line of the last token read>:\t<prefix><message>" and the
//             context line: "\n\t", the tokens read so far on that line each
//             followed by a blank, "<!>", then (a blank, or "\n\t" when the
//             next token is on a later line) the rest of the next token's
//             line, and "\n".
// The prefix is empty for a source file and "(<file>) " for an included
// one.  Levels: 0 a note, 1 a warning or recovered error (every lexical
// message and assume), 2 an error; get_err is the highest since the reset.
//
// From the compilation environment it takes, at creation and at every
// reset, the unknown type, the proctype unit and the type words.  While an
// environment exists, recording an applytype specification (du::add_specs)
// enters the unit's name as a type keyword into the token table of the
// central record's parser environment (stuffs::penv).
#pragma once

#include "clu_call.h"
#include "charkind.h"
#include "token.h"
#include "tokentab.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace compiler {

class ce;

// The kinds of bodies on the body stack.
enum class body_kind : int32_t {
  if_arm = 0,   // the body of an if or elseif arm (after then)
  tag_arm = 1,  // the body of a tagcase tag arm
  when_arm = 2, // the body of a when arm of an except statement
  other = 3,    // routine bodies, begin, do, else, the others arms
};

class p_env {
public:
  // create: a new environment on input (a stream), reporting on messages
  // (a stream); reads the first token.
  p_env(ce &c, object input, object messages);
  // Prepares the environment for a new file and reads its first token.
  // The token table is reset unless nothing has happened since the last
  // reset that it would have to undo (quiet).
  void reset(ce &c, object input, object messages);
  // A copy for an included file (input: a stream with a name), sharing the
  // token table, the body stack and the message stream; reads its first
  // token.  Its error level starts from this one's and is its own after.
  p_env new_env(object input);

  p_env(p_env &&) = default;
  p_env &operator=(p_env &&) = default;

  // ---- tokens and lines ----
  const token &get_peek1() const { return peek1_; }
  // The n-th token ahead (n >= 1): 1 is the peek token.  Never consumes.
  token peek(int n);
  // Consumes the peek token and returns it.
  token next_token() {
    token t = peek1_;
    // The peek token is the queue's entry before head_ (once one was
    // taken): it joins the tokens read on its line, or starts them.
    // (head_ is 0 only on the first call, where line_ is not below line1_.)
    if (line_ < line1_) linestart_ = head_ - 1;
    line_ = line1_;
    if (head_ == pending_.size()) [[unlikely]]
      scan_more();
    const queued &q = pending_[head_++];
    peek1_ = q.t;
    line1_ = q.line;
    return t;
  }
  // The line of the token consumed last, and of the peek token.
  int32_t get_line() const { return line_; }
  int32_t get_peekline() const { return line1_; }

  // ---- the definition being parsed ----
  void set_clustr(const text &s) {
    clustr_ = s;
    quiet_ = false;
  }
  const text &get_clustr() const { return clustr_; }
  void set_applystr(const text &s) { applystr_ = s; }
  const text &get_applystr() const { return applystr_; }
  // gen: the routine's type generator unit (proctype for a procedure);
  // vals: the routine declares results.
  void set_deftype(const du *gen, bool vals) {
    proc_ = gen == proctype_;
    specd_vals_ = vals;
  }
  bool in_proc() const { return proc_; }
  bool specd_vals() const { return specd_vals_; }
  void begin_body(body_kind k) { bodies_->push_back(k); }
  // failure when no body is open.
  void end_body();
  bool in_body(body_kind k) const;

  // ---- extended syntax and the token table ----
  void hack();
  void unhack();
  bool is_hacked() const { return hacked_; }
  void add_token(const text &word, const token &t) { tokentab_->add_token(word, t); }
  // Under extended syntax a definition may be named by a type word (the
  // basic library defines int = cluster ...): the spelling of a token that
  // is one (tokentab::type_word), else nothing.
  std::optional<text> type_word(const token &t) const { return tokentab_->type_word(t); }

  // ---- placeholders ----
  typespec *get_unknown_type() const { return unknown_; }
  // A new expression of form bad with the unknown type.
  expr *get_bad_expr() const;

  // ---- diagnostics ----
  void err(const text &message, int32_t level);
  // "missing <what> - assumed present", level 1.
  void assume(const text &what);
  int32_t get_err() const { return err_; }
  void set_err(int32_t level) {
    if (level > err_) err_ = level;
  }
  void reset_err() { err_ = 0; }
  // A lexical message at the line being scanned; raises the level to 1.
  void bad(const text &txt, const text &message);

  // ---- the lexer ----
  // Appends the tokens of the next line that holds any to the queue.
  void scanline();

private:
  p_env(const p_env &) = default;

  // The context line of a parse message, with its leading line feed.
  text context_line() const;

  // ---- reading the source ----
  static constexpr int end_of_input = -1;
  // The next character without consuming it, or end_of_input.
  int peekc() { return cur_ < lim_ ? *cur_ : next_line_char(); }
  // Consumes the character peekc just returned.
  void skipc() { cur_++; }
  int getc() { return cur_ < lim_ ? *cur_++ : next_line_char_taken(); }
  // peekc at the end of the buffer: reads the next line.
  int next_line_char();
  // The same for getc: the character is consumed.
  int next_line_char_taken() {
    int c = next_line_char();
    if (c != end_of_input) cur_++;
    return c;
  }
  // Makes the next line the one being scanned (with its newline when it
  // has one); false at the end of the input.
  bool read_line();
  void open_input(object input);

  charkind kind_of(int c) const {
    return (unsigned)c < 128 ? (*ascii_)[(std::size_t)c] : jkindlist::shared().fetch(c);
  }

  // ---- the scanners: each appends at most one token ----
  // Every token of a scanline call is on the line being scanned.
  // (Made in place from the token and the line: a copy of the whole entry
  // from a temporary would load it in one piece from smaller stores, which
  // the processor stalls on, and a made entry would be stored twice.)
  void push(const token &t) { put(pending_.room(1), t); pending_.add(1); }
  // A literal's token made in its queue entry: a token built apart and
  // copied in would be stored in pieces and loaded whole, which stalls.
  void push_expr(exprabs *e) { put_expr(pending_.room(1), e); pending_.add(1); }
  struct queued;
  void put(queued *q, const token &t) {
    q->t = t;
    q->line = inline_;
  }
  void put_expr(queued *q, exprabs *e) {
    q->t.payload.emplace<(std::size_t)token_tag::expr>(e);
    q->line = inline_;
  }
  // The short forms of scanline, which put the token at q and advance it.
  const unsigned short *short_word_token(const unsigned short *s, queued *&q);
  const unsigned short *short_int_literal(char16_t first, const unsigned short *p,
                                          const unsigned short *lim, queued *&q);
  void idn_or_key(char16_t first);
  void number(char16_t first);
  void reallit();
  void strlit();
  void charlit();
  char16_t escape();
  void mcharop(const mchar_kind &m);
  void comment();

  std::shared_ptr<tokentab> tokentab_;
  typespec *unknown_ = nullptr;
  const du *proctype_ = nullptr;
  const std::array<charkind, 128> *ascii_ = &ascii_kinds();
  // For each ASCII code that continues a word, the character the word
  // gets; 0 for the others.
  const char16_t *word_chars_ = word_chars();
  static const char16_t *word_chars();
  // The ASCII codes the line loop takes without their charkind: a class
  // a code and the token of each one-character token (lexer.cc).
  struct fast_kinds;
  const fast_kinds *fast_ = fast_kinds_table();
  static const fast_kinds *fast_kinds_table();

  clu::ref<void> input_, errst_;
  // The line being scanned, with its newline; cur_ is the next character,
  // lim_ the line's end.  Most lines are scanned where the stream keeps
  // them, which promises room after them for a short word's block of 16
  // codes; their LF, which no blank or word loop passes, is where the line
  // loop leaves them (for the next line, or for no_line when it returns).
  // Any other line (the last one without a newline, one the stream gives
  // without room) is copied into linebuf_ and followed by line_pad codes 0
  // (no blank, no word character), so that the loops stop there without a
  // bound.  Before the first line, cur_ and lim_ are no_line: the padding
  // alone.
  static constexpr std::size_t line_pad = 16;
  static const unsigned short no_line[line_pad];
  std::vector<unsigned short> linebuf_;
  const unsigned short *cur_ = no_line, *lim_ = no_line;
  bool at_end_ = false; // the input is exhausted
  text strbuf_;         // the scanner's buffer for words and literals

  token peek1_;
  int32_t line_ = 1, line1_ = 1, inline_ = 0;
  // The tokens scanned, each with its line: those from head_ on follow the
  // peek token, which is the one before head_ once one was taken; from
  // linestart_ to the peek token are the tokens read so far on the line
  // of the last one read (the context line's first part).
  struct queued {
    token t;
    int32_t line;
  };
  // The queue's entries [0, size()) hold tokens.  The line loop writes
  // entries through a pointer of its own, from room(), and counts them
  // once with add (a count kept in the object would be loaded and stored
  // again at every token, the next token's entry waiting on that store).
  class token_queue {
  public:
    std::size_t size() const { return n_; }
    queued &operator[](std::size_t i) { return buf_[i]; }
    const queued &operator[](std::size_t i) const { return buf_[i]; }
    void clear() { n_ = 0; }
    // The first free entry, with room for at least k entries from there
    // on; valid until the next room.
    queued *room(std::size_t k) {
      if (buf_.size() - n_ < k) [[unlikely]]
        buf_.resize(std::max(2 * buf_.size(), n_ + k));
      return buf_.data() + n_;
    }
    // The entries from the first free one up to before e hold tokens.
    void taken(const queued *e) { n_ = (std::size_t)(e - buf_.data()); }
    void add(std::size_t k) { n_ += k; }
    // Drops the first k entries.
    void drop_front(std::size_t k) {
      std::copy(buf_.begin() + (std::ptrdiff_t)k, buf_.begin() + (std::ptrdiff_t)n_, buf_.begin());
      n_ -= k;
    }

  private:
    std::vector<queued> buf_;
    std::size_t n_ = 0;
  };
  token_queue pending_;
  std::size_t head_ = 0, linestart_ = 0;
  // next_token when every queued token is taken: drops those before the
  // line's first read token once there are drop_after of them, and scans
  // the next line.
  static constexpr std::size_t drop_after = 1024;
  void scan_more();
  // No token is read on the line so far.
  void clear_line() { linestart_ = head_ ? head_ - 1 : 0; }

  std::shared_ptr<std::vector<body_kind>> bodies_;
  text applystr_, clustr_, fileprefix_;
  int32_t err_ = 0;
  bool hacked_ = false, proc_ = false, quiet_ = true, specd_vals_ = false;
};

// ---- recovery after a syntax error ----

// Skips to the start of the next definition, "name =" (before each
// top-level definition, and before each operation of a cluster with
// in_cluster true): true when one starts at the peek token, false at the
// end of the input or, in a cluster, at its end.  Whole lines are skipped;
// the first skip reports "looking for a module" (or "looking for an
// operation") with level 2, and "resuming parse at this point" (level 0)
// follows when anything was skipped.
//
// Under extended syntax a type word of the compilation environment (any,
// array, bool, char, cvt, int, itertype, null, oneof, proctype, real,
// record, sequence, string, struct, type, variant) followed by = and a
// definition keyword also starts a definition, so that the basic library
// can define int = cluster ...; p_env::type_word gives the word's spelling
// for the definition's name.  (Followed by anything else it is skipped: a
// type word cannot name an equate.)
bool p_find_a_defn(p_env &env, bool in_cluster);

// Skips single tokens until one decides, when the peek token cannot start a
// statement: true where a statement (or a clause to attach) starts, also
// after a ; that is consumed; false where the body ends (a definition
// keyword, end, eof, has, is, returns, where, yields, or an arm keyword of a
// body on the stack).  Reports "looking for a statement" (level 2) on the
// first skipped token and "resuming parse at this point" (level 0) after.
bool p_find_a_stmt(p_env &env);

} // namespace compiler
