// The program entry of norbind: the runtime's main calls start_up.  A run
// that failed has printed its messages already, so `error` leaves as a
// failure without text (exit status 1, nothing more printed); any other
// signal becomes failure "unhandled exception: " and its name.
#include "clu_call.h"
#include "norbind.h"

extern "C" int AFstart__up(void) {
  return clu::run([] {
    try {
      linker::norbind(linker::get_argv());
    } catch (const clu::signal &s) {
      if (s.is(u"error")) throw clu::failure(u"");
      throw clu::unhandled(s);
    }
  });
}
