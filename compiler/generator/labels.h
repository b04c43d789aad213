// labels.h: the label counters of the generator, per routine (lb) and per
// output file (glb).
//
// lb numbers what a routine needs unique names for: its entry-pointer words
// ("PV" n ..., from 1), its calls whose actual parameters depend on formals
// (oplist index n - 1, from 0), its type-id variables ("TV" n ...) and the
// yields of an iterator (label "yield" n).  g_env::begin_apply resets it.
// glb numbers the string-literal constants of an output file ("str" n, "sl"
// n, from 1); g_env::reset and the compile pipeline reset it per file.
// Both keep their counters in module state, not in the generator
// environment.  add counts one and gives the new value.
#pragma once

#include <cstdint>

namespace compiler::lb {

// except, for and handler are reset with the others; nothing counts them
// (handler labels are numbered by the generator environment).
// (yield stays last: it gives the number of counters.)
enum class kind { ap_ivk, except, for_, fp_ivk, handler, tid, yield };

void reset();
int32_t add(kind k);
int32_t get(kind k);

} // namespace compiler::lb

namespace compiler::glb {

// p_ivk is reset with strlit; nothing counts it.
// (strlit stays last: it gives the number of counters.)
enum class kind { p_ivk, strlit };

void reset();
int32_t add(kind k);
int32_t get(kind k);

} // namespace compiler::glb
