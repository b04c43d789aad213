// The inline macros of generated code against the runtime operations they
// stand for, on tables of operands: every operation macro yields what the
// operation returns (int arithmetic wraps where the operation signals
// overflow), every check macro is true exactly where the operation signals,
// and the macros that change a cell leave it as the operation does.  Each
// suite runs twice: with the words as arguments, and with each argument an
// expression with a side effect, which the macro must evaluate exactly once
// and in order.  Inline forms given inline forms on the same cell as
// arguments (remh inside abs, size inside addh) do what the operations do
// called in CLU's order.  The macros run compiled as generated C
// (inline_macros.c); the suites run with that file compiled by the build's
// C compiler and by clang, each at -O0 and -O2.
#include "support.h"
#include "array.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>

extern "C" {
// Each wrapper is a routine of words (see inline_macros.c); the generic
// type here is the one C++ lets a function pointer be cast from.
struct om_entry {
  const char *name;
  void (*plain)(void);
  void (*logged)(void);
};
extern const om_entry om_table[], om_nested[];
extern int om_log[16];
extern int om_log_count;
}

using namespace norva_test;
using norva::word;

namespace {

constexpr int32_t MAX = INT32_MAX, MIN = INT32_MIN;

// How the macros get their arguments in the running test.
enum class Arguments { plain, with_side_effects };
Arguments arguments = Arguments::plain;

class InlineMacros : public testing::TestWithParam<Arguments> {
protected:
  void SetUp() override { arguments = GetParam(); }
  void TearDown() override { arguments = Arguments::plain; }
};
const char *name_of(Arguments a) {
  return a == Arguments::plain ? "plain" : "with_side_effects";
}
void PrintTo(Arguments a, std::ostream *out) {
  *out << name_of(a);
}
std::string arguments_name(const testing::TestParamInfo<Arguments> &info) {
  return name_of(info.param);
}
#define INLINE_SUITE(suite)                                                                        \
  class suite : public InlineMacros {};                                                            \
  INSTANTIATE_TEST_SUITE_P(Arguments, suite,                                                       \
                           testing::Values(Arguments::plain, Arguments::with_side_effects),        \
                           arguments_name)
INLINE_SUITE(InlineOperations);
INLINE_SUITE(InlineArrays);
INLINE_SUITE(InlineSequences);
INLINE_SUITE(InlineStrings);
INLINE_SUITE(InlineInts);
INLINE_SUITE(InlineChars);
INLINE_SUITE(InlineConstructors);
INLINE_SUITE(InlineSelectors);

// The wrapper of the macro `name`, called with word arguments; with side
// effects, the log of the argument expressions evaluated must be 1, 2, ...
template <class... A> object om(const char *name, A... args) {
  for (const om_entry *e = om_table; e->name; e++) {
    if (strcmp(e->name, name) != 0) continue;
    using fn = object (*)(std::conditional_t<true, object, A>...);
    if (arguments == Arguments::plain) return ((fn)e->plain)((object)args...);
    om_log_count = 0;
    object r = ((fn)e->logged)((object)args...);
    std::vector<int> log(om_log, om_log + std::min(om_log_count, 16)), in_order;
    for (int k = 1; k <= (int)sizeof...(A); k++) in_order.push_back(k);
    EXPECT_EQ(log, in_order) << name << " evaluates each argument once, in order";
    return r;
  }
  ADD_FAILURE() << "no wrapper for " << name;
  return 0;
}

template <class T> object W(T *p) {
  return word(p);
}

// What a checked operation did: its result, or the signal it raised.
struct Outcome {
  bool signalled;
  object value;
  std::string sig;
};
Outcome outcome(int rc) {
  if (rc == SIG) return {true, 0, pending()};
  EXPECT_EQ(rc, RET);
  return {false, retval_area[0], ""};
}

// A routine of words in the calling convention, for the tables.
using Routine1 = std::function<int(object)>;
using Routine2 = std::function<int(object, object)>;
// The wrapped value of an int operation, computed in 64 bits.
using Wrap = std::function<int64_t(int64_t, int64_t)>;

int32_t wrap32(int64_t v) {
  return (int32_t)(uint32_t)(uint64_t)v;
}

// Operation macro `macro` against `routine` on every pair of operands.
// Where the routine signals, the macro must give the wrapped value (only
// the int arithmetic, with a `wrap`, may signal).
void same_on_pairs(const char *macro, const Routine2 &routine, const std::vector<object> &xs,
                   const Wrap &wrap = nullptr) {
  for (object a : xs) {
    for (object b : xs) {
      Outcome o = outcome(routine(a, b));
      object m = om(macro, a, b);
      if (o.signalled) {
        ASSERT_TRUE(wrap) << macro << "(" << a << ", " << b << ") signalled " << o.sig;
        EXPECT_EQ(o.sig, "overflow") << macro << "(" << a << ", " << b << ")";
        EXPECT_EQ(m, wrap32(wrap(a, b))) << macro << "(" << a << ", " << b << ")";
      } else {
        EXPECT_EQ(m, o.value) << macro << "(" << a << ", " << b << ")";
      }
    }
  }
}

void same_on_each(const char *macro, const Routine1 &routine, const std::vector<object> &xs,
                  const Wrap &wrap = nullptr) {
  for (object a : xs) {
    Outcome o = outcome(routine(a));
    object m = om(macro, a);
    if (o.signalled) {
      ASSERT_TRUE(wrap) << macro << "(" << a << ") signalled " << o.sig;
      EXPECT_EQ(o.sig, "overflow") << macro << "(" << a << ")";
      EXPECT_EQ(m, wrap32(wrap(a, 0))) << macro << "(" << a << ")";
    } else {
      EXPECT_EQ(m, o.value) << macro << "(" << a << ")";
    }
  }
}

const std::vector<object> ints = {MIN, MIN + 1, -65536, -7,    -2,    -1,      0,
                                  1,   2,       7,      46341, 65536, MAX - 1, MAX};
const std::vector<object> bools = {0, 1};
const std::vector<object> chars = {0, 1, 'a', 'b', 127, 128, 255, 256, 0x2422, 0x7E7E};

// ---- operation macros of the inline table ------------------------------------------

TEST_P(InlineOperations, IntMacrosWrapExactlyWhereTheOperationsOverflow) {
  auto add = [](int64_t a, int64_t b) { return a + b; };
  auto sub = [](int64_t a, int64_t b) { return a - b; };
  auto mul = [](int64_t a, int64_t b) { return a * b; };
  same_on_pairs("OMint_Dadd", OFint_Dadd, ints, add);
  same_on_pairs("OMint_Dsub", OFint_Dsub, ints, sub);
  same_on_pairs("OMint_Dmul", OFint_Dmul, ints, mul);
  same_on_each("OMint_Dminus", OFint_Dminus, ints, [](int64_t a, int64_t) { return -a; });
  same_on_each("OMint_Dabs", OFint_Dabs, ints, [](int64_t a, int64_t) { return a < 0 ? -a : a; });
  EXPECT_EQ(om("OMint_Dadd", MAX, 1), MIN);
  EXPECT_EQ(OFint_Dadd(MAX, 1), SIG);
  EXPECT_EQ(om("OMint_Dminus", MIN), MIN);

  struct {
    const char *macro;
    int (*routine)(object, object);
  } pairs[] = {{"OMint_Dmax", OFint_Dmax},     {"OMint_Dmin", OFint_Dmin},
               {"OMint_Dlt", OFint_Dlt},       {"OMint_Dle", OFint_Dle},
               {"OMint_Dge", OFint_Dge},       {"OMint_Dgt", OFint_Dgt},
               {"OMint_Dequal", OFint_Dequal}, {"OMint_Dsimilar", OFint_Dsimilar}};
  for (auto &p : pairs) same_on_pairs(p.macro, p.routine, ints);
  same_on_each("OMint_Dcopy", OFint_Dcopy, ints);
}

TEST_P(InlineOperations, NullBoolAndCharMacros) {
  same_on_pairs("OMnull_Dequal", OFnull_Dequal, {0});
  same_on_pairs("OMnull_Dsimilar", OFnull_Dsimilar, {0});
  same_on_each("OMnull_Dcopy", OFnull_Dcopy, {0});

  struct {
    const char *macro;
    int (*routine)(object, object);
  } bool_pairs[] = {{"OMbool_Dand", OFbool_Dand},
                    {"OMbool_Dor", OFbool_Dor},
                    {"OMbool_Dequal", OFbool_Dequal},
                    {"OMbool_Dsimilar", OFbool_Dsimilar}},
    char_pairs[] = {{"OMchar_Dlt", OFchar_Dlt},       {"OMchar_Dle", OFchar_Dle},
                    {"OMchar_Dge", OFchar_Dge},       {"OMchar_Dgt", OFchar_Dgt},
                    {"OMchar_Dequal", OFchar_Dequal}, {"OMchar_Dsimilar", OFchar_Dsimilar}};
  for (auto &p : bool_pairs) same_on_pairs(p.macro, p.routine, bools);
  same_on_each("OMbool_Dnot", OFbool_Dnot, bools);
  same_on_each("OMbool_Dcopy", OFbool_Dcopy, bools);
  for (auto &p : char_pairs) same_on_pairs(p.macro, p.routine, chars);
  same_on_each("OMchar_Dc2i", OFchar_Dc2i, chars);
  same_on_each("OMchar_Dcopy", OFchar_Dcopy, chars);
}

// Strings that differ in size, in one code (below 128, 128..255, above
// 255), and equal strings in distinct cells.
std::vector<object> some_strings() {
  static STRING_REP(2) literal = {2, {'a', 'b'}};
  return {W(SLNULL),        W(S("")),         W(S("a")),        W(S("ab")),
          W(&literal),      W(S("abc")),      W(S("abd")),      W(S("b")),
          W(S(u"a\u00e9")), W(S(u"a\u00e8")), W(S(u"a\u2422")), W(S(u"\u2422"))};
}

TEST_P(InlineOperations, StringMacrosAgreeWithTheOperations) {
  struct {
    const char *macro;
    int (*routine)(string, string);
  } pairs[] = {{"OMstring_Dlt", OFstring_Dlt},       {"OMstring_Dle", OFstring_Dle},
               {"OMstring_Dge", OFstring_Dge},       {"OMstring_Dgt", OFstring_Dgt},
               {"OMstring_Dequal", OFstring_Dequal}, {"OMstring_Dsimilar", OFstring_Dsimilar}};
  std::vector<object> xs = some_strings();
  for (auto &p : pairs) {
    auto r = p.routine;
    same_on_pairs(
        p.macro, [r](object a, object b) { return r((string)a, (string)b); }, xs);
  }
  same_on_each(
      "OMstring_Dsize", [](object s) { return OFstring_Dsize((string)s); }, xs);
  same_on_each(
      "OMstring_Dempty", [](object s) { return OFstring_Dempty((string)s); }, xs);
  same_on_each(
      "OMstring_Dcopy", [](object s) { return OFstring_Dcopy((string)s); }, xs);
  EXPECT_EQ(om("OMstring_Dequal", W(SLNULL), W(S(""))), 1) << "SLNULL is the empty string";
}

// equal compares the addresses first: a cell is equal to itself whatever
// its size word says, without reading a code.
TEST_P(InlineOperations, StringEqualComparesAddressesFirst) {
  static STRING_REP(1) huge = {1 << 30, {'x'}};
  EXPECT_EQ(om("OMstring_Dequal", W(&huge), W(&huge)), 1);
  EXPECT_EQ(om("OMstring_Dequal", W(&huge), W(S("x"))), 0) << "sizes differ";
}

int some_proc(object) {
  return RET;
}
int other_proc(object) {
  return RET;
}

TEST_P(InlineOperations, RoutineTypeMacrosAreIdentityOfTheWords) {
  std::vector<object> xs = {0, W(some_proc), W(other_proc)};
  same_on_pairs("OMproctype_Dequal", OFproctype_Dequal, xs);
  same_on_pairs("OMproctype_Dsimilar", OFproctype_Dsimilar, xs);
  same_on_each("OMproctype_Dcopy", OFproctype_Dcopy, xs);
  same_on_pairs("OMitertype_Dequal", OFitertype_Dequal, xs);
  same_on_pairs("OMitertype_Dsimilar", OFitertype_Dsimilar, xs);
  same_on_each("OMitertype_Dcopy", OFitertype_Dcopy, xs);
}

// ---- arrays ------------------------------------------------------------------------

array_rep *A(object w) {
  return norva::ptr<array_rep>(w);
}

// An array low..low+n-1 of first, first+1, ... built by the operations.
array_rep *make_range(int low, int n, int first) {
  EXPECT_EQ(OFarray_Dcreate(low), RET);
  array_rep *a = A(retval_area[0]);
  for (int k = 0; k < n; k++) EXPECT_EQ(OFarray_Daddh(a, first + k), RET);
  return a;
}

// Everything the header says: the bounds, the elements, and where they lie
// in a buffer of which size.
struct ArrayState {
  int low, high, capacity, low_slot;
  std::vector<object> elts;
  bool operator==(const ArrayState &) const = default;
};
ArrayState state(array_rep *a) {
  ArrayState s{norva::array_low(a),
               norva::array_high(a),
               norva::array_capacity(a),
               norva::slots_between(a->first_slot, a->low_elt),
               {}};
  for (int i = s.low; i <= s.high; i++) s.elts.push_back(*norva::array_slot(a, i));
  return s;
}
std::ostream &operator<<(std::ostream &out, const ArrayState &s) {
  out << s.low << ".." << s.high << " cap " << s.capacity << " at " << s.low_slot << " {";
  for (object v : s.elts) out << " " << v;
  return out << " }";
}

// Arrays for the bounds tables: empty ones, one element, low bounds on
// both sides of 0, and the two ends of the index range.
struct ArrayCase {
  const char *what;
  std::function<array_rep *()> make;
};
const std::vector<ArrayCase> &array_cases() {
  static const std::vector<ArrayCase> cases = {
      {"new", [] { return make_range(1, 0, 0); }},
      {"empty at -3", [] { return make_range(-3, 0, 0); }},
      {"one", [] { return make_range(1, 1, 100); }},
      {"-2..2", [] { return make_range(-2, 5, 10); }},
      {"0..24 grown", [] { return make_range(0, 25, 1); }},
      {"top of range", [] { return make_range(norva::ARRAY_MAX_HIGH - 2, 3, 7); }},
      {"bottom of range", [] { return make_range(norva::ARRAY_MIN_LOW, 3, 7); }},
  };
  return cases;
}

std::vector<int> probe_indexes(array_rep *a) {
  int low = norva::array_low(a), high = norva::array_high(a);
  auto plus = [](int i, uint32_t k) { return (int)((uint32_t)i + k); };
  return {low - 1,
          low,
          high,
          high + 1,
          0,
          1,
          MIN,
          MAX,
          plus(low, 1u << 30),
          plus(low, 3u << 30),
          plus(high, 1u << 30)};
}

TEST_P(InlineArrays, BoundsCheckIsTrueExactlyWhereFetchAndStoreSignal) {
  for (const ArrayCase &c : array_cases()) {
    array_rep *a = c.make();
    for (int i : probe_indexes(a)) {
      bool check = om("OMarray_Dbounds", W(a), i) != 0;
      Outcome o = outcome(OFarray_Dfetch(a, i));
      EXPECT_EQ(check, o.signalled) << c.what << " index " << i;
      if (o.signalled) {
        EXPECT_EQ(o.sig, "bounds");
        EXPECT_SIGNAL(OFarray_Dstore(a, i, 5), "bounds");
        continue;
      }
      EXPECT_EQ(om("OMarray_Dfetch", W(a), i), o.value) << c.what << " index " << i;
      array_rep *stored = c.make(), *twin = c.make();
      om("OMarray_Dstore", W(stored), i, 4242);
      ASSERT_RET(OFarray_Dstore(twin, i, 4242));
      EXPECT_EQ(state(stored), state(twin)) << c.what << " store at " << i;
    }
  }
}

TEST_P(InlineArrays, EmptyCheckIsTrueExactlyWhereTheEndOperationsSignal) {
  struct {
    const char *macro;
    int (*routine)(array_rep *);
    bool changes;
  } ends[] = {{"OMarray_Dbottom", OFarray_Dbottom, false},
              {"OMarray_Dtop", OFarray_Dtop, false},
              {"OMarray_Dremh", OFarray_Dremh, true},
              {"OMarray_Dreml", OFarray_Dreml, true}};
  for (const ArrayCase &c : array_cases()) {
    for (auto &e : ends) {
      array_rep *a = c.make(), *twin = c.make();
      bool check = om("OMarray_Dempty", W(a)) != 0;
      Outcome o = outcome(e.routine(twin));
      EXPECT_EQ(check, o.signalled) << c.what << " " << e.macro;
      if (o.signalled) {
        EXPECT_EQ(o.sig, "bounds");
        continue;
      }
      EXPECT_EQ(om(e.macro, W(a)), o.value) << c.what << " " << e.macro;
      EXPECT_EQ(state(a), state(twin)) << c.what << " " << e.macro;
    }
  }
}

TEST_P(InlineArrays, BoundMacrosAgreeWithTheOperations) {
  struct {
    const char *macro;
    int (*routine)(array_rep *);
  } ops[] = {{"OMarray_Dlow", OFarray_Dlow},
             {"OMarray_Dhigh", OFarray_Dhigh},
             {"OMarray_Dsize", OFarray_Dsize},
             {"OMarray_Dempty", OFarray_Dempty}};
  std::vector<object> arrays;
  for (const ArrayCase &c : array_cases()) arrays.push_back(W(c.make()));
  for (auto &op : ops) {
    auto r = op.routine;
    same_on_each(
        op.macro, [r](object a) { return r(A(a)); }, arrays);
  }
  same_on_pairs(
      "OMarray_Dequal", [](object a, object b) { return OFarray_Dequal(A(a), A(b)); }, arrays);
}

// addh and addl, in place while a slot is free and through the runtime when
// the buffer is full (it grows by its rule) or the bound would leave the
// index range (the array stays as it is and the code is SIG with bounds),
// leave the array as the operations do and yield their return codes, which
// generated code tests; so does set_low, in range or not.
TEST_P(InlineArrays, ChangingMacrosLeaveTheArrayAsTheOperationsDo) {
  int signalled = 0;
  for (const ArrayCase &c : array_cases()) {
    for (const char *macro : {"OMarray_Daddh", "OMarray_Daddl"}) {
      bool high = strcmp(macro, "OMarray_Daddh") == 0;
      array_rep *a = c.make(), *twin = c.make();
      for (int k = 0; k < 70; k++) {
        signame = SLNULL;
        object code = om(macro, W(a), 1000 + k);
        std::string macro_sig = pending();
        int rc = high ? OFarray_Daddh(twin, 1000 + k) : OFarray_Daddl(twin, 1000 + k);
        signalled += rc == SIG;
        std::string what = std::string(c.what) + " " + macro + " step " + std::to_string(k);
        EXPECT_EQ(code, rc) << what;
        if (rc == SIG) {
          EXPECT_EQ(macro_sig, "bounds") << what;
        }
        ASSERT_EQ(state(a), state(twin)) << what;
      }
    }
    for (int low : {-5, 0, 1, 1000, norva::ARRAY_MIN_LOW, norva::ARRAY_MAX_HIGH, MIN, MAX}) {
      array_rep *a = c.make(), *twin = c.make();
      signame = SLNULL;
      object code = om("OMarray_Dset__low", W(a), low);
      std::string macro_sig = pending();
      int rc = OFarray_Dset__low(twin, low);
      signalled += rc == SIG;
      std::string what = std::string(c.what) + " set_low " + std::to_string(low);
      EXPECT_EQ(code, rc) << what;
      if (rc == SIG) {
        EXPECT_EQ(macro_sig, "bounds") << what;
      }
      EXPECT_EQ(state(a), state(twin)) << what;
    }
  }
  EXPECT_GT(signalled, 0) << "no case reached the limit of the index range";
}

// ---- sequences, strings, int div and mod, char i2c --------------------------------------

sequence_rep *seq_of(std::vector<object> v) {
  sequence_rep *q = OFsequence_D__alloc((object)v.size());
  for (size_t k = 0; k < v.size(); k++) om("OMsequence_D__store", W(q), (object)k + 1, v[k]);
  return q;
}

TEST_P(InlineSequences, ChecksAreTrueExactlyWhereTheOperationsSignal) {
  for (const std::vector<object> &v : std::vector<std::vector<object>>{{}, {5}, {5, 6, 7}}) {
    sequence_rep *q = seq_of(v);
    int n = (int)v.size();
    for (int i : {-1, 0, 1, 2, n, n + 1, MIN, MAX}) {
      bool check = om("OMsequence_Dbounds", W(q), i) != 0;
      Outcome o = outcome(OFsequence_Dfetch(q, i));
      EXPECT_EQ(check, o.signalled) << "size " << n << " index " << i;
      if (o.signalled)
        EXPECT_EQ(o.sig, "bounds");
      else
        EXPECT_EQ(om("OMsequence_Dfetch", W(q), i), o.value) << "size " << n << " index " << i;
    }
    bool empty = om("OMsequence_Dempty", W(q)) != 0;
    struct {
      const char *macro;
      int (*routine)(sequence_rep *);
    } ends[] = {{"OMsequence_Dbottom", OFsequence_Dbottom}, {"OMsequence_Dtop", OFsequence_Dtop}};
    for (auto &e : ends) {
      Outcome o = outcome(e.routine(q));
      EXPECT_EQ(empty, o.signalled) << "size " << n << " " << e.macro;
      if (!o.signalled) {
        EXPECT_EQ(om(e.macro, W(q)), o.value) << "size " << n << " " << e.macro;
      }
    }
    same_on_each("OMsequence_Dsize", [](object q) { return OFsequence_Dsize((sequence_rep *)q); },
                 {W(q)});
    same_on_each("OMsequence_Dempty", [](object q) { return OFsequence_Dempty((sequence_rep *)q); },
                 {W(q)});
  }
}

TEST_P(InlineStrings, BoundsCheckIsTrueExactlyWhereFetchSignals) {
  for (object s : some_strings()) {
    int n = ((string)s)->size;
    for (int i : {-1, 0, 1, 2, n, n + 1, MIN, MAX}) {
      bool check = om("OMstring_Dbounds", s, i) != 0;
      Outcome o = outcome(OFstring_Dfetch((string)s, i));
      EXPECT_EQ(check, o.signalled) << "size " << n << " index " << i;
      if (o.signalled)
        EXPECT_EQ(o.sig, "bounds");
      else
        EXPECT_EQ(om("OMstring_Dfetch", s, i), o.value) << "size " << n << " index " << i;
    }
  }
}

// div and mod never trap: with any divisor but 0 they give the operations'
// quotient and never-negative remainder, and the wrapped quotient where div
// overflows (-2147483648 / -1).
TEST_P(InlineInts, DivAndModAgreeWithTheOperationsForEveryNonZeroDivisor) {
  std::vector<object> xs = ints;
  for (object b : {3, -3, 5, -5, MIN + 2}) xs.push_back(b);
  for (object a : xs) {
    for (object b : xs) {
      bool check = om("OMint_Dzero__divide", b) != 0;
      Outcome q = outcome(OFint_Ddiv(a, b)), r = outcome(OFint_Dmod(a, b));
      EXPECT_EQ(check, b == 0);
      if (check) {
        EXPECT_EQ(q.sig, "zero_divide");
        EXPECT_EQ(r.sig, "zero_divide");
        continue;
      }
      ASSERT_FALSE(r.signalled) << a << " mod " << b;
      EXPECT_EQ(om("OMint_Dmod", a, b), r.value) << a << " mod " << b;
      object mq = om("OMint_Ddiv", a, b);
      if (q.signalled) {
        EXPECT_EQ(q.sig, "overflow");
        EXPECT_TRUE(a == MIN && b == -1);
        EXPECT_EQ(mq, MIN);
      } else {
        EXPECT_EQ(mq, q.value) << a << " div " << b;
      }
    }
  }
}

TEST_P(InlineChars, IllegalCharCheckIsTrueExactlyWhereI2cSignals) {
  for (object i :
       {MIN, -1, 0, 1, 127, 128, 255, 256, 0x2422, 0x7E7E, 0x7E7F, 0xFFFF, 0x10000, MAX}) {
    bool check = om("OMchar_Dillegal__char", i) != 0;
    Outcome o = outcome(OFchar_Di2c(i));
    EXPECT_EQ(check, o.signalled) << i;
    if (o.signalled)
      EXPECT_EQ(o.sig, "illegal_char");
    else
      EXPECT_EQ(om("OMchar_Di2c", i), o.value) << i;
  }
}

// ---- constructors and selectors ---------------------------------------------------------

TEST_P(InlineConstructors, StoresIntoFreshCellsMakeWhatTheOperationsRead) {
  for (int low : {1, -3, 0, 100}) {
    for (int n : {0, 1, 4, 30}) {
      array_rep *a = OFarray_D__alloc(low, n);
      for (int k = 0; k < n; k++) om("OMarray_Dstore", W(a), low + k, 7 * k);
      array_rep *built = make_range(low, 0, 0);
      for (int k = 0; k < n; k++) ASSERT_RET(OFarray_Daddh(built, 7 * k));
      ArrayState sa = state(a), sb = state(built);
      EXPECT_EQ(std::tie(sa.low, sa.high, sa.elts), std::tie(sb.low, sb.high, sb.elts))
          << "low " << low << " n " << n;
    }
  }

  sequence_rep *q = seq_of({4, 5, 6});
  ASSERT_RET(OFsequence_Dsize(q));
  EXPECT_EQ(retval_area[0], 3);
  for (int i = 1; i <= 3; i++) {
    ASSERT_RET(OFsequence_Dfetch(q, i));
    EXPECT_EQ(retval_area[0], 3 + i);
  }

  // record[a, b, c: int]${c: 3, a: 1, b: 2}, struct likewise.
  record_rep *r = OFrecord_D__alloc(3), *s = OFstruct_D__alloc(3);
  for (int k = 1; k <= 3; k++) {
    om("OMrecord_Dset", k, W(r), 10 * k);
    om("OMstruct_D__set", k, W(s), 20 * k);
  }
  for (int k = 1; k <= 3; k++) {
    ASSERT_RET(OFrecord_Dget(k, r));
    EXPECT_EQ(retval_area[0], 10 * k);
    EXPECT_EQ(om("OMrecord_Dget", k, W(r)), 10 * k);
    ASSERT_RET(OFstruct_Dget(k, s));
    EXPECT_EQ(retval_area[0], 20 * k);
    EXPECT_EQ(om("OMstruct_Dget", k, W(s)), 20 * k);
  }
  om("OMrecord_Dset", 2, W(r), -1);
  ASSERT_RET(OFrecord_Dget(2, r));
  EXPECT_EQ(retval_area[0], -1);
  om("OMstruct_Dset", 3, W(s), -2);
  ASSERT_RET(OFstruct_Dget(3, s));
  EXPECT_EQ(retval_area[0], -2);
}

TEST_P(InlineSelectors, TagTestsAndVariantIdentity) {
  std::vector<object> cells;
  for (int tag = 1; tag <= 3; tag++) {
    ASSERT_RET(OFoneof_Dmake(tag, 50 + tag));
    cells.push_back(retval_area[0]);
    ASSERT_RET(OFvariant_Dmake(tag, 50 + tag));
    cells.push_back(retval_area[0]);
  }
  for (object c : cells) {
    for (int tag = 0; tag <= 4; tag++) {
      ASSERT_RET(OFoneof_Dis(tag, (oneof)c));
      EXPECT_EQ(om("OMoneof_Dis", tag, c), retval_area[0]);
      ASSERT_RET(OFvariant_Dis(tag, (oneof)c));
      EXPECT_EQ(om("OMvariant_Dis", tag, c), retval_area[0]);
    }
  }
  same_on_pairs(
      "OMvariant_Dequal", [](object a, object b) { return OFvariant_Dequal((oneof)a, (oneof)b); },
      cells);
}

// ---- inline forms as arguments of inline forms ------------------------------------------

// An array of the given elements from `low`, built by the operations.
array_rep *array_of(int low, const std::vector<object> &elts) {
  EXPECT_EQ(OFarray_Dcreate(low), RET);
  array_rep *a = A(retval_area[0]);
  for (object e : elts) EXPECT_EQ(OFarray_Daddh(a, e), RET);
  return a;
}

// The result of a call that must return normally.
object value(int rc) {
  EXPECT_EQ(rc, RET) << "signalled " << pending();
  return retval_area[0];
}

// What an array holds and, for an array of arrays, what each of its
// elements held at the start holds now (some may have been taken out).
struct NestedState {
  ArrayState outer;
  std::vector<ArrayState> inner;
  bool operator==(const NestedState &) const = default;
};
std::ostream &operator<<(std::ostream &out, const NestedState &s) {
  out << s.outer;
  for (const ArrayState &i : s.inner) out << " / " << i;
  return out;
}

// Optimised code passes inline forms as the arguments of other inline
// forms, on the same cell: the nested macros must do what the operations
// do called in CLU's order, the arguments left to right, each once (the
// outer form's reading of the cell after its arguments have changed it).
TEST(InlineNested, FormsOnTheSameCellActInTheOrderOfTheOperations) {
  auto ints = [](int low, std::vector<object> elts) {
    return [=] { return array_of(low, elts); };
  };
  auto arrays = [] {
    return array_of(1, {W(array_of(5, {1, 2})), W(array_of(-1, {})), W(array_of(0, {7, 8, 9}))});
  };
  // The same string cells in both arrays; equal texts in distinct cells.
  static object x = W(S("x")), wide = W(S(u"\u2422")), wide2 = W(S(u"\u2422")), x2 = W(S("x"));
  auto strings = [] { return array_of(1, {x, wide, wide2, x2}); };
  auto remh = [](array_rep *a) { return value(OFarray_Dremh(a)); };
  auto reml = [](array_rep *a) { return value(OFarray_Dreml(a)); };
  auto lt0 = [](object v) { return value(OFint_Dlt(v, 0)); };
  struct Case {
    const char *form;
    std::function<array_rep *()> make;
    std::function<object(array_rep *)> by_operations;
    bool of_arrays = false; // whose inner arrays are compared too
  } cases[] = {
      {"addh(a, size(a))", ints(1, {4, 5}),
       [](array_rep *a) { return value(OFarray_Daddh(a, value(OFarray_Dsize(a)))); }},
      {"addl(a, low(a))", ints(-2, {4}),
       [](array_rep *a) { return value(OFarray_Daddl(a, value(OFarray_Dlow(a)))); }},
      {"addh(a, high(a))", ints(3, {}),
       [](array_rep *a) { return value(OFarray_Daddh(a, value(OFarray_Dhigh(a)))); }},
      {"addh(a, remh(a))", ints(1, {4, 5, 6}),
       [=](array_rep *a) { return value(OFarray_Daddh(a, remh(a))); }},
      {"addl(a, reml(a))", ints(1, {4, 5, 6}),
       [=](array_rep *a) { return value(OFarray_Daddl(a, reml(a))); }},
      {"addh(a, reml(a))", ints(1, {4, 5, 6}),
       [=](array_rep *a) { return value(OFarray_Daddh(a, reml(a))); }},
      {"addh(a, empty(a))", ints(1, {}),
       [](array_rep *a) { return value(OFarray_Daddh(a, value(OFarray_Dempty(a)))); }},
      {"store(a, low(a), size(a))", ints(7, {1, 1, 1}),
       [](array_rep *a) {
         object i = value(OFarray_Dlow(a));
         return value(OFarray_Dstore(a, i, value(OFarray_Dsize(a))));
       }},
      {"abs(remh(a))", ints(1, {-7, 5, -3}), [=](array_rep *a) { return value(OFint_Dabs(remh(a))); }},
      {"sub(remh(a), remh(a))", ints(1, {-7, 5, -3}),
       [=](array_rep *a) {
         object x = remh(a);
         return value(OFint_Dsub(x, remh(a)));
       }},
      {"max(reml(a), reml(a))", ints(1, {-7, 5, -3}),
       [=](array_rep *a) {
         object x = reml(a);
         return value(OFint_Dmax(x, reml(a)));
       }},
      {"min(remh(a), reml(a))", ints(1, {-7, 5, -3}),
       [=](array_rep *a) {
         object x = remh(a);
         return value(OFint_Dmin(x, reml(a)));
       }},
      {"max(max(remh(a), remh(a)), min(remh(a), remh(a)))", ints(1, {1, 9, -4, 6, 2}),
       [=](array_rep *a) {
         object w = remh(a), x = remh(a), y = remh(a), z = remh(a);
         return value(OFint_Dmax(value(OFint_Dmax(w, x)), value(OFint_Dmin(y, z))));
       }},
      {"lt(remh(a), size(a))", ints(1, {0, 0, 2}),
       [=](array_rep *a) {
         object x = remh(a);
         return value(OFint_Dlt(x, value(OFarray_Dsize(a))));
       }},
      {"and(lt(remh(a), 0), lt(remh(a), 0))", ints(1, {-1, 5, 3}),
       [=](array_rep *a) {
         object x = lt0(remh(a));
         return value(OFbool_Dand(x, lt0(remh(a))));
       }},
      {"or(lt(remh(a), 0), lt(remh(a), 0))", ints(1, {-1, 5, -3}),
       [=](array_rep *a) {
         object x = lt0(remh(a));
         return value(OFbool_Dor(x, lt0(remh(a))));
       }},
      {"null$equal(remh(a), remh(a))", ints(1, {0, 0, 0}),
       [=](array_rep *a) {
         object x = remh(a);
         return value(OFnull_Dequal(x, remh(a)));
       }},
      {"null$copy(remh(a))", ints(1, {0, 0}), [=](array_rep *a) { return value(OFnull_Dcopy(remh(a))); }},
      {"fetch(a, add(low(a), remh(a)))", ints(1, {10, 20, 30, 1}),
       [=](array_rep *a) {
         object low = value(OFarray_Dlow(a));
         return value(OFarray_Dfetch(a, value(OFint_Dadd(low, remh(a)))));
       }},
      {"div(remh(a), remh(a))", ints(1, {2, 7, -20}),
       [=](array_rep *a) {
         object x = remh(a);
         return value(OFint_Ddiv(x, remh(a)));
       }},
      {"mod(remh(a), remh(a))", ints(1, {2, 7, -20}),
       [=](array_rep *a) {
         object x = remh(a);
         return value(OFint_Dmod(x, remh(a)));
       }},
      {"size(remh(aa))", arrays, [=](array_rep *a) { return value(OFarray_Dsize(A(remh(a)))); }, true},
      {"high(reml(aa))", arrays, [=](array_rep *a) { return value(OFarray_Dhigh(A(reml(a)))); }, true},
      {"low(remh(aa))", arrays, [=](array_rep *a) { return value(OFarray_Dlow(A(remh(a)))); }, true},
      {"empty(remh(aa))", arrays, [=](array_rep *a) { return value(OFarray_Dempty(A(remh(a)))); },
       true},
      {"addh(remh(aa), remh(aa))", arrays,
       [=](array_rep *a) {
         array_rep *x = A(remh(a));
         return value(OFarray_Daddh(x, remh(a)));
       },
       true},
      {"string$equal(remh(sa), remh(sa))", strings,
       [=](array_rep *a) {
         object x = remh(a);
         return value(OFstring_Dequal((string)x, (string)remh(a)));
       }},
      {"string$similar(reml(sa), reml(sa))", strings,
       [=](array_rep *a) {
         object x = reml(a);
         return value(OFstring_Dsimilar((string)x, (string)reml(a)));
       }},
  };
  auto nested = [](const char *form) -> object (*)(object) {
    for (const om_entry *e = om_nested; e->name; e++) {
      if (strcmp(e->name, form) == 0) return (object(*)(object))e->plain;
    }
    return nullptr;
  };
  // The elements that are inner arrays named by their place at the start,
  // so that the two runs' distinct cells compare.
  auto snapshot = [](array_rep *a, const std::vector<array_rep *> &inner) {
    auto named = [&](ArrayState st) {
      for (object &e : st.elts) {
        for (size_t k = 0; k < inner.size(); k++) {
          if (e == W(inner[k])) e = -1000 - (object)k;
        }
      }
      return st;
    };
    NestedState s{named(state(a)), {}};
    for (array_rep *i : inner) s.inner.push_back(named(state(i)));
    return s;
  };
  int checked = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.form);
    object (*f)(object) = nested(c.form);
    ASSERT_NE(f, nullptr) << "no nested form";
    array_rep *a = c.make(), *twin = c.make();
    std::vector<array_rep *> inner, twin_inner;
    if (c.of_arrays) {
      for (int i = norva::array_low(a); i <= norva::array_high(a); i++) {
        inner.push_back(A(*norva::array_slot(a, i)));
        twin_inner.push_back(A(*norva::array_slot(twin, i)));
      }
    }
    object got = f(W(a)), want = c.by_operations(twin);
    // Macros without a result give 0, addh's operation nothing.
    if (strncmp(c.form, "add", 3) == 0 || strncmp(c.form, "store", 5) == 0) want = 0;
    EXPECT_EQ(got, want);
    EXPECT_EQ(snapshot(a, inner), snapshot(twin, twin_inner));
    checked++;
  }
  // Every form of inline_macros.c is in the table above.
  int forms = 0;
  for (const om_entry *e = om_nested; e->name; e++) forms++;
  EXPECT_EQ(checked, forms);
}

} // namespace
