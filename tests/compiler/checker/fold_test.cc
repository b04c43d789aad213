// Constant folding: every folded operation gives what the runtime's own
// operation gives for the same values (a table of cases, each run through
// e_expr and through the runtime entry point), and a signal of the runtime
// is the folding's error message.  Then the constant forms: sequence and
// struct constants (replace_ leaves the constant it came from as it was),
// oneof constants, and the messages of what is not a constant.
#include "checker_fixtures.h"

#include "expr.h"
#include "expr_forms.h"
#include "type_print.h"

#include "real.h"

#include <cfloat>
#include <climits>
#include <cstring>
#include <functional>

using namespace checker_test;
using norva::word_of;

namespace {

// What the runtime's entry point did: its result word, or its signal.
struct outcome {
  // When this is true, signal holds the name and value is 0. When it is false, signal is empty and
  // value is the first result word.
  bool signalled;
  text signal;
  object value;
};

// The argument is an entry point's return code, so the operation has already run when this body
// starts. The signal name and the result word sit in storage shared by the runtime's calls, so
// they are copied out before another operation can overwrite them.
outcome run(int rc) {
  if (rc == SIG) return {true, clu::text(signame), 0};
  return {false, u"", retval_area[0]};
}

// Builds a fresh runtime sequence of exactly v.size() elements. An int is its own runtime word, so
// the values are stored directly; the loop fills the whole allocation, leaving no element unset.
sequence_rep *int_sequence(const std::vector<int32_t> &v) {
  sequence_rep *q = OFsequence_D__alloc((object)v.size());
  for (std::size_t k = 0; k < v.size(); k++) q->elts[k] = v[k];
  return q;
}

// The trees here are built as if already checked: literals, constructors and calls carry their
// types from the start, because the tests hand them straight to e_expr without a checking pass
// before it.
class Fold : public checker {
public:
  // These initialisers use cenv, which the base class has constructed by then. The sequence type
  // qi is made from i, so it has to stay declared after it.
  typespec *i = cenv.get_int_type(), *r = cenv.get_real_type(), *b = cenv.get_bool_type(),
           *c = cenv.get_char_type(), *s = cenv.get_str_type();
  typespec *qi = sequence_of(cenv, i);

  // The overload is picked by the C++ type of the argument: lit(1) is an int, lit(1.0f) a real and
  // lit(true) a bool. A double argument would be ambiguous, which is why the real cases are
  // written with the f suffix or held in float variables.
  expr *lit(int32_t v) { return make_expr(exprabs::make_int_lit(v), i); }
  expr *lit(float v) { return make_expr(exprabs::make_real_lit(v), r); }
  expr *lit(bool v) { return make_expr(exprabs::make_bool_lit(v), b); }
  expr *chr(char16_t v) { return make_expr(exprabs::make_char_lit(v), c); }
  expr *str(const text &v) { return make_expr(exprabs::make_string_lit(v), s); }
  // A sequence[int] constructor without a low bound. It takes the same vector as int_sequence, so
  // one list gives both the constant to fold and the runtime value to compare with.
  expr *ints(const std::vector<int32_t> &v) {
    std::vector<expr *> elts;
    for (int32_t x : v) elts.push_back(lit(x));
    return make_expr(
        exprabs::make_acons(new_node<acons>(seq<expr *>(elts), low_bound::make_none(), qi)), qi);
  }
  // T$op (args), checked: the callee of its routine type, the call of type `result`.
  expr *call(typespec *t, const text &op, std::vector<expr *> args, typespec *result) {
    // The formal types are read off the arguments, so an argument must have its typespec set
    // before it is passed here. The routine type lists no signals, even for operations that can
    // signal.
    std::vector<typespec *> formals;
    for (const expr *a : args) formals.push_back(a->typespec);
    typespec *routine = cenv.get_type(typeabs::make_apply(new_node<applytype>(
        seq<typespec *>(formals), cenv.get_proc_(), seq<exception *>(), seq<typespec *>{result})));
    expr *callee = make_expr(exprabs::make_op(new_node<clusterop>(op, seq<expr *>(), t)), routine);
    return make_expr(exprabs::make_invoke(new_node<invocation>(callee, seq<expr *>(args), 0)),
                     result);
  }

