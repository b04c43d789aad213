#include "host.h"

#include <cstdlib>
#include <cstring>

#ifndef NORVA_DEFAULT_ROOT
#define NORVA_DEFAULT_ROOT "/usr/local"
#endif

namespace norva::host {

Profile profile() {
  static const Profile chosen = [] {
    const char *v = getenv("NORVA_PLATFORM");
    return v && strcmp(v, "dos") == 0 ? Profile::dos : Profile::posix;
  }();
  return chosen;
}

const char *default_root() { return NORVA_DEFAULT_ROOT; }

} // namespace norva::host
