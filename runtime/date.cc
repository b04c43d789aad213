// date: a calendar date with a time of day, and `now`.
#include "date.h"
#include "platform/host.h"
#include "istream.h"
#include "pstream.h"

#include <cstdio>

using namespace norva;

namespace norva {

// Null is the only sign of failure, and each caller turns it into its own error: bad_format in
// create, not_possible in date_at, a failure in now, the stream's bad format in decode. The day is
// tested against 31 alone, so 31 February passes, and the year has no upper limit.
date date_make(int day, int month, int year, int hour, int minute, int second) {
  if (day < 1 || day > 31 || month < 1 || month > 12 || year < 1 || hour < 0 || hour > 23 ||
      minute < 0 || minute > 59 || second < 0 || second > 59)
    return nullptr;
  // The cell holds only ints, so the collector need not scan it. Such memory may come uncleared,
  // which is why every field is set below.
  date d = (date)gc_alloc_atomic(sizeof(date_rep));
  // Counts the words of the cell with this one included: 1 + 6 fields.
  d->size = 7;
  d->day = day;
  d->hour = hour;
  d->minute = minute;
  d->month = month;
  d->second = second;
  d->year = year;
  return d;
}

int date_at(int64_t seconds, date *out) {
  host::broken_time tm;
  if (host::local_time(seconds, tm) != 0) return syserror();
  // The host counts months from 0 and years from 1900: mon 2 and year 124 become month 3 of 2024.
  date d =
      date_make(tm.mday, tm.mon + 1, tm.year + 1900, tm.hour, tm.min, tm.sec > 59 ? 59 : tm.sec);
  if (!d) return not_possible("bad format date");
  *out = d;
  return RET;
}

} // namespace norva

namespace {

const char *const month_names[12] = {"January",   "February", "March",    "April",
                                     "May",       "June",     "July",     "August",
                                     "September", "October",  "November", "December"};

string date_text(date d) {
  char text[64];
  // Day 5, month 3, year 2024 gives "5 March 2024". The index stays within the table because
  // date_make admits only months 1 to 12. The longest text is 23 characters, so n is the length
  // really written.
  int n = snprintf(text, sizeof text, "%d %s %d", d->day, month_names[d->month - 1], d->year);
  return str_ascii(text, (size_t)n);
}

string time_text(date d) {
  char text[16];
  int n = snprintf(text, sizeof text, "%02d:%02d:%02d", d->hour, d->minute, d->second);
  return str_ascii(text, (size_t)n);
}

// Negative, zero or positive as a is before, at or after b.
int compare(date a, date b) {
  // The fields are lined up from most to least significant, since the cell keeps them
  // alphabetically. The first difference decides: 31 January against 1 February of one year gives
  // -1 at the month, before the days are looked at.
  const int x[] = {a->year, a->month, a->day, a->hour, a->minute, a->second};
  const int y[] = {b->year, b->month, b->day, b->hour, b->minute, b->second};
  for (int i = 0; i < 6; i++) {
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
  }
  return 0;
}

} // namespace

extern "C" {

int OFdate_Dcreate(object day, object month, object year, object hour, object minute,
                   object second) {
  date d = date_make(day, month, year, hour, minute, second);
  return d ? ret(d) : signal(SLBAD_FORMAT);
}

int OFdate_Dget__day(date d) {
  return ret(d->day);
}
int OFdate_Dget__month(date d) {
  return ret(d->month);
}
int OFdate_Dget__year(date d) {
  return ret(d->year);
}
int OFdate_Dget__hour(date d) {
  return ret(d->hour);
}
int OFdate_Dget__minute(date d) {
  return ret(d->minute);
}
int OFdate_Dget__second(date d) {
  return ret(d->second);
}

// Results go out in create's order, not in the order of the cell.
int OFdate_Dget__all(date d) {
  retval_area[0] = d->day;
  retval_area[1] = d->month;
  retval_area[2] = d->year;
  retval_area[3] = d->hour;
  retval_area[4] = d->minute;
  retval_area[5] = d->second;
  return RET;
}

int OFdate_Dunparse__date(date d) {
  return ret(date_text(d));
}
int OFdate_Dunparse__time(date d) {
  return ret(time_text(d));
}

int OFdate_Dunparse(date d) {
  static STRING_REP(1) blank = {1, {' '}};
  return ret(str_cat({date_text(d), (string)&blank, time_text(d)}));
}

int OFdate_Dequal(date a, date b) {
  return ret_bool(compare(a, b) == 0);
}
int OFdate_Dsimilar(date a, date b) {
  return ret_bool(compare(a, b) == 0);
}
// No operation here changes a date once it is made, so the same cell serves as its copy.
int OFdate_Dcopy(date d) {
  return ret(d);
}
int OFdate_Dlt(date a, date b) {
  return ret_bool(compare(a, b) < 0);
}
int OFdate_Dle(date a, date b) {
  return ret_bool(compare(a, b) <= 0);
}
int OFdate_Dgt(date a, date b) {
  return ret_bool(compare(a, b) > 0);
}
int OFdate_Dge(date a, date b) {
  return ret_bool(compare(a, b) >= 0);
}

int OFdate_D__gcd(object, object) {
  return fail("date$_gcd: not implemented");
}

int AFnow(void) {
  if (AF__external__gettime() != RET) {
    // Turns the pending signal into a failure that carries its name; the empty string means no
    // routine is named in the text.
    out_handler(SLNULL);
    return SIG;
  }
  // The clock's results come year first, with 1900 and the month's 1 already added, unlike the
  // host values in date_at.
  int year = retval_area[0], month = retval_area[1], day = retval_area[2];
  int hour = retval_area[3], minute = retval_area[4], second = retval_area[5];
  // A leap second reads as 60; a date holds at most 59.
  if (second == 60) second = 59;
  date d = date_make(day, month, year, hour, minute, second);
  // Worded as out_handler would report create's signal.
  if (!d) return fail("unhandled exception: bad_format");
  return ret(d);
}

// ---- print, encode, decode ----

int OFdate_Dprint(date d, object ps) {
  if (OFdate_Dunparse(d) == SIG) return SIG;
  return ps_text(pstream_of(ps), as_string(retval_area[0])) == SIG ? SIG : RET;
}

// Six words by value, in create's order: day, month, year, hour, minute,
// second.
int OFdate_Dencode(date d, object ist) {
  istream_rep *s = istream_of(ist);
  const int fields[] = {d->day, d->month, d->year, d->hour, d->minute, d->second};
  for (int v : fields) {
    if (ist_puti(s, v) == SIG) return SIG;
  }
  return RET;
}

int OFdate_Ddecode(object ist) {
  istream_rep *s = istream_of(ist);
  int32_t f[6];
  for (int32_t &v : f) {
    if (ist_geti(s, &v) == SIG) return SIG;
  }
  // The words read may hold any values, so they pass the same range check as create's arguments.
  date d = date_make(f[0], f[1], f[2], f[3], f[4], f[5]);
  return d ? ret(d) : ist_bad_format();
}

} // extern "C"
