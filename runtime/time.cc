// time: a non-negative duration with microsecond resolution, kept
// normalised, and `run_time`.
//
// Arithmetic runs in 64 bits; a result whose days no longer fit in an int
// signals overflow instead of wrapping.
#include "date.h"
#include "int.h"
#include "istream.h"
#include "oplist.h"
#include "pstream.h"

#include <cstdio>
#include <cstring>

using namespace norva;

namespace {

// clang-format off
STRING_REP(13) lit_negative_time = {13, {'n', 'e', 'g', 'a', 't', 'i', 'v', 'e', '_',
                                         't', 'i', 'm', 'e'}};
STRING_REP(19) lit_negative_multiplier = {19, {'n', 'e', 'g', 'a', 't', 'i', 'v', 'e', '_',
                                               'm', 'u', 'l', 't', 'i', 'p', 'l', 'i', 'e', 'r'}};
// clang-format on
STRING_REP(11) lit_bad_divisor = {11, {'b', 'a', 'd', '_', 'd', 'i', 'v', 'i', 's', 'o', 'r'}};

// The six fields from the smallest unit up, wide enough for any carry.
struct fields {
  int64_t micros, millis, seconds, minutes, hours, days;
};

time_value make(int days, int hours, int minutes, int seconds, int millis, int micros) {
  time_value t = (time_value)gc_alloc_atomic(sizeof(time_rep));
  t->size = 7;
  t->days = days;
  t->hours = hours;
  t->micros = micros;
  t->millis = millis;
  t->minutes = minutes;
  t->seconds = seconds;
  return t;
}

fields of(time_value t) {
  return {t->micros, t->millis, t->seconds, t->minutes, t->hours, t->days};
}

// Carries every field into range, from micros upwards (all non-negative),
// and makes the cell; null when the days do not fit in an int.
time_value normalise(fields f) {
  f.millis += f.micros / 1000;
  f.micros %= 1000;
  f.seconds += f.millis / 1000;
  f.millis %= 1000;
  f.minutes += f.seconds / 60;
  f.seconds %= 60;
  f.hours += f.minutes / 60;
  f.minutes %= 60;
  f.days += f.hours / 24;
  f.hours %= 24;
  if (f.days > INT32_MAX) return nullptr;
  return make((int)f.days, (int)f.hours, (int)f.minutes, (int)f.seconds, (int)f.millis,
              (int)f.micros);
}

int ret_time(time_value t) {
  return t ? ret(t) : signal(SLOVERFLOW);
}

int compare(time_value a, time_value b) {
  const int x[] = {a->days, a->hours, a->minutes, a->seconds, a->millis, a->micros};
  const int y[] = {b->days, b->hours, b->minutes, b->seconds, b->millis, b->micros};
  for (int i = 0; i < 6; i++) {
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
  }
  return 0;
}

// The int written in characters from..to-1 of s, read by int$parse.
checked<int32_t> parse_int(string s, int from, int to) {
  return int_parse(std::u16string_view((const char16_t *)s->chars + from, (size_t)(to - from)));
}

int parse_failure(const checked<int32_t> &p) {
  return signal(p.sig == num_sig::overflow ? SLOVERFLOW : SLBAD_FORMAT);
}

string format(time_value t, int n) {
  char text[64];
  int len = 0;
  bool written = false;
  const int units[] = {t->days, t->hours, t->minutes};
  for (int u : units) {
    if (written || u > 0) {
      len += snprintf(text + len, sizeof text - len, written ? "%02d:" : "%d:", u);
      written = true;
    }
  }
  len += snprintf(text + len, sizeof text - len, written ? "%02d" : "%d", t->seconds);
  if (n > 0) {
    char fraction[8];
    snprintf(fraction, sizeof fraction, "%03d%03d", t->millis, t->micros);
    int digits = n < 6 ? n : 6;
    text[len++] = '.';
    memcpy(text + len, fraction, (size_t)digits);
    len += digits;
  }
  return str_ascii(text, (size_t)len);
}

} // namespace

