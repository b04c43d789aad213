/*
 * Reads one information line into the `info` variant. read_info_line checks the comment marks,
 * sets a line_reader on the text between them and picks a read function by the leading keyword.
 * That function moves the one cursor through the fields from left to right, with a comma taken
 * between fields, and closes with end(), so that leftover text is a syntax error. is_info_line is
 * the looser test: a line that passes it may still be refused when it is read.
 */
#include "info_line.h"

#include "c_literal.h"
#include "cname.h"

#include <array>

namespace prebind {

// Takes off one "%" at most. The result is a view into the argument, so a caller that passes a
// temporary must copy the result within the same expression, as the readers below do.
std::u16string_view plain_op(std::u16string_view op) {
  if (!op.empty() && op[0] == u'%') op.remove_prefix(1);
  return op;
}

namespace {

// The comma belongs to the keyword, so a longer word with the same beginning does not match.
// read_info_line tests the same five texts; one added only here would be recognised as an
// information line and then read as std::monostate.
constexpr std::array<std::u16string_view, 5> keywords = {u"param_mod_decl,", u"param_mod_call,",
                                                         u"built-in param,", u"own_var,", u"tid,"};

// The largest count or nargs taken: far above any real module, low enough
// that the table's texts stay sane.
constexpr int LARGEST_COUNT = 10000;

bool starts_with_keyword(std::u16string_view s) {
  for (std::u16string_view k : keywords) {
    if (s.starts_with(k)) return true;
  }
  return false;
}

// Reads the fields of one line; positions are those of the whole line.
class line_reader : public text_reader {
public:
  using text_reader::text_reader;

  void comma(std::u16string_view after) { expect(u",", u"\",\" after " + std::u16string(after)); }

  void end(std::u16string_view after) {
    if (!at_end()) fail(u"unexpected text after " + std::u16string(after));
  }

  // The limit is tested after each digit, so n is at most 10000 before the next step and at most
  // 100009 after it, and neither the sum nor the cast to int can overflow. Leading zeros are
  // taken: "007" gives 7. An error for a large number points at its first digit.
  int count(std::u16string_view what) {
    size_t start = position();
    int64_t n = 0;
    while (peek() >= u'0' && peek() <= u'9') {
      n = n * 10 + (peek() - u'0');
      if (n > LARGEST_COUNT) fail_at(start, std::u16string(what) + u" is too large");
      advance();
    }
    // A cursor that has not moved means there was no digit, which tells a missing count from a
    // count of 0.
    if (position() == start) fail(u"expected " + std::u16string(what));
    return (int)n;
  }

  std::u16string clu_name(std::u16string_view what) {
    std::u16string name = read_name();
    if (name.empty()) fail(u"expected " + std::u16string(what));
    return name;
  }

  // "#initown", or a name with or without the "%" of a hidden operation.
  std::u16string op_name() {
    if (take(norva::cname::INITOWN)) return std::u16string(norva::cname::INITOWN);
    if (peek() == u'%') advance();
    return clu_name(u"an operation name");
  }

  // N: a procedure or iterator, or cluster "$" operation (without the
  // "%" of a hidden operation).
  std::u16string routine_name() {
    // The result is later looked up by its text, so it has the form under which declarations are
    // stored, cluster, "$", operation: "set$%insert" gives "set$insert", and a plain "p" stays
    // "p".
    std::u16string name = clu_name(u"a routine name");
    if (peek() != u'$') return name;
    advance();
    return name + u"$" + std::u16string(plain_op(op_name()));
  }

  // R: "formal", or the name of an entry-pointer word (empty for formal).
  std::u16string entry_ref() {
    // An accepted name begins with "PV", so an empty result can only stand for "formal";
    // reference::formal() depends on this.
    size_t start = position();
    std::u16string word = c_name();
    if (word == u"formal") return u"";
    if (!word.starts_with(u"PV")) fail_at(start, u"expected \"formal\" or a PV name");
    return word;
  }

  // A C name up to the next comma or the end.
  std::u16string c_name() {
    // Stops in front of the comma and leaves it for the caller. The word is collected first and
    // checked as a whole, so the error points at its start and not at the wrong character.
    size_t start = position();
    std::u16string word;
    while (!at_end() && peek() != u',') {
      word += peek();
      advance();
    }
    if (!is_c_identifier(word)) fail_at(start, u"expected a C name");
    return word;
  }

