// The program entry of every program linked with the runtime: record the
// arguments, start the collector, run start_up, report an escaped signal on
// the error output and close every stream.  Kept alone in its object file
// so that a program with its own main (the unit tests) does not pull it
// from the archive.
#include "platform/host.h"
#include "rt.h"
#include "rt_env.h"
#include "stream.h"

#include <gc.h>

int main(int argc, char **argv) {
  // Before the collector or any stream opens a file.
  norva::host::reserve_standard_descriptors();
  gargc = argc;
  gargv = argv;
  GC_INIT();
  if (AFstart__up() == RET) {
    // Output that cannot be written at the end is a failed run.
    return norva::streams_finish();
  }
  // The signal's name and message before any other call.
  string name = signame;
  string message = norva::as_string(sigarg_area[0]);
  // What the program wrote comes before the message, also when the
  // primary and the error output are one file.  A pipe whose reader has
  // gone fails that flush instead of ending the run without its message.
  norva::host::ignore_broken_pipes();
  norva::flush_open_streams();
  OFstream_Derror__output();
  object err = retval_area[0];
  if (norva::str_equal(name, SLFAILURE)) {
    if (message->size != 0) OFstream_Dputl(err, message);
  } else {
    OFstream_Dputs(err, norva::str_ascii("unhandled exception: "));
    OFstream_Dputl(err, name);
  }
  OFstream_D__close__all();
  return 1;
}
