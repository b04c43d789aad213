// The library file's array of entries on the object stream, around the
// tree codec that writes and reads the specifications.
#include "lib_entry.h"

#include "tree_codec.h"
#include "xlib.h"

#include "array.h"
#include "clu_call.h"
#include "date.h"
#include "istream.h"

namespace compiler {

namespace {

constexpr int32_t entry_field_count = 6;

// The keys that tell the file's array and its records from every other
// kind of object on the stream (tree_codec.h).
const int32_t *array_key() {
  return stream_key<std::vector<lib_entry>, 1>();
}
const int32_t *entry_key() {
  return stream_key<lib_entry, entry_field_count>();
}

[[noreturn]] void bad_format() {
  clu::check(norva::ist_bad_format());
  throw clu::not_possible(u"bad format");
}

// The runtime's own date encoding: day, month, year, hour, minute, second.
void put_date(norva::istream_rep *s, const date &d) {
  clu::check(OFdate_Dencode(date_cell(d), norva::word(s)));
}
// bad format for a field out of range.
date get_date(norva::istream_rep *s) {
  return date_of(clu::call_ptr<norva_date_s>(OFdate_Ddecode(norva::word(s))));
}

void write_entry(tree_encoder &out, norva::istream_rep *s, const lib_entry &e) {
  if (out.written_before(&e)) return;
  out.put(entry_field_count);
  put_date(s, e.cdate);
  out.put(static_cast<int32_t>(e.kind));
  out.put(e.name);
  out.put(e.name_key);
  put_date(s, e.pdate);
  out.put(e.specs);
}

// While entry i is read, the word that each later entry takes at the least
// stays claimed on the stream, in the tree decoder's measure (4 bytes an
// element), so that no count inside entry i can claim those bytes too.
class later_entries {
public:
  later_entries(norva::istream_rep *s, int32_t count) : s_(s), left_(count) {
    s_->claimed += 4 * left_;
  }
  ~later_entries() { s_->claimed -= 4 * left_; }
  later_entries(const later_entries &) = delete;
  later_entries &operator=(const later_entries &) = delete;
  void next() {
    if (left_ == 0) return;
    left_--;
    s_->claimed -= 4;
  }

private:
  norva::istream_rep *s_;
  int64_t left_;
};

class library_reader {
public:
  explicit library_reader(norva::istream_rep *s)
      : s_(s), in_(s, [](const text &name) { return xlib::get_du(name); }) {}

  library_image read() {
    if (read_ref(norva::ISTREAM_ARRAY, array_key())) bad_format(); // nothing precedes it
    int32_t low = in_.read<int32_t>();
    int32_t n = 0;
    clu::check(norva::ist_get_count(s_, 4, &n)); // an entry takes a word at the least
    if (!norva::array_bounds_fit(low, n)) bad_format();
    norva::ist_add_decoded(s_, norva::word(&image_), norva::ISTREAM_ARRAY, array_key());
    later_entries later(s_, n);
    for (int32_t i = 0; i < n; i++) {
      later.next();
      image_.entries.push_back(entry());
    }
    return std::move(image_);
  }

private:
  // The object an identifier names, or null when the object follows.
  void *read_ref(norva::istream_kind kind, const int32_t *key) {
    bool found = false;
    object earlier = 0;
    clu::check(norva::ist_get_ref(s_, kind, key, &found, &earlier));
    return found ? norva::ptr<void>(earlier) : nullptr;
  }

  const lib_entry *entry() {
    if (void *earlier = read_ref(norva::ISTREAM_RECORD, entry_key()))
      return static_cast<const lib_entry *>(earlier);
    if (in_.read<int32_t>() != entry_field_count) bad_format();
    lib_entry &e = image_.decoded.emplace_back();
    norva::ist_add_decoded(s_, norva::word(&e), norva::ISTREAM_RECORD, entry_key());
    e.cdate = get_date(s_);
    e.kind = static_cast<du_kind>(in_.read<int32_t>());
    e.name = in_.read<text>();
    e.name_key = in_.read<text>();
    e.pdate = get_date(s_);
    e.specs = in_.read<duspecs *>();
    return &e;
  }

  norva::istream_rep *s_;
  tree_decoder in_;
  // Its entries stay put: the stream's history names them.
  library_image image_;
};

} // namespace

std::vector<lib_entry> dumpable_entries() {
  std::vector<lib_entry> entries;
  for (const auto &[key, d] : xlib::tab().elements()) {
    du::dump_info info = d->get_dump_info();
    if (!info.dumpable || info.specs->is_none()) continue;
    entries.push_back(
        lib_entry{d->get_cdate(), d->get_kind(), d->name, key, d->get_pdate(), info.specs});
  }
  return entries;
}

// The vector itself stands for the array: its address is none of the
// entries'.
void write_library(norva::istream_rep *s, const std::vector<lib_entry> &entries) {
  tree_encoder out(s);
  if (out.written_before(&entries)) return;
  out.put((int32_t)1);
  out.put((int32_t)entries.size());
  for (const lib_entry &e : entries) write_entry(out, s, e);
}

library_image read_library(norva::istream_rep *s) {
  return library_reader(s).read();
}

} // namespace compiler
