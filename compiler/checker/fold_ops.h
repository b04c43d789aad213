// fold_ops.h: folding one operation of a built-in type, for e_invoke
// (const_eval.cc).
//
// An operation folder receives the operation's name and type and the
// folded arguments, and gives the result expression or one of the
// outcomes below, thrown:
//   fold_bad      an argument is not a constant of the form the operation
//                 needs (an earlier error, as a rule; e_invoke reports the
//                 invocation when none was reported)
//   fold_illegal  the operation cannot be folded
//   fold_error    the runtime operation signalled (its signal's name)
// The literal readers throw fold_bad for any other form.
#pragma once

#include "c_env.h"

#include <vector>

namespace compiler {

struct fold_bad {};
struct fold_illegal {};
struct fold_error {
  text signal;
};

// ---- literals ----

expr *e_n2e(c_env &env);
expr *e_b2e(c_env &env, bool b);
expr *e_i2e(c_env &env, int32_t i);
expr *e_r2e(c_env &env, float r);
expr *e_h2e(c_env &env, char16_t c);
expr *e_s2e(c_env &env, const text &s);

void e_e2n(const expr *e);
bool e_e2b(const expr *e);
int32_t e_e2i(const expr *e);
float e_e2r(const expr *e);
char16_t e_e2h(const expr *e);
const text &e_e2s(const expr *e);
// A struct constant, a sequence constant.
scons *e_e2sc(const expr *e);
acons *e_e2qc(const expr *e);
// A oneof constant T$make_tag (value).
struct oneof_constant {
  expr *value;
  text tag;
};
oneof_constant e_e2o(const expr *e);

// ---- the folders ----

// One invocation T$name (args), its arguments folded; `self` is the
// invocation with the folded arguments (a oneof's make_ is a constant as
// it stands).
struct fold_call {
  const text &name;
  typespec *type;
  const std::vector<expr *> &args;
  expr *self;
  // Argument k (from 0); fold_bad when there is none.
  expr *arg(std::size_t k) const {
    if (k >= args.size()) throw fold_bad();
    return args[k];
  }
};

expr *e_nullop(c_env &env, const fold_call &c);
expr *e_boolop(c_env &env, const fold_call &c);
expr *e_intop(c_env &env, const fold_call &c);
expr *e_realop(c_env &env, const fold_call &c);
expr *e_charop(c_env &env, const fold_call &c);
expr *e_strop(c_env &env, const fold_call &c);
expr *e_seqop(c_env &env, const fold_call &c);
expr *e_oneofop(c_env &env, const fold_call &c);
expr *e_structop(c_env &env, const fold_call &c);
expr *e_applyop(c_env &env, const fold_call &c);

} // namespace compiler
