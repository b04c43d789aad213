// Constructors: T$[low: e1, ...] for arrays and sequences, T${a: e1, ...}
// for records and structs.  Each is an allocation into a new temporary
// followed by one store line per element or field; the allocators are the
// runtime's direct-value routines, which set no return code and leave
// retval_area alone, so the last element's value may still be read from
// it after the allocation.
#include "g_expr.h"

#include "code_man.h"
#include "g_env.h"
#include "g_invoke.h"
#include "lv.h"

#include "cname.h"

#include <algorithm>

namespace compiler {

namespace {

namespace cn = norva::cname;

text temp(g_env &env) {
  return lv::new_temp(env.get_rtype());
}

// The unit of a constructor's type when it is a cluster instance (array,
// sequence) or a selector type (record, struct) of one of the names.
const du *unit_of(const typespec *t, typeabs_tag form) {
  const typeabs *a = t->typeabs;
  if (a->tag() != form) return nullptr;
  return form == typeabs_tag::cluster ? a->as_cluster()->du : a->as_select()->du;
}

} // namespace

text g_alloc_array(const text &low, int32_t n) {
  return to_text(cn::conv_opfun(u"array", u"_alloc")) + u"(" + low + u", " + dec(n) + u")";
}

text g_alloc_sequence(const text &, int32_t n) {
  return to_text(cn::conv_opfun(u"sequence", u"_alloc")) + u"(" + dec(n) + u")";
}

text g_low(g_env &env, const low_bound *low) {
  if (!low->is_value()) return u"1";
  text value = g_expr(env, low->as_value());
  text t = temp(env);
  env.get_co().put_assign(t, value);
  return t;
}

text g_arraycons(g_env &env, const acons *a) {
  const du *d = unit_of(a->type, typeabs_tag::cluster);
  bool array = d && d->get_unique() == u"array";
  if (!array && !(d && d->get_unique() == u"sequence")) {
    env.err(u"g_arraycons: unexpected type specification");
    return text();
  }
  text low = g_low(env, a->low);
  std::vector<text> elts = g_exprlist(env, a->elts, true);
  int32_t n = (int32_t)elts.size();
  text t = temp(env);
  code_man &co = env.get_co();
  co.put_assign(t, array ? g_alloc_array(low, n) : g_alloc_sequence(low, n));
  text store =
      to_text(array ? cn::conv_opmac(u"array", u"store") : cn::conv_opmac(u"sequence", u"_store"));
  for (int32_t i = 0; i < n; i++) {
    text index = low == u"1" ? dec(i + 1) : low + u" + " + dec(i);
    co.putl(store + u"(" + t + u", " + index + u", " + elts[i] + u");");
  }
  return t;
}

text g_selectcons(g_env &env, const scons *s) {
  const du *d = unit_of(s->type, typeabs_tag::select);
  bool record = d && d->get_unique() == u"record";
  if (!record && !(d && d->get_unique() == u"struct")) {
    env.err(u"g_selectcons: unexpected type specification");
    return text();
  }
  const seq<fieldspec *> &fields = s->type->typeabs->as_select()->sel_fields;
  // One value per name, in source order; a value given to several names is
  // generated once for each.
  std::vector<expr *> values;
  std::vector<int32_t> numbers;
  for (const scons_field *f : s->fields) {
    for (const text &name : f->names) {
      values.push_back(f->value);
      numbers.push_back(g_sel_id(fields, name));
    }
  }
  std::vector<text> texts = g_exprlist(env, seq<expr *>(values), true);
  int32_t count = (int32_t)values.size();
  text t = temp(env);
  code_man &co = env.get_co();
  text type_name = record ? u"record" : u"struct";
  co.put_assign(t, to_text(cn::conv_opfun(type_name, u"_alloc")) + u"(" + dec(count) + u")");
  text set =
      to_text(record ? cn::conv_opmac(u"record", u"set") : cn::conv_opmac(u"struct", u"_set"));
  // The set lines in field order.
  for (int32_t k = 1; k <= count; k++) {
    auto j = std::find(numbers.begin(), numbers.end(), k);
    if (j == numbers.end()) {
      env.err(u"g_selectcons: internal error");
      return text();
    }
    co.putl(set + u"(" + dec(k) + u", " + t + u", " + texts[j - numbers.begin()] + u");");
  }
  return t;
}

} // namespace compiler
