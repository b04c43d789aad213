// argv_echo: the commands that the program arguments make, one line each
// as the dry-run option echoes them, on the primary output (which also
// receives the option diagnostics, as at the compiler's start-up).
//
// After the arguments are read the line "(run)" comes first, so that a dry
// run (which prints the commands and ends inside the reading) shows apart;
// a redirection of the '#' form follows the commands as "^ name".
// Arguments that leave the run interactive print "(interactive)"; options
// in error end with exit code 1.
#include "command_line.h"
#include "commands.h"
#include "runtime_calls.h"

extern "C" int AFstart__up(void) {
  return clu::run([] {
    driver::initialize_commands();
    object out = frontend::primary_output();
    try {
      driver::command_line cl = driver::command_line::argument_vector(out);
      frontend::put_line(out, u"(run)");
      for (const driver::command &c : cl.commands()) c.echo(out);
      if (cl.has_ofile()) frontend::put_line(out, u"^ " + cl.get_ofile());
    } catch (const driver::command_line::empty &) {
      frontend::put_line(out, u"(interactive)");
    } catch (const driver::command_line::bad_format &) {
      throw clu::failure(u"");
    }
  });
}
