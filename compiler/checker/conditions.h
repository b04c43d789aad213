// conditions.h: the checks of a raised condition's values against the
// handler that catches it, which c_env::add_cond calls when a when arm or a
// resignal clause names the condition.
#pragma once

#include "c_env.h"

namespace compiler {

// The values of the condition against the when arm's declarations.
void c_when_assn(c_env &env, const whendecl *vars, const exception *condition, bool is_exit);
// The values of the condition against the routine's signal of that name.
void c_resig_catch(c_env &env, const exception *condition, bool is_exit);

} // namespace compiler