  // The folded expression against the runtime's result word.
  void expect_value(const expr *f, object w, const std::string &what) {
    // The form of the folded constant decides how the word is read, as the word itself carries no
    // type.
    const exprabs *a = f->exprabs;
    switch (a->tag()) {
    case exprabs_tag::int_lit:
      EXPECT_EQ(a->as_int_lit(), w) << what;
      break;
    case exprabs_tag::bool_lit:
      // A runtime bool is a word, so it is reduced to zero or nonzero before the comparison.
      EXPECT_EQ(a->as_bool_lit(), w != 0) << what;
      break;
    case exprabs_tag::char_lit:
      EXPECT_EQ((object)a->as_char_lit(), w) << what;
      break;
    case exprabs_tag::real_lit: {
      // Reals are compared by bit pattern, not with ==, so 0.0 and -0.0 count as different and a
      // result off by one in the last place fails. The copy takes sizeof bits bytes, so object
      // must be as wide as float.
      float x = a->as_real_lit();
      object bits;
      std::memcpy(&bits, &x, sizeof bits);
      EXPECT_EQ(bits, w) << what << " folded to " << x << ", runs to " << norva::real_of(w);
      break;
    }
    case exprabs_tag::string_lit:
      EXPECT_EQ(narrow(a->as_string_lit()), narrow(clu::text(w))) << what;
      break;
    case exprabs_tag::acons: {
      // For a sequence the word is the address of its representation.
      const sequence_rep *q = (const sequence_rep *)(intptr_t)w;
      const seq<expr *> &elts = a->as_acons()->elts;
      // The sizes must agree before the loop indexes both sides. A failed ASSERT returns from this
      // call alone, so the remaining cases still run.
      ASSERT_EQ(elts.size(), q->size) << what;
      // Elements are compared by their own form, so a nested constant would be followed down to
      // its literals.
      for (int32_t k = 0; k < q->size; k++) expect_value(elts[k], q->elts[k], what);
      break;
    }
    default:
      // A form with no comparison above is a failure, so an expression that was left unfolded
      // cannot pass unnoticed.
      ADD_FAILURE() << what << " folded to form " << (int)a->tag();
    }
  }

  struct fold_case {
    typespec *type;
    const char16_t *op;
    std::vector<expr *> args;
    typespec *result;
    // It is kept as a closure so that the operation runs inside expect_as_runtime, right before
    // its result is read, and not while the table is being built.
    std::function<int()> runtime; // the operation as the program runs it
  };

