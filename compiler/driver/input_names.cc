#include "input_names.h"

#include <algorithm>

namespace driver {

using namespace frontend;

namespace {

bool has_wildcard(std::u16string_view s) {
  return s.find(u'*') != std::u16string_view::npos;
}

// The message lines of the expansion: the program's name, ": " and text.
void report(object errs, std::u16string_view text) {
  put_line_quietly(errs, program_name() + u": " + std::u16string(text));
}

// The file name of a text, or null when it is none.
file_name parsed_or_null(std::u16string_view text) {
  try {
    return parse_file_name(text);
  } catch (const clu::signal &s) {
    if (s.is(sig_bad_format)) return nullptr;
    throw;
  }
}

file_name made_or_null(std::u16string_view dir, std::u16string_view name,
                       std::u16string_view suffix) {
  try {
    return make_file_name(dir, name, suffix);
  } catch (const clu::signal &s) {
    if (s.is(sig_bad_format)) return nullptr;
    throw;
  }
}

// The list files being read, outermost first, by host path: a list file
// that names itself, directly or through others, would never end.
using list_chain = std::vector<std::u16string>;

input_problems direct_specs(std::u16string_view spec, object errs, const file_body &body,
                            list_chain &chain);
input_problems file_names(std::u16string_view spec, const suffix_list &suffixes, object errs,
                          const file_body &body, list_chain &chain);

// Every line of a list file, or nothing when it cannot be read (reported).
std::optional<std::vector<std::u16string>> list_lines(file_name lf, object errs) {
  object s = 0;
  try {
    s = open_stream(lf, u"read");
    std::vector<std::u16string> lines;
    while (std::optional<std::u16string> line = get_line(s)) lines.push_back(std::move(*line));
    close(s);
    return lines;
  } catch (const clu::signal &e) {
    if (!e.is(sig_not_possible)) throw;
    if (s) OFstream_Dabort(s);
    report(errs, host_path(lf) + u": " + e.message());
    return std::nullopt;
  }
}

input_problems expand_list_file(file_name lf, object errs, const file_body &body,
                                list_chain &chain) {
  input_problems problems;
  std::u16string path = host_path(lf);
  if (std::find(chain.begin(), chain.end(), path) != chain.end()) {
    report(errs, path + u": list file includes itself");
    problems.list_failed = true;
    return problems;
  }
  std::optional<std::vector<std::u16string>> lines = list_lines(lf, errs);
  if (!lines) {
    problems.list_failed = true;
    return problems;
  }
  chain.push_back(path);
  for (const std::u16string &line : *lines) problems |= direct_specs(line, errs, body, chain);
  chain.pop_back();
  return problems;
}

input_problems direct_specs(std::u16string_view spec, object errs, const file_body &body,
                            list_chain &chain) {
  input_problems problems;
  const bool list = !spec.empty() && spec[0] == u'@';
  if (list) spec.remove_prefix(1);
  // An empty specification (an empty line of a list file) names nothing.
  if (spec.empty()) return problems;
  file_name fn = parsed_or_null(spec);
  if (!fn) {
    report(errs, std::u16string(spec) + u": bad format file name");
    problems.bad_name = true;
    return problems;
  }
  if (!list) {
    body(fn);
    return problems;
  }
  // The list file's own name may use default suffixes and wildcards.
  problems |= file_names(
      spec, list_suffixes(), errs,
      [&](file_name lf) { problems |= expand_list_file(lf, errs, body, chain); }, chain);
  return problems;
}

input_problems file_names(std::u16string_view spec, const suffix_list &suffixes, object errs,
                          const file_body &body, list_chain &chain) {
  input_problems problems;
  problems |= direct_specs(
      spec, errs,
      [&](file_name f) {
        for (const file_ref &probe : input_probes(f, suffixes))
          if (matching_file_names(probe, body)) return;
        std::u16string written = unparse(f);
        if (!has_wildcard(written)) {
          body(f);
          return;
        }
        put_line_quietly(errs, written + u": no match");
        problems.no_match = true;
      },
      chain);
  return problems;
}

// The entries of a directory that match a name pattern, in ascending
// order; none when the directory cannot be read.
std::vector<std::u16string> matching_entries(file_name dir, std::u16string_view pattern) {
  std::vector<std::u16string> entries;
  try {
    entries = directory_entries(dir);
  } catch (const clu::signal &s) {
    if (s.is(sig_not_possible)) return {};
    throw;
  }
  const bool skip_hidden = !pattern.empty() && pattern[0] == u'*';
  std::vector<std::u16string> matches;
  for (std::u16string &e : entries) {
    if (skip_hidden && !e.empty() && e[0] == u'.') continue;
    if (!match(pattern, e)) continue;
    // After its equals, as an insertion from the end keeps them.
    matches.insert(std::upper_bound(matches.begin(), matches.end(), e), std::move(e));
  }
  return matches;
}

// The directories that a directory pattern matches, each with fn's name and
// suffix matched in turn.
// The files in fn's directory, taken as it stands, that its last part
// matches.
bool matching_in_directory(file_name fn, const file_body &body);

bool matching_in_directories(file_name fn, const std::u16string &dir, const file_body &body) {
  file_name pattern = parsed_or_null(dir);
  if (!pattern) return false;
  const std::u16string name = name_of(fn), suffix = suffix_of(fn);
  bool matched = false;
  // A matched directory is searched as it is: its own name may hold a '*',
  // which is no pattern any more (taken as one, it was matched again
  // without end).
  matching_file_names(pattern, [&](file_name d) {
    if (file_name inner = made_or_null(unparse(d), name, suffix))
      matched |= matching_in_directory(inner, body);
  });
  return matched;
}

} // namespace

const suffix_list &clu_suffixes() {
  static const suffix_list s{u"clu"};
  return s;
}
const suffix_list &specs_suffixes() {
  static const suffix_list s{u"spc", u"clu"};
  return s;
}
const suffix_list &equate_suffixes() {
  static const suffix_list s{u"equ"};
  return s;
}
const suffix_list &library_suffixes() {
  static const suffix_list s{u"lib"};
  return s;
}
const suffix_list &xfile_suffixes() {
  static const suffix_list s{u"xfile", u"xf"};
  return s;
}
const suffix_list &list_suffixes() {
  static const suffix_list s{u"xload", u"xld"};
  return s;
}

input_problems all_input_file_names(const std::vector<std::u16string> &args,
                                    const suffix_list &suffixes, object errs,
                                    const file_body &body) {
  input_problems problems;
  for (const std::u16string &a : args) problems |= input_file_names(a, suffixes, errs, body);
  return problems;
}

input_problems input_file_names(std::u16string_view spec, const suffix_list &suffixes, object errs,
                                const file_body &body) {
  list_chain chain;
  return file_names(spec, suffixes, errs, body, chain);
}

input_problems direct_input_specs(std::u16string_view spec, object errs, const file_body &body) {
  list_chain chain;
  return direct_specs(spec, errs, body, chain);
}

std::vector<file_ref> input_probes(file_name fn, const suffix_list &suffixes) {
  std::vector<file_ref> probes;
  const std::u16string name = name_of(fn);
  if (suffix_of(fn).empty() && !name.empty()) {
    const std::u16string dir = dir_of(fn);
    for (const std::u16string &s : suffixes)
      if (file_name with = made_or_null(dir, name, s)) probes.emplace_back(with);
  }
  probes.emplace_back(fn);
  return probes;
}

bool matching_file_names(file_name fn, const file_body &body) {
  const std::u16string dir = dir_of(fn);
  if (has_wildcard(dir)) return matching_in_directories(fn, dir, body);
  return matching_in_directory(fn, body);
}

namespace {

bool matching_in_directory(file_name fn, const file_body &body) {
  const std::u16string dir = dir_of(fn);
  const std::u16string pattern = nondirectory(fn);
  if (!has_wildcard(pattern)) {
    bool exists = false;
    try {
      exists = file_exists(fn);
    } catch (const clu::signal &s) {
      if (!s.is(sig_not_possible)) throw;
    }
    if (exists) body(fn);
    return exists;
  }
  bool matched = false;
  for (const std::u16string &e : matching_entries(make_file_name(dir, u"", u""), pattern)) {
    file_name entry = parsed_or_null(e);
    if (!entry) continue;
    file_name found = made_or_null(dir, name_of(entry), suffix_of(entry));
    if (!found) continue;
    matched = true;
    body(found);
  }
  return matched;
}

} // namespace

bool match(std::u16string_view pattern, std::u16string_view text) {
  const size_t n = pattern.size();
  // The position after a run of stars from p.
  auto past_stars = [&](size_t p) {
    while (p < n && pattern[p] == u'*') p++;
    return p;
  };
  // active[p]: the text read so far can be followed by pattern[p..].  A
  // position right after a star stays active (the star takes the
  // character); any other one moves on only by matching it.
  std::vector<bool> active(n + 1, false);
  active[past_stars(0)] = true;
  for (char16_t c : text) {
    for (size_t p = n + 1; p-- > 0;) {
      if (!active[p]) continue;
      if (p == 0 || pattern[p - 1] != u'*') active[p] = false;
      if (p < n && pattern[p] == c) active[past_stars(p + 1)] = true;
    }
  }
  return active[n];
}

} // namespace driver
