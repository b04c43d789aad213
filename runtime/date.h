// date.h: the cells of `date` and `time` and their constructors, for the
// modules that make dates (file dates, stream dates, `now`) or read them.
#pragma once

#include "rt.h"

// A date: a struct of six ints in alphabetical order of the field names.
// Always in range: day 1..31 (not checked against the month), month 1..12,
// year >= 1, hour 0..23, minute and second 0..59.
struct norva_date_s {
  int size; // 7
  int day, hour, minute, month, second, year;
};
static_assert(sizeof(norva_date_s) == 7 * sizeof(object), "a struct of six words");

// A time: a record of six ints in alphabetical order of the field names,
// never changed after it is made and always normalised: micros and millis
// 0..999, seconds and minutes 0..59, hours 0..23, days >= 0.
struct norva_time_s {
  int size; // 7
  int days, hours, micros, millis, minutes, seconds;
};
static_assert(sizeof(norva_time_s) == 7 * sizeof(object), "a record of six words");

namespace norva {

using date_rep = norva_date_s;
using date = date_rep *;
using time_rep = norva_time_s;
using time_value = time_rep *;

// A new date, or null when a field is out of range (create's bad_format).
// The arguments come in create's order.
date date_make(int day, int month, int year, int hour, int minute, int second);

// The local date of a moment in seconds since the epoch (a file's
// modification or access time).  RET with the date in *out; SIG
// not_possible with the system's text when the moment has no local time,
// or with "bad format date" when the date is out of range (a year before
// 1).  A leap second is read as second 59.
int date_at(int64_t seconds, date *out);

} // namespace norva
