// Fuzz target: decodes arbitrary bytes through the object stream as each
// built-in type (and some composites, recursive ones included).  The first
// byte of an input chooses the type, the rest is the file.  A decode must
// end in RET or in one of the signals a damaged file may give; a value
// decoded is printed, encoded, decoded again and encoded again, and the
// two encodings must be the same bytes.
//
// Build with clang (-DNORVA_FUZZ=ON); run with
// ASAN_OPTIONS=detect_stack_use_after_return=0, since the collector does
// not scan AddressSanitizer's fake stacks.
#include "rt.h"
#include "file_name.h"
#include "fuzz_support.h"

#include <gc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace norva;

namespace {

using decode_fn = int (*)(object);
using op2_fn = int (*)(object, object);

struct type_ops {
  const char *name;
  decode_fn decode;
  op2_fn encode;
  op2_fn print;
};

template <class F> object w(F *f) {
  return (object)(intptr_t)f;
}

// The scalar and by-value types.
int date_encode(object x, object s) {
  return OFdate_Dencode(ptr<norva_date_s>(x), s);
}
int date_print(object x, object p) {
  return OFdate_Dprint(ptr<norva_date_s>(x), p);
}
int time_encode(object x, object s) {
  return OFtime_Dencode(ptr<norva_time_s>(x), s);
}
int time_print(object x, object p) {
  return OFtime_Dprint(ptr<norva_time_s>(x), p);
}
int fn_encode(object x, object s) {
  return OFfile__name_Dencode(ptr<norva_file_name_s>(x), s);
}
int fn_print(object x, object p) {
  return OFfile__name_Dprint(ptr<norva_file_name_s>(x), p);
}
int str_encode(object x, object s) {
  return OFstring_Dencode(as_string(x), s);
}
int str_print(object x, object p) {
  return OFstring_Dprint(as_string(x), p);
}

const type_ops t_int{"int", OFint_Ddecode, OFint_Dencode, OFint_Dprint};
const type_ops t_bool{"bool", OFbool_Ddecode, OFbool_Dencode, OFbool_Dprint};
const type_ops t_null{"null", OFnull_Ddecode, OFnull_Dencode, OFnull_Dprint};
const type_ops t_char{"char", OFchar_Ddecode, OFchar_Dencode, OFchar_Dprint};
const type_ops t_real{"real", OFreal_Ddecode, OFreal_Dencode, OFreal_Dprint};
const type_ops t_string{"string", OFstring_Ddecode, str_encode, str_print};
const type_ops t_date{"date", OFdate_Ddecode, date_encode, date_print};
const type_ops t_time{"time", OFtime_Ddecode, time_encode, time_print};
const type_ops t_file_name{"file_name", OFfile__name_Ddecode, fn_encode, fn_print};

// An aggregate type: a generator and its component types, with the three
// oplists (count word first) that its instance passes.
enum generator { ARRAY, SEQUENCE, RECORD, STRUCT, ONEOF, VARIANT };

template <int ID> struct agg {
  static generator gen;
  static object dec[9], enc[9], prn[9];
  static void define(generator g, std::initializer_list<const type_ops *> comps) {
    gen = g;
    int n = 0;
    for (const type_ops *c : comps) {
      n++;
      dec[n] = w(c->decode);
      enc[n] = w(c->encode);
      prn[n] = w(c->print);
    }
    dec[0] = enc[0] = prn[0] = n;
  }
  static int decode(object s) {
    object *ol = dec + 1;
    switch (gen) {
    case ARRAY:
      return OFarray_Ddecode(ol, s);
    case SEQUENCE:
      return OFsequence_Ddecode(ol, s);
    case RECORD:
      return OFrecord_Ddecode(ol, s);
    case STRUCT:
      return OFstruct_Ddecode(ol, s);
    case ONEOF:
      return OFoneof_Ddecode(ol, s);
    case VARIANT:
      return OFvariant_Ddecode(ol, s);
    }
    return RET;
  }
  static int encode(object x, object s) {
    object *ol = enc + 1;
    switch (gen) {
    case ARRAY:
      return OFarray_Dencode(ol, ptr<array_rep>(x), s);
    case SEQUENCE:
      return OFsequence_Dencode(ol, ptr<sequence_rep>(x), s);
    case RECORD:
      return OFrecord_Dencode(ol, ptr<record_rep>(x), s);
    case STRUCT:
      return OFstruct_Dencode(ol, ptr<record_rep>(x), s);
    case ONEOF:
      return OFoneof_Dencode(ol, (oneof)x, s);
    case VARIANT:
      return OFvariant_Dencode(ol, (oneof)x, s);
    }
    return RET;
  }
  static int print(object x, object p) {
    object *ol = prn + 1;
    switch (gen) {
    case ARRAY:
      return OFarray_Dprint(ol, ptr<array_rep>(x), p);
    case SEQUENCE:
      return OFsequence_Dprint(ol, ptr<sequence_rep>(x), p);
    case RECORD:
      return OFrecord_Dprint(ol, ptr<record_rep>(x), p);
    case STRUCT:
      return OFstruct_Dprint(ol, ptr<record_rep>(x), p);
    case ONEOF:
      return OFoneof_Dprint(ol, (oneof)x, p);
    case VARIANT:
      return OFvariant_Dprint(ol, (oneof)x, p);
    }
    return RET;
  }
  static const type_ops ops;
};
template <int ID> generator agg<ID>::gen;
template <int ID> object agg<ID>::dec[9];
template <int ID> object agg<ID>::enc[9];
template <int ID> object agg<ID>::prn[9];
template <int ID> const type_ops agg<ID>::ops{"aggregate", decode, encode, print};

template <int ID> const type_ops *A() {
  return &agg<ID>::ops;
}

std::vector<const type_ops *> types;

void define_types() {
  agg<0>::define(ARRAY, {&t_int});                     // array[int]
  agg<1>::define(ARRAY, {&t_string});                  // array[string]
  agg<2>::define(SEQUENCE, {&t_int});                  // sequence[int]
  agg<3>::define(RECORD, {&t_int, &t_string});         // record[a: int, b: string]
  agg<4>::define(STRUCT, {&t_bool, A<2>(), &t_char});  // struct[a: bool, b: sequence[int], c: char]
  agg<5>::define(ONEOF, {&t_int, &t_string});          // oneof[a: int, b: string]
  agg<6>::define(VARIANT, {&t_null, A<0>(), &t_real}); // variant[a: null, b: array[int], c: real]
  agg<7>::define(ARRAY, {A<7>()});                     // at = array[at]
  agg<8>::define(RECORD, {A<9>(), &t_int});            // r = record[next: o, val: int]
  agg<9>::define(ONEOF, {&t_null, A<8>()});            //   o = oneof[none: null, some: r]
  agg<10>::define(ARRAY, {A<11>()});                   // array[sequence[oneof[a: int, b: string]]]
  agg<11>::define(SEQUENCE, {A<5>()});
  agg<12>::define(SEQUENCE, {&t_date});                    // sequence[date]
  agg<13>::define(ARRAY, {&t_time});                       // array[time]
  agg<14>::define(STRUCT, {&t_file_name, A<6>(), A<3>()}); // struct of file name, variant, record
  types = {&t_int,       &t_bool, &t_null, &t_char, &t_real, &t_string, &t_date, &t_time,
           &t_file_name, A<0>(),  A<1>(),  A<2>(),  A<3>(),  A<4>(),    A<5>(),  A<6>(),
           A<7>(),       A<8>(),  A<9>(),  A<10>(), A<11>(), A<12>(),   A<13>(), A<14>()};
}

using fuzz_support::in_path;
using fuzz_support::out_path;

[[noreturn]] void finding(const char *what, const type_ops *t) {
  fprintf(stderr, "decode_fuzz: %s (type %s, signal %s)\n", what, t->name,
          str_to_cs(signame) ? str_to_cs(signame) : "?");
  abort();
}

object open_ist(const std::string &path, const char *mode) {
  if (OFistream_Dopen(word(fn_parse(str_ascii(path.c_str()))), str_ascii(mode)) != RET) {
    fprintf(stderr, "decode_fuzz: cannot open %s\n", path.c_str());
    abort();
  }
  return retval_area[0];
}

void write_file(const std::string &path, const uint8_t *data, size_t size) {
  FILE *f = fopen(path.c_str(), "wb");
  if (!f || (size && fwrite(data, 1, size, f) != size) || fclose(f) != 0) abort();
}

std::vector<unsigned char> read_file(const std::string &path) {
  std::vector<unsigned char> bytes;
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) abort();
  int c;
  while ((c = getc(f)) != EOF) bytes.push_back((unsigned char)c);
  fclose(f);
  return bytes;
}

