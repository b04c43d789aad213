// The program norva: the runtime's main calls start_up (start.h).
#include "start.h"

#include "clu_call.h"

extern "C" int AFstart__up(void) {
  return clu::run(driver::start_up);
}
