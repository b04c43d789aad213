/*
 * Hands out the C text of a routine's variables as they are met and later replays the recorded
 * entries as declarations. Everything goes through one static lv_state: decl and new_temp add to
 * it, while put_all_decls and iter_defs read its lists and high-water marks, so these two give
 * complete results only once the body has been generated. Locals form a stack that end_scope
 * truncates, temporaries a counter that end_stmt rolls back. Lookups see only what is still on the
 * lists, and reset must run between routines.
 */
#include "lv.h"

#include "g_env.h"
#include "own_vars.h"

#include "cname.h"

#include <algorithm>

namespace compiler {

namespace {

struct var_entry {
  text clu_name;
  int32_t end_line;
  int32_t line;
  typespec *type;
  text cname;
};

struct locals_state {
  int32_t max = 0;                 // most locals open at one time
  std::vector<std::size_t> scopes; // index in vars where each open scope begins
  std::vector<var_entry> vars;     // the locals of the open scopes, outermost first
};

struct temps_state {
  int32_t count = 0;          // in use
  int32_t max = 0;            // most in use at one time
  std::vector<int32_t> saved; // count at the start of each open statement
};

// args and owns have no scopes: they only grow until reset, whereas locals and temps shrink again
// and keep their peak in max.
struct lv_state {
  std::vector<var_entry> args;
  locals_state locals;
  std::vector<var_entry> owns;
  temps_state temps;
};

lv_state &own() {
  static lv_state s;
  return s;
}

enum class routine_kind { proc, iter };

// Compares the type's text exactly and throws on anything else, so each caller may treat "not
// proc" as "iterator".
routine_kind kind_of(const text &rtype) {
  if (rtype == u"proctype") return routine_kind::proc;
  if (rtype == u"itertype") return routine_kind::iter;
  throw wrong_routine_type();
}

text work_word(std::size_t k) {
  return u"(*ivarp)[" + dec((int64_t)k) + u"]";
}

text local_name(const idn *name) {
  return to_text(norva::cname::conv_localvar(name->str));
}

// An entry may have no type; its id is then given as 0.
int32_t type_id(const typespec *t) {
  return t ? t->id : 0;
}

void put_own_decls(g_env &env) {
  dbinfo &db = env.get_db();
  for (const var_entry &v : own().owns) {
    db.type_info(env, v.type);
    text comment =
        db.own_var_info(u"apply", u"noparam", v.clu_name, v.cname, type_id(v.type), u"#apply")
            .value_or(text());
    env.get_co().declare(u"static object " + v.cname + u"= 0;" + comment);
  }
}

// An iterator returns early because its temporaries are words of the work array. For a procedure
// with max = 23 the loop writes three declarations: t1 to t10, t11 to t20 and t21 to t23.
void put_temp_decls(g_env &env) {
  if (kind_of(env.get_rtype()) != routine_kind::proc) return;
  constexpr int32_t per_line = 10;
  int32_t max = own().temps.max;
  for (int32_t first = 1; first <= max; first += per_line) {
    text line = u"int ";
    for (int32_t n = first; n <= std::min(max, first + per_line - 1); n++) {
      if (n > first) line += u", ";
      line += u"t" + dec(n);
    }
    env.get_co().declare(line + u";");
  }
}

} // namespace

void lv::reset() {
  own() = lv_state();
}

void lv::begin_scope() {
  own().locals.scopes.push_back(own().locals.vars.size());
}

// Dropping the entries frees their names and, in an iterator, their words: two sibling scopes of
// two locals each use the same two words. locals.max is left alone, since the work array must fit
// the deepest moment.
void lv::end_scope() {
  locals_state &l = own().locals;
  if (l.scopes.empty()) throw no_scope();
  l.vars.resize(l.scopes.back());
  l.scopes.pop_back();
}

// In an iterator the word is computed from the list sizes before the push: with two arguments and
// one open local, the next local gets word 4. All arguments must therefore be declared before the
// first local, or a later argument would be given a word that a local already has. The own case
// never looks at rtype.
text lv::decl(const idn *name, typespec *type, var_kind kind, const text &rtype, int32_t line,
              int32_t end_line) {
  lv_state &s = own();
  var_entry v{name->str, end_line, line, type, text()};
  switch (kind) {
  case var_kind::own:
    v.cname = to_text(norva::cname::conv_ownvar_app(name->str, u"", false));
    s.owns.push_back(v);
    return v.cname;
  case var_kind::argument:
    v.cname =
        kind_of(rtype) == routine_kind::proc ? local_name(name) : work_word(s.args.size() + 1);
    s.args.push_back(v);
    return v.cname;
  case var_kind::local:
    v.cname = kind_of(rtype) == routine_kind::proc
                  ? local_name(name)
                  : work_word(s.args.size() + s.locals.vars.size() + 1);
    s.locals.vars.push_back(v);
    s.locals.max = std::max(s.locals.max, (int32_t)s.locals.vars.size());
    return v.cname;
  }
  // Reached only when kind holds a value outside the enumeration.
  throw clu::failure(u"lv$decl: wrong_kind");
}

void lv::begin_stmt() {
  own().temps.saved.push_back(own().temps.count);
}

// Restores the count saved by the matching begin_stmt, so a nested statement releases just its own
// temporaries and those of the enclosing one stay taken.
void lv::end_stmt() {
  temps_state &t = own().temps;
  if (t.saved.empty()) throw no_stmt();
  t.count = t.saved.back();
  t.saved.pop_back();
}

text lv::new_temp(const text &rtype) {
  // Checked before the count changes, so a wrong rtype throws without using up a temporary.
  routine_kind k = kind_of(rtype);
  temps_state &t = own().temps;
  t.count++;
  t.max = std::max(t.max, t.count);
  if (k == routine_kind::proc) return u"t" + dec(t.count);
  // Offsets count from zero: the third temporary is INV_TOP+2, where a procedure has t3. INV_TOP
  // stays symbolic because locals.max can still grow after this text is written.
  return u"(*ivarp)[INV_TOP+" + dec(t.count - 1) + u"]";
}

namespace {

// The first argument, own variable, then local (outermost first) of the name.
std::pair<const var_entry *, lv::var_kind> find(const text &clu_name) {
  // The pointer returned leads into the state's vectors and is good only until they next change,
  // so callers take what they need at once.
  const lv_state &s = own();
  const std::pair<const std::vector<var_entry> *, lv::var_kind> lists[] = {
      {&s.args, lv::var_kind::argument},
      {&s.owns, lv::var_kind::own},
      {&s.locals.vars, lv::var_kind::local}};
  for (const auto &[list, kind] : lists) {
    for (const var_entry &v : *list) {
      if (v.clu_name == clu_name) return {&v, kind};
    }
  }
  // The kind here is a filler; callers test the pointer first.
  return {nullptr, lv::var_kind::local};
}

} // namespace

std::optional<text> lv::name(const text &clu_name) {
  auto [v, kind] = find(clu_name);
  if (!v) return std::nullopt;
  return v->cname;
}

std::optional<lv::var_kind> lv::kind_of_name(const text &clu_name) {
  auto [v, kind] = find(clu_name);
  if (!v) return std::nullopt;
  return kind;
}

void lv::put_all_decls(g_env &env) {
  put_own_decls(env);
  put_local_decls(env);
  put_temp_decls(env);
}

void lv::put_local_decls(g_env &env) {
  const locals_state &l = own().locals;
  bool proc = kind_of(env.get_rtype()) == routine_kind::proc;
  dbinfo &db = env.get_db();
  // Only the innermost scope's locals are written; outer ones wait for their own scope. With no
  // scope open, all the remaining ones are.
  std::size_t first = l.scopes.empty() ? 0 : l.scopes.back();
  for (std::size_t i = first; i < l.vars.size(); i++) {
    const var_entry &v = l.vars[i];
    db.type_info(env, v.type);
    std::optional<text> comment =
        db.local_var_info(v.clu_name, v.cname, type_id(v.type), v.line, v.end_line);
    // An iterator's locals need no C declaration, being words of the work array, so at most their
    // debug comment is written.
    if (proc) {
      env.get_co().declare(u"object " + v.cname + u"= 0;" + comment.value_or(text()));
    } else if (comment) {
      env.get_co().declare(*comment);
    }
  }
}

// The extra 1 is word 0. Two arguments, locals.max 3 and temps.max 4 give INV_TOP 6 and WORK_SIZE
// 10.
std::vector<std::pair<text, text>> lv::iter_defs() {
  const lv_state &s = own();
  int32_t inv_top = (int32_t)s.args.size() + s.locals.max + 1;
  return {{u"INV_TOP", dec(inv_top)}, {u"WORK_SIZE", dec(inv_top + s.temps.max)}};
}

// The last lookup is needed for routines with formals: their own variables are entered in
// routine_own without passing through lv::decl.
text vname(const g_env &, const text &clu_name) {
  if (std::optional<text> v = lv::name(clu_name)) return *v;
  if (std::optional<text> v = cluster_own::lookup(clu_name)) return *v;
  if (std::optional<text> v = routine_own::lookup(clu_name)) return *v;
  throw unknown(clu_name);
}

// Only the type itself is tested; a cvt nested inside another type is left as it is.
typespec *g_normalize_type(const g_env &env, typespec *t, cvt_as mode) {
  if (!t->typeabs->is_cvt()) return t;
  return mode == cvt_as::abstract_type ? env.get_up_type() : env.get_down_type();
}

} // namespace compiler
