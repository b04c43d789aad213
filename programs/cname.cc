/*
 * Turns CLU names into C identifiers and decodes single identifiers back. conv_idn_j10n escapes
 * underscores and wide characters, and the other encoders build on it, adding a prefix for the
 * kind of name, sometimes an instance number, and suffixes that start with an underscore. Because
 * a literal underscore is doubled, a reader going left to right can tell those suffixes from the
 * identifier's own characters. decode_idn reverses the escaping alone and rejects the suffixes.
 * The functions share no mutable state, so they may be called in any order.
 */
#include "cname.h"

namespace norva::cname {

namespace {

// The largest code decode_idn accepts from a group of four hex digits; above it, illegal_char is
// thrown.
constexpr char16_t HIGHEST_CHAR = 0x7E7E;

bool is_wide(char16_t c) {
  return c > 127;
}

// Writes four digits, high one first and with leading zeros, because decode_idn reads a run in
// fixed steps of four.
void put_hex4(std::string &out, char16_t c) {
  static const char digits[] = "0123456789abcdef";
  for (int shift = 12; shift >= 0; shift -= 4) out += digits[(c >> shift) & 0xF];
}

std::u16string_view without_hidden_mark(std::u16string_view op) {
  if (!op.empty() && op[0] == u'%') op.remove_prefix(1);
  return op;
}

bool is_selector_type(std::u16string_view t) {
  return t == u"record" || t == u"struct" || t == u"oneof" || t == u"variant";
}

// get_x is get, make_x is make: one runtime entry per kind, which takes
// the field or tag number first.  The first matching prefix wins.
std::u16string_view selector_free(std::u16string_view op) {
  static constexpr std::pair<std::u16string_view, std::u16string_view> forms[] = {
      {u"get_", u"get"}, {u"set_", u"set"},     {u"replace_", u"replace"}, {u"make_", u"make"},
      {u"is_", u"is"},   {u"value_", u"value"}, {u"change_", u"change"}};
  for (const auto &[prefix, short_form] : forms) {
    if (op.starts_with(prefix)) return short_form;
  }
  return op;
}

std::string number(int n) {
  return std::to_string(n);
}

// For stream and primary_output this gives stream_Dprimary__output: the single underscore before D
// is the separator, the doubled one belongs to the name.
std::string operation_part(std::u16string_view t, std::u16string_view op) {
  return conv_idn_j10n(t) + "_D" + conv_idn_j10n(op);
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

} // namespace

// Consecutive wide characters share one run, opened by _X and closed by _A only when a narrow
// character follows. So a, U+00E9, b becomes a_X00e9_Ab, while a name ending in U+00E9 ends in
// _X00e9 with the run left open. Without _A, a following letter such as b could be read as another
// hex digit.
std::string conv_idn_j10n(std::u16string_view idn) {
  std::string out;
  out.reserve(idn.size() + 4);
  bool in_run = false;
  for (char16_t c : idn) {
    if (is_wide(c)) {
      if (!in_run) out += "_X";
      in_run = true;
      put_hex4(out, c);
      continue;
    }
    if (in_run) out += "_A";
    in_run = false;
    if (c == u'_') {
      out += "__";
    } else {
      // c is at most 127 here, so the cast loses nothing.
      out += (char)c;
    }
  }
  return out;
}

std::string disc_apply(std::u16string_view p) {
  return "_IN" + conv_idn_j10n(p);
}

std::string disc_cluster(std::u16string_view t) {
  return "_IN_C" + conv_idn_j10n(t);
}

std::string disc_op(std::u16string_view t, std::u16string_view op) {
  // For cluster set the result is _IN_IF_IN_Cset, the whole initializer name after _IN_.
  if (op == INITOWN) return "_IN_" + conv_initfun(t);
  return "_IN" + operation_part(t, without_hidden_mark(op));
}

std::string conv_appfun(std::u16string_view p) {
  return "AF" + conv_idn_j10n(p);
}

std::string conv_opfun(std::u16string_view t, std::u16string_view op) {
  // INITOWN is compared with op as it was passed, before a leading % is cut off.
  if (op == INITOWN) return conv_initfun(t);
  op = without_hidden_mark(op);
  // Runs after the mark is removed, so that %get_x and get_x both match the get_ prefix; for
  // record either one yields OFrecord_Dget.
  if (is_selector_type(t)) op = selector_free(op);
  return "OF" + operation_part(t, op);
}

std::string conv_initfun(std::u16string_view t) {
  return "IF_IN_C" + conv_idn_j10n(t);
}

std::string conv_opmac(std::u16string_view t, std::u16string_view op) {
  if (is_selector_type(t)) op = selector_free(op);
  return "OM" + operation_part(t, op);
}

std::string conv_localvar(std::u16string_view v) {
  return "LV" + conv_idn_j10n(v);
}

// p matters only when parmed is true: count in sort gives WVcount_INsort, otherwise plain WVcount.
std::string conv_ownvar_app(std::u16string_view v, std::u16string_view p, bool parmed) {
  return "WV" + conv_idn_j10n(v) + (parmed ? disc_apply(p) : "");
}

std::string conv_ownvar_op(std::u16string_view v, std::u16string_view t, std::u16string_view op,
                           bool parmed) {
  return "WV" + conv_idn_j10n(v) + (parmed ? disc_op(t, op) : "");
}

std::string conv_ownvar_clu(std::u16string_view v, std::u16string_view t) {
  return "WV" + conv_idn_j10n(v) + disc_cluster(t);
}

// Without parameters the name is just IV, whatever p is.
std::string conv_initvar_app(std::u16string_view p, bool parmed) {
  return "IV" + (parmed ? disc_apply(p) : "");
}

std::string conv_initvar_op(std::u16string_view t, std::u16string_view op, bool parmed) {
  return "IV" + (parmed ? disc_op(t, op) : "");
}

std::string conv_initvar_clu(std::u16string_view t) {
  return "IV" + disc_cluster(t);
}

// The number follows the prefix directly: 3 and sort give PV3_INsort.
std::string conv_entptr_app(int n, std::u16string_view p) {
  return "PV" + number(n) + disc_apply(p);
}

std::string conv_entptr_op(int n, std::u16string_view t, std::u16string_view op) {
  return "PV" + number(n) + disc_op(t, op);
}

std::string conv_tidvar_app(int n, std::u16string_view p) {
  return "TV" + number(n) + disc_apply(p);
}

std::string conv_tidvar_op(int n, std::u16string_view t, std::u16string_view op) {
  return "TV" + number(n) + disc_op(t, op);
}

std::string conv_appent(int n, std::u16string_view p) {
  return "AF" + number(n) + conv_idn_j10n(p);
}

// The instance keeps the selector operation's full name: each field or
// tag has its own instance, which passes the number to the generic entry.
std::string conv_opent(int n, std::u16string_view t, std::u16string_view op) {
  if (op == INITOWN) return "IF" + number(n) + disc_cluster(t);
  return "OF" + number(n) + operation_part(t, without_hidden_mark(op));
}

// Splits at the first dollar sign; later ones stay in the second half, and either half may be
// empty. A name without one throws bad_format, so g_name_routine tests for it first.
std::pair<std::u16string, std::u16string> g_cluname_split(std::u16string_view name) {
  size_t dollar = name.find(u'$');
  if (dollar == std::u16string_view::npos) throw bad_format{};
  return {std::u16string(name.substr(0, dollar)), std::u16string(name.substr(dollar + 1))};
}

// stream$putl becomes OFstream_Dputl, and start_up, having no dollar sign, becomes AFstart__up.
std::string g_name_routine(std::u16string_view name) {
  if (name.find(u'$') == std::u16string_view::npos) return conv_appfun(name);
  auto [t, op] = g_cluname_split(name);
  return conv_opfun(t, op);
}

std::u16string decode_idn(std::string_view c) {
  std::u16string out;
  size_t i = 0;
  bool in_run = false;
  size_t run_length = 0;
  while (i < c.size()) {
    if (in_run) {
      // The run must hold at least one character before _A may close it; an empty run _X_A falls
      // through to the hex reader, which rejects the underscore.
      if (c.compare(i, 2, "_A") == 0 && run_length > 0) {
        in_run = false;
        i += 2;
        continue;
      }
      if (i + 4 > c.size()) throw bad_format{};
      unsigned code = 0;
      for (size_t k = 0; k < 4; k++) {
        int d = hex_value(c[i + k]);
        if (d < 0) throw bad_format{};
        code = code * 16 + (unsigned)d;
      }
      if (code > HIGHEST_CHAR) throw illegal_char{};
      out += (char16_t)code;
      run_length++;
      i += 4;
      continue;
    }
    if (c[i] != '_') {
      // Going through unsigned char keeps a byte above 127 from being sign-extended where char is
      // signed.
      out += (char16_t)(unsigned char)c[i];
      i++;
      continue;
    }
    if (i + 1 >= c.size()) throw bad_format{};
    if (c[i + 1] == '_') {
      out += u'_';
    } else if (c[i + 1] == 'X') {
      in_run = true;
      run_length = 0;
    } else {
      // Separators such as _D and _IN end up here, so a full operation name cannot be decoded in
      // one call.
      throw bad_format{};
    }
    i += 2;
  }
  // A run may still be open at the end, as the encoder leaves it, but not an empty one.
  if (in_run && run_length == 0) throw bad_format{};
  return out;
}

// Drops the first two characters without checking which prefix they are. It suits names such as
// LVmy__var, which gives my_var; one with an _IN suffix throws bad_format.
std::u16string decode_var(std::string_view c) {
  if (c.size() < 2) throw bad_format{};
  return decode_idn(c.substr(2));
}

} // namespace norva::cname
