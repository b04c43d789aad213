// xref.h: a cross-reference table from a key to a set of referencing
// names, both kept in ascending order (string order: character codes).
//
// The compiler keeps the external and undefined modules of a run in two of
// them and make keeps its Location and Depend tables in two more.  Each key
// appears once; each name once under its key.  The iterators of the table
// are results here: a copy of what they would yield, so that the caller may
// change the table meanwhile.
#pragma once

#include "clu_call.h"

#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace driver {

class xref {
public:
  struct entry {
    std::u16string key;
    std::vector<std::u16string> refs; // ascending, no duplicates
  };
  // peek_refs of a key the table does not hold.
  struct unknown : std::exception {
    const char *what() const noexcept override { return "unknown"; }
  };

  // Enters the key when absent, then adds the name when not there yet.
  void add_ref(std::u16string_view key, std::u16string_view ref);
  void add_refs(std::u16string_view key, const std::vector<std::u16string> &refs);
  // Removes the key's entry and returns its names (none for an absent key,
  // which leaves the table as it was).
  std::vector<std::u16string> rem_refs(std::u16string_view key);
  // Every (key, name) pair: keys in order, the names of each in order.
  std::vector<std::pair<std::u16string, std::u16string>> elements() const;
  std::vector<std::u16string> keys() const;
  // The key's names; an absent key is entered with no names.
  std::vector<std::u16string> get_refs(std::u16string_view key);
  // The key's names, the table unchanged; an absent key throws unknown.
  std::vector<std::u16string> peek_refs(std::u16string_view key) const;
  bool exists(std::u16string_view key) const;
  // add_ref for every pair of from.
  void merge(const xref &from);
  // Removes every entry.
  void flush() { entries_.clear(); }

  // The report: nothing for an empty table; else the title and the
  // subtitle, a rule of 70 underscores, and a row for each key with its
  // names, which wrap at column 70 under the first name column.  A stream
  // that cannot be written ends the report quietly.
  void output(std::u16string_view title, std::u16string_view subtitle, object out) const;

  const std::vector<entry> &entries() const { return entries_; }

private:
  std::vector<entry> entries_; // ascending by key
};

} // namespace driver
