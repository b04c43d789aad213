// Inline loops over int from_to and from_to_by, string chars, array and
// sequence indexes and elements.
#include "inline_loops.h"

#include "code_man.h"
#include "g_env.h"
#include "g_invoke.h"
#include "literals.h"
#include "lv.h"

#include <climits>

namespace compiler {

namespace {

text temp(g_env &env) {
  return lv::new_temp(env.get_rtype());
}

// The texts of the iterator's arguments, computed outside any callee.
// no_copy false: a text used twice is kept in a temporary when it has a
// call inside (an inline form may change a cell).
std::vector<text> loop_args(g_env &env, const forstmt *f, bool no_copy) {
  int32_t depth = env.suspend_invoke();
  std::vector<text> args = g_exprlist(env, f->call->args, no_copy);
  env.resume_invoke(depth);
  return args;
}

const expr *arg(const forstmt *f, int32_t k) {
  return f->call->args[k];
}

std::optional<int32_t> int_literal(const expr *e) {
  if (e->exprabs->tag() != exprabs_tag::int_lit) return std::nullopt;
  return e->exprabs->as_int_lit();
}

// for (<init>; <test>; <step>), on one line or with the test and the step
// on lines of their own lined up under the text after "for (".
void put_for(g_env &env, const text &init, const text &test, const text &step, bool one_line) {
  code_man &co = env.get_co();
  if (one_line) return co.putl(u"for (" + init + u"; " + test + u"; " + step + u")");
  co.putl(u"for (" + init + u";");
  co.putl(u"     " + test + u";");
  co.putl(u"     " + step + u")");
}

// The counter I of an int loop from `from` to the bound of argument 1:
// the literal, or a temporary H that holds it.  A literal of the most
// negative int is kept in H too: in C89 its text is an unsigned negation
// and would compare as unsigned.
struct int_loop {
  text i, init, bound;
  std::optional<int32_t> to;
};
int_loop start_int_loop(g_env &env, const forstmt *f, const std::vector<text> &args) {
  int_loop l;
  l.i = temp(env);
  l.init = l.i + u" = " + args[0];
  l.to = int_literal(arg(f, 1));
  if (l.to && *l.to != INT32_MIN) {
    l.bound = args[1];
  } else {
    l.bound = temp(env);
    l.init += u", " + l.bound + u" = " + args[1];
  }
  return l;
}

// The loop that decides before each step whether there is a next value:
// the flag N, set from the first value's test and then from `next`.
void put_flag_loop(g_env &env, const int_loop &l, const text &first, const text &next,
                   const text &step) {
  text n = temp(env);
  put_for(env, l.init + u", " + n + u" = " + first, n, n + u" = " + next + u", " + step, false);
}

text unsigned_of(const text &t) {
  return u"(unsigned)" + t;
}

// The distance from a to b (b >= a), exact in unsigned arithmetic.
text distance(const text &from, const text &to) {
  return unsigned_of(to) + u" - " + unsigned_of(from);
}

} // namespace

text opt_int_from_to(g_env &env, forstmt *f) {
  std::vector<text> args = loop_args(env, f, true);
  int_loop l = start_int_loop(env, f, args);
  const text &i = l.i, &h = l.bound;
  if (l.to && *l.to < INT32_MAX) {
    put_for(env, l.init, i + u" <= " + h, i + u"++", true);
  } else {
    put_flag_loop(env, l, i + u" <= " + h, i + u" < " + h, i + u"++");
  }
  return i;
}

text opt_int_from_to_by(g_env &env, forstmt *f) {
  std::vector<text> args = loop_args(env, f, true);
  int_loop l = start_int_loop(env, f, args);
  const text &i = l.i, &h = l.bound;
  if (std::optional<int32_t> by = int_literal(arg(f, 2))) {
    int64_t v = *by;
    const text &step = args[2];
    if (v == 0) {
      // The iterator yields `from` endlessly: the body ends the loop.
      put_for(env, l.init, u"1", i + u" += " + step, true);
    } else if (v > 0) {
      if (l.to && *l.to + v <= INT32_MAX)
        put_for(env, l.init, i + u" <= " + h, i + u" += " + step, true);
      else
        put_flag_loop(env, l, i + u" <= " + h, distance(i, h) + u" >= " + step, i + u" += " + step);
    } else {
      if (l.to && *l.to + v >= INT32_MIN && v != INT32_MIN)
        put_for(env, l.init, i + u" >= " + h, i + u" -= " + dec(-v), true);
      else
        put_flag_loop(env, l, i + u" >= " + h, distance(h, i) + u" >= " + dec(-v),
                      i + u" += " + step);
    }
    return i;
  }
  // The step is fixed when the loop starts, so its sign is tested there
  // once: S is 0 for a step up (or 0) and all ones for a step down, M the
  // step's magnitude.  XOR with S turns a loop down into one up (~x - ~y is
  // y - x), so each pass tests the distance left against M without a
  // branch on the sign; a step of 0 has M = 0, and the loop goes on until
  // its body ends it, as the iterator does.
  text b = temp(env), sign = temp(env), mag = temp(env);
  l.init += u", " + b + u" = " + args[2] + u", " + sign + u" = -(" + b + u" < 0), " + mag +
            u" = (" + unsigned_of(b) + u" ^ " + unsigned_of(sign) + u") - " + unsigned_of(sign);
  auto by_sign = [&](const text &up, const text &down) {
    return u"(" + b + u" > 0) ? (" + up + u") : ((" + b + u" < 0) ? (" + down + u") : 1)";
  };
  auto flipped = [&](const text &x) {
    return u"(" + unsigned_of(x) + u" ^ " + unsigned_of(sign) + u")";
  };
  put_flag_loop(env, l, by_sign(i + u" <= " + h, i + u" >= " + h),
                flipped(h) + u" - " + flipped(i) + u" >= " + unsigned_of(mag), i + u" += " + b);
  return i;
}

text opt_string_chars(g_env &env, forstmt *f) {
  std::vector<text> args = loop_args(env, f, true);
  text s = temp(env), i = temp(env), n = temp(env);
  put_for(env, s + u" = " + args[0] + u", " + i + u" = 1, " + n + u" = OMstring_Dsize(" + s + u")",
          i + u" <= " + n, i + u"++", false);
  return u"OMstring_Dfetch(" + s + u", " + i + u")";
}

text opt_array_indexes(g_env &env, forstmt *f) {
  // The array's text is read twice.
  std::vector<text> args = loop_args(env, f, false);
  const text &a = args[0];
  text i = temp(env), h = temp(env);
  put_for(env, i + u" = OMarray_Dlow(" + a + u"), " + h + u" = OMarray_Dhigh(" + a + u")",
          i + u" <= " + h, i + u"++", true);
  return i;
}

text opt_array_elements(g_env &env, forstmt *f) {
  std::vector<text> args = loop_args(env, f, true);
  text a = temp(env), i = temp(env), h = temp(env);
  put_for(env,
          a + u" = " + args[0] + u", " + i + u" = OMarray_Dlow(" + a + u"), " + h +
              u" = OMarray_Dhigh(" + a + u")",
          i + u" <= " + h + u" && !OMarray_Dbounds(" + a + u", " + i + u")", i + u"++", false);
  return u"OMarray_Dfetch(" + a + u", " + i + u")";
}

text opt_sequence_indexes(g_env &env, forstmt *f) {
  std::vector<text> args = loop_args(env, f, true);
  text i = temp(env), n = temp(env);
  put_for(env, i + u" = 1, " + n + u" = OMsequence_Dsize(" + args[0] + u")", i + u" <= " + n,
          i + u"++", true);
  return i;
}

text opt_sequence_elements(g_env &env, forstmt *f) {
  std::vector<text> args = loop_args(env, f, true);
  text s = temp(env), i = temp(env), n = temp(env);
  put_for(env,
          s + u" = " + args[0] + u", " + i + u" = 1, " + n + u" = OMsequence_Dsize(" + s + u")",
          i + u" <= " + n, i + u"++", false);
  return u"OMsequence_Dfetch(" + s + u", " + i + u")";
}

} // namespace compiler
