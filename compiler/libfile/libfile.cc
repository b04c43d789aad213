// dump, merge and unmerge: the library file's entries to and from files,
// with the temporary and the rename that keep an old file whole, and the
// merged specifications re-interned through the checker.
#include "libfile.h"

#include "lib_entry.h"

#include "c_env.h"
#include "specs.h"

#include "cmpvar.h"
#include "depth.h"
#include "stuffs.h"
#include "xlib.h"

#include "clu_call.h"
#include "istream.h"

namespace compiler::xlib {

namespace {

using frontend::file_name;

object open_istream(file_name f, const char *mode) {
  return clu::call(OFistream_Dopen(frontend::word_of(f), clu::str(mode)));
}

// The dump's temporary: f's directory and name with the suffix "_l_" and
// no other part, whatever f's suffix.
file_name temporary_of(file_name f) {
  return frontend::make_file_name(frontend::dir_of(f), frontend::name_of(f), u"_l_");
}

// Reads the whole file and closes it, also when reading fails (the
// failure is what passes on).  The stream's end_of_file inside the value
// is a damaged file like any other.
std::vector<lib_entry> read_file(file_name f) {
  object s = open_istream(f, "read");
  std::vector<lib_entry> entries;
  try {
    entries = read_library(norva::istream_of(s));
  } catch (const clu::signal &e) {
    OFistream_Dabort(s);
    if (e.is(frontend::sig_end_of_file)) throw clu::not_possible(u"unexpected end of file");
    throw;
  } catch (...) {
    OFistream_Dabort(s);
    throw;
  }
  clu::check(OFistream_Dclose(s));
  return entries;
}

c_env &checker_environment() {
  ::stuffs *record = cmpvar::stuffs();
  if (!record || !record->cenv)
    throw clu::failure(u"merging a library file needs the checker environment");
  return *record->cenv;
}

// Re-interns first, so that specifications the checker's walks cannot
// follow (nested past their bound, or a type that contains itself) are
// refused before any unit records them.
void merge_entry(c_env &env, const lib_entry &e) {
  try {
    f_duspecs(env, e.specs, false);
  } catch (const too_deep &) {
    throw clu::not_possible(u"nesting too deep");
  }
  du *d = get_du(e.name);
  d->update_specs(e.specs);
  d->set_kind(e.kind);
  d->set_cdate(e.cdate);
  d->set_pdate(e.pdate);
  if (d->name != e.name_key) tab().mbind(e.name_key, d);
}

} // namespace

file_name dump(file_name f) {
  std::vector<lib_entry> entries = dumpable_entries();
  if (entries.empty()) throw clu::not_possible(u"nothing to dump");
  file_name temp = temporary_of(f);
  object s = open_istream(temp, "write");
  try {
    write_library(norva::istream_of(s), entries);
    clu::check(OFistream_Dclose(s));
    clu::check(AFrename__file(temp, f));
  } catch (...) {
    // The first failure is the one reported; the cleanup's own are not.
    OFistream_Dabort(s);
    AFdelete__file(temp);
    throw;
  }
  return f;
}

void merge(file_name f) {
  c_env &env = checker_environment();
  for (const lib_entry &e : read_file(f)) merge_entry(env, e);
}

void unmerge(file_name f) {
  for (const lib_entry &e : read_file(f)) {
    if (du *d = tab().mlookup(e.name, nullptr)) d->forget_specs();
  }
}

} // namespace compiler::xlib
