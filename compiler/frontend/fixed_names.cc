#include "fixed_names.h"

namespace frontend {

namespace {

constexpr std::u16string_view library_dir = u"~CLU/lib";

file_name search(file_name f) {
  if (file_exists(f)) return f;
  // The file name type keeps no other part, so only the suffix matters.
  if (suffix_of(f).empty()) return f;
  // A name too long for one directory entry is not cut to fit: the host
  // answers such a name with ENAMETOOLONG, which ends the search above.
  // A specification request can be served by the module's source.
  if (suffix_of(f) == u"spc") {
    file_name h = make_file_name(dir_of(f), name_of(f), u"clu");
    if (file_exists(h)) return h;
  }
  file_name k = make_file_name(dir_of(f), name_of(f), u"");
  if (file_exists(k)) return k;
  return f;
}

} // namespace

file_name basic_name() {
  return make_file_name(library_dir, u"basic", u"spc");
}
file_name safety_name() {
  return make_file_name(library_dir, u"sysnames", u"");
}
file_name help_name() {
  return make_file_name(library_dir, u"norva", u"hlp");
}
file_name junk_name() {
  return make_file_name(u"", u"clu", u"jnk");
}

std::u16string nul_dev() {
  return unparse(null_device());
}

std::u16string get_compiler_version() {
  return clu::text(clu::call(OFrt__env_Dget__system__version()));
}

file_name check_file_name(file_name f) {
  try {
    return search(f);
  } catch (const clu::signal &s) {
    // A file system that cannot answer ends the search; so would a name
    // that the parts of a valid name cannot make.
    if (s.is(sig_not_possible) || s.is(sig_bad_format)) return f;
    throw;
  }
}

} // namespace frontend
