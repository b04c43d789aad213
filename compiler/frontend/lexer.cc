// The lexer: reading the source a line at a time and the scanners of
// words, numbers, literals, escapes, operators and comments.
#include "p_env.h"

#include "int.h"
#include "real.h"
#include "rt.h"
#include "stream.h"

namespace compiler {

namespace {

// A signal of the input other than end_of_file ends scanning with failure.
void end_of_file_or_fail() {
  clu::signal s = clu::signal::pending();
  if (!s.is(u"end_of_file")) throw clu::unhandled(s);
}

constexpr char16_t LF = u'\n';
// Decimal literals shorter than this are taken without the general scanner.
constexpr std::size_t short_number = 16;

// The token of an mchar character alone.
token alone(const mchar_kind &m) {
  token t;
  std::visit(
      [&](const auto &p) {
        if constexpr (std::is_same_v<std::decay_t<decltype(p)>, token>) t = p;
      },
      m.payload);
  return t;
}

token op(const char16_t *name, bool neg = false) {
  return token::make_op(operator_record(name, neg));
}

// The operators of more than one character, made once.
struct long_operators {
  token power = op(u"power"), mod = op(u"mod"), concat = op(u"concat"), le = op(u"le"),
        ge = op(u"ge"), not_equal = op(u"equal", true), not_lt = op(u"lt", true),
        not_le = op(u"le", true), not_gt = op(u"gt", true), not_ge = op(u"ge", true);
};
const long_operators &long_ops() {
  static const long_operators ops;
  return ops;
}

bool is_mchar(const charkind &k, mchar_kind_tag t) {
  return k.is_mchar() && k.as_mchar().tag() == t;
}
bool is_equal_sign(const charkind &k) {
  return k.is_token() && k.as_token().is_equal();
}
bool is_letter(const charkind &k, char16_t c) {
  return k.is_letter() && k.as_letter() == c;
}
bool is_graphic(const charkind &k, graphic_kind_tag g) {
  return k.is_graphic() && k.as_graphic().tag() == g;
}
bool is_hex_letter(const charkind &k) {
  return k.is_letter() && k.as_letter() >= u'a' && k.as_letter() <= u'f';
}
int hex_value(char16_t c) {
  return c <= u'9' ? c - u'0' : c - u'a' + 10;
}

} // namespace

const char16_t *p_env::word_chars() {
  static const std::array<char16_t, 128> chars = [] {
    std::array<char16_t, 128> w{};
    const std::array<charkind, 128> &kinds = ascii_kinds();
    for (std::size_t c = 0; c < 128; c++) {
      if (kinds[c].is_letter()) w[c] = kinds[c].as_letter();
      if (kinds[c].is_digit()) w[c] = kinds[c].as_digit();
    }
    return w;
  }();
  return chars.data();
}

// The classes of fast_kinds: general goes through the code's charkind.
// line_end is code 0, which the padding after the line holds.
enum fast_class : unsigned char { general, letter, one_token, digit, eol, operator_char, line_end };
// What an operator character does before an ASCII code.
enum operator_step : unsigned char { op_alone, op_pair, op_general };

struct p_env::fast_kinds {
  unsigned char cls[128];
  token tokens[128]; // for one_token, and the token of an operator_char alone
  // For an operator_char: its row of steps (by the next code) and the
  // token of the pair.
  unsigned char row[128];
  unsigned char steps[9][128];
  token pairs[128];
};

namespace {

// What mcharop does with operator m before the code of kind k: the longer
// operator (pair, set), m alone, or something the general path does (the
// forms of ~< and ~>, a real literal after a period).
operator_step step_before(const mchar_kind &m, const charkind &k, token &pair) {
  const long_operators &ops = long_ops();
  auto longer = [&](bool extends, const token &t) {
    if (!extends) return op_alone;
    pair = t;
    return op_pair;
  };
  switch (m.tag()) {
  case mchar_kind_tag::asterisk:
    return longer(is_mchar(k, mchar_kind_tag::asterisk), ops.power);
  case mchar_kind_tag::slash:
    return longer(is_mchar(k, mchar_kind_tag::slash), ops.mod);
  case mchar_kind_tag::vbar:
    return longer(is_mchar(k, mchar_kind_tag::vbar), ops.concat);
  case mchar_kind_tag::colon:
    return longer(is_equal_sign(k), token::make_assign());
  case mchar_kind_tag::less:
    return longer(is_equal_sign(k), ops.le);
  case mchar_kind_tag::greater:
    return longer(is_equal_sign(k), ops.ge);
  case mchar_kind_tag::tilde:
    if (is_mchar(k, mchar_kind_tag::less) || is_mchar(k, mchar_kind_tag::greater))
      return op_general;
    return longer(is_equal_sign(k), ops.not_equal);
  case mchar_kind_tag::period:
    return k.is_digit() ? op_general : op_alone;
  case mchar_kind_tag::none:
    break;
  }
  return op_alone;
}

} // namespace

const p_env::fast_kinds *p_env::fast_kinds_table() {
  static const fast_kinds table = [] {
    fast_kinds f{};
    const std::array<charkind, 128> &kinds = ascii_kinds();
    unsigned char rows = 0;
    for (std::size_t c = 0; c < 128; c++) {
      const charkind &k = kinds[c];
      f.cls[c] = k.is_letter()  ? letter
                 : k.is_token() ? one_token
                 : k.is_digit() ? digit
                 : k.is_eol()   ? eol
                 : k.is_mchar() ? operator_char
                                : general;
      if (k.is_token()) f.tokens[c] = k.as_token();
      if (k.is_mchar()) {
        if (rows == 9) {
          f.cls[c] = general; // more operator characters than rows
          continue;
        }
        f.tokens[c] = alone(k.as_mchar());
        f.row[c] = rows;
        for (std::size_t d = 0; d < 128; d++) {
          token pair;
          f.steps[rows][d] = step_before(k.as_mchar(), kinds[d], pair);
          if (f.steps[rows][d] == op_pair) f.pairs[c] = pair;
        }
        rows++;
      }
    }
    f.cls[0] = line_end;
    return f;
  }();
  return &table;
}

// ---- reading the source ----

const unsigned short p_env::no_line[line_pad] = {};

bool p_env::read_line() {
  if (at_end_) return false;
  norva::line_view line;
  if (norva::stream_read_line(input_.word(), line) != RET) {
    end_of_file_or_fail();
    at_end_ = true;
    return false;
  }
  std::size_t n = (std::size_t)line.size;
  // A line with its newline and room after it is scanned where the stream
  // keeps it: the loop meets its LF before its end, and the short words'
  // blocks may read on past it.  Any other is copied and padded.
  if (line.has_room && line.has_newline()) {
    static_assert(norva::line_room >= (int)line_pad);
    cur_ = line.chars;
    lim_ = cur_ + n;
    return true;
  }
  if (linebuf_.size() < n + line_pad) linebuf_.resize(n + line_pad);
  std::copy(line.chars, line.chars + n, linebuf_.begin());
  std::fill_n(linebuf_.begin() + (std::ptrdiff_t)n, line_pad, 0);
  cur_ = linebuf_.data();
  lim_ = cur_ + n;
  // A line without a newline is the last: the input ends after it.
  if (!line.has_newline()) at_end_ = true;
  return true;
}

int p_env::next_line_char() {
  while (cur_ >= lim_) {
    if (!read_line()) return end_of_input;
  }
  return *cur_;
}

// ---- the scanners' fast paths, inlined into scanline ----

namespace {

// The first character from p on that is no blank or tab (the common
// blanks, skipped without their kind): at the latest the line's LF, or the
// padding after a copied line.  (Most runs are one blank: a loop beats
// the 8-lane compare, whose result the next token waited on.)
const unsigned short *skip_blanks(const unsigned short *p) {
  while (*p == u' ' || *p == u'\t') p++;
  return p;
}

} // namespace

// A word that is ASCII to its end and shorter than short_word_size (most
// are), whose first character is at s: hashed as its folded form in one
// pass over the line, and looked up in place on the line with that hash
// (the room after the line, the stream's or the padding, takes the cache's
// block of codes).  The position after it, the token put at q (which moves
// past it); null, having put nothing, for any other word.  (A character at
// a time: the loads do not wait on one another, where classifying 16 lanes
// at once put a long chain of vector steps before every word's end.)
inline const unsigned short *p_env::short_word_token(const unsigned short *s, queued *&q) {
  const char16_t *fold = word_chars_;
  // (A two-byte code may fold to an ASCII letter: such a word is no short one.)
  if (*s >= 128) return nullptr;
  uint32_t h = (uint32_t)fold[*s] * word_hash::weights[0];
  std::size_t n = 1;
  // The line's LF, or the padding after a copied line, ends a word there.
  for (;; n++) {
    unsigned c = s[n];
    if (c >= 128) return nullptr;
    unsigned f = fold[c];
    if (!f) break;
    if (n == short_word_size - 1) return nullptr;
    h += f * word_hash::weights[n];
  }
  put(q++, tokentab_->get_short_token(s, n, word_hash{h}.finished(n), fold));
  return s + n;
}

// A decimal literal of fewer than short_number ASCII digits that nothing
// extends (no period, exponent, x or two-byte code follows), which the
// runtime's int core takes, with its first digit (first) just before p on
// a line that ends at lim: the position after it, the token put at q
// (which moves past it); null, having put nothing, for any other and for
// one the core refuses (the full scanner reports it).
inline const unsigned short *p_env::short_int_literal(char16_t first, const unsigned short *p,
                                                      const unsigned short *lim, queued *&q) {
  if (first == u'0' && hacked_) return nullptr;
  char16_t w[short_number];
  w[0] = first;
  std::size_t n = 1;
  const unsigned short *stop = lim - p < (std::ptrdiff_t)short_number ? lim : p + short_number - 1;
  for (; p < stop && (unsigned)(*p - u'0') < 10; p++) w[n++] = *p;
  if (p < lim) {
    unsigned c = *p;
    if (c >= 128 || c == u'.' || word_chars_[c] == u'e' || word_chars_[c] == u'x' || c - u'0' < 10)
      return nullptr;
  }
  norva::checked<int32_t> v = norva::int_parse(std::u16string_view(w, n));
  if (!v.ok()) return nullptr;
  put_expr(q++, exprabs::make_int_lit(v.value));
  return p;
}

// ---- one line ----

// The position on the line is kept in p and written back to cur_ only
// around the scanners that read it there (a member would go through memory
// at every token, and the next token waited on that).  So is the queue's
// next free entry, q: the line loop reserves room for the line's tokens
// (never more than its codes, and the eof) and puts each there, and the
// queue learns of them (taken) before a scanner of its own pushes.
void p_env::scanline() {
  inline_++;
  std::size_t before = pending_.size();
  const fast_kinds &fast = *fast_;
  const char16_t *fold = word_chars_;
  const unsigned short *p = cur_, *lim = lim_;
  queued *q = pending_.room((std::size_t)(lim - p) + 2);
  charkind wide; // the kind of a code above 127
  // Around a scanner that reads from cur_ and pushes itself.
  auto leave = [&] {
    cur_ = p;
    pending_.taken(q);
  };
  auto back = [&] {
    p = cur_;
    lim = lim_;
    q = pending_.room((std::size_t)(lim - p) + 2);
  };
  for (;;) {
    // The LF ends the blanks and takes the eol class; after a copied line
    // (and in no_line) the padding's code 0 takes the line_end class: the
    // end needs no test of its own.
    p = skip_blanks(p);
    int c = *p++;
  dispatch:
    if (c < 128) {
      switch (fast.cls[c]) {
      case letter:
        if (const unsigned short *e = short_word_token(p - 1, q)) {
          p = e;
        } else {
          leave();
          idn_or_key(fold[c]);
          back();
        }
        continue;
      case one_token:
        put(q++, fast.tokens[c]);
        continue;
      case digit:
        if (const unsigned short *e = short_int_literal((char16_t)c, p, lim, q)) {
          p = e;
        } else {
          leave();
          number((char16_t)c);
          back();
        }
        continue;
      case eol:
        // A LF is the last code of its line: p is at the line's end.
        pending_.taken(q);
        if (pending_.size() > before) {
          // A line scanned in the stream's buffer has no padding to stop
          // the next call at its end: it starts from the static padding.
          cur_ = lim_ = no_line;
          return;
        }
        inline_++;
        goto next_line;
      case operator_char:
        // Before an ASCII code on the line, from the table; else mcharop.
        if (p < lim && *p < 128) {
          operator_step step = (operator_step)fast.steps[fast.row[c]][*p];
          if (step == op_alone) {
            put(q++, fast.tokens[c]);
            continue;
          }
          if (step == op_pair) {
            p++;
            put(q++, fast.pairs[c]);
            continue;
          }
        }
        break;
      case line_end:
        if (p - 1 != lim) break; // a code 0 on the line
      next_line:
        cur_ = lim;
        pending_.taken(q);
        c = next_line_char_taken();
        back();
        if (c == end_of_input) {
          put(q++, token::make_eof());
          c = LF;
        }
        goto dispatch;
      default:
        break;
      }
    }
    leave();
    const charkind &k = c < 128 ? (*ascii_)[(std::size_t)c] : (wide = kind_of(c));
    switch (k.tag()) {
    case charkind_tag::blank:
      break;
    case charkind_tag::comment:
      comment();
      break;
    case charkind_tag::digit:
      back();
      if (const unsigned short *e = short_int_literal(k.as_digit(), p, lim, q)) {
        cur_ = e;
        pending_.taken(q);
      } else {
        number(k.as_digit());
      }
      break;
    case charkind_tag::eol:
      if (pending_.size() > before) return;
      inline_++;
      break;
    case charkind_tag::letter:
      // A two-byte letter: the ASCII ones took the short form above.
      idn_or_key(k.as_letter());
      break;
    case charkind_tag::mchar:
      mcharop(k.as_mchar());
      break;
    case charkind_tag::quote:
      charlit();
      break;
    case charkind_tag::strquote:
      strlit();
      break;
    case charkind_tag::token:
      push(k.as_token());
      break;
    case charkind_tag::escape:
    case charkind_tag::graphic:
    case charkind_tag::illegal:
    case charkind_tag::none:
      bad(cprint_form(c), u"Illegal character in text");
      break;
    }
    back();
  }
}

// ---- words and numbers ----

void p_env::idn_or_key(char16_t first) {
  const char16_t *fold = word_chars_;
  // A longer word, or one that goes on with a two-byte code.
  strbuf_.assign(1, first);
  for (;;) {
    int c = peekc();
    if (c == end_of_input) break;
    if (c < 128) {
      if (!fold[c]) break;
      strbuf_ += fold[c];
      skipc();
      continue;
    }
    charkind k = kind_of(c);
    if (k.is_letter()) {
      strbuf_ += k.as_letter();
    } else if (k.is_digit()) {
      strbuf_ += k.as_digit();
    } else {
      break;
    }
    skipc();
  }
  push(tokentab_->get_token(strbuf_));
}

void p_env::number(char16_t first) {
  strbuf_.assign(1, first);
  bool hex = false;
  for (;;) {
    int c = peekc();
    if (c == end_of_input) break;
    charkind k = kind_of(c);
    if (k.is_digit()) {
      strbuf_ += k.as_digit();
    } else if (is_letter(k, u'e') && !hex) {
      reallit();
      return;
    } else if (hex && is_hex_letter(k)) {
      strbuf_ += k.as_letter();
    } else if (is_letter(k, u'x') && strbuf_.size() == 1) {
      hex = true; // the x is not stored
    } else if (is_mchar(k, mchar_kind_tag::period)) {
      strbuf_ += u'.';
      skipc();
      reallit();
      return;
    } else {
      break;
    }
    skipc();
  }
  // Octal and hexadecimal literals only under extended syntax; otherwise
  // decimal whatever the x said.
  norva::checked<int32_t> v = first == u'0' && hacked_
                                  ? norva::int_parse_base(strbuf_, hex ? 16 : 8)
                                  : norva::int_parse(strbuf_);
  if (v.sig == norva::num_sig::overflow) {
    bad(strbuf_, u"Integer value overflowed");
    v = 131071;
  } else if (!v.ok()) {
    bad(strbuf_, hex ? u"Illegal hexadecimal literal" : u"Illegal octal literal");
    v = 0;
  }
  push_expr(exprabs::make_int_lit(v.value));
}

void p_env::reallit() {
  bool exponent_allowed = true;
  for (;;) {
    int c = peekc();
    if (c == end_of_input) break;
    charkind k = kind_of(c);
    if (k.is_digit()) {
      strbuf_ += k.as_digit();
      skipc();
    } else if (is_letter(k, u'e') && exponent_allowed) {
      strbuf_ += u'e';
      skipc();
      exponent_allowed = false;
      int s = peekc();
      if (s == end_of_input) break;
      charkind sk = kind_of(s);
      if (sk.is_token() && sk.as_token().is_op()) {
        const text &name = sk.as_token().as_op()->op;
        if (name == u"add" || name == u"sub") {
          strbuf_ += name == u"add" ? u'+' : u'-';
          skipc();
        }
      }
    } else {
      break;
    }
  }
  norva::checked<float> v = norva::real_parse(strbuf_);
  switch (v.sig) {
  case norva::num_sig::none:
    break;
  case norva::num_sig::overflow:
    bad(strbuf_, u"Real value overflowed");
    v = 1e38f;
    break;
  case norva::num_sig::underflow:
    bad(strbuf_, u"Real value underflowed");
    v = 0.0f;
    break;
  default:
    bad(strbuf_, u"Bad format for real literal");
    v = 1e38f;
    break;
  }
  push_expr(exprabs::make_real_lit(v.value));
}

// ---- literals ----

void p_env::strlit() {
  strbuf_.clear();
  for (;;) {
    int c = peekc();
    charkind k = c == end_of_input ? charkind::make_eol() : kind_of(c);
    if (k.is_eol()) {
      bad(strbuf_, u"Unterminated string literal");
      break;
    }
    skipc();
    if (k.is_strquote()) break;
    if (k.is_escape()) {
      strbuf_ += escape();
      continue;
    }
    if ((k.is_blank() && !k.as_blank()) || k.is_illegal()) {
      bad(cprint_form(c), u"Illegal character in string literal");
    }
    strbuf_ += (char16_t)c;
  }
  push_expr(exprabs::make_string_lit(strbuf_));
}

void p_env::charlit() {
  int c = peekc();
  charkind k = c == end_of_input ? charkind::make_eol() : kind_of(c);
  char16_t value;
  if (k.is_eol()) {
    bad(u"", u"Stray ' at end of line");
    return;
  }
  if (k.is_quote()) {
    bad(u"''", u"Empty character literal");
    value = u'?';
  } else if (k.is_escape()) {
    skipc();
    value = escape();
  } else {
    skipc();
    value = (char16_t)c;
    if ((k.is_blank() && !k.as_blank()) || k.is_illegal()) {
      bad(cprint_form(c), u"Illegal character literal");
    }
  }
  push_expr(exprabs::make_char_lit(value));
  c = peekc();
  if (c != end_of_input && kind_of(c).is_quote()) {
    skipc();
  } else {
    bad(u"'" + cprint_form(value), u"Unterminated character literal");
  }
}

// After a backslash: the value of the escape sequence, ? after an error.
char16_t p_env::escape() {
  int c = peekc();
  charkind k = c == end_of_input ? charkind::make_eol() : kind_of(c);
  if (k.is_eol()) {
    bad(u"", u"Stray \\ at end of line");
    return u'?';
  }
  skipc();
  text taken = u"\\";
  auto fail = [&] {
    bad(taken, u"Illegal escape sequence");
    return u'?';
  };
  if (k.is_escape() || k.is_quote() || k.is_strquote()) return (char16_t)c;
  if (k.is_letter()) {
    char16_t l = k.as_letter();
    taken += l;
    switch (l) {
    case u'b':
      return 8;
    case u'n':
      return 10;
    case u'p':
      return 12;
    case u'r':
      return 13;
    case u't':
      return 9;
    case u'v':
      return 11;
    case u'x': {
      int32_t v = 0;
      for (int i = 0; i < 4; i++) {
        int d = peekc();
        charkind dk = d == end_of_input ? charkind::make_eol() : kind_of(d);
        char16_t digit;
        if (dk.is_digit()) {
          digit = dk.as_digit();
        } else if (is_hex_letter(dk)) {
          digit = dk.as_letter();
        } else {
          return fail();
        }
        skipc();
        taken += digit;
        v = v * 16 + hex_value(digit);
      }
      if (v > max_char_code) return fail();
      return (char16_t)v;
    }
    default:
      return fail();
    }
  }
  if (k.is_digit()) {
    taken += k.as_digit();
    int32_t v = k.as_digit() - u'0';
    bool octal = v < 8;
    for (int i = 0; i < 2; i++) {
      int d = peekc();
      if (d == end_of_input || !kind_of(d).is_digit()) return fail();
      skipc();
      char16_t digit = kind_of(d).as_digit();
      taken += digit;
      octal = octal && digit < u'8';
      v = v * 8 + (digit - u'0');
    }
    if (!octal) return fail();
    return (char16_t)v;
  }
  if (is_graphic(k, graphic_kind_tag::caret)) {
    if (!hacked_) bad(u"", u"\\^* escape sequences illegal");
    taken += u'^';
    int d = peekc();
    charkind dk = d == end_of_input ? charkind::make_eol() : kind_of(d);
    if (dk.is_eol()) {
      bad(u"", u"Stray \\^ at end of line");
      return u'?';
    }
    skipc();
    // Every letter counts 96 below its code (a to z give 1 to 26, a
    // half-width katakana an ASCII code), but _ is 31.
    if (dk.is_letter()) {
      char16_t l = dk.as_letter();
      return l == u'_' ? 31 : (char16_t)(l - 96);
    }
    taken += (char16_t)d;
    if (dk.is_escape()) return 28;
    if (is_graphic(dk, graphic_kind_tag::at)) return 0;
    if (is_graphic(dk, graphic_kind_tag::caret)) return 30;
    if (is_graphic(dk, graphic_kind_tag::question)) return 127;
    if (dk.is_token() && dk.as_token().is_l_bracket()) return 27;
    if (dk.is_token() && dk.as_token().is_r_bracket()) return 29;
    return fail();
  }
  taken += (char16_t)c;
  return fail();
}

// ---- operators and comments ----

void p_env::mcharop(const mchar_kind &m) {
  int c = peekc();
  charkind wide;
  const charkind &k = c == end_of_input ? (*ascii_)[LF]
                      : c < 128         ? (*ascii_)[(std::size_t)c]
                                        : (wide = kind_of(c));
  const long_operators &ops = long_ops();
  // The longer form when the next character extends the operator.
  auto longer = [&](bool extends, const token &t) {
    if (!extends) return false;
    skipc();
    push(t);
    return true;
  };
  bool done = false;
  switch (m.tag()) {
  case mchar_kind_tag::asterisk:
    done = longer(is_mchar(k, mchar_kind_tag::asterisk), ops.power);
    break;
  case mchar_kind_tag::slash:
    done = longer(is_mchar(k, mchar_kind_tag::slash), ops.mod);
    break;
  case mchar_kind_tag::vbar:
    done = longer(is_mchar(k, mchar_kind_tag::vbar), ops.concat);
    break;
  case mchar_kind_tag::colon:
    done = longer(is_equal_sign(k), token::make_assign());
    break;
  case mchar_kind_tag::less:
    done = longer(is_equal_sign(k), ops.le);
    break;
  case mchar_kind_tag::greater:
    done = longer(is_equal_sign(k), ops.ge);
    break;
  case mchar_kind_tag::tilde:
    if (longer(is_equal_sign(k), ops.not_equal)) return;
    if (is_mchar(k, mchar_kind_tag::less) || is_mchar(k, mchar_kind_tag::greater)) {
      bool less = is_mchar(k, mchar_kind_tag::less);
      skipc();
      int d = peekc();
      bool equal = d != end_of_input && is_equal_sign(kind_of(d));
      if (equal) skipc();
      push(less ? (equal ? ops.not_le : ops.not_lt) : (equal ? ops.not_ge : ops.not_gt));
      return;
    }
    break;
  case mchar_kind_tag::period:
    if (k.is_digit()) {
      strbuf_.assign(1, u'.');
      reallit();
      return;
    }
    break;
  case mchar_kind_tag::none:
    break;
  }
  if (!done) push(alone(m));
}

void p_env::comment() {
  for (;;) {
    int c = peekc();
    if (c == end_of_input) return;
    if (c >= 32 && c < 127) { // printing ASCII: nothing to check
      skipc();
      continue;
    }
    charkind k = kind_of(c);
    if (k.is_eol()) return;
    skipc();
    if (k.is_illegal()) {
      bad(cprint_form(c), u"Illegal character in comment");
    } else if (k.is_blank() && !k.as_blank() && c != u'\t') {
      // A form feed may end a comment line.
      int next = peekc();
      bool at_line_end = next == end_of_input || kind_of(next).is_eol();
      if (!(c == u'\f' && at_line_end)) bad(cprint_form(c), u"Illegal character in comment");
    }
  }
}

} // namespace compiler
