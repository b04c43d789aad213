/*
 * Thin wrappers that turn the runtime's result codes into C++ values and exceptions. Arguments go
 * in as runtime strings or object words, and the result code passes through check, call or
 * call_ptr, so a signal leaves as a thrown clu::signal. A few functions depart from that path:
 * get_rest and modified_time read the code themselves, same_file answers false on failure, and the
 * quiet ones catch not_possible. Nothing here keeps state between calls.
 */
#include "driver_runtime.h"

#include "file_name.h"
#include "platform/host.h"
#include "rt_env.h"

namespace driver {

using clu::call;
using clu::call_ptr;
using clu::check;
using clu::str;
using clu::text;

namespace {

// The one signal that flush_quietly, close_or_abort and delete_file_quietly absorb; they rethrow
// the others.
bool is_not_possible(const clu::signal &s) {
  return s.is(frontend::sig_not_possible);
}

} // namespace

// ---- streams --------------------------------------------------------------

object primary_input() {
  return call(OFstream_Dprimary__input());
}
object create_string_output() {
  return call(OFstream_Dcreate__output());
}
std::u16string contents(object s) {
  return text(call(OFstream_Dget__contents(s)));
}
void reset_stream(object s) {
  check(OFstream_Dreset(s));
}
bool is_terminal(object s) {
  return call(OFstream_Dis__terminal(s)) != 0;
}
bool same_stream(object a, object b) {
  return call(OFstream_Dequal(a, b)) != 0;
}
file_name stream_name(object s) {
  return call_ptr<norva_file_name_s>(OFstream_Dget__name(s));
}
norva_date_s *stream_date(object s) {
  return call_ptr<norva_date_s>(OFstream_Dget__date(s));
}
void set_prompt(object s, std::u16string_view prompt) {
  check(OFstream_Dset__prompt(s, str(prompt)));
}
std::optional<std::u16string> get_rest(object s) {
  int rc = OFstream_Dgets(s, str(u""));
  // The pending signal must be examined before call(rc), which would throw it. Only end_of_file
  // becomes an empty optional; other signals still throw from the next line.
  if (rc == SIG && clu::signal::pending().is(frontend::sig_end_of_file)) return std::nullopt;
  return text(call(rc));
}
void abort_stream(object s) {
  check(OFstream_Dabort(s));
}
void flush_quietly(object s) {
  try {
    frontend::flush(s);
  } catch (const clu::signal &e) {
    if (!is_not_possible(e)) throw;
  }
}
// After a failed close the abort gives up the buffered text. The abort runs inside the handler, so
// a signal of its own reaches the caller.
void close_or_abort(object s) {
  try {
    frontend::close(s);
  } catch (const clu::signal &e) {
    if (!is_not_possible(e)) throw;
    abort_stream(s);
  }
}

// ---- file names -----------------------------------------------------------

file_name fill_file_name(file_name fn, std::u16string_view suffix) {
  return call_ptr<norva_file_name_s>(AFfile__name__fill(fn, str(suffix)));
}
std::u16string fixup_dir_part(std::u16string_view t) {
  return text(call(AF__fixup__dir__part(str(t))));
}
std::u16string home_dir(std::u16string_view user) {
  return text(call(AF__home__dir(str(user))));
}
file_name absolute_file_name(file_name fn) {
  return call_ptr<norva_file_name_s>(AF__fixup__file__name(fn, 0));
}
bool is_path_delimiter(char16_t c) {
  return call(AF__is__path__delimiter((object)c)) != 0;
}
char16_t path_delimiter() {
  return (char16_t)call(AF__path__delimiter());
}
bool directory_with_drive(std::u16string_view dir) {
  return call(AF__directory__with__drive(str(dir))) != 0;
}
std::u16string working_dir() {
  return text(call(AFworking__dir()));
}
void set_working_dir(std::u16string_view dir) {
  check(AFset__working__dir(str(dir)));
}

// ---- files ----------------------------------------------------------------

norva_date_s *file_date(file_name fn) {
  return call_ptr<norva_date_s>(AFfile__date(fn, 0));
}
// Compares the code with RET instead of using call, so failure is a plain false and the caller
// must not use the two outputs then.
bool modified_time(file_name fn, int64_t &seconds, int32_t &nanoseconds) {
  return norva::file_modified_time(fn, &seconds, &nanoseconds) == RET;
}
bool date_after(norva_date_s *a, norva_date_s *b) {
  return call(OFdate_Dgt(a, b)) != 0;
}
std::u16string now_text() {
  norva_date_s *d = call_ptr<norva_date_s>(AFnow());
  return text(call(OFdate_Dunparse(d)));
}
void rename_file(file_name from, file_name to) {
  check(AFrename__file(from, to));
}
// The caller is not told whether the file went, so this also suits a temporary that may never have
// been created.
void delete_file_quietly(file_name fn) {
  try {
    check(AFdelete__file(fn));
  } catch (const clu::signal &e) {
    if (!is_not_possible(e)) throw;
  }
}

bool same_file(file_name a, file_name b) {
  char *pa, *pb;
  if (norva::fn_host_path(a, &pa) != RET || norva::fn_host_path(b, &pb) != RET) return false;
  // Equal paths answer true before the disk is consulted, so even a name with no file behind it
  // equals itself.
  if (std::string_view(pa) == std::string_view(pb)) return true;
  norva::host::file_status sa, sb;
  if (norva::host::stat_path(pa, sa) != 0 || norva::host::stat_path(pb, sb) != 0) return false;
  // Catches one file under two paths: hard links a.clu and b.clu differ as text but share device
  // and inode. Both numbers are compared because inodes are unique only within a device.
  return sa.dev == sb.dev && sa.ino == sb.ino;
}

// ---- time and the program -------------------------------------------------

norva_time_s *run_time() {
  return call_ptr<norva_time_s>(AFrun__time());
}
// The subtraction takes the later time first, the reverse of the parameters: 3 s and 5 s give 2 s.
std::u16string elapsed_text(norva_time_s *earlier, norva_time_s *later, int digits) {
  norva_time_s *d = call_ptr<norva_time_s>(OFtime_Dsub(later, earlier));
  return text(call(OFtime_Dformat(d, (object)digits)));
}
int32_t parse_int(std::u16string_view t) {
  return (int32_t)call(OFint_Dparse(str(t)));
}
void run_shell() {
  check(AF__stop());
}
void quit_program() {
  check(AFquit__());
  // quit_ does not return; should it, the program still ends here.
  std::exit(0);
}

} // namespace driver
