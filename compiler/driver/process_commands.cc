/*
 * Runs the commands of one line against a single output stream and settles where that stream goes.
 * process_commands picks the stream, through get_outstream when the line is redirected, hands it
 * to each command in turn, and lets finish_output close it unless it is the caller's own. The file
 * routines report a failure on errs as text and then throw, so their callers catch the exception
 * and print nothing more. The stream from fake_stream is shared by the whole run, so text stays in
 * it until someone resets it.
 */
#include "process_commands.h"

#include "driver_runtime.h"
#include "fixed_names.h"

namespace driver {

namespace {

using frontend::file_ref;

bool is_not_possible(const clu::signal &s) {
  return s.is(frontend::sig_not_possible);
}

// A redirected batch line: what get_outstream wrote into the fake stream
// goes ahead of the commands' output in the file.
void move_messages(object errs, object out) {
  std::u16string text = contents(errs);
  if (text.empty()) return;
  reset_stream(errs);
  frontend::put_line_quietly(out, text);
}

// The end of a line that wrote to a stream of its own: the stream is
// written out and closed, and a file that a terminal user did not see is
// shown there.
void finish_output(object out, object errs, bool out_was_terminal) {
  flush_quietly(out);
  close_or_abort(out);
  if (out_was_terminal || !is_terminal(errs)) return;
  file_ref written = stream_name(out);
  dump_file(written, errs);
}

} // namespace

object fake_stream() {
  static clu::ref<void> stream;
  if (!stream) stream = (void *)(intptr_t)create_string_output();
  return stream.word();
}

void process_commands(const command_line &cl, object errs, command_origin mode) {
  object out;
  if (cl.has_ofile()) {
    out = get_outstream(cl.get_ofile(), errs);
    if (mode == command_origin::arguments) move_messages(errs, out);
  } else {
    out = mode == command_origin::arguments ? frontend::primary_output() : errs;
  }
  // Asked before the commands run, because finish_output uses the answer only after it has closed
  // out.
  const bool term = is_terminal(out);
  bool failed = false;
  for (const command &c : cl.commands()) {
    try {
      c.execute(out);
    } catch (const unsuccessful &) {
      // The failure is only noted here: if the second of three commands throws unsuccessful, the
      // third still runs, the output is finished, and then the line as a whole throws.
      failed = true;
    }
  }
  // An unredirected prompt or internal line has out equal to errs, which must stay open for the
  // caller's next line.
  if (!same_stream(out, errs)) finish_output(out, errs, term);
  if (failed) throw unsuccessful();
}

object get_outstream(std::u16string_view name, object errs) {
  if (!name.empty()) {
    try {
      typed_file_name t = make_file_name(name, u"", errs);
      return open_stream(t.fn, u"write", errs);
    } catch (const bad_format &) {
    } catch (const open_failed &) {
    }
  }
  try {
    file_ref junk = frontend::junk_name();
    return open_stream(junk, u"write", errs);
  } catch (const open_failed &) {
  }
  // When errs is the collecting stream, the primary output is returned instead, so the commands'
  // output is not left in memory.
  return same_stream(errs, fake_stream()) ? frontend::primary_output() : errs;
}

typed_file_name make_file_name(std::u16string_view text, std::u16string_view suffix, object errs) {
  file_ref parsed;
  try {
    parsed = frontend::parse_file_name(text);
  } catch (const clu::signal &s) {
    if (!s.is(frontend::sig_bad_format)) throw;
    frontend::put_line_quietly(errs, u"bad format file name - " + std::u16string(text));
    throw bad_format();
  }
  // Taken from the parsed name before fill_file_name supplies the default, which would hide that
  // the user typed none.
  bool no_suffix = frontend::suffix_of(parsed).empty();
  return {fill_file_name(parsed, suffix), no_suffix};
}

object open_stream(file_name fn, std::u16string_view mode, object errs) {
  file_ref name = fn;
  if (mode != u"write") name = frontend::check_file_name(fn);
  try {
    return frontend::open_stream(name, mode);
  } catch (const clu::signal &s) {
    if (!is_not_possible(s)) throw;
    std::u16string verb = mode == u"read" ? u"reading " : u"writing ";
    frontend::put_line_quietly(errs, verb + frontend::unparse(name) + u": " + s.message());
    throw open_failed();
  }
}

void dump_file(file_name fn, object out) {
  object in;
  try {
    in = open_stream(fn, u"read", out);
  } catch (const open_failed &) {
    return;
  }
  bool copied = true;
  try {
    while (std::optional<std::u16string> line = frontend::get_line(in))
      frontend::put_line(out, *line);
  } catch (const clu::signal &s) {
    // A not_possible from either the read or the write stops the copy; in is still closed, but the
    // extra line end is skipped.
    if (!is_not_possible(s)) throw;
    copied = false;
  }
  close_or_abort(in);
  if (copied) frontend::put_line_quietly(out, u"");
}

} // namespace driver