  // Folds each case and runs it: the same value, or the runtime's signal
  // as the invocation's message and a bad expression.
  void expect_as_runtime(const std::vector<fold_case> &cases) {
    for (const fold_case &k : cases) {
      expr *e = call(k.type, k.op, k.args, k.result);
      // The operation is taken from the unfolded call, since the folded result no longer names it.
      // Its printed form labels failures and is also part of the expected message.
      clusterop *op = e->exprabs->as_invoke()->apply->exprabs->as_op();
      std::string what = narrow(get_clusterop_print(op));
      expr *f = e_expr(cenv, e);
      outcome o = run(k.runtime());
      if (o.signalled) {
        EXPECT_TRUE(f->exprabs->is_bad()) << what;
        // Reading the messages also clears them. Both branches do so, which lets the next case
        // start from an empty stream. The whole text is compared, so an extra message fails too.
        EXPECT_EQ(messages(), "\tinvocation of '" + what + "' evaluates to '" + narrow(o.signal) +
                                  "' exception\n");
      } else {
        EXPECT_EQ(messages(), "") << what;
        expect_value(f, o.value, what);
      }
    }
  }
};

TEST_F(Fold, IntOperationsFoldToWhatTheRuntimeComputes) {
  std::vector<fold_case> cases;
  // The pairs sit on the edges of the int range: INT_MAX + 1 and INT_MIN / -1 do not fit, 2 to the
  // power 30 fits, 2 to the power 31 is one past INT_MAX, and -2 to the power 31 is exactly
  // INT_MIN. Zero divisors and negative exponents are included as well.
  struct pair {
    int32_t x, y;
  } pairs[] = {{-7, 2},      {7, -2},      {-7, -2},     {7, 2},  {INT_MAX, 1}, {INT_MIN, -1},
               {INT_MIN, 1}, {1, 0},       {0, 0},       {2, 30}, {2, 31},      {-2, 31},
               {3, -1},      {INT_MAX, 2}, {INT_MIN, 2}, {0, -1}, {-1, INT_MIN}};
  // The flag boolean chooses the declared result type: bool for the comparisons, int for the
  // arithmetic.
  struct binary {
    const char16_t *op;
    int (*entry)(object, object);
    bool boolean;
  } ops[] = {{u"add", OFint_Dadd, false},    {u"sub", OFint_Dsub, false},
             {u"mul", OFint_Dmul, false},    {u"div", OFint_Ddiv, false},
             {u"mod", OFint_Dmod, false},    {u"power", OFint_Dpower, false},
             {u"min", OFint_Dmin, false},    {u"max", OFint_Dmax, false},
             {u"lt", OFint_Dlt, true},       {u"le", OFint_Dle, true},
             {u"ge", OFint_Dge, true},       {u"gt", OFint_Dgt, true},
             {u"equal", OFint_Dequal, true}, {u"similar", OFint_Dsimilar, true}};
  // 17 pairs by 14 operations give 238 cases.
  for (const pair &p : pairs) {
    for (const binary &o : ops) {
      cases.push_back(
          {i, o.op, {lit(p.x), lit(p.y)}, o.boolean ? b : i, [=] { return o.entry(p.x, p.y); }});
    }
  }
  // INT_MIN is here because its negation and its absolute value, 2147483648, lie outside the
  // range.
  for (int32_t x : {0, 5, -5, INT_MAX, INT_MIN}) {
    cases.push_back({i, u"minus", {lit(x)}, i, [=] { return OFint_Dminus(x); }});
    cases.push_back({i, u"abs", {lit(x)}, i, [=] { return OFint_Dabs(x); }});
    cases.push_back({i, u"unparse", {lit(x)}, s, [=] { return OFint_Dunparse(x); }});
  }
  // -2147483648 is the smallest int and 2147483648 is one above the largest. "+" has a sign
  // without digits, and "12a" has a letter after them.
  for (const char16_t *t : {u"123", u"-2147483648", u"2147483648", u"+", u"12a", u""}) {
    cases.push_back({i, u"parse", {str(t)}, i, [=] { return OFint_Dparse(clu::str(t)); }});
  }
  expect_as_runtime(cases);
  // Division rounds towards minus infinity by |y|, the remainder is never negative.
  struct {
    // These quotients and remainders are written out, so a mistake shared by the folder and the
    // runtime, which the table above would accept, still fails here. For -7 and -2 the remainder
    // is 1, and (-7 - 1) / -2 gives 4; for 7 and -2, (7 - 1) / -2 gives -3.
    int32_t x, y, q, m;
  } divisions[] = {{-7, 2, -4, 1}, {7, -2, -3, 1}, {-7, -2, 4, 1}, {7, 2, 3, 1}};
  for (auto &d : divisions) {
    EXPECT_EQ(e_expr(cenv, call(i, u"div", {lit(d.x), lit(d.y)}, i))->exprabs->as_int_lit(), d.q);
    EXPECT_EQ(e_expr(cenv, call(i, u"mod", {lit(d.x), lit(d.y)}, i))->exprabs->as_int_lit(), d.m);
  }
}

TEST_F(Fold, RealOperationsFoldToWhatTheRuntimeComputesAtTheRangeLimits) {
  std::vector<fold_case> cases;
  // FLT_MAX + FLT_MAX overflows, FLT_MIN * 0.5 falls below the smallest normal value, and 1e-30 *
  // 1e-30 is too small even for a denormal. For power, 2 to the 128 is just past FLT_MAX, 2 to the
  // -126 is exactly FLT_MIN, and -8 to the 1/3 has a negative base with a fractional exponent.
  struct pair {
    float x, y;
  } pairs[] = {{FLT_MAX, FLT_MAX}, {FLT_MAX, -FLT_MAX}, {-FLT_MAX, FLT_MAX}, {FLT_MIN, 0.5f},
               {FLT_MIN, FLT_MIN}, {1.5f, 0.0f},        {0.0f, 0.0f},        {-8.0f, 1.0f / 3},
               {2.0f, 128.0f},     {2.0f, -126.0f},     {10.0f, -38.0f},     {0.1f, 0.2f},
               {-2.5f, 2.0f},      {1e-30f, 1e-30f},    {3.0f, 3.0f}};
  struct binary {
    const char16_t *op;
    int (*entry)(object, object);
    bool boolean;
  } ops[] = {{u"add", OFreal_Dadd, false},     {u"sub", OFreal_Dsub, false},
             {u"mul", OFreal_Dmul, false},     {u"div", OFreal_Ddiv, false},
             {u"power", OFreal_Dpower, false}, {u"min", OFreal_Dmin, false},
             {u"max", OFreal_Dmax, false},     {u"lt", OFreal_Dlt, true},
             {u"le", OFreal_Dle, true},        {u"ge", OFreal_Dge, true},
             {u"gt", OFreal_Dgt, true},        {u"equal", OFreal_Dequal, true}};
  for (const pair &p : pairs) {
    for (const binary &o : ops) {
      cases.push_back({r, o.op, {lit(p.x), lit(p.y)}, o.boolean ? b : r, [=] {
                         // The entry points take words, so the floats are passed through word_of;
                         // the folder gets the same values as real literals.
                         return o.entry(word_of(p.x), word_of(p.y));
                       }});
    }
  }
  // Unlike the binary table, the result type varies here between real, int and string, so it is
  // stored with the operation.
  struct unary {
    const char16_t *op;
    int (*entry)(object);
    typespec *result;
  } unaries[] = {{u"minus", OFreal_Dminus, r},       {u"abs", OFreal_Dabs, r},
                 {u"r2i", OFreal_Dr2i, i},           {u"trunc", OFreal_Dtrunc, i},
                 {u"exponent", OFreal_Dexponent, i}, {u"mantissa", OFreal_Dmantissa, r},
                 {u"unparse", OFreal_Dunparse, s}};
  // The halves tell rounding rules apart: 2.5 goes to 2 when ties go to even and to 3 when they go
  // away from zero, while 3.5 goes to 4 under both. -2147483648.0f is exactly INT_MIN;
  // 2147483648.0f is one past INT_MAX.
  for (float x : {0.0f, 2.5f, -2.5f, 3.5f, 1e10f, -2147483648.0f, 2147483648.0f, FLT_MAX, -FLT_MIN,
                  123.456f}) {
    for (const unary &o : unaries) {
      cases.push_back({r, o.op, {lit(x)}, o.result, [=] { return o.entry(word_of(x)); }});
    }
  }
  // 16777217 is 2 to the 24 plus 1, the first positive int that a float cannot hold exactly, so
  // the conversion has to round. INT_MAX has to round as well.
  for (int32_t x : {0, 16777217, INT_MIN, INT_MAX}) {
    cases.push_back({r, u"i2r", {lit(x)}, r, [=] { return OFreal_Di2r(x); }});
  }
  // 3.5e38 lies above FLT_MAX, about 3.4e38, and 1e-50 lies below the smallest denormal. "1.e" has
  // an exponent mark with no digits after it.
  for (const char16_t *t : {u"1.5", u".25e-3", u"3.5e38", u"1e-50", u"1.e", u"x"}) {
    cases.push_back({r, u"parse", {str(t)}, r, [=] { return OFreal_Dparse(clu::str(t)); }});
  }
  expect_as_runtime(cases);
}

TEST_F(Fold, CharAndStringOperationsFoldToWhatTheRuntimeComputes) {
  std::vector<fold_case> cases;
  // 32382 is 0x7e7e, the largest character used in the loop below, and 32383 is the value right
  // after it.
  for (int32_t x : {0, 65, 32382, 32383, -1}) {
    cases.push_back({c, u"i2c", {lit(x)}, c, [=] { return OFchar_Di2c(x); }});
  }
  // 0xff is the last value that fits in eight bits and 0x100 the first that does not.
  for (char16_t x : {u'a', u'\x7f', u'\xff', u'\x100', u'\x7e7e'}) {
    cases.push_back({c, u"c2i", {chr(x)}, i, [=] { return OFchar_Dc2i(x); }});
    cases.push_back({c, u"width", {chr(x)}, i, [=] { return OFchar_Dwidth(x); }});
    cases.push_back({c, u"lt", {chr(x), chr(u'b')}, b, [=] { return OFchar_Dlt(x, u'b'); }});
    cases.push_back({c, u"equal", {chr(x), chr(u'a')}, b, [=] { return OFchar_Dequal(x, u'a'); }});
    cases.push_back({s, u"c2s", {chr(x)}, s, [=] { return OFstring_Dc2s(x); }});
  }
  // The escape in the third text ends at z, which is not a hex digit, so that text has four
  // characters. "abc" and "abd" differ in the last character alone, which makes the ordering
  // operations look past a common prefix.
  const text texts[] = {u"", u"abc", u"ab\x3042z", u"abd"};
  for (const text &t : texts) {
    // The text is captured by value and a runtime string is made from it when a case runs, so the
    // closures stored in the table do not depend on the loop variable.
    auto rs = [t] { return clu::str(t); };
    cases.push_back({s, u"size", {str(t)}, i, [=] { return OFstring_Dsize(rs()); }});
    cases.push_back({s, u"empty", {str(t)}, b, [=] { return OFstring_Dempty(rs()); }});
    cases.push_back({s, u"width", {str(t)}, i, [=] { return OFstring_Dwidth(rs()); }});
    cases.push_back(
        {s, u"append", {str(t), chr(u'!')}, s, [=] { return OFstring_Dappend(rs(), u'!'); }});
    cases.push_back(
        {s, u"indexc", {chr(u'b'), str(t)}, i, [=] { return OFstring_Dindexc(u'b', rs()); }});
    // CLU indexes strings from 1, so 0 lies before the first character. For "abc" 3 is the last
    // position and 4 is one past it; for the four-character text those are 4 and 5.
    for (int32_t k : {0, 1, 3, 4, 5}) {
      cases.push_back({s, u"fetch", {str(t), lit(k)}, c, [=] { return OFstring_Dfetch(rs(), k); }});
      cases.push_back({s, u"rest", {str(t), lit(k)}, s, [=] { return OFstring_Drest(rs(), k); }});
      // The counts cover a negative one, zero, one that fits in the longer texts, and one longer
      // than all of them.
      for (int32_t n : {-1, 0, 2, 10}) {
        cases.push_back({s, u"substr", {str(t), lit(k), lit(n)}, s, [=] {
                           return OFstring_Dsubstr(rs(), k, n);
                         }});
      }
    }
    // Both orders of two different texts occur, and so does a text against itself, which is what
    // separates lt from le and gt from ge.
    for (const text &u : texts) {
      auto ru = [u] { return clu::str(u); };
      struct binary {
        const char16_t *op;
        int (*entry)(string, string);
        typespec *result;
      } ops[] = {{u"concat", OFstring_Dconcat, s}, {u"indexs", OFstring_Dindexs, i},
                 {u"lt", OFstring_Dlt, b},         {u"le", OFstring_Dle, b},
                 {u"ge", OFstring_Dge, b},         {u"gt", OFstring_Dgt, b},
                 {u"equal", OFstring_Dequal, b},   {u"similar", OFstring_Dsimilar, b}};
      for (const binary &o : ops) {
        // This table is local to the loop body and is gone before the cases run, so the capture
        // has to copy o and the two string makers; capturing by reference would leave them
        // dangling.
        cases.push_back({s, o.op, {str(t), str(u)}, o.result, [=] { return o.entry(rs(), ru()); }});
      }
    }
  }
  expect_as_runtime(cases);
}

TEST_F(Fold, SequenceOperationsFoldToTheElementsTheRuntimeGives) {
  std::vector<fold_case> cases;
  // The one-element list matters for remh and reml, which leave nothing of it.
  const std::vector<int32_t> lists[] = {{}, {10}, {10, 20, 30}};
  for (const std::vector<int32_t> &l : lists) {
    auto rq = [l] { return int_sequence(l); };
    struct unary {
      const char16_t *op;
      int (*entry)(sequence_rep *);
      // A null result stands for the sequence type itself and is replaced by qi when the case is
      // built.
      typespec *result;
    } unaries[] = {{u"size", OFsequence_Dsize, i},       {u"empty", OFsequence_Dempty, b},
                   {u"bottom", OFsequence_Dbottom, i},   {u"top", OFsequence_Dtop, i},
                   {u"remh", OFsequence_Dremh, nullptr}, {u"reml", OFsequence_Dreml, nullptr}};
    for (const unary &o : unaries) {
      cases.push_back(
          {qi, o.op, {ints(l)}, o.result ? o.result : qi, [=] { return o.entry(rq()); }});
    }
    // For the three-element list 1 to 3 are positions and -1, 0 and 4 are not; for the shorter
    // lists more of these fall outside.
    for (int32_t k : {-1, 0, 1, 2, 3, 4}) {
      cases.push_back(
          {qi, u"fetch", {ints(l), lit(k)}, i, [=] { return OFsequence_Dfetch(rq(), k); }});
      // rest is compared with subseq from the same position, asking for the full length. More is
      // requested than is left, as in 3 elements from position 2 of [10, 20, 30], and the result
      // is cut to [20, 30].
      cases.push_back({qi, u"rest", {ints(l), lit(k)}, qi, [=] {
                         return OFsequence_Dsubseq(rq(), k, (object)l.size());
                       }});
      // 99 occurs in none of the lists, so a replacement at the wrong position shows up in the
      // element comparison.
      cases.push_back({qi, u"replace", {ints(l), lit(k), lit(99)}, qi, [=] {
                         return OFsequence_Dreplace(rq(), k, 99);
                       }});
      for (int32_t n : {-1, 0, 1, 5}) {
        cases.push_back({qi, u"subseq", {ints(l), lit(k), lit(n)}, qi, [=] {
                           return OFsequence_Dsubseq(rq(), k, n);
                         }});
      }
    }
    cases.push_back(
        {qi, u"addh", {ints(l), lit(7)}, qi, [=] { return OFsequence_Daddh(rq(), 7); }});
    cases.push_back(
        {qi, u"addl", {ints(l), lit(7)}, qi, [=] { return OFsequence_Daddl(rq(), 7); }});
    // Pairs each list with all three, itself and the empty one included.
    for (const std::vector<int32_t> &m : lists) {
      cases.push_back({qi, u"concat", {ints(l), ints(m)}, qi, [=] {
                         return OFsequence_Dconcat(rq(), int_sequence(m));
                       }});
    }
  }
  for (int32_t n : {-1, 0, 3}) {
    cases.push_back({qi, u"fill", {lit(n), lit(5)}, qi, [=] { return OFsequence_Dfill(n, 5); }});
  }
  cases.push_back({qi, u"e2s", {lit(5)}, qi, [] { return OFsequence_De2s(5); }});
  cases.push_back({qi, u"new", {}, qi, [] { return OFsequence_Dnew(); }});
  expect_as_runtime(cases);
}

TEST_F(Fold, StringsAndSequencesOfCharsConvertBothWays) {
  typespec *qc = sequence_of(cenv, c);
  // The folded sequence is used below as the argument of sc2s, so this also shows that one fold's
  // result is a valid operand for the next.
  expr *q = e_expr(cenv, call(s, u"s2sc", {str(u"ab")}, qc));
  ASSERT_TRUE(q->exprabs->is_acons());
  EXPECT_EQ(q->typespec, qc);
  // The type is recorded twice, on the expression and inside the constructor, and both must be the
  // sequence of char.
  EXPECT_EQ(q->exprabs->as_acons()->type, qc);
  ASSERT_EQ(q->exprabs->as_acons()->elts.size(), 2);
  EXPECT_EQ(q->exprabs->as_acons()->elts[1]->exprabs->as_char_lit(), u'b');
  expr *back = e_expr(cenv, call(s, u"sc2s", {q}, s));
  EXPECT_EQ(narrow(back->exprabs->as_string_lit()), "ab");
  EXPECT_EQ(messages(), "");
}

TEST_F(Fold, ReplacingAFieldOfAStructConstantLeavesTheConstantAsItWas) {
  typespec *st = cenv.get_type(typeabs::make_select(
      new_node<seltype>(cenv.get_struct_(), seq<fieldspec *>{new_node<fieldspec>(u"a", i),
                                                             new_node<fieldspec>(u"b", i)})));
  // One field carries both names and a single value, as in {a, b: 1}. This sharing is what makes
  // replace_a delicate: a has to be taken off the field without changing the node that the
  // original constant still uses.
  scons_field *ab = new_node<scons_field>(3, seq<text>{u"a", u"b"}, lit(1));
  expr *k = make_expr(exprabs::make_scons(new_node<scons>(seq<scons_field *>{ab}, st)), st);
  expr *replaced = e_expr(cenv, call(st, u"replace_a", {k, lit(2)}, st));
  ASSERT_TRUE(replaced->exprabs->is_scons());
  const scons *n = replaced->exprabs->as_scons();
  // The result is {b: 1, a: 2}: the shared field keeps its remaining name, and the replaced one
  // follows as a field of its own.
  ASSERT_EQ(n->fields.size(), 2);
  EXPECT_EQ(n->fields[0]->names.size(), 1);
  EXPECT_EQ(narrow(n->fields[0]->names[0]), "b");
  EXPECT_EQ(n->fields[0]->value->exprabs->as_int_lit(), 1);
  EXPECT_EQ(narrow(n->fields[1]->names[0]), "a");
  EXPECT_EQ(n->fields[1]->value->exprabs->as_int_lit(), 2);
  // The constant replace_a was given still has both names on its field.
  ASSERT_EQ(ab->names.size(), 2);
  EXPECT_EQ(narrow(ab->names[0]), "a");
  // Reading a from both constants after the replacement gives 1 from the old one and 2 from the
  // new one.
  EXPECT_EQ(e_expr(cenv, call(st, u"get_a", {k}, i))->exprabs->as_int_lit(), 1);
  EXPECT_EQ(e_expr(cenv, call(st, u"get_a", {replaced}, i))->exprabs->as_int_lit(), 2);
  EXPECT_EQ(e_expr(cenv, call(st, u"get_b", {replaced}, i))->exprabs->as_int_lit(), 1);
  // The two constants agree on b and differ on a, so equal must look beyond the first field it can
  // match.
  EXPECT_FALSE(e_expr(cenv, call(st, u"equal", {k, replaced}, b))->exprabs->as_bool_lit());
  EXPECT_TRUE(e_expr(cenv, call(st, u"equal", {k, k}, b))->exprabs->as_bool_lit());
  EXPECT_EQ(messages(), "");
}

TEST_F(Fold, AOneofConstantIsItsMakeInvocation) {
  typespec *o = cenv.get_type(typeabs::make_select(
      new_node<seltype>(cenv.get_oneof_(), seq<fieldspec *>{new_node<fieldspec>(u"a", i),
                                                            new_node<fieldspec>(u"b", i)})));
  // The argument is itself a call, so folding has to reach inside the make operation: the constant
  // that results holds the literal 3 in place of the add.
  expr *made = call(o, u"make_a", {call(i, u"add", {lit(1), lit(2)}, i)}, o);
  expr *k = e_expr(cenv, made);
  ASSERT_TRUE(k->exprabs->is_invoke());
  EXPECT_EQ(k->exprabs->as_invoke()->args[0]->exprabs->as_int_lit(), 3);
  EXPECT_TRUE(e_expr(cenv, call(o, u"is_a", {k}, b))->exprabs->as_bool_lit());
  EXPECT_FALSE(e_expr(cenv, call(o, u"is_b", {k}, b))->exprabs->as_bool_lit());
  EXPECT_EQ(e_expr(cenv, call(o, u"value_a", {k}, i))->exprabs->as_int_lit(), 3);
  // This constant comes from separate nodes with the same tag and value, so equality cannot rest
  // on comparing pointers.
  expr *again = e_expr(cenv, call(o, u"make_a", {lit(3)}, o));
  EXPECT_TRUE(e_expr(cenv, call(o, u"equal", {k, again}, b))->exprabs->as_bool_lit());
  EXPECT_EQ(messages(), "");
  // k was made with tag a, so asking for b is a signal of the operation and gives a bad
  // expression. The messages were checked and cleared just before, which leaves only this one to
  // compare.
  EXPECT_TRUE(e_expr(cenv, call(o, u"value_b", {k}, i))->exprabs->is_bad());
  EXPECT_EQ(messages(),
            "\tinvocation of 'oneof[..2..]$value_b' evaluates to 'wrong_tag' exception\n");
}

TEST_F(Fold, ConditionalOperatorsFoldTheirRightOperandOnlyWhenNeeded) {
  // A variable cannot be folded and produces a message when tried. It therefore works as a probe:
  // if no message appears, the right operand was not folded.
  expr *var = make_expr(exprabs::make_idn(name(u"v", idnkind::make_var(b))), b);
  auto cond = [&](bool is_cand, expr *l, expr *rt) {
    condop *x = new_node<condop>(l, rt);
    return make_expr(is_cand ? exprabs::make_cand(x) : exprabs::make_cor(x), b);
  };
  // A false left operand settles cand, and a true one settles cor below, so the variable on the
  // right must not be touched.
  EXPECT_FALSE(e_expr(cenv, cond(true, lit(false), var))->exprabs->as_bool_lit());
  EXPECT_TRUE(e_expr(cenv, cond(false, lit(true), var))->exprabs->as_bool_lit());
  EXPECT_EQ(messages(), "");
  EXPECT_TRUE(e_expr(cenv, cond(true, lit(true), lit(false)))->exprabs->is_bool_lit());
  // With true on the left the value of cand depends on the right operand, so now the variable is
  // folded and reported.
  EXPECT_TRUE(e_expr(cenv, cond(true, lit(true), var))->exprabs->is_bad());
  EXPECT_EQ(messages(), "\tuse of variable 'v' as constant\n");
}

TEST_F(Fold, WhatIsNotAConstantSaysSo) {
  // An array constructor has the same form as a sequence one and differs in its type, so it is the
  // type that makes it illegal here.
  typespec *ai = cenv.get_type(typeabs::make_cluster(
      new_node<clutype>(cenv.get_array_(), seq<expr *>{type_expr_of(cenv, i)})));
  expr *array = make_expr(
      exprabs::make_acons(new_node<acons>(seq<expr *>{lit(1)}, low_bound::make_none(), ai)), ai);
  // The same parameter appears in two roles: as an operand of add in the table, where it is an
  // error, and alone at the end, where it is accepted.
  idn *vp = name(u"n", idnkind::make_vparm(i));
  expr *parm = make_expr(exprabs::make_idn(vp), i);
  struct {
    expr *e;
    const char *message;
  } cases[] = {
      {array, "constructor not a legal constant"},
      {make_expr(exprabs::make_anyize(lit(1)), cenv.get_any_type()),
       "ANY expression not a legal constant"},
      {make_expr(exprabs::make_up(lit(1)), i), "UP expression not a legal constant"},
      {make_expr(exprabs::make_down(lit(1)), i), "DOWN expression not a legal constant"},
      {make_expr(exprabs::make_type_of(lit(1)), cenv.get_type_type()),
       "TYPE_OF expression not a legal constant"},
      {call(i, u"add", {parm, lit(1)}, i),
       "use of parameter 'n' as argument in constant expression"},
      {call(i, u"from_to", {lit(1), lit(2)}, i), "invocation of 'int$from_to' illegal in constant"},
      {call(s, u"print", {str(u"a"), lit(1)}, cenv.get_null_type()),
       "invocation of 'string$print' illegal in constant"},
      {call(s, u"chars", {str(u"a")}, c), "invocation of 'string$chars' illegal in constant"},
      {call(qi, u"elements", {ints({1})}, i),
       "invocation of 'sequence[int]$elements' illegal in constant"},
      // An operation its folder has no case for is not folded silently.
      {call(r, u"_real_max", {}, r), "invocation of 'real$_real_max' illegal in constant"},
  };
  for (auto &k : cases) {
    cenv.end_reset(false); // each case in a definition with no error yet
    EXPECT_TRUE(e_expr(cenv, k.e)->exprabs->is_bad()) << k.message;
    // Comparing the full text also checks that a case gives exactly one message, with nothing
    // added by the enclosing expression.
    EXPECT_EQ(messages(), "\t" + std::string(k.message) + "\n");
  }
  // A parameter used alone stays symbolic.
  EXPECT_EQ(e_expr(cenv, parm), parm);
  EXPECT_EQ(messages(), "");
  // An operand that was wrong already gives no second message.
  expr *wrong = call(i, u"add", {cenv.get_bad_expr(), lit(1)}, i);
  // The bad operand spreads to the result, so the caller can still see the failure even though the
  // stream stays empty.
  EXPECT_TRUE(e_expr(cenv, wrong)->exprabs->is_bad());
  EXPECT_EQ(messages(), "");
}

} // namespace
