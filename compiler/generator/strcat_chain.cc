// String concatenation chains a || b || ... when optimising for time: one
// length, one allocation, one copy per part.
#include "inline_loops.h"

#include "code_man.h"
#include "g_env.h"
#include "g_invoke.h"
#include "lv.h"

namespace compiler {

namespace {

// Every string holds fewer codes than this (its cell of 2n + 6 bytes is
// smaller than the largest cell the runtime allocates), so two sizes add
// without wrapping; a sum capped here before the next size is added stays
// below 2^31 and, once capped, above every string size, so that the
// allocation fails as the runtime's own does for a string too large.
const text size_cap = u"1073741824";

} // namespace

bool is_string_concat(const expr *e) {
  if (e->exprabs->tag() != exprabs_tag::invoke) return false;
  const expr *callee = e->exprabs->as_invoke()->apply;
  if (callee->exprabs->tag() != exprabs_tag::op) return false;
  const clusterop *op = callee->exprabs->as_op();
  if (op->name != u"concat" || op->type->typeabs->tag() != typeabs_tag::cluster) return false;
  return op->type->typeabs->as_cluster()->du->get_unique() == u"string";
}

std::vector<expr *> get_cated_str(const invocation *inv) {
  std::vector<expr *> out, right;
  const invocation *at = inv;
  for (;;) {
    expr *left = at->args[0];
    right.push_back(at->args[1]);
    // The left operands open first; the right operands wait on the stack.
    while (is_string_concat(left)) {
      at = left->exprabs->as_invoke();
      left = at->args[0];
      right.push_back(at->args[1]);
    }
    out.push_back(left);
    for (;;) {
      if (right.empty()) return out;
      expr *next = right.back();
      right.pop_back();
      if (is_string_concat(next)) {
        at = next->exprabs->as_invoke();
        break;
      }
      out.push_back(next);
    }
  }
}

text opt_strcat(g_env &env, const invocation *inv) {
  code_man &co = env.get_co();
  std::vector<expr *> parts = get_cated_str(inv);
  // Each part is read twice: for its size and for its copy.
  int32_t depth = env.suspend_invoke();
  std::vector<text> xs = g_exprlist(env, seq<expr *>(parts), false);
  env.resume_invoke(depth);
  text l = lv::new_temp(env.get_rtype());
  text pad(l.size() + 3, u' ');
  pad += u"+ ";
  co.putl(l + u" = OMstring_Dsize(" + xs[0] + u")");
  co.putl(pad + u"OMstring_Dsize(" + xs[1] + u");");
  for (std::size_t j = 2; j < xs.size(); j++)
    co.putl(l + u" = OMint_Dmin(" + l + u", " + size_cap + u") + OMstring_Dsize(" + xs[j] + u");");
  text r = lv::new_temp(env.get_rtype());
  co.put_assign(r, u"OFstring_D__predict(" + l + u")");
  for (const text &x : xs) co.putl(u"OFstring_D__concat(" + r + u", " + x + u");");
  return r;
}

} // namespace compiler
