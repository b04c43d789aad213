/*
 * Builds the db_info comments and the signal-recording statements. Head lines go to the code
 * manager's lists, lines beside the code go to its current buffer, and variable comments are
 * returned for the caller to attach to a declaration. The methods that produce output first test
 * on_, a copy of the debug setting, so a change of the setting takes effect at the next reset.
 * type_info works recursively through a type's components and uses described_ to write one line
 * per type and file.
 */
#include "dbinfo.h"

#include "code_man.h"
#include "g_env.h"
#include "g_names.h"
#include "literals.h"
#include "param.h"

#include "cmpvar.h"

#include <vector>

namespace compiler {

namespace {

// The item a type's actual parameter gives, if any; a type expression's
// type is added to the components.
std::optional<text> parameter_item(g_env &env, const expr *e, std::vector<typespec *> &components) {
  const exprabs *a = e->exprabs;
  switch (a->tag()) {
  case exprabs_tag::type_expr:
    // The item holds just the type's id, so the type is handed back for type_info to describe as
    // well.
    components.push_back(a->as_type_expr());
    return dec(a->as_type_expr()->id);
  case exprabs_tag::bool_lit:
    return u"#vparm[" + bool_expr(a->as_bool_lit()) + u"]";
  case exprabs_tag::char_lit:
    return u"#vparm[" + char_expr(env, a->as_char_lit()) + u"]";
  case exprabs_tag::int_lit:
    return u"#vparm[" + int_expr(a->as_int_lit()) + u"]";
  case exprabs_tag::null_lit:
    return u"#vparm[" + null_expr() + u"]";
  case exprabs_tag::real_lit:
    return u"#vparm[" + real_expr(a->as_real_lit()) + u"]";
  case exprabs_tag::string_lit:
    return u"#vparm[" + string_expr(env, a->as_string_lit()) + u"]";
  case exprabs_tag::idn:
    // An identifier counts only when it is a formal parameter: number 2 gives "formal2_". Others
    // yield no item.
    if (std::optional<int32_t> n = param::nth_idn(a->as_idn()->str)) {
      return u"formal" + dec(*n) + u"_";
    }
    return std::nullopt;
  default:
    return std::nullopt;
  }
}

text joined(const std::vector<text> &items, const text &separator) {
  text out;
  for (std::size_t i = 0; i < items.size(); i++) {
    if (i > 0) out += separator;
    out += items[i];
  }
  return out;
}

} // namespace

dbinfo::dbinfo(code_man &co) : co_(&co), on_(cmpvar::debug()) {}

void dbinfo::reset(code_man &co) {
  co_ = &co;
  on_ = cmpvar::debug();
  // Descriptions stand in the head of one file, so the next file needs them again.
  described_.clear();
}

bool dbinfo::enroll(int32_t type_id) {
  // insert reports true only for an id that was not in the set yet.
  return described_.insert(type_id).second;
}

void dbinfo::type_info(g_env &env, typespec *t) {
  // The type is enrolled before its components are visited, so a type that contains itself ends
  // the recursion here. With debugging off nothing is enrolled.
  if (!on_ || !enroll(t->id)) return;
  std::vector<text> items;
  std::vector<typespec *> components;
  const typeabs *a = t->typeabs;
  if (a->is_cluster()) {
    for (const expr *e : a->as_cluster()->parms) {
      if (std::optional<text> item = parameter_item(env, e, components)) items.push_back(*item);
    }
  } else if (a->is_select()) {
    for (const fieldspec *f : a->as_select()->sel_fields) {
      // A field x whose type has id 12 gives "x:12".
      items.push_back(f->sel + u":" + dec(f->type->id));
      components.push_back(f->type);
    }
  }
  // The components' lines are added before this type's own line is passed to tinfo, which puts
  // them first in the file.
  for (typespec *c : components) type_info(env, c);
  text line = u" db_info, type," + dec(t->id) + u"," + g_cluname_type(t);
  if (a->is_idn()) {
    // An identifier that is no formal parameter still gets its brackets, with nothing between
    // them.
    std::optional<int32_t> n = param::nth_idn(a->as_idn()->str);
    line += u"[" + (n ? dec(*n) : text()) + u"]";
  }
  if (!items.empty()) line += u"[" + joined(items, u" ") + u"]";
  co_->tinfo(line);
}

void dbinfo::cluster_info(g_env &env, typespec *abstract_type, typespec *rep_type) {
  if (!on_) return;
  // Only the rep type is described here; the abstract type appears by id and name alone.
  type_info(env, rep_type);
  co_->rinfo(u" db_info, clus," + dec(abstract_type->id) + u"," + g_cluname_type(abstract_type) +
             u"," + dec(rep_type->id));
}

void dbinfo::tid_info(const text &tv_name, int32_t type_id) {
  if (on_) co_->info(u" db_info, tid, " + tv_name + u", " + dec(type_id) + u" ");
}

void dbinfo::param_info(const text &a, const text &b, const text &c, const text &d) {
  if (on_) co_->info(u" db_info, param, " + a + u"," + b + u"," + c + u"," + d + u" ");
}

std::optional<text> dbinfo::local_var_info(const text &clu_name, const text &ctext, int32_t type_id,
                                           int32_t line, int32_t end_line) const {
  if (!on_) return std::nullopt;
  // Begins with a TAB so that it can follow the declaration's semicolon directly, as the comment
  // of code_man's add_arg does.
  return u"\t/* db_info, var, local, " + clu_name + u", " + ctext + u", " + dec(type_id) + u", " +
         dec(line) + u", " + dec(end_line) + u" */";
}

std::optional<text> dbinfo::own_var_info(const text &kind, const text &param, const text &clu_name,
                                         const text &cname, int32_t type_id,
                                         const text &module) const {
  if (!on_) return std::nullopt;
  // Stays empty for "noparam". For a parameterized cluster's own variable x the C text becomes
  // "x[pi->clus_own_id]".
  text index;
  if (param == u"param") {
    if (kind == u"clus") index = u"[pi->clus_own_id]";
    if (kind == u"apply") index = u"[pi->local_own_id]";
  }
  return u"\t/* db_info, var, own, " + kind + u", " + param + u", " + module + u", " + clu_name +
         u", " + cname + index + u", " + dec(type_id) + u" */";
}

void dbinfo::line_info(int32_t line) {
  // Goes into the top buffer at the current indentation, so call it just before the lines of the
  // statement it belongs to.
  if (on_) co_->putl(u"/* db_info, line, " + dec(line) + u" */");
}

void dbinfo::begin_routine(const text &name, const text &rtype, int32_t start_line,
                           int32_t end_line) {
  if (!on_) return;
  const char16_t *visibility = u"external";
  if (!name.empty() && name[0] == u'%') visibility = u"internal";
  if (!name.empty() && name[0] == u'#') visibility = u"system";
  co_->putl(u"/* db_info, routine_begin, " + rtype + u", " + visibility + u", " + dec(start_line) +
            u", " + dec(end_line) + u" */");
}

void dbinfo::end_routine() {
  if (on_) co_->putl(u"/* db_info, routine_end */");
}

void dbinfo::invoke_info(g_env &env, const expr *callee, int32_t line) {
  if (!on_) return;
  // Three statements are written, so under a put_if they need a block around them. A callee
  // without a CLU name is recorded with an empty text.
  co_->put_assign(u"ivk_name", string_expr(env, g_cluname_routine(callee).value_or(text())));
  co_->put_assign(u"ivk_line", dec(line));
  co_->putl(u"catch_signal(ivk_name, ivk_line);");
}

} // namespace compiler
