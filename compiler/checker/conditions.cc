// The values that accompany a caught condition.
#include "conditions.h"

#include "mismatch.h"

namespace compiler {

namespace {

text word_of(bool is_exit) {
  return is_exit ? u"exit" : u"exception";
}

// Names are matched to values by position across all the declarations, with i the 1-based position
// of the next name. For a, b: int, c: bool and two values, a and b are compared, then c finds i =
// 3 above n = 2 and the shortage is reported once.
void check_declared(c_env &env, const seq<decl *> &decls, const exception *condition,
                    bool is_exit) {
  const text &name = condition->name, word = word_of(is_exit);
  int32_t n = condition->types.size(), i = 1;
  for (const decl *d : decls) {
    for (const idn *v : d->idns) {
      if (i > n) {
        env.err(u"not enough values (" + decimal(n) + u") accompany " + word + u" '" + name + u"'");
        return;
      }
      const typespec *value = condition->types[i - 1];
      if (mismatch2(d->type, value)) {
        env.errt(u"value assigned to '" + v->str + u"' by " + word + u" '" + name + u"'", d->type,
                 value);
      }
      i++;
    }
  }
  // Here i is one more than the number of names, so three values for two names give 3 >= 3; with
  // no names i is still 1 and a single value is too many.
  if (n >= i) {
    env.err(u"too many values (" + decimal(n) + u") accompany " + word + u" '" + name + u"'");
  }
}

} // namespace

void c_when_assn(c_env &env, const whendecl *vars, const exception *condition, bool is_exit) {
  const text &name = condition->name;
  switch (vars->tag()) {
  case whendecl_tag::star:
    if (is_exit) env.err(u"exit '" + name + u"' caught by handler with (*) declaration");
    return;
  case whendecl_tag::none:
    if (int32_t n = condition->types.size(); n > 0) {
      env.err(decimal(n) + u" values accompany " + word_of(is_exit) + u" '" + name +
              u"', 0 expected");
    }
    return;
  case whendecl_tag::decls:
    check_declared(env, vars->as_decls(), condition, is_exit);
    return;
  }
}

void c_resig_catch(c_env &env, const exception *condition, bool is_exit) {
  const text &name = condition->name;
  if (is_exit) env.err(u"exit '" + name + u"' caught by resignal statement");
  const text word = word_of(is_exit);
  const exception *declared = nullptr;
  for (const exception *s : env.get_xsignals()) {
    if (s->name == name) {
      declared = s;
      break;
    }
  }
  // A name missing from the routine's signals ends here without a message, as there is no list of
  // types to compare with.
  if (!declared) return;
  int32_t k = condition->types.size(), m = declared->types.size();
  // The return keeps the loop below within the bounds of both lists.
  if (k != m) {
    env.err(decimal(k) + u" values accompany " + word + u" '" + name + u"', " + decimal(m) +
            u" expected");
    return;
  }
  for (int32_t i = 0; i < m; i++) {
    const typespec *want = declared->types[i];
    // A signal type written as cvt is compared as the environment's down type, not as the cvt
    // marker itself.
    if (want->typeabs->is_cvt()) want = env.get_down_type();
    if (mismatch2(want, condition->types[i])) {
      env.errt(u"value " + decimal(i + 1) + u" accompanying " + word + u" '" + name + u"'", want,
               condition->types[i]);
    }
  }
}

} // namespace compiler
