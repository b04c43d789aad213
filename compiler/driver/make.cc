// Make is not built yet: the command reports that and fails, so that a make
// that did nothing is never taken for one that succeeded.
#include "make.h"

#include "command.h"

namespace driver {

bool make(::stuffs &, object out) {
  command_error(out, u"make", u"not implemented yet");
  return false;
}

} // namespace driver
