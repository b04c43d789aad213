// The printers of messages.
#include "type_print.h"

#include "c_env.h"

#include "clu_call.h"
#include "real.h"

namespace compiler {

namespace {

// Builds the short texts that messages use for types, operations, expressions and callees, without
// changing the tree. The printers call one another: a generator with one parameter prints it
// through get_expr_print, which returns to get_type_print for a type, so array[array[int]] comes
// out in full. Where there are more parameters only their number is shown, which keeps the text
// short.
text counted(int32_t n) {
  return u"[.." + decimal(n) + u"..]";
}

// Each byte passes through unsigned char, so one above 127 does not become negative before it is
// widened. The input must end in a zero byte.
text ascii_text(const char *s) {
  text t;
  while (*s) t += (char16_t)(unsigned char)*s++;
  return t;
}

text other_print(const othertype *o) {
  switch (o->tag()) {
  case othertype_tag::instance:
    return u"type_of(" + get_clutype_print(o->as_instance()) + u")";
  case othertype_tag::op:
    return u"type_of(" + get_clusterop_print(o->as_op()) + u")";
  case othertype_tag::result:
    return u"return_type_of(" + get_type_print(o->as_result()) + u")";
  }
  return u"";
}

} // namespace

text get_type_print(const typespec *t) {
  const typeabs *a = t->typeabs;
  switch (a->tag()) {
  case typeabs_tag::any:
    return u"any";
  case typeabs_tag::apply: {
    const applytype *p = a->as_apply();
    return p->du->get_common() + u"[.." + decimal(p->args.size()) + u".." +
           decimal(p->vals.size()) + u".." + decimal(p->signals.size()) + u"..]";
  }
  case typeabs_tag::cluster:
    return get_clutype_print(a->as_cluster());
  case typeabs_tag::cvt:
    return u"cvt";
  case typeabs_tag::idn:
    return a->as_idn()->str;
  case typeabs_tag::other:
    return other_print(a->as_other());
  case typeabs_tag::select:
    return a->as_select()->du->get_common() + counted(a->as_select()->sel_fields.size());
  case typeabs_tag::type:
    return u"type";
  case typeabs_tag::unknown:
    return u"?type?";
  case typeabs_tag::xname:
  // These are written forms that c_type replaces when it resolves a type, so one that gets printed
  // was not resolved.
  case typeabs_tag::xsel:
    return u"'ILLEGAL TYPE!'";
  }
  return u"";
}

text get_clutype_print(const clutype *c) {
  text s = c->du->get_common();
  if (c->parms.size() == 1) return s + u"[" + get_expr_print(c->parms[0]) + u"]";
  if (c->parms.size() > 1) return s + counted(c->parms.size());
  return s;
}

text get_expr_print(const expr *e) {
  const exprabs *a = e->exprabs;
  switch (a->tag()) {
  case exprabs_tag::bool_lit:
    return a->as_bool_lit() ? u"true" : u"false";
  case exprabs_tag::char_lit:
    return text(u"'") + a->as_char_lit() + u"'";
  case exprabs_tag::idn:
    return a->as_idn()->str;
  case exprabs_tag::int_lit:
    return decimal(a->as_int_lit());
  case exprabs_tag::null_lit:
    return u"nil";
  case exprabs_tag::real_lit: {
    // The buffer has the size real.h sets for a formatted number, and ascii_text then reads it up
    // to its zero byte.
    char buf[norva::REAL_TEXT_SIZE];
    norva::real_format(a->as_real_lit(), buf);
    return ascii_text(buf);
  }
  case exprabs_tag::string_lit:
    return u"\"" + a->as_string_lit() + u"\"";
  case exprabs_tag::type_expr:
    return get_type_print(a->as_type_expr());
  default:
    return u"...";
  }
}

text get_clusterop_print(const clusterop *op) {
  // Tested first because the name's first character is read below.
  if (op->name.empty()) throw clu::failure(u"unhandled exception: bounds");
  text s = get_type_print(op->type) + u"$";
  // A leading % is dropped: a name "%f" on type T prints as T$f.
  s += op->name[0] == u'%' ? op->name.substr(1) : op->name.str();
  if (!op->parms.empty()) s += counted(op->parms.size());
  return s;
}

text get_inv_print(const invocation *inv) {
  const exprabs *a = inv->apply->exprabs;
  switch (a->tag()) {
  case exprabs_tag::idn:
    return a->as_idn()->str;
  case exprabs_tag::apply_ref:
    return get_clutype_print(a->as_apply_ref());
  case exprabs_tag::op:
    return get_clusterop_print(a->as_op());
  case exprabs_tag::force:
    return u"force[" + get_type_print(a->as_force()) + u"]";
  default:
    // A callee that is itself the result of some expression has no name to show.
    return u"(computed value)";
  }
}

} // namespace compiler
