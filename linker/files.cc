#include "files.h"

#include "rt_env.h"

namespace linker {

using clu::call;
using clu::call_ptr;
using clu::str;
using clu::text;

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

bool equal(file_name a, file_name b) {
  return call(OFfile__name_Dequal(a, b)) != 0;
}

file_name expand_home(file_name fn) {
  return call_ptr<norva_file_name_s>(AFfile__name__expand__home__directory(fn));
}

bool file_exists(file_name fn) {
  return call(AFfile__exists(fn)) != 0;
}

namespace {

struct moment {
  int64_t seconds;
  int32_t nanoseconds;
};

bool modified_time(file_name fn, moment &out) {
  return norva::file_modified_time(fn, &out.seconds, &out.nanoseconds) == RET;
}

} // namespace

bool file_is_newer_than_file(file_name a, file_name b) {
  moment ta, tb;
  if (!modified_time(a, ta) || !modified_time(b, tb)) return false;
  if (ta.seconds != tb.seconds) return ta.seconds > tb.seconds;
  return ta.nanoseconds > tb.nanoseconds;
}

void put_line(object stream, std::u16string_view line) {
  clu::check(OFstream_Dputl(stream, str(line)));
}

void put_line_ignoring_errors(object stream, std::u16string_view line) {
  try {
    put_line(stream, line);
  } catch (const clu::signal &s) {
    if (!s.is(u"not_possible")) throw;
  }
}

object primary_output() {
  return call(OFstream_Dprimary__output());
}

} // namespace linker
