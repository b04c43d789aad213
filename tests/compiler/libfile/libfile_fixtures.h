// libfile_fixtures.h: the module library of one test process with a
// compilation and a checker environment in the central state record, as
// start-up makes them; small specifications built from fresh nodes;
// library files written as words and read back as words.
#pragma once

#include "lib_entry.h"
#include "libfile.h"

#include "c_env.h"

#include "ce.h"
#include "cmpvar.h"
#include "du.h"
#include "runtime_calls.h"
#include "stuffs.h"
#include "tree_ops.h"
#include "xlib.h"

#include "clu_call.h"
#include "istream.h"
#include "support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace libfile_test {

using namespace compiler;

// The run's environments, made once: units and interned types live for
// the process, as in a compiler run.
struct run {
  ce env;
  held_stream out = messages();
  c_env cenv{env, out.get()};
  ::stuffs record;

  run() {
    env.keep();
    record.ce = &env;
    record.cenv = &cenv;
    cmpvar::set_stuffs(&record);
  }
  static held_stream messages() {
    held_stream h;
    h.set(clu::call(OFstream_Dcreate__output()));
    return h;
  }
  static run &get() {
    static run *r = (xlib::init(), new run);
    return *r;
  }
};

inline std::string narrow(const text &t) {
  return std::string(t.begin(), t.end());
}
inline text wide(const std::string &s) {
  return text(s.begin(), s.end());
}

// "not_possible: reason", or the signal's name, or "" for none.
template <class F> std::string outcome(F &&f) {
  try {
    f();
    return "";
  } catch (const clu::signal &s) {
    std::string out = narrow(s.name());
    if (s.is(u"not_possible")) out += ": " + narrow(s.message());
    return out;
  }
}

// ---- words and files ----

using bytes = std::vector<unsigned char>;

inline bytes file_bytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return bytes(std::istreambuf_iterator<char>(in), {});
}
inline void write_file(const std::string &path, const bytes &b) {
  std::ofstream out(path, std::ios::binary);
  out.write((const char *)b.data(), (std::streamsize)b.size());
}

// A run of words, 4 bytes each, most significant first; texts as their
// size and one word a code.
class words {
public:
  words() = default;
  words(std::initializer_list<int32_t> ws) { add(ws); }
  words &add(std::initializer_list<int32_t> ws) {
    for (int32_t w : ws) add(w);
    return *this;
  }
  words &add(int32_t w) {
    list_.push_back(w);
    return *this;
  }
  words &str(const std::string &s) {
    add((int32_t)s.size());
    for (unsigned char c : s) add((int32_t)c);
    return *this;
  }
  words &add(const words &w) {
    list_.insert(list_.end(), w.list_.begin(), w.list_.end());
    return *this;
  }
  const std::vector<int32_t> &list() const { return list_; }
  bytes to_bytes() const {
    bytes out;
    for (int32_t w : list_) {
      uint32_t u = (uint32_t)w;
      for (int shift = 24; shift >= 0; shift -= 8) out.push_back((unsigned char)(u >> shift));
    }
    return out;
  }

private:
  std::vector<int32_t> list_;
};

// The words of a file (its length a multiple of 4).
inline std::vector<int32_t> file_words(const std::string &path) {
  bytes b = file_bytes(path);
  std::vector<int32_t> out;
  for (std::size_t i = 0; i + 4 <= b.size(); i += 4)
    out.push_back((int32_t)((uint32_t)b[i] << 24 | (uint32_t)b[i + 1] << 16 |
                            (uint32_t)b[i + 2] << 8 | (uint32_t)b[i + 3]));
  return out;
}

// ---- the fixture ----

class library : public testing::Test {
public:
  run &r = run::get();
  norva_test::TempDir dir;

  // Every test starts from a library in which no unprotected unit has a
  // specification, and from the environment's base.
  library() {
    du::reset();
    r.env.reset();
  }

  std::string path(const char *name) const { return dir.path(name); }
  static frontend::file_name fn(const std::string &p) { return frontend::parse_file_name(wide(p)); }
  void dump_to(const std::string &p) { xlib::dump(fn(p)); }
  void merge_from(const std::string &p) { xlib::merge(fn(p)); }
  std::string merge_outcome(const std::string &p) {
    return outcome([&] { merge_from(p); });
  }
  // The entries of a library file.
  static library_image entries_of(const std::string &p) {
    object s = clu::call(OFistream_Dopen(frontend::word_of(fn(p)), clu::str("read")));
    library_image image = read_library(norva::istream_of(s));
    clu::check(OFistream_Dclose(s));
    return image;
  }
  std::string merge_words(const words &w) {
    std::string p = path("made.lib");
    write_file(p, w.to_bytes());
    return merge_outcome(p);
  }

  static du *unit(const std::string &name) { return xlib::get_du(wide(name)); }
  // The unit's specification as recorded (the fixup flag is left alone).
  static duspecs *specs_of(du *d) { return d->get_dump_info().specs; }
  static void install(du *d, duspecs *s, du_kind kind = du_kind::spc) {
    d->forget_specs();
    d->update_specs(s);
    d->read_specs(); // as the specs pass leaves it: no fixup pending
    d->set_kind(kind);
  }

  // ---- nodes ----

  static typespec *type_of(typeabs *a) { return new_node<typespec>(0, a); }
  static typespec *instance(const std::string &cluster, seq<expr *> parms = {}) {
    return type_of(typeabs::make_cluster(new_node<clutype>(unit(cluster), parms)));
  }
  static typespec *routine(seq<typespec *> args, seq<typespec *> vals,
                           seq<exception *> signals = {}) {
    return type_of(typeabs::make_apply(new_node<applytype>(args, unit("proctype"), signals, vals)));
  }
  static idn *name(const text &s, idnkind *k = nullptr) {
    return new_node<idn>(k ? k : idnkind::make_unknown(), s);
  }
  // p = proc (n: int) returns (bool)
  static duspecs *small_proc() {
    return duspecs::make_apply(
        new_node<applyinfo>(seq<idn *>{}, routine({instance("int")}, {instance("bool")})));
  }
  // A cluster with the one operation create = proc (n: int) returns (cvt)
  static duspecs *small_cluster() {
    typespec *cvt = type_of(typeabs::make_cvt());
    applyinfo *info = new_node<applyinfo>(seq<idn *>{}, routine({instance("int")}, {cvt}));
    opspec *create = new_node<opspec>(info, u"create", seq<typeset_value *>{});
    return duspecs::make_cluster(new_node<typeinfo>(seq<opspec *>{create}, seq<idn *>{}));
  }
};

} // namespace libfile_test
