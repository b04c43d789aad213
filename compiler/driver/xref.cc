/*
 * Keeps a sorted vector of entries, each holding a sorted vector of names, and prints it as a
 * wrapped report. Lookups and insertions go through binary search, so every change has to leave
 * both orders intact. Adding goes through enter, which makes a missing key, then insert_name,
 * which ignores a duplicate. Readers get copies, except through entries().
 */
#include "xref.h"

#include "runtime_calls.h"

#include <algorithm>

namespace driver {

namespace {

constexpr int line_width = 70;

bool key_less(const xref::entry &e, std::u16string_view key) {
  return e.key < key;
}

// The entry of a key, or null.
template <class Entries> auto *find_entry(Entries &entries, std::u16string_view key) {
  // The search yields the first key not less than the wanted one: "b" among "a" and "c" lands on
  // "c", hence the equality test.
  auto at = std::lower_bound(entries.begin(), entries.end(), key, key_less);
  return at != entries.end() && at->key == key ? &*at : nullptr;
}

// The key's entry, entered with no names when absent.
xref::entry &enter(std::vector<xref::entry> &entries, std::u16string_view key) {
  auto at = std::lower_bound(entries.begin(), entries.end(), key, key_less);
  // Inserting at the search position keeps the order. The returned reference lasts only until
  // entries are next inserted or erased.
  if (at == entries.end() || at->key != key) at = entries.insert(at, {std::u16string(key), {}});
  return *at;
}

void insert_name(std::vector<std::u16string> &names, std::u16string_view name) {
  auto at = std::lower_bound(names.begin(), names.end(), name);
  if (at == names.end() || *at != name) names.insert(at, std::u16string(name));
}

// One row: text in width columns, then the names, each after a blank,
// starting a new line indented by width when the name would pass column 70.
void putout(object out, std::u16string_view text, const std::vector<std::u16string> &names,
            int width) {
  frontend::put_left(out, text, width);
  int column = width;
  for (const std::u16string &name : names) {
    int length = (int)name.size();
    // The 1 counts the blank before the name. With width 14 and names of 20, the column goes 14,
    // 35, 56; a third would reach 77, so it starts a new line. Names are never split.
    if (column + length + 1 > line_width) {
      frontend::put_string(out, u"\n" + std::u16string((size_t)width, u' '));
      column = width;
    }
    frontend::put_string(out, u" " + name);
    column += length + 1;
  }
  frontend::put_string(out, u"\n");
}

} // namespace

void xref::add_ref(std::u16string_view key, std::u16string_view ref) {
  insert_name(enter(entries_, key).refs, ref);
}

void xref::add_refs(std::u16string_view key, const std::vector<std::u16string> &refs) {
  // The key is entered even when refs is empty.
  entry &e = enter(entries_, key);
  for (const std::u16string &r : refs) insert_name(e.refs, r);
}

std::vector<std::u16string> xref::rem_refs(std::u16string_view key) {
  auto at = std::lower_bound(entries_.begin(), entries_.end(), key, key_less);
  if (at == entries_.end() || at->key != key) return {};
  // The names are moved out first, since erase destroys the entry.
  std::vector<std::u16string> refs = std::move(at->refs);
  entries_.erase(at);
  return refs;
}

std::vector<std::pair<std::u16string, std::u16string>> xref::elements() const {
  std::vector<std::pair<std::u16string, std::u16string>> pairs;
  // A key without names yields no pair, so merge does not carry it over.
  for (const entry &e : entries_)
    for (const std::u16string &r : e.refs) pairs.emplace_back(e.key, r);
  return pairs;
}

std::vector<std::u16string> xref::keys() const {
  std::vector<std::u16string> ks;
  ks.reserve(entries_.size());
  for (const entry &e : entries_) ks.push_back(e.key);
  return ks;
}

std::vector<std::u16string> xref::get_refs(std::u16string_view key) {
  return enter(entries_, key).refs;
}

std::vector<std::u16string> xref::peek_refs(std::u16string_view key) const {
  const entry *e = find_entry(entries_, key);
  if (!e) throw unknown();
  return e->refs;
}

bool xref::exists(std::u16string_view key) const {
  return find_entry(entries_, key) != nullptr;
}

void xref::merge(const xref &from) {
  // Pairs first: merging a table into itself must not walk what it changes.
  for (const auto &[key, name] : from.elements()) add_ref(key, name);
}

void xref::output(std::u16string_view title, std::u16string_view subtitle, object out) const {
  if (entries_.empty()) return;
  size_t width = title.size();
  for (const entry &e : entries_) width = std::max(width, e.key.size());
  try {
    // The subtitle is passed as a lone name, which lines it up with the name column. A longest
    // text of 9 gives width 13.
    putout(out, title, {std::u16string(subtitle)}, (int)width + 4);
    frontend::put_line(out, std::u16string((size_t)line_width, u'_'));
    for (const entry &e : entries_) putout(out, e.key, e.refs, (int)width + 4);
  } catch (const clu::signal &s) {
    // Only this signal is swallowed; rows already written stay, and others propagate.
    if (!s.is(frontend::sig_not_possible)) throw;
  }
}

} // namespace driver
