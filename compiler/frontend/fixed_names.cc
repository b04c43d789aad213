#include "fixed_names.h"

namespace frontend {

namespace {

constexpr std::u16string_view library_dir = u"~CLU/lib";

// f's name cut so that the name, a dot and the suffix fit one directory
// entry, or null when it fits already, when the suffix alone fills it, or
// when the cut name is no valid name.
file_name cut_to_entry(file_name f) {
  const size_t m = (size_t)directory_entry_size() - 1;
  std::u16string name = name_of(f), suffix = suffix_of(f);
  if (suffix.size() >= m || name.size() <= m - suffix.size()) return nullptr;
  try {
    return make_file_name(dir_of(f), name.substr(0, m - suffix.size()), suffix);
  } catch (const clu::signal &s) {
    if (s.is(sig_bad_format)) return nullptr;
    throw;
  }
}

file_name search(file_name f) {
  if (file_exists(f)) return f;
  // The file name type keeps no other part, so only the suffix matters.
  if (suffix_of(f).empty()) return f;
  file_name g = f;
  if (file_name cut = cut_to_entry(f)) {
    if (file_exists(cut)) return cut;
    g = cut;
  }
  // A specification request can be served by the module's source.
  if (suffix_of(g) == u"spc") {
    file_name h = make_file_name(dir_of(g), name_of(g), u"clu");
    if (file_exists(h)) return h;
  }
  file_name k = make_file_name(dir_of(f), name_of(f), u"");
  if (file_exists(k)) return k;
  return f;
}

} // namespace

file_name basic_name() { return make_file_name(library_dir, u"basic", u"spc"); }
file_name safety_name() { return make_file_name(library_dir, u"sysnames", u""); }
file_name help_name() { return make_file_name(library_dir, u"norva", u"hlp"); }
file_name junk_name() { return make_file_name(u"", u"clu", u"jnk"); }

std::u16string nul_dev() { return unparse(null_device()); }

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
