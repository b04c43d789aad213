// The operation folders: each built-in operation folded with the runtime's
// own, so that the constant is what the program computes and a signal is
// the one it would raise.  int and real go through their C++ cores
// (int.h, real.h); string, char and sequence operations through the
// runtime's entry points, on runtime values that live only for the call
// and are turned back into compiler data at once.  A sequence constant is
// handed to the runtime as a sequence of the indexes of its elements, so
// the runtime's own subsequence, concatenation and bounds rules pick the
// elements of the result.
#include "fold_ops.h"

#include "expr_forms.h"

#include "int.h"
#include "real.h"

#include "clu_call.h"
#include "tree_ops.h"

namespace compiler {

namespace {

// Signals the folders raise themselves, named as the runtime names them.
constexpr const char16_t *sig_illegal_char = u"illegal_char";
constexpr const char16_t *sig_wrong_tag = u"wrong_tag";

// The step through unsigned char keeps bytes above 127 from being sign-extended: where char is
// signed, 0xE9 would otherwise become 0xFFE9.
text ascii_text(const char *s) {
  text t;
  while (*s) t += (char16_t)(unsigned char)*s++;
  return t;
}

// Unwraps the result of an int or real core. A failed one becomes a fold_error carrying the
// signal's name, the same way run reports a signal from an entry point.
template <class T> T value_of(const norva::checked<T> &c) {
  if (!c.ok()) throw fold_error{ascii_text(norva::sig_name(c.sig))};
  return c.value;
}

// The first result of a runtime entry point; its signal as fold_error.
object run(int rc) {
  // The entry point has already run when this is reached, since its return code is the argument.
  // Exceptions other than a clu::signal pass through unchanged.
  try {
    return clu::call(rc);
  } catch (const clu::signal &s) {
    throw fold_error{s.name()};
  }
}

bool is(const text &name, const char16_t *n) {
  return name == n;
}

// The name after a selector operation's prefix ("get_a" after "get_").
text after(const text &name, std::size_t prefix) {
  // The length test comes first because substr throws when the start is past the end. "get_a" with
  // prefix 4 gives "a"; a name shorter than the prefix gives an empty text.
  return name.size() >= prefix ? name.substr(prefix) : text();
}

// Serves equal as well as similar: both compare the two constants by structure.
expr *similarity(c_env &env, const fold_call &c) {
  return e_b2e(env, similar(c.arg(0), c.arg(1)));
}

// ---- sequences as index sequences ----

// The elements a runtime index sequence stands for.
class element_table {
public:
  // Works on a copy of the element list, so add and append never touch the constant the elements
  // came from. Indexes start at 1, as the runtime's do.
  explicit element_table(const seq<expr *> &elts) : exprs_(elts.begin(), elts.end()) {}
  int32_t size() const { return (int32_t)exprs_.size(); }
  // The index of a new element.
  int32_t add(expr *e) {
    exprs_.push_back(e);
    // The size after the push is the new element's index: a table of three gives the fourth
    // element 4.
    return size();
  }
  void append(const seq<expr *> &elts) { exprs_.insert(exprs_.end(), elts.begin(), elts.end()); }
  expr *at(object index) const {
    // Keeps an index of 0, a negative one or one past the end from reading outside the vector.
    if (index < 1 || index > size()) throw clu::failure(u"unhandled exception: bounds");
    return exprs_[(std::size_t)index - 1];
  }

private:
  std::vector<expr *> exprs_;
};

// The runtime sequence first, first + 1, ..., of n indexes.
sequence_rep *index_sequence(int32_t first, int32_t n) {
  // With first 4 and n 2 this gives 4, 5. The values are table indexes, not elements, and n = 0
  // gives an empty sequence.
  sequence_rep *q = OFsequence_D__alloc(n);
  for (int32_t k = 0; k < n; k++) q->elts[k] = first + k;
  return q;
}

// The type goes into both the constructor and the node, and there is no low bound. The element
// nodes are shared with the constants they came from, not copied.
expr *sequence_constant(c_env &, typespec *t, std::vector<expr *> elts) {
  return make_expr(
      exprabs::make_acons(new_node<acons>(seq<expr *>(elts), low_bound::make_none(), t)), t);
}

// Turns a runtime result back into a constant by looking up each index: with the table a, b, c the
// result 2, 3 becomes the constant of b and c. An index may occur more than once, and then the
// same node stands in several places.
expr *elements_of(c_env &env, typespec *t, object result, const element_table &table) {
  const sequence_rep *q = (const sequence_rep *)(intptr_t)result;
  std::vector<expr *> elts;
  elts.reserve((std::size_t)q->size);
  for (int32_t k = 0; k < q->size; k++) elts.push_back(table.at(q->elts[k]));
  return sequence_constant(env, t, std::move(elts));
}

} // namespace

// ---- null, bool ----

expr *e_nullop(c_env &env, const fold_call &c) {
  if (is(c.name, u"copy")) return e_n2e(env);
  // What is not copy is a comparison, and null has a single value, so the answer is true without a
  // look at the arguments.
  return e_b2e(env, true);
}

expr *e_boolop(c_env &env, const fold_call &c) {
  bool x = e_e2b(c.arg(0));
  if (is(c.name, u"not")) return e_b2e(env, !x);
  if (is(c.name, u"copy")) return c.arg(0);
  // not and copy have returned by now; they have no second argument to read.
  bool y = e_e2b(c.arg(1));
  if (is(c.name, u"and")) return e_b2e(env, x && y);
  if (is(c.name, u"or")) return e_b2e(env, x || y);
  return e_b2e(env, x == y);
}

// ---- int ----

expr *e_intop(c_env &env, const fold_call &c) {
  const text &n = c.name;
  // Iterators yield a series of values, so there is no single constant to fold them into.
  if (is(n, u"from_to_by") || is(n, u"from_to")) throw fold_illegal();
  // parse comes before x is read because its argument is a string, not an int.
  if (is(n, u"parse")) return e_i2e(env, value_of(norva::int_parse(e_e2s(c.arg(0)))));
  int32_t x = e_e2i(c.arg(0));
  if (is(n, u"unparse")) {
    char buf[norva::INT_TEXT_SIZE];
    norva::int_format(x, buf);
    return e_s2e(env, ascii_text(buf));
  }
  // minus and abs can fail as well: in 32 bits -2147483648 has no positive counterpart. So their
  // results go through value_of like those of the arithmetic below.
  if (is(n, u"minus")) return e_i2e(env, value_of(norva::int_minus(x)));
  if (is(n, u"abs")) return e_i2e(env, value_of(norva::int_abs(x)));
  if (is(n, u"copy")) return c.arg(0);
  // The operations with one operand are done; the rest read a second one.
  int32_t y = e_e2i(c.arg(1));
  if (is(n, u"add")) return e_i2e(env, value_of(norva::int_add(x, y)));
  if (is(n, u"sub")) return e_i2e(env, value_of(norva::int_sub(x, y)));
  if (is(n, u"mul")) return e_i2e(env, value_of(norva::int_mul(x, y)));
  if (is(n, u"div")) return e_i2e(env, value_of(norva::int_div(x, y)));
  if (is(n, u"mod")) return e_i2e(env, value_of(norva::int_mod(x, y)));
  if (is(n, u"power")) return e_i2e(env, value_of(norva::int_power(x, y)));
  if (is(n, u"min")) return e_i2e(env, run(OFint_Dmin(x, y)));
  if (is(n, u"max")) return e_i2e(env, run(OFint_Dmax(x, y)));
  if (is(n, u"lt")) return e_b2e(env, run(OFint_Dlt(x, y)));
  if (is(n, u"le")) return e_b2e(env, run(OFint_Dle(x, y)));
  if (is(n, u"ge")) return e_b2e(env, run(OFint_Dge(x, y)));
  if (is(n, u"gt")) return e_b2e(env, run(OFint_Dgt(x, y)));
  // A name not matched above is taken as an equality, so a new int operation needs its own test
  // before this line.
  return e_b2e(env, run(OFint_Dequal(x, y)));
}

// ---- real ----

namespace {

// For entry points that return a real: the result is an object word, and real_of turns it back
// into a float. Operands go the other way through word_of.
float real_result(int rc) {
  return norva::real_of(run(rc));
}

} // namespace

expr *e_realop(c_env &env, const fold_call &c) {
  using norva::word_of;
  const text &n = c.name;
  // i2r and parse take an int and a string, so they must be handled before the first argument is
  // read as a real.
  if (is(n, u"i2r")) return e_r2e(env, norva::real_i2r(e_e2i(c.arg(0))));
  if (is(n, u"parse")) return e_r2e(env, value_of(norva::real_parse(e_e2s(c.arg(0)))));
  float x = e_e2r(c.arg(0));
  if (is(n, u"r2i")) return e_i2e(env, value_of(norva::real_r2i(x)));
  if (is(n, u"trunc")) return e_i2e(env, value_of(norva::real_trunc(x)));
  if (is(n, u"exponent")) return e_i2e(env, value_of(norva::real_exponent(x)));
  if (is(n, u"unparse")) {
    char buf[norva::REAL_TEXT_SIZE];
    norva::real_format(x, buf);
    return e_s2e(env, ascii_text(buf));
  }
  if (is(n, u"minus")) return e_r2e(env, real_result(OFreal_Dminus(word_of(x))));
  if (is(n, u"abs")) return e_r2e(env, real_result(OFreal_Dabs(word_of(x))));
  if (is(n, u"mantissa")) return e_r2e(env, norva::real_mantissa(x));
  if (is(n, u"copy")) return c.arg(0);
  float y = e_e2r(c.arg(1));
  if (is(n, u"add")) return e_r2e(env, value_of(norva::real_add(x, y)));
  if (is(n, u"sub")) return e_r2e(env, value_of(norva::real_sub(x, y)));
  if (is(n, u"mul")) return e_r2e(env, value_of(norva::real_mul(x, y)));
  if (is(n, u"div")) return e_r2e(env, value_of(norva::real_div(x, y)));
  if (is(n, u"power")) return e_r2e(env, value_of(norva::real_power(x, y)));
  // The entry points take object words, so the operands are converted once for the comparisons and
  // for min and max.
  object a = word_of(x), b = word_of(y);
  if (is(n, u"min")) return e_r2e(env, real_result(OFreal_Dmin(a, b)));
  if (is(n, u"max")) return e_r2e(env, real_result(OFreal_Dmax(a, b)));
  if (is(n, u"lt")) return e_b2e(env, run(OFreal_Dlt(a, b)));
  if (is(n, u"le")) return e_b2e(env, run(OFreal_Dle(a, b)));
  if (is(n, u"ge")) return e_b2e(env, run(OFreal_Dge(a, b)));
  if (is(n, u"gt")) return e_b2e(env, run(OFreal_Dgt(a, b)));
  return e_b2e(env, run(OFreal_Dequal(a, b)));
}

// ---- char ----

expr *e_charop(c_env &env, const fold_call &c) {
  const text &n = c.name;
  if (is(n, u"i2c")) {
    int32_t i = e_e2i(c.arg(0));
    // The range is checked on the full int, before the cast. The cast alone would cut 65601 down
    // to 65 and give a valid but wrong character.
    if (!norva::char_code_ok(i)) throw fold_error{sig_illegal_char};
    return e_h2e(env, (char16_t)i);
  }
  // Held as an object so that it can go straight to the entry points. c2i needs no call, since the
  // word is already the character's code.
  object x = e_e2h(c.arg(0));
  if (is(n, u"c2i")) return e_i2e(env, x);
  if (is(n, u"copy")) return c.arg(0);
  if (is(n, u"width")) return e_i2e(env, run(OFchar_Dwidth(x)));
  object y = e_e2h(c.arg(1));
  if (is(n, u"lt")) return e_b2e(env, run(OFchar_Dlt(x, y)));
  if (is(n, u"le")) return e_b2e(env, run(OFchar_Dle(x, y)));
  if (is(n, u"ge")) return e_b2e(env, run(OFchar_Dge(x, y)));
  if (is(n, u"gt")) return e_b2e(env, run(OFchar_Dgt(x, y)));
  return e_b2e(env, run(OFchar_Dequal(x, y)));
}

// ---- string ----

namespace {

text text_of(object s) {
  return clu::text(s);
}

// The string of a sequence constant of char literals, by string$sc2s.
expr *chars_to_string(c_env &env, const acons *q) {
  // The runtime sequence holds the character codes themselves here, not table indexes as in the
  // sequence operations.
  sequence_rep *codes = OFsequence_D__alloc(q->elts.size());
  for (int32_t k = 0; k < q->elts.size(); k++) codes->elts[k] = e_e2h(q->elts[k]);
  return e_s2e(env, text_of(run(OFstring_Dsc2s(codes))));
}

// The sequence[char] constant of a string's characters, by string$s2sc.
expr *string_to_chars(c_env &env, const text &s) {
  string rs = clu::str(s);
  const sequence_rep *q = (const sequence_rep *)(intptr_t)run(OFstring_Ds2sc(rs));
  std::vector<expr *> elts;
  for (int32_t k = 0; k < q->size; k++) elts.push_back(e_h2e(env, (char16_t)q->elts[k]));
  return sequence_constant(env, sequence_of(env, env.get_char_type()), std::move(elts));
}

} // namespace

expr *e_strop(c_env &env, const fold_call &c) {
  const text &n = c.name;
  // Arrays are mutable objects and chars is an iterator, so none of these has a constant result.
  if (is(n, u"s2ac") || is(n, u"ac2s") || is(n, u"chars")) throw fold_illegal();
  // c2s, indexc and sc2s don't have a string as first argument, so they come before the line that
  // reads argument 0 as one.
  if (is(n, u"c2s")) return e_s2e(env, text_of(run(OFstring_Dc2s(e_e2h(c.arg(0))))));
  if (is(n, u"indexc")) {
    object ch = e_e2h(c.arg(0));
    string s = clu::str(e_e2s(c.arg(1)));
    return e_i2e(env, run(OFstring_Dindexc(ch, s)));
  }
  if (is(n, u"copy")) return c.arg(0);
  if (is(n, u"sc2s")) return chars_to_string(env, e_e2qc(c.arg(0)));
  const text &s = e_e2s(c.arg(0));
  string rs = clu::str(s);
  if (is(n, u"size")) return e_i2e(env, run(OFstring_Dsize(rs)));
  if (is(n, u"empty")) return e_b2e(env, run(OFstring_Dempty(rs)));
  if (is(n, u"width")) return e_i2e(env, run(OFstring_Dwidth(rs)));
  if (is(n, u"s2sc")) return string_to_chars(env, s);
  // Read as an expression and not converted yet: its type differs by operation, an int for fetch,
  // rest and substr, a char for append, a string for those after them.
  const expr *second = c.arg(1);
  if (is(n, u"fetch")) return e_h2e(env, (char16_t)run(OFstring_Dfetch(rs, e_e2i(second))));
  if (is(n, u"append")) return e_s2e(env, text_of(run(OFstring_Dappend(rs, e_e2h(second)))));
  if (is(n, u"rest")) return e_s2e(env, text_of(run(OFstring_Drest(rs, e_e2i(second)))));
  if (is(n, u"substr")) {
    object i = e_e2i(second), k = e_e2i(c.arg(2));
    return e_s2e(env, text_of(run(OFstring_Dsubstr(rs, i, k))));
  }
  // The operations left take two strings. One with another second operand must be tested above
  // this line.
  string rt = clu::str(e_e2s(second));
  if (is(n, u"indexs")) return e_i2e(env, run(OFstring_Dindexs(rs, rt)));
  if (is(n, u"concat")) return e_s2e(env, text_of(run(OFstring_Dconcat(rs, rt))));
  if (is(n, u"lt")) return e_b2e(env, run(OFstring_Dlt(rs, rt)));
  if (is(n, u"le")) return e_b2e(env, run(OFstring_Dle(rs, rt)));
  if (is(n, u"ge")) return e_b2e(env, run(OFstring_Dge(rs, rt)));
  if (is(n, u"gt")) return e_b2e(env, run(OFstring_Dgt(rs, rt)));
  return e_b2e(env, run(OFstring_Dequal(rs, rt)));
}

// ---- sequence ----

expr *e_seqop(c_env &env, const fold_call &c) {
  const text &n = c.name;
  typespec *t = c.type;
  if (is(n, u"a2s") || is(n, u"s2a") || is(n, u"elements") || is(n, u"indexes")) {
    throw fold_illegal();
  }
  // new has no arguments, so it must return before one is read.
  if (is(n, u"new")) return sequence_constant(env, t, {});
  if (is(n, u"copy")) return c.arg(0);
  if (is(n, u"e2s")) {
    element_table one(seq<expr *>{c.arg(0)});
    return elements_of(env, t, run(OFsequence_De2s(1)), one);
  }
  if (is(n, u"fill") || is(n, u"fill_copy")) {
    int32_t count = e_e2i(c.arg(0));
    // The table has one element, so the runtime is asked to fill with index 1. A count of 3 gives
    // 1, 1, 1, that is, the same node three times. A count the runtime refuses comes back through
    // run as its signal.
    element_table one(seq<expr *>{c.arg(1)});
    return elements_of(env, t, run(OFsequence_Dfill(count, 1)), one);
  }
  if (is(n, u"equal") || is(n, u"similar")) return similarity(env, c);
  const acons *q = e_e2qc(c.arg(0));
  element_table table(q->elts);
  // The runtime gets 1 to the size of the constant in place of its elements. Results that are
  // elements or sequences are mapped back through the table, while size and empty are used as they
  // are.
  sequence_rep *rq = index_sequence(1, table.size());
  if (is(n, u"size")) return e_i2e(env, run(OFsequence_Dsize(rq)));
  if (is(n, u"empty")) return e_b2e(env, run(OFsequence_Dempty(rq)));
  if (is(n, u"bottom")) return table.at(run(OFsequence_Dbottom(rq)));
  if (is(n, u"top")) return table.at(run(OFsequence_Dtop(rq)));
  if (is(n, u"remh")) return elements_of(env, t, run(OFsequence_Dremh(rq)), table);
  if (is(n, u"reml")) return elements_of(env, t, run(OFsequence_Dreml(rq)), table);
  expr *second = c.arg(1);
  if (is(n, u"fetch")) return table.at(run(OFsequence_Dfetch(rq, e_e2i(second))));
  if (is(n, u"rest")) {
    // The count passed is the whole size, which covers what is left from any legal start; the
    // runtime stops at the end. With 5 elements and start 3 it is asked for 5 and gives 3, 4, 5.
    return elements_of(env, t, run(OFsequence_Dsubseq(rq, e_e2i(second), table.size())), table);
  }
  if (is(n, u"addh") || is(n, u"addl")) {
    // The new element enters the table after rq was built, so rq does not hold it yet. With three
    // elements v is 4: addh gives 1, 2, 3, 4 and addl gives 4, 1, 2, 3.
    int32_t v = table.add(second);
    int rc = is(n, u"addh") ? OFsequence_Daddh(rq, v) : OFsequence_Daddl(rq, v);
    return elements_of(env, t, run(rc), table);
  }
  if (is(n, u"replace")) {
    int32_t i = e_e2i(second);
    // The old element stays in the table but is no longer referred to: replacing the second of
    // three gives 1, 4, 3.
    int32_t v = table.add(c.arg(2));
    return elements_of(env, t, run(OFsequence_Dreplace(rq, i, v)), table);
  }
  if (is(n, u"concat")) {
    const acons *q2 = e_e2qc(second);
    // Taken before the append, while the size is still that of the first operand. For operands of
    // 3 and 2 elements first is 4, the second index sequence is 4, 5, and the joined result 1 to 5
    // looks up both in one table.
    int32_t first = table.size() + 1;
    table.append(q2->elts);
    sequence_rep *rq2 = index_sequence(first, q2->elts.size());
    return elements_of(env, t, run(OFsequence_Dconcat(rq, rq2)), table);
  }
  int32_t i = e_e2i(second), k = e_e2i(c.arg(2));
  return elements_of(env, t, run(OFsequence_Dsubseq(rq, i, k)), table);
}

// ---- oneof, struct, routines ----

expr *e_oneofop(c_env &env, const fold_call &c) {
  const text &n = c.name;
  // Must come before the tests on the first letter, or v2o would be taken for a value_ operation.
  if (is(n, u"o2v") || is(n, u"v2o")) throw fold_illegal();
  if (n.starts_with(u"c")) return c.arg(0);
  // A make_ operation gives back the expression itself as the constant; the other operations get
  // the tag and value from their argument through e_e2o.
  if (n.starts_with(u"m")) return c.self;
  oneof_constant o = e_e2o(c.arg(0));
  if (n.starts_with(u"i")) return e_b2e(env, o.tag == after(n, 3)); // is_
  if (n.starts_with(u"v")) {                                        // value_
    // Taking the value under another tag signals at run time, so the fold raises the same signal.
    if (o.tag != after(n, 6)) throw fold_error{sig_wrong_tag};
    return o.value;
  }
  return similarity(env, c);
}

namespace {

// One field record can carry several names with a single value, as in a, b: 1, so the list of
// names has to be searched.
bool holds(const scons_field *f, const text &name) {
  for (const text &x : f->names) {
    if (x == name) return true;
  }
  return false;
}

// s with field `name` given `value`: the other fields as they are, the
// field's own record without the name, then the name with the value.  The
// constant s is shared (an equate, a parameter): it is never changed.
expr *replaced(const expr *arg, const scons *s, const text &name, expr *value) {
  // Replacing b by 5 in {a, b: 1, c: 2} gives {c: 2, a: 1, b: 5}: the record that holds b is left
  // out of the first loop, then added again with its other names, and b follows with the new
  // value. Field order changes, so readers must find fields by name. If b was the record's single
  // name, a record without names remains, which holds never matches.
  std::vector<scons_field *> fields;
  const scons_field *holder = nullptr;
  for (scons_field *f : s->fields) {
    if (!holder && holds(f, name)) {
      holder = f;
    } else {
      fields.push_back(f);
    }
  }
  if (!holder) throw fold_bad();
  std::vector<text> rest;
  for (const text &x : holder->names) {
    if (x != name) rest.push_back(x);
  }
  fields.push_back(new_node<scons_field>(holder->line, seq<text>(rest), holder->value));
  fields.push_back(new_node<scons_field>(0, seq<text>{name}, value));
  return make_expr(exprabs::make_scons(new_node<scons>(seq<scons_field *>(fields), s->type)),
                   arg->typespec);
}

} // namespace

expr *e_structop(c_env &env, const fold_call &c) {
  const text &n = c.name;
  // Tested before the first letters, since r2s would otherwise be taken for a replace_ operation.
  if (is(n, u"s2r") || is(n, u"r2s")) throw fold_illegal();
  if (n.starts_with(u"c")) return c.arg(0);
  if (n.starts_with(u"g")) { // get_
    text name = after(n, 4);
    // The value's own node is returned, shared with the struct constant. A name that no record
    // holds ends in fold_bad.
    for (const scons_field *f : e_e2sc(c.arg(0))->fields) {
      if (holds(f, name)) return f->value;
    }
    throw fold_bad();
  }
  if (n.starts_with(u"r")) { // replace_
    expr *s = c.arg(0);
    return replaced(s, e_e2sc(s), after(n, 8), c.arg(1));
  }
  return similarity(env, c);
}

expr *e_applyop(c_env &env, const fold_call &c) {
  // The number of arguments tells the operations apart: one means copy, two a comparison.
  if (c.args.size() == 1) return c.arg(0);
  expr *a = c.arg(0), *b = c.arg(1);
  // A bad operand comes from an earlier error, so no truth value is made up for it.
  if (a->exprabs->is_bad() || b->exprabs->is_bad()) throw fold_bad();
  return e_b2e(env, similar(a, b));
}

} // namespace compiler
