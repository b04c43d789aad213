// The program entry of prebind: the runtime's main calls start_up.  Bad
// input leaves as failure with its one line, which main prints on the
// error output before it exits with status 1.
#include "clu_call.h"
#include "prebind.h"

extern "C" int AFstart__up(void) {
  return clu::run([] {
    try {
      prebind::run(prebind::get_argv());
    } catch (const prebind::bad_input &e) {
      throw clu::failure(e.message);
    }
  });
}
