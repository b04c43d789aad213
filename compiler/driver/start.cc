#include "start.h"

#include "command_line.h"
#include "commands.h"
#include "driver_runtime.h"
#include "process_commands.h"
#include "xref.h"

#include "c_env.h"
#include "ce.h"
#include "cmpvar.h"
#include "du.h"
#include "fixed_names.h"
#include "g_env.h"
#include "p_env.h"
#include "stuffs.h"
#include "xlib.h"

namespace driver {

namespace {

using frontend::file_ref;

const std::u16string prompt = u"(norva) ";

// Runs one command the compiler builds itself, its messages collected in
// the fake stream; false when it failed.  Its argument is a file name as
// it stands, never read as command text.
bool run_internal(std::u16string_view name, const std::u16string &argument) {
  command_line cl = command_line::of({command::create(name, {argument})});
  try {
    process_commands(cl, fake_stream(), command_origin::internal);
    return true;
  } catch (const unsuccessful &) {
    return false;
  }
}

// The collected messages of a failed internal command, on the primary
// output.
void show_collected() {
  frontend::put_string_quietly(frontend::primary_output(), contents(fake_stream()));
}

// The interactive run: one command line per line of the primary input.
void read_commands() {
  object out = frontend::primary_output();
  frontend::put_line_quietly(out, u"norva " + cmpvar::version());
  object in = primary_input();
  bool failed = false;
  for (;;) {
    set_prompt(in, prompt);
    std::optional<std::u16string> line = frontend::get_line(in);
    set_prompt(in, u"");
    if (!line) break;
    try {
      process_commands(command_line::create(*line), out, command_origin::prompt);
    } catch (const unsuccessful &) {
      failed = true;
    }
  }
  if (failed) throw clu::failure(u"");
}

} // namespace

void initialize_specs() {
  ::stuffs &s = *cmpvar::stuffs();
  file_ref spc = frontend::basic_name();
  if (!frontend::file_exists(spc)) {
    frontend::put_line_quietly(frontend::primary_output(),
                               u"Can't find " + frontend::unparse(spc) +
                                   u": please setenv NORVAROOT to an appropriate value");
    throw clu::failure(u"initialization failed");
  }
  file_ref lib = frontend::make_file_name(frontend::dir_of(spc), frontend::name_of(spc), u"lib");
  const bool merge = frontend::file_exists(lib) && date_after(file_date(lib), file_date(spc));
  object fake = fake_stream();
  bool loaded = merge ? run_internal(u"merge", frontend::unparse(lib))
                      : run_internal(u"specs", frontend::unparse(spc));
  if (!loaded) {
    show_collected();
    throw clu::failure(u"initialization failed");
  }
  reset_stream(fake);
  if (!merge) {
    if (!run_internal(u"dump", frontend::unparse(lib))) show_collected();
    reset_stream(fake);
  }
  s.ce->keep();
  compiler::du::keep();
  s.basic_names.clear();
  for (compiler::du *d : s.ce->all_dus()) s.basic_names.push_back(d->get_unique());
}

void initialize_compiler() {
  cmpvar::set_version(frontend::get_compiler_version());
  cmpvar::set_date(now_text());
  compiler::xlib::init();
  // The run's objects live to its end; they are never deleted, so that
  // nothing runs their destructors while the program exits.
  auto *ce = new compiler::ce();
  file_ref nul = frontend::parse_file_name(frontend::nul_dev());
  object input = frontend::open_stream(nul, u"read");
  object output = frontend::open_stream(nul, u"write");
  auto *penv = new compiler::p_env(*ce, input, output);
  auto *cenv = new compiler::c_env(*ce, output);
  frontend::close(input);
  frontend::close(output);
  auto *s = new ::stuffs();
  s->ce = ce;
  s->penv = penv;
  s->cenv = cenv;
  s->externals = new xref();
  s->undefined = new xref();
  s->input.set(input);
  s->first_out.set(output);
  s->out.set(output);
  cmpvar::set_stuffs(s);
  initialize_commands();
  initialize_specs();
  s->genv = new compiler::g_env(output, nul);
}

void start_up() {
  initialize_compiler();
  object out = frontend::primary_output();
  command_line cl;
  try {
    cl = command_line::argument_vector(out);
  } catch (const command_line::empty &) {
    read_commands();
    return;
  } catch (const command_line::bad_format &) {
    flush_quietly(out);
    throw clu::failure(u"");
  }
  object fake = fake_stream();
  reset_stream(fake);
  try {
    process_commands(cl, fake, command_origin::arguments);
  } catch (const unsuccessful &) {
    throw clu::failure(u"");
  }
}

} // namespace driver
