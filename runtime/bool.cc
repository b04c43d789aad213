// bool and null: the two smallest types of the value word.  A bool is 0 or
// 1; null has the single value nil, the word 0.
#include "int.h"
#include "istream.h"
#include "pstream.h"

namespace norva {

// The print texts are made on first use and kept (static data is scanned
// by the collector).
string bool_print_text(bool b) {
  static string t, f;
  if (b) return t ? t : (t = str_ascii("true"));
  return f ? f : (f = str_ascii("false"));
}

string null_print_text() {
  static string n;
  return n ? n : (n = str_ascii("nil"));
}

} // namespace norva

using namespace norva;

extern "C" {

int OFbool_Dand(object a, object b) {
  return ret_bool(a != 0 && b != 0);
}
int OFbool_Dor(object a, object b) {
  return ret_bool(a != 0 || b != 0);
}
int OFbool_Dnot(object a) {
  return ret_bool(a == 0);
}
int OFbool_Dequal(object a, object b) {
  return ret_bool(a == b);
}
int OFbool_Dsimilar(object a, object b) {
  return ret_bool(a == b);
}
int OFbool_Dcopy(object a) {
  return ret(a);
}
int OFbool_D__gcd(object, object) {
  return fail("bool$_gcd: not implemented");
}

int OFnull_Dequal(object, object) {
  return ret_bool(true);
}
int OFnull_Dsimilar(object, object) {
  return ret_bool(true);
}
int OFnull_Dcopy(object) {
  return ret(NIL);
}
int OFnull_D__gcd(object, object) {
  return fail("null$_gcd: not implemented");
}

// ---- print, encode, decode ----

int OFbool_Dprint(object a, object ps) {
  return ps_text(pstream_of(ps), bool_print_text(a != 0)) == SIG ? SIG : RET;
}
int OFbool_Dencode(object a, object ist) {
  return ist_puti(istream_of(ist), a);
}
int OFbool_Ddecode(object ist) {
  int32_t v;
  if (ist_geti(istream_of(ist), &v) == SIG) return SIG;
  if (v != 0 && v != 1) return ist_bad_format();
  return ret(v);
}

int OFnull_Dprint(object, object ps) {
  return ps_text(pstream_of(ps), null_print_text()) == SIG ? SIG : RET;
}
int OFnull_Dencode(object, object ist) {
  return ist_puti(istream_of(ist), 0);
}
int OFnull_Ddecode(object ist) {
  int32_t v;
  if (ist_geti(istream_of(ist), &v) == SIG) return SIG;
  if (v != 0) return ist_bad_format();
  return ret(NIL);
}

} // extern "C"