bool damage_signal() {
  return str_equal(signame, SLEND_OF_FILE) || str_equal(signame, SLNOT_POSSIBLE) ||
         str_equal(signame, SLFAILURE);
}

// Encodes x into the output file and returns its bytes.
std::vector<unsigned char> encoded(const type_ops *t, object x) {
  object s = open_ist(out_path, "write");
  if (t->encode(x, s) != RET) finding("encode of a decoded value signalled", t);
  if (OFistream_Dclose(s) != RET) abort();
  return read_file(out_path);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  gargc = *argc;
  gargv = *argv;
  GC_INIT();
  define_types();
  fuzz_support::choose("decode-fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const type_ops *t = types[data[0] % types.size()];
  write_file(in_path, data + 1, size - 1);
  object s = open_ist(in_path, "read");
  int rc = t->decode(s);
  object x = retval_area[0];
  if (rc != RET && !damage_signal()) finding("decode gave an unexpected signal", t);
  OFistream_Dclose(s);
  if (rc == RET) {
    OFstream_Dcreate__output();
    object out = retval_area[0];
    OFpstream_Dcreate(out, 3, 4);
    object ps = retval_area[0];
    t->print(x, ps);
    // An open stream stays on the list of open streams: close it.
    OFstream_Dclose(out);
    std::vector<unsigned char> first = encoded(t, x);
    object again = open_ist(out_path, "read");
    if (t->decode(again) != RET) finding("decode of an encoding signalled", t);
    object y = retval_area[0];
    OFistream_Dclose(again);
    if (encoded(t, y) != first) finding("encode, decode, encode changed the bytes", t);
  }
  return 0;
}
