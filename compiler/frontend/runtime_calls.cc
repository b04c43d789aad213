/*
 * Gives the compiler C++ functions over the runtime's C entry points for file names, directories,
 * streams and the program's arguments. Texts are made into runtime strings on the way in and
 * copied out as std::u16string, while file names and streams stay runtime values. Return codes
 * pass through call, call_ptr or check, which throw a signalled result as clu::signal. The quiet
 * writers wrap the plain ones, and put_line builds on put_string.
 */
#include "runtime_calls.h"

namespace frontend {

using clu::call;
using clu::call_ptr;
using clu::check;
using clu::str;
using clu::text;

namespace {

// Reinterprets the word as a string pointer without any test, so it fits only words known to hold
// strings.
string as_string(object w) {
  return (string)(intptr_t)w;
}

// Runs a runtime iterator to its end, handing each first yielded word to
// body before the next step (retval_area holds it only until then).  The
// iterator's state record is collected memory, reached from the stack
// while the loop runs.
template <class Step, class Body> void for_each_yield(Step step, Body body) {
  object *state = nullptr;
  // The first argument is 1 to start the iterator and 0 to resume it from state.
  int rc = step(1, &state);
  while (rc == YIELD) {
    body(retval_area[0]);
    rc = step(0, &state);
  }
  // Any code but YIELD ends the loop, so a signal raised partway is thrown from here.
  check(rc);
}

bool is_not_possible(const clu::signal &s) {
  return s.is(sig_not_possible);
}

} // namespace

file_name make_file_name(std::u16string_view dir, std::u16string_view name,
                         std::u16string_view suffix) {
  return call_ptr<norva_file_name_s>(
      OFfile__name_Dcreate(str(dir), str(name), str(suffix), SLNULL));
}

file_name parse_file_name(std::u16string_view s) {
  return call_ptr<norva_file_name_s>(OFfile__name_Dparse(str(s)));
}

std::u16string unparse(file_name fn) {
  return text(call(OFfile__name_Dunparse(fn)));
}
std::u16string host_path(file_name fn) {
  return text(call(AFfile__name__to__string(fn)));
}
std::u16string dir_of(file_name fn) {
  return text(call(OFfile__name_Dget__dir(fn)));
}
std::u16string name_of(file_name fn) {
  return text(call(OFfile__name_Dget__name(fn)));
}
std::u16string suffix_of(file_name fn) {
  return text(call(OFfile__name_Dget__suffix(fn)));
}
std::u16string nondirectory(file_name fn) {
  return text(call(AFfile__name__nondirectory(fn)));
}

file_name null_device() {
  return call_ptr<norva_file_name_s>(AF__null__device__name());
}
int directory_entry_size() {
  return (int)call(AF__dir__ent__size());
}

bool file_exists(file_name fn) {
  return call(AFfile__exists(fn)) != 0;
}

// Each name is copied as it is yielded. A signal midway throws, and the names gathered so far are
// lost.
std::vector<std::u16string> directory_entries(file_name dir) {
  std::vector<std::u16string> names;
  for_each_yield([dir](int init, object **sp) { return AFdirectory__entry__names(init, sp, dir); },
                 [&names](object name) { names.push_back(text(name)); });
  return names;
}

object primary_output() {
  return call(OFstream_Dprimary__output());
}

object open_stream(file_name fn, std::u16string_view mode) {
  return call(OFstream_Dopen(word_of(fn), str(mode)));
}

std::optional<std::u16string> get_line(object s) {
  int rc = OFstream_Dgetl(s);
  // End of file is an expected answer, so it is picked out before call would throw it; other
  // signals still throw. A blank line gives an empty text, not nullopt, so callers must test for a
  // value rather than for emptiness.
  if (rc == SIG && clu::signal::pending().is(sig_end_of_file)) return std::nullopt;
  return text(call(rc));
}

// An empty text is not handed to the stream: a string output stream that
// has no buffer yet copies zero characters from a null pointer.
void put_string(object s, std::u16string_view t) {
  if (!t.empty()) check(OFstream_Dputs(s, str(t)));
}
// An empty text still writes its newline.
void put_line(object s, std::u16string_view t) {
  put_string(s, t);
  check(OFstream_Dputc(s, '\n'));
}
void put_left(object s, std::u16string_view t, int width) {
  // The column keeps its width for an empty text: with width 8, eight spaces are written.
  if (t.empty())
    check(OFstream_Dputspace(s, (object)width));
  else
    check(OFstream_Dputleft(s, str(t), (object)width));
}
void flush(object s) {
  check(OFstream_Dflush(s));
}
void close(object s) {
  check(OFstream_Dclose(s));
}

void put_string_quietly(object s, std::u16string_view t) {
  try {
    put_string(s, t);
  } catch (const clu::signal &e) {
    // Only not_possible is swallowed; every other signal goes on to the caller.
    if (!is_not_possible(e)) throw;
  }
}

// Both writes share one try, so when the text fails the newline is not attempted.
void put_line_quietly(object s, std::u16string_view t) {
  try {
    put_line(s, t);
  } catch (const clu::signal &e) {
    if (!is_not_possible(e)) throw;
  }
}

std::u16string program_name() {
  return text(call(AFprogram__name()));
}

std::vector<std::u16string> program_arguments() {
  // The sequence is a collected value, held in a local while it is read. Each argument is copied,
  // so the result does not depend on it afterwards.
  sequence_rep *q = call_ptr<sequence_rep>(AFprogram__arguments());
  std::vector<std::u16string> args;
  args.reserve((size_t)q->size);
  for (int i = 0; i < q->size; i++) args.push_back(text(as_string(q->elts[i])));
  return args;
}

} // namespace frontend
