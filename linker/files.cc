/*
 * Wraps the runtime's file name, file status and stream routines in C++ functions: text goes in as
 * runtime strings and comes back as std::u16string. kind_of and same_file first turn a name into
 * host bytes and then ask the host for its status. Two differently written names are matched by
 * device and inode, with their directories standing in when neither file has a status.
 */
#include "files.h"

#include "file_name.h"
#include "platform/host.h"
#include "rt_env.h"

#include <cerrno>
#include <utility>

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

namespace host = norva::host;

// The host path as the C library takes it.
std::string host_bytes(file_name fn) {
  char *path;
  clu::check(norva::fn_host_path(fn, &path));
  return path;
}

// Any failure counts as no status, not just a missing file; st may be read only after true.
bool status_of(const std::string &path, host::file_status &st) {
  return host::stat_path(path.c_str(), st) == 0;
}

bool same_status(const host::file_status &a, const host::file_status &b) {
  return a.dev == b.dev && a.ino == b.ino;
}

// A host path's directory and last entry ('/' is never the second byte
// of a Shift_JIS character).
std::pair<std::string, std::string> split_last_entry(const std::string &path) {
  // For example "a.c" gives {".", "a.c"}, "/x/a.c" gives {"/x", "a.c"} and "/a.c" gives {"/",
  // "a.c"}, where the cut alone would leave an empty directory.
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

} // namespace

file_kind kind_of(file_name fn) {
  host::file_status st;
  int err = host::stat_path(host_bytes(fn).c_str(), st);
  // ENOTDIR means a leading part of the path is not a directory, so nothing can exist under that
  // name.
  if (err == ENOENT || err == ENOTDIR) return file_kind::none;
  if (err != 0) {
    syserror();
    throw clu::signal::pending();
  }
  if (host::is_regular(st.mode)) return file_kind::regular;
  return host::is_directory(st.mode) ? file_kind::directory : file_kind::other;
}

bool same_file(file_name a, file_name b) {
  std::string pa = host_bytes(a), pb = host_bytes(b);
  if (pa == pb) return true;
  host::file_status sa, sb;
  bool has_a = status_of(pa, sa), has_b = status_of(pb, sb);
  // A name with a status and one without differ; sa and sb are compared only when both were
  // filled.
  if (has_a || has_b) return has_a && has_b && same_status(sa, sb);
  // Outputs not yet made can still match: "out/x" and "./out/x" share the entry "x", and their
  // directories have one device and inode.
  auto [dir_a, entry_a] = split_last_entry(pa);
  auto [dir_b, entry_b] = split_last_entry(pb);
  return entry_a == entry_b && status_of(dir_a, sa) && status_of(dir_b, sb) && same_status(sa, sb);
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
  // Nanoseconds count only within the same second: 11 s 0 ns is newer than 10 s 900 ns.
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
