// Declarations.
#include "stmt.h"

#include "types.h"

#include "clu_call.h"

namespace compiler {

namespace {

[[noreturn]] void not_checked_yet(const char *form) {
  std::string tag = tag_spelling(form);
  throw clu::failure(u"statement form not checked yet: " + text(tag.begin(), tag.end()));
}

} // namespace

void c_decl(c_env &env, decl *d) {
  d->type = c_type(env, d->type);
  for (idn *i : d->idns) env.add_var(i, d->type);
}

void c_decllist(c_env &env, const seq<decl *> &decls) {
  for (decl *d : decls) c_decl(env, d);
}

void c_own_decls(c_env &env, const seq<decl *> &decls) {
  for (decl *d : decls) {
    d->type = c_type(env, d->type);
    for (idn *i : d->idns) env.add_ownvar(i, d->type);
  }
}

void c_declinit(c_env &, assn *, bool) {
  not_checked_yet("declinit");
}

void c_stmt(c_env &env, stmt *s) {
  env.set_line(s->line);
  switch (s->stmtabs->tag()) {
  case stmtabs_tag::decl:
    c_decl(env, s->stmtabs->as_decl());
    return;
  case stmtabs_tag::bad:
    return;
  default:
    not_checked_yet(stmtabs::tag_names[(int)s->stmtabs->tag()]);
  }
}

} // namespace compiler
