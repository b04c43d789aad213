// char: 16-bit character codes 0..32382; codes above 255 are JIS X 0208
// characters (row * 256 + column) and take two display columns.
#include "int.h"
#include "istream.h"
#include "pstream.h"

namespace norva {

// "'", the character for codes 32..127 (DEL included), otherwise a
// backslash and the code in octal with at least three digits, then "'".
string char_print_text(object ch) {
  char body[INT_TEXT_SIZE + 1];
  int n;
  if (ch >= 32 && ch <= 127) {
    body[0] = (char)ch;
    n = 1;
  } else {
    char digits[INT_TEXT_SIZE];
    int m = int_format_base((int32_t)(uint16_t)ch, 8, digits);
    body[0] = '\\';
    n = 1;
    for (int i = m; i < 3; i++) body[n++] = '0';
    for (int i = 0; i < m; i++) body[n++] = digits[i];
  }
  string s = str_alloc(n + 2);
  s->chars[0] = '\'';
  for (int i = 0; i < n; i++) s->chars[i + 1] = (unsigned char)body[i];
  s->chars[n + 1] = '\'';
  return s;
}

} // namespace norva

using namespace norva;

extern "C" {

int OFchar_Di2c(object i) {
  if (!char_code_ok(i)) return signal(SLILLEGAL_CHAR);
  return ret(i);
}
int OFchar_Dc2i(object ch) {
  return ret(ch);
}
int OFchar_Dlt(object a, object b) {
  return ret_bool(a < b);
}
int OFchar_Dle(object a, object b) {
  return ret_bool(a <= b);
}
int OFchar_Dge(object a, object b) {
  return ret_bool(a >= b);
}
int OFchar_Dgt(object a, object b) {
  return ret_bool(a > b);
}
int OFchar_Dequal(object a, object b) {
  return ret_bool(a == b);
}
int OFchar_Dsimilar(object a, object b) {
  return ret_bool(a == b);
}
int OFchar_Dcopy(object ch) {
  return ret(ch);
}
int OFchar_Dwidth(object ch) {
  return ret(ch >= 256 ? 2 : 1);
}
int OFchar_D__gcd(object, object) {
  return fail("char$_gcd: not implemented");
}

// ---- print, encode, decode ----

int OFchar_Dprint(object ch, object ps) {
  return ps_text(pstream_of(ps), char_print_text(ch)) == SIG ? SIG : RET;
}
int OFchar_Dencode(object ch, object ist) {
  return ist_puti(istream_of(ist), ch);
}
// Any word is accepted, as for int.
int OFchar_Ddecode(object ist) {
  int32_t v;
  if (ist_geti(istream_of(ist), &v) == SIG) return SIG;
  return ret(v);
}

} // extern "C"
