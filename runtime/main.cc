// The program entry of every program linked with the runtime: record the
// arguments, start the collector, run start_up, report an escaped signal.
// Kept alone in its object file so that a program with its own main (the
// unit tests) does not pull it from the archive.
#include "rt.h"

#include <gc.h>

#include <cstdio>
#include <cstring>

namespace {

// Writes a string and then a newline (when `line`) on the error output, in
// Shift_JIS.
void put_error(string s, bool line) {
  char *cs = norva::str_to_cs(s);
  if (cs) fputs(cs, stderr);
  if (line) fputc('\n', stderr);
}

void close_all() {
  fflush(stdout);
  fflush(stderr);
}

} // namespace

int main(int argc, char **argv) {
  gargc = argc;
  gargv = argv;
  GC_INIT();
  if (AFstart__up() == RET) {
    close_all();
    return 0;
  }
  if (norva::str_equal(signame, SLFAILURE)) {
    string message = norva::as_string(sigarg_area[0]);
    if (message->size != 0) put_error(message, true);
  } else {
    put_error(norva::str_ascii("unhandled exception: "), false);
    put_error(signame, true);
  }
  close_all();
  return 1;
}
