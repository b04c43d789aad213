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

#include <unordered_map>
#include <unordered_set>

namespace compiler::xlib {

namespace {

using frontend::file_name;

object open_istream(file_name f, const char *mode) {
  return clu::call(OFistream_Dopen(frontend::word_of(f), clu::str(mode)));
}

// The dump's temporary: f's directory and name with the suffix "_l_" and
// no other part, whatever f's suffix.  A name that takes no suffix (".",
// "..", one ending in '.') gives no temporary, and the dump is not
// possible.
file_name temporary_of(file_name f) {
  try {
    return frontend::make_file_name(frontend::dir_of(f), frontend::name_of(f), u"_l_");
  } catch (const clu::signal &e) {
    if (!e.is(frontend::sig_bad_format)) throw;
    throw clu::not_possible(u"bad format file name");
  }
}

// Reads the whole file and closes it, also when reading fails (the
// failure is what passes on).  The stream's end_of_file inside the value
// is a damaged file like any other.
library_image read_file(file_name f) {
  object s = open_istream(f, "read");
  try {
    library_image image = read_library(norva::istream_of(s));
    clu::check(OFistream_Dclose(s));
    return image;
  } catch (const clu::signal &e) {
    OFistream_Dabort(s);
    if (e.is(frontend::sig_end_of_file)) throw clu::not_possible(u"unexpected end of file");
    throw;
  } catch (...) {
    OFistream_Dabort(s);
    throw;
  }
}

c_env &checker_environment() {
  ::stuffs *record = cmpvar::stuffs();
  if (!record || !record->cenv)
    throw clu::failure(u"merging a library file needs the checker environment");
  return *record->cenv;
}

// Merges the entries in index order.  An entry may stand at several
// places of the array, and a specification in several entries: each entry
// finds its unit and binds its key once, and each specification is
// re-interned once, first, so that one the checker's walks cannot follow
// (nested past their bound, or a type that contains itself) is refused
// before any unit records it.  Repeating those steps would change nothing;
// the kind and dates are set at every place, in order.
class merger {
public:
  explicit merger(c_env &env) : env_(env) {}

  void merge(const lib_entry &e) {
    auto [unit, first] = units_.try_emplace(&e, nullptr);
    if (first) {
      reintern(e.specs);
      unit->second = get_du(e.name);
    }
    du *d = unit->second;
    d->update_specs(e.specs);
    d->set_kind(e.kind);
    d->set_cdate(e.cdate);
    d->set_pdate(e.pdate);
    if (first && d->name != e.name_key) tab().mbind(e.name_key, d);
  }

private:
  void reintern(duspecs *s) {
    if (!interned_.insert(s).second) return;
    try {
      f_duspecs(env_, s, false);
    } catch (const too_deep &) {
      throw clu::not_possible(u"nesting too deep");
    }
  }

  c_env &env_;
  std::unordered_map<const lib_entry *, du *> units_;
  std::unordered_set<const duspecs *> interned_;
};

} // namespace

file_name dump(file_name f) {
  std::vector<lib_entry> entries = dumpable_entries();
  if (entries.empty()) throw clu::not_possible(u"nothing to dump");
  file_name temp = temporary_of(f);
  // Written in place, a file that has the temporary's own name would be
  // lost to a failed dump.
  if (frontend::unparse(temp) == frontend::unparse(f))
    throw clu::not_possible(u"the library file would be its own temporary");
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
  merger into(checker_environment());
  library_image image = read_file(f);
  for (const lib_entry *e : image.entries) into.merge(*e);
}

// An entry met again is forgotten already.
void unmerge(file_name f) {
  library_image image = read_file(f);
  std::unordered_set<const lib_entry *> done;
  for (const lib_entry *e : image.entries) {
    if (!done.insert(e).second) continue;
    if (du *d = tab().mlookup(e->name, nullptr)) d->forget_specs();
  }
}

} // namespace compiler::xlib
