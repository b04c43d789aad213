// The parser environment: construction and reset, the token queue, the
// body stack and the parse messages with their context line.
#include "p_env.h"

#include "ce.h"
#include "runtime_calls.h"
#include "stuffs.h"

#include <string>

namespace compiler {

namespace {

text decimal(int32_t n) {
  std::string s = std::to_string(n);
  return text(s.begin(), s.end());
}

// A recorded applytype specification makes the unit's name a type keyword.
void add_type_keyword(p_env &penv, du *d) {
  penv.add_token(d->name, token::make_typekey(typekey::make_applytype(d)));
}

} // namespace

// ---- construction and reset ----

p_env::p_env(ce &c, object input, object messages)
    : tokentab_(std::make_shared<tokentab>(c)), unknown_(c.get_unknown_type()),
      proctype_(c.get_proc_()), bodies_(std::make_shared<std::vector<body_kind>>()) {
  set_type_keyword_adder(add_type_keyword);
  errst_ = (void *)(intptr_t)messages;
  open_input(input);
  peek1_ = token::make_eof();
  next_token();
  quiet_ = peek1_.is_eof();
  clear_line();
}

void p_env::reset(ce &c, object input, object messages) {
  proctype_ = c.get_proc_();
  errst_ = (void *)(intptr_t)messages;
  open_input(input);
  err_ = 0;
  line1_ = 1;
  inline_ = 0;
  // Also when quiet: a queue that was peeked into holds the old input's
  // eof tokens, which would hide the new input.
  pending_.clear();
  head_ = linestart_ = 0;
  if (!quiet_) {
    tokentab_->reset(c);
    hacked_ = false;
    bodies_->clear();
    unknown_ = c.get_unknown_type();
  }
  next_token();
  quiet_ = peek1_.is_eof();
  clear_line();
}

p_env p_env::new_env(object input) {
  std::u16string name =
      frontend::unparse(clu::call_ptr<norva_file_name_s>(OFstream_Dget__name(input)));
  quiet_ = false;
  p_env copy(*this);
  copy.open_input(input);
  copy.fileprefix_ = u"(" + name + u") ";
  copy.line1_ = 1;
  copy.inline_ = 0;
  copy.pending_.clear();
  copy.head_ = copy.linestart_ = 0;
  copy.next_token();
  copy.clear_line();
  return copy;
}

void p_env::open_input(object input) {
  input_ = (void *)(intptr_t)input;
  cur_ = lim_ = no_line;
  at_end_ = false;
}

// ---- tokens ----

token p_env::peek(int n) {
  if (n <= 1) return peek1_;
  while (pending_.size() - head_ < (std::size_t)n - 1) scanline();
  return pending_[head_ + (std::size_t)n - 2].t;
}

void p_env::scan_more() {
  // The tokens before the line's first read one are dropped only once
  // many have gathered: the tokens after them move to the queue's front,
  // and that move (a call and a copy of a line's tokens) is then paid once
  // for many lines instead of once a line.
  if (linestart_ >= drop_after) {
    std::size_t keep = std::min(linestart_, pending_.size());
    pending_.drop_front(keep);
    head_ -= keep;
    linestart_ -= keep;
  }
  scanline();
}

// ---- the definition being parsed ----

void p_env::end_body() {
  if (bodies_->empty()) throw clu::failure(u"p_env$end_body: no body is open");
  bodies_->pop_back();
}

bool p_env::in_body(body_kind k) const {
  for (body_kind b : *bodies_) {
    if (b == k) return true;
  }
  return false;
}

void p_env::hack() {
  if (hacked_) return;
  hacked_ = true;
  tokentab_->hack();
  quiet_ = false;
}

void p_env::unhack() {
  if (!hacked_) return;
  hacked_ = false;
  tokentab_->unhack();
}

expr *p_env::get_bad_expr() const {
  return new_node<expr>({.exprabs = exprabs::make_bad(), .typespec = unknown_});
}

// ---- diagnostics ----

text p_env::context_line() const {
  text out = u"\n\t";
  for (std::size_t i = linestart_; i + 1 < head_; i++) {
    out += token_text(pending_[i].t);
    out += u' ';
  }
  out += u"<!>";
  out += line_ < line1_ ? u"\n\t" : u" ";
  out += token_text(peek1_);
  for (std::size_t i = head_; i < pending_.size(); i++) {
    if (pending_[i].line > line1_) return out + u'\n';
    out += u' ';
    out += token_text(pending_[i].t);
  }
  return out + u'\n';
}

void p_env::err(const text &message, int32_t level) {
  text m = decimal(line_) + u":\t" + fileprefix_ + message + context_line();
  frontend::put_string_quietly(errst_.word(), m);
  set_err(level);
}

void p_env::assume(const text &what) {
  err(u"missing " + what + u" - assumed present", 1);
}

void p_env::bad(const text &txt, const text &message) {
  text m = decimal(inline_) + u":\t" + fileprefix_ + message;
  if (!txt.empty()) {
    m += u": ";
    // A message is one line: control characters in the text are written
    // in their printable forms.
    for (char16_t c : txt) m += c < 32 || c == 127 ? cprint_form(c) : text(1, c);
  }
  m += u'\n';
  frontend::put_string_quietly(errst_.word(), m);
  set_err(1);
}

} // namespace compiler
