// bool and null: the two smallest types of the value word.  A bool is 0 or
// 1; null has the single value nil, the word 0.
#include "int.h"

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

} // extern "C"
