// tree_fixtures.h: small trees for the front end's tests, a stand-in for
// the module library, and round trips through a real object-stream file.
#pragma once

#include "support.h"
#include "file_name.h"
#include "istream.h"

#include "clu_call.h"
#include "tree.h"
#include "tree_codec.h"

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tree_test {

using namespace compiler;

// The module library as the decoder sees it: one unit per name.
class units {
public:
  du *get(const text &name) {
    du *&d = all_[name];
    if (!d) d = du::create(name);
    return d;
  }
  tree_decoder::du_finder finder() {
    return [this](const text &name) { return get(name); };
  }

private:
  std::map<text, du *> all_;
};

inline typespec *type_of(typeabs *form) {
  return new_node<typespec>(0, form);
}
inline typespec *instance(du *d, seq<expr *> parms = {}) {
  return type_of(typeabs::make_cluster(new_node<clutype>(d, parms)));
}
inline idn *name(const text &s, idnkind *kind = nullptr) {
  return new_node<idn>(kind ? kind : idnkind::make_unknown(), s);
}
inline expr *make_expr(exprabs *form, typespec *type) {
  return new_node<expr>(form, type);
}
inline expr *int_lit(int32_t v, typespec *type) {
  return make_expr(exprabs::make_int_lit(v), type);
}
inline expr *name_expr(idn *i, typespec *type) {
  return make_expr(exprabs::make_idn(i), type);
}
inline expr *infix_of(expr *left, const text &op, expr *right, typespec *type) {
  return make_expr(exprabs::make_infix(new_node<infix>(left, false, op, right)), type);
}

// A chain a op b op c ... of n operators, built by a loop as the parser
// builds it: each expression is three levels above its left operand.
inline expr *left_chain(int n, typespec *type, idn *operand = nullptr) {
  idn *a = operand ? operand : name(u"a");
  expr *e = name_expr(a, type);
  for (int i = 0; i < n; i++) e = infix_of(e, u"add", name_expr(a, type), type);
  return e;
}

// ---- files of the object stream ----

inline object open_istream(const std::string &path, const char *mode) {
  object fn = norva::word(norva::fn_parse(norva_test::S(path.c_str())));
  return clu::call(OFistream_Dopen(fn, norva_test::S(mode)));
}

inline std::vector<unsigned char> file_bytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

inline void write_file(const std::string &path, const std::vector<unsigned char> &bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write((const char *)bytes.data(), (std::streamsize)bytes.size());
}

// Words as 4 bytes each, most significant first.
inline std::vector<unsigned char> words(std::initializer_list<int32_t> ws) {
  std::vector<unsigned char> out;
  for (int32_t w : ws) {
    uint32_t u = (uint32_t)w;
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back((unsigned char)(u >> shift));
  }
  return out;
}
inline std::vector<unsigned char> operator+(std::vector<unsigned char> a,
                                            const std::vector<unsigned char> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// What write(encoder) puts on a fresh stream.
template <class F> std::vector<unsigned char> encoded(F &&write) {
  norva_test::TempDir dir;
  std::string path = dir.path("tree.lib");
  object ist = open_istream(path, "write");
  {
    tree_encoder out(norva::istream_of(ist));
    write(out);
  }
  clu::check(OFistream_Dclose(ist));
  return file_bytes(path);
}

// read(decoder) over the bytes; the stream is closed however it ends.
template <class F> void decoding(const std::vector<unsigned char> &bytes, units &lib, F &&read) {
  norva_test::TempDir dir;
  std::string path = dir.path("tree.lib");
  write_file(path, bytes);
  object ist = open_istream(path, "read");
  struct closer {
    object ist;
    ~closer() { OFistream_Dabort(ist); }
  } close_at_end{ist};
  tree_decoder in(norva::istream_of(ist), lib.finder());
  read(in);
}

// The signal a decode of the bytes ends with ("" when it succeeds), with its
// message for not_possible: "not_possible: wrong id".
template <class T> std::string decode_outcome(const std::vector<unsigned char> &bytes) {
  units lib;
  try {
    decoding(bytes, lib, [](tree_decoder &in) { in.read<T>(); });
    return "";
  } catch (const clu::signal &s) {
    std::string out(s.name().begin(), s.name().end());
    if (s.is(u"not_possible")) {
      std::u16string m = s.message();
      out += ": " + std::string(m.begin(), m.end());
    }
    return out;
  }
}

} // namespace tree_test