  std::u16string prefixed_c_name(std::u16string_view prefix) {
    size_t start = position();
    std::u16string name = c_name();
    if (!name.starts_with(prefix)) {
      fail_at(start, u"expected a C name beginning with " + std::u16string(prefix));
    }
    return name;
  }
};

// The place of the count depends on the kind: "cluster,set,1" has it last, while
// "clus_op,3,set,insert" has it first and gives count 3, cluster "set" and op "insert".
module_decl read_decl(line_reader &r) {
  module_decl d;
  if (r.take(u"cluster,")) {
    d.k = module_decl::kind::cluster;
    d.cluster = r.clu_name(u"a cluster name");
    r.comma(u"the cluster name");
    d.count = r.count(u"the count of formals");
    r.end(u"the count of formals");
  } else if (r.take(u"clus_op,")) {
    d.k = module_decl::kind::cluster_op;
    d.count = r.count(u"the count of arguments");
    r.comma(u"the count of arguments");
    d.cluster = r.clu_name(u"a cluster name");
    r.comma(u"the cluster name");
    d.op = std::u16string(plain_op(r.op_name()));
    r.end(u"the operation name");
  } else if (r.take(u"apply,")) {
    d.k = module_decl::kind::routine;
    d.count = r.count(u"the count of arguments");
    r.comma(u"the count of arguments");
    d.routine = r.clu_name(u"a procedure or iterator name");
    r.end(u"the routine name");
  } else {
    r.fail(u"expected cluster, clus_op or apply");
  }
  return d;
}

// The order of the fields differs by kind: an apply names its callee before the routine it is
// written in, a clop after the routine and the type. Only op and force references get a type; that
// of an apply keeps its default value.
reference read_call(line_reader &r) {
  reference ref;
  if (r.take(u"apply,")) {
    ref.k = reference::kind::apply;
    ref.entry = r.entry_ref();
    r.comma(u"the entry");
    ref.callee = r.clu_name(u"a procedure or iterator name");
    r.comma(u"the procedure name");
    ref.routine = r.routine_name();
    r.comma(u"the routine name");
    ref.actuals = r.read_actuals();
    r.end(u"the actual parameters");
  } else if (r.take(u"clop,")) {
    ref.k = reference::kind::op;
    ref.entry = r.entry_ref();
    r.comma(u"the entry");
    ref.routine = r.routine_name();
    r.comma(u"the routine name");
    ref.type = r.read_type();
    r.comma(u"the type");
    ref.callee = std::u16string(plain_op(r.op_name()));
    r.comma(u"the operation name");
    // The whole remainder is compared, so a parameter text that only begins with "no_param" is
    // still read as actuals. On a match the eight characters are skipped for end() to succeed, and
    // the actuals stay empty.
    if (r.rest() == u"no_param") {
      r.advance(8);
    } else {
      ref.actuals = r.read_actuals();
    }
    r.end(u"the actual parameters");
  } else if (r.take(u"force,")) {
    ref.k = reference::kind::force;
    ref.entry = r.entry_ref();
    r.comma(u"the entry");
    ref.routine = r.routine_name();
    r.comma(u"the routine name");
    ref.type = r.read_type();
    r.end(u"the type");
  } else {
    r.fail(u"expected apply, clop or force");
  }
  return ref;
}

// A built-in generator's operation: a reference to the operation of the
// type whose parameters the line gives.
reference read_builtin(line_reader &r) {
  reference ref;
  ref.k = reference::kind::op;
  // Kept because the name is judged after it has been read; the error should point at its first
  // character.
  size_t start = r.position();
  std::u16string gen = r.clu_name(u"a built-in type");
  bool selector = is_selector(gen);
  if (!selector && gen != u"array" && gen != u"sequence") {
    r.fail_at(start, u"expected array, sequence, record, struct, oneof or variant");
  }
  r.expect(u"$", u"\"$\" after the type");
  ref.callee = r.clu_name(u"an operation name");
  r.comma(u"the operation name");
  ref.entry = r.entry_ref();
  r.comma(u"the entry");
  ref.routine = r.routine_name();
  r.comma(u"the routine name");
  // The line carries only what stands between the type's brackets, so the full type is put
  // together here: "array$similar,PV1,p,int" gives the type array[int] with callee "similar". The
  // reference's own actuals stay empty.
  if (selector) {
    ref.type = make_selector(gen, r.read_fields());
  } else {
    size_t at = r.position();
    std::vector<actual> params = r.read_actuals();
    // read_actuals also takes lists and values, so the demand for exactly one type has to be made
    // here.
    if (params.size() != 1 || params[0].k != actual::kind::type) {
      r.fail_at(at, gen + u" takes one type parameter");
    }
    ref.type = make_named(gen, std::move(params));
  }
  r.end(u"the parameter text");
  return ref;
}

own_var read_own(line_reader &r) {
  own_var v;
  v.module = r.routine_name();
  r.comma(u"the module name");
  // The C type decides the prefix that is demanded: an object must be a WV name and a bool an IV
  // name, so a mismatched pair is refused.
  if (r.take(u"object ")) {
    v.c_name = r.prefixed_c_name(u"WV");
  } else if (r.take(u"bool ")) {
    v.flag = true;
    v.c_name = r.prefixed_c_name(u"IV");
  } else {
    r.fail(u"expected \"object \" or \"bool \"");
  }
  r.end(u"the variable name");
  return v;
}

tid_var read_tid(line_reader &r) {
  tid_var t;
  t.c_name = r.prefixed_c_name(u"TV");
  r.comma(u"the variable name");
  t.routine = r.routine_name();
  r.comma(u"the routine name");
  t.type = r.read_type();
  r.end(u"the type");
  return t;
}

} // namespace

bool is_info_line(std::u16string_view line) {
  if (!line.starts_with(u"/*")) return false;
  line.remove_prefix(2);
  if (line.starts_with(u" ")) line.remove_prefix(1);
  return starts_with_keyword(line);
}

info read_info_line(std::u16string_view line, const string_lookup &strings) {
  if (!line.starts_with(u"/*")) throw syntax_error{0, u"expected \"/*\""};
  if (line.size() < 4 || !line.ends_with(u"*/")) {
    throw syntax_error{line.size(), u"the information line does not end with \"*/\""};
  }
  if (line[2] != u' ') throw syntax_error{2, u"expected a blank after \"/*\""};
  line_reader r(line.substr(0, line.size() - 2), 3, strings);
  if (r.take(u"param_mod_decl,")) {
    return read_decl(r);
  }
  if (r.take(u"param_mod_call,")) {
    return read_call(r);
  }
  if (r.take(u"built-in param,")) {
    return read_builtin(r);
  }
  if (r.take(u"own_var,")) {
    return read_own(r);
  }
  if (r.take(u"tid,")) {
    return read_tid(r);
  }
  // A line with proper marks but none of the keywords is no error; it yields the empty
  // alternative.
  return std::monostate{};
}

} // namespace prebind