extern "C" {

int OFtime_Dcreate(object days, object hours, object minutes, object seconds, object millis,
                   object micros) {
  if (days < 0 || hours < 0 || minutes < 0 || seconds < 0 || millis < 0 || micros < 0)
    return signal(SLBAD_FORMAT);
  return ret_time(normalise({micros, millis, seconds, minutes, hours, days}));
}

int OFtime_Dget__days(time_value t) {
  return ret(t->days);
}
int OFtime_Dget__hours(time_value t) {
  return ret(t->hours);
}
int OFtime_Dget__minutes(time_value t) {
  return ret(t->minutes);
}
int OFtime_Dget__seconds(time_value t) {
  return ret(t->seconds);
}
int OFtime_Dget__millis(time_value t) {
  return ret(t->millis);
}
int OFtime_Dget__micros(time_value t) {
  return ret(t->micros);
}

int OFtime_Dget__all(time_value t) {
  retval_area[0] = t->days;
  retval_area[1] = t->hours;
  retval_area[2] = t->minutes;
  retval_area[3] = t->seconds;
  retval_area[4] = t->millis;
  retval_area[5] = t->micros;
  return RET;
}

int OFtime_Dadd(time_value a, time_value b) {
  fields x = of(a), y = of(b);
  return ret_time(normalise({x.micros + y.micros, x.millis + y.millis, x.seconds + y.seconds,
                             x.minutes + y.minutes, x.hours + y.hours, x.days + y.days}));
}

int OFtime_Dsub(time_value a, time_value b) {
  if (compare(b, a) > 0) return signal((string)&lit_negative_time);
  // Field-wise differences from micros upwards, borrowing one from the next
  // field when a difference is negative.
  const int64_t bases[] = {1000, 1000, 60, 60, 24};
  fields x = of(a), y = of(b);
  int64_t f[6] = {x.micros - y.micros,   x.millis - y.millis, x.seconds - y.seconds,
                  x.minutes - y.minutes, x.hours - y.hours,   x.days - y.days};
  for (int i = 0; i < 5; i++) {
    if (f[i] < 0) {
      f[i] += bases[i];
      f[i + 1] -= 1;
    }
  }
  return ret(make((int)f[5], (int)f[4], (int)f[3], (int)f[2], (int)f[1], (int)f[0]));
}

int OFtime_Dmul(time_value t, object n) {
  if (n < 0) return signal((string)&lit_negative_multiplier);
  fields f = of(t);
  int64_t m = n;
  return ret_time(normalise(
      {f.micros * m, f.millis * m, f.seconds * m, f.minutes * m, f.hours * m, f.days * m}));
}

int OFtime_Daverage(time_value t, object n) {
  if (n <= 0) return signal((string)&lit_bad_divisor);
  int64_t d = n;
  int64_t days = t->days / d, r = t->days % d;
  int64_t value = t->hours + r * 24;
  int64_t hours = value / d;
  r = value % d;
  value = t->minutes + r * 60;
  int64_t minutes = value / d;
  r = value % d;
  value = t->seconds + r * 60;
  int64_t seconds = value / d;
  r = value % d;
  value = t->millis + r * 1000;
  int64_t millis = value / d;
  r = value % d;
  // Rounded to the nearest microsecond, halves up.  The rounding can reach
  // 1000 micros; normalising carries it through every field, so that the
  // result compares and prints as the time it is.
  int64_t micros = (t->micros + d / 2 + r * 1000) / d;
  return ret_time(normalise({micros, millis, seconds, minutes, hours, days}));
}

int OFtime_Ddiv(time_value t, object n) {
  return OFtime_Daverage(t, n);
}

int OFtime_Dlt(time_value a, time_value b) {
  return ret_bool(compare(a, b) < 0);
}
int OFtime_Dle(time_value a, time_value b) {
  return ret_bool(compare(a, b) <= 0);
}
int OFtime_Dge(time_value a, time_value b) {
  return ret_bool(compare(a, b) >= 0);
}
int OFtime_Dgt(time_value a, time_value b) {
  return ret_bool(compare(a, b) > 0);
}
int OFtime_Dequal(time_value a, time_value b) {
  return ret_bool(compare(a, b) == 0);
}
int OFtime_Dsimilar(time_value a, time_value b) {
  return ret_bool(compare(a, b) == 0);
}
int OFtime_Dcopy(time_value t) {
  return ret(t);
}

int OFtime_Dt2r(time_value t) {
  // Single-precision steps in this order, as the real operations compute.
  float r = (float)t->micros / 1000000.0f + (float)t->millis / 1000.0f;
  r = r + (float)t->seconds;
  r = r + (float)t->minutes * 60.0f;
  r = r + (float)t->hours * 3600.0f;
  r = r + (float)t->days * 86400.0f;
  object w;
  memcpy(&w, &r, sizeof w);
  return ret(w);
}

int OFtime_Dformat(time_value t, object n) {
  return ret(format(t, n));
}
int OFtime_Dunparse(time_value t) {
  return ret(format(t, 6));
}

int OFtime_Dparse(string s) {
  int64_t numbers[4];
  int count = 0, from = 0;
  bool too_many = false;
  auto collect = [&](int64_t v) {
    if (count < 4) {
      numbers[count++] = v;
    } else {
      too_many = true;
    }
  };
  // Every piece before a ":" is a number.
  for (int i = 0; i < s->size; i++) {
    if (s->chars[i] != ':') continue;
    checked<int32_t> p = parse_int(s, from, i);
    if (!p.ok()) return parse_failure(p);
    collect(p.value);
    from = i + 1;
  }
  // The last piece: a number, then an optional fraction after a ".".
  int point = from;
  while (point < s->size && s->chars[point] != '.') point++;
  checked<int32_t> p = parse_int(s, from, point);
  if (!p.ok()) return parse_failure(p);
  collect(p.value);
  if (too_many) return signal(SLBAD_FORMAT);
  int64_t all[4] = {0, 0, 0, 0};
  for (int k = 0; k < count; k++) all[4 - count + k] = numbers[k];
  // The fraction, padded with zeros to whole groups of three digits: the
  // first group is the millis, the second the micros, the rest ignored.
  int64_t groups[2] = {0, 0};
  if (point < s->size) {
    int fraction = point + 1, digits = s->size - fraction;
    for (int g = 0; g < 2 && 3 * g < digits; g++) {
      string group = str_alloc(3);
      for (int k = 0; k < 3; k++) {
        int at = fraction + 3 * g + k;
        group->chars[k] = at < s->size ? s->chars[at] : '0';
      }
      checked<int32_t> q = parse_int(group, 0, 3);
      if (!q.ok()) return parse_failure(q);
      groups[g] = q.value;
    }
  }
  for (int64_t x : all) {
    if (x < 0) return signal(SLBAD_FORMAT);
  }
  if (groups[0] < 0 || groups[1] < 0) return signal(SLBAD_FORMAT);
  return ret_time(normalise({groups[1], groups[0], all[3], all[2], all[1], all[0]}));
}

int OFtime_D__gcd(object, object) {
  return fail("time$_gcd: not implemented");
}

int AFrun__time(void) {
  AF__get__runtime();
  int seconds = retval_area[0], millis = retval_area[1], micros = retval_area[2];
  return OFtime_Dcreate(0, 0, 0, seconds, millis, micros);
}

// ---- print, encode, decode ----

int OFtime_Dprint(time_value t, object ps) {
  return ps_text(pstream_of(ps), format(t, 6)) == SIG ? SIG : RET;
}

// By value, as the text of unparse.
int OFtime_Dencode(time_value t, object ist) {
  return OFstring_Dencode(format(t, 6), ist);
}

int OFtime_Ddecode(object ist) {
  if (OFstring_Ddecode(ist) == SIG) return SIG;
  if (OFtime_Dparse(as_string(retval_area[0])) == RET) return RET;
  if (str_equal(signame, SLBAD_FORMAT)) return ist_bad_format();
  return op_failed();
}

} // extern "C"
