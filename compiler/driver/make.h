// make.h: the make command, which compiles what changed since the last
// make (state files in the output directory).
#pragma once

#include "stuffs.h"

#include "clu_call.h"

namespace driver {

// The make pass, set up as every pass; its messages on out.  True when
// everything was made.
bool make(::stuffs &s, object out);

} // namespace driver
