// stmt.h: checking statements.
//
// This version checks declarations (c_decl, c_decllist, c_own_decls); the
// other statement forms and declarations with initialisation end with
// failure "statement form not checked yet: <form>", an internal fault,
// never a silent pass.
#pragma once

#include "c_env.h"

namespace compiler {

// The declared type checked in place, the names declared as variables.
void c_decl(c_env &env, decl *d);
void c_decllist(c_env &env, const seq<decl *> &decls);
// The same for own variables.
void c_own_decls(c_env &env, const seq<decl *> &decls);
// A declaration with initialisation (own: of own variables).
void c_declinit(c_env &env, assn *a, bool own);
void c_stmt(c_env &env, stmt *s);

} // namespace compiler
