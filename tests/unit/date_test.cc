// date: validity, unparse, comparison and now; time: normalisation, format,
// parse, arithmetic with its carries, comparison, t2r and run_time.
#include "date.h"
#include "support.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace norva_test;
using norva::date;
using norva::time_value;

namespace {

// The operation leaves its result in the first word of retval_area, so the pointer is taken out
// before another call can replace it.
date make_date(int day, int month, int year, int hour, int minute, int second) {
  EXPECT_RET(OFdate_Dcreate(day, month, year, hour, minute, second));
  return norva::ptr<norva_date_s>(retval_area[0]);
}

// Arguments run from the largest unit to the smallest and may exceed their unit's range, since
// creation carries them upwards.
time_value make_time(int days, int hours, int minutes, int seconds, int millis, int micros) {
  EXPECT_RET(OFtime_Dcreate(days, hours, minutes, seconds, millis, micros));
  return norva::ptr<norva_time_s>(retval_area[0]);
}

// Reads whatever the last operation returned, so it must come directly after that operation; any
// call in between that returns a value would replace the word.
time_value result_time() {
  return norva::ptr<norva_time_s>(retval_area[0]);
}

// days:hours:minutes:seconds.millis.micros, every field as stored.
std::string fields(time_value t) {
  // Six ints of at most 11 characters, five separators and the NUL make 72, which fits in 80.
  char text[80];
  // The numbers are not padded, so the part after the point is a count and no decimal fraction:
  // "0:0:0:4.5.6" means 5 millis and 6 micros, that is 4.005006 seconds.
  snprintf(text, sizeof text, "%d:%d:%d:%d.%d.%d", t->days, t->hours, t->minutes, t->seconds,
           t->millis, t->micros);
  return text;
}

// Here n is the number of digits asked for after the decimal point.
std::string formatted(time_value t, int n) {
  EXPECT_RET(OFtime_Dformat(t, n));
  return ascii(retval_area[0]);
}

// Hands back the raw result word after checking for a normal return. It serves for booleans, which
// are 1 or 0, and equally for a returned address.
int truth(int rc) {
  EXPECT_EQ(rc, RET);
  return retval_area[0];
}

// ---- date -------------------------------------------------------------------------

TEST(DateCreate, ChecksEachFieldButNotTheMonthLength) {
  // The accepted rows pin the limits: 31 February passes because the day is held only to 1 to 31,
  // and year 1 is the lowest. The refused rows each break one field, just outside its range.
  struct Case {
    int day, month, year, hour, minute, second;
    bool ok;
  } cases[] = {
      {31, 2, 1996, 0, 0, 0, true},  {29, 2, 1997, 23, 59, 59, true}, {1, 1, 1, 0, 0, 0, true},
      {1, 13, 1996, 0, 0, 0, false}, {1, 1, 0, 0, 0, 0, false},       {0, 1, 1996, 0, 0, 0, false},
      {32, 1, 1996, 0, 0, 0, false}, {1, 0, 1996, 0, 0, 0, false},    {1, 1, 1996, 24, 0, 0, false},
      {1, 1, 1996, 0, 60, 0, false}, {1, 1, 1996, 0, 0, 60, false},   {1, 1, 1996, -1, 0, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.day << "/" << c.month << "/" << c.year << " " << c.hour
                                    << ":" << c.minute << ":" << c.second);
    int rc = OFdate_Dcreate(c.day, c.month, c.year, c.hour, c.minute, c.second);
    if (!c.ok) {
      EXPECT_EQ(rc, SIG);
      EXPECT_EQ(pending(), "bad_format");
      // After a signal there is no new date in the result area, so the field checks must be
      // skipped.
      continue;
    }
    ASSERT_RET(rc);
    date d = norva::ptr<norva_date_s>(retval_area[0]);
    // Stored alphabetically: day, hour, minute, month, second, year.
    EXPECT_EQ(d->size, 7);
    const int stored[] = {d->day, d->hour, d->minute, d->month, d->second, d->year};
    const int expected[] = {c.day, c.hour, c.minute, c.month, c.second, c.year};
    EXPECT_EQ(memcmp(stored, expected, sizeof stored), 0);
    ASSERT_RET(OFdate_Dget__all(d));
    const int all[] = {retval_area[0], retval_area[1], retval_area[2],
                       retval_area[3], retval_area[4], retval_area[5]};
    // The six results come back in the order of create's parameters, day, month, year, hour,
    // minute, second, and not in the alphabetical order of the record.
    const int order[] = {c.day, c.month, c.year, c.hour, c.minute, c.second};
    EXPECT_EQ(memcmp(all, order, sizeof all), 0);
  }
}

TEST(DateUnparse, DayUnpaddedTimeFieldsTwoDigits) {
  date d = make_date(5, 3, 1996, 14, 7, 9);
  ASSERT_RET(OFdate_Dunparse(d));
  EXPECT_EQ(ascii(retval_area[0]), "5 March 1996 14:07:09");
  // A year of more than four digits is written whole.
  ASSERT_RET(OFdate_Dunparse__date(make_date(31, 12, 12345, 0, 0, 0)));
  EXPECT_EQ(ascii(retval_area[0]), "31 December 12345");
  ASSERT_RET(OFdate_Dunparse__time(make_date(1, 1, 2000, 0, 0, 0)));
  EXPECT_EQ(ascii(retval_area[0]), "00:00:00");
  const char *months[] = {"January", "February", "March",     "April",   "May",      "June",
                          "July",    "August",   "September", "October", "November", "December"};
  // Months count from 1 and the array from 0, hence the m - 1.
  for (int m = 1; m <= 12; m++) {
    ASSERT_RET(OFdate_Dunparse__date(make_date(1, m, 2000, 0, 0, 0)));
    EXPECT_EQ(ascii(retval_area[0]), std::string("1 ") + months[m - 1] + " 2000");
  }
}

// The first later date, 1 January 2001 at midnight, has a smaller month, day, hour, minute and
// second than base. It sorts after base only if the year is compared first and settles the matter.
TEST(DateCompare, YearFirstThenMonthDayAndTime) {
  date base = make_date(15, 6, 2000, 12, 30, 30);
  // Each later date differs in one field only, and one that sorts before
  // base's field order would mislead (a later day but an earlier month).
  date later[] = {make_date(1, 1, 2001, 0, 0, 0),    make_date(1, 7, 2000, 0, 0, 0),
                  make_date(16, 6, 2000, 0, 0, 0),   make_date(15, 6, 2000, 13, 0, 0),
                  make_date(15, 6, 2000, 12, 31, 0), make_date(15, 6, 2000, 12, 30, 31)};
  for (date l : later) {
    EXPECT_EQ(truth(OFdate_Dlt(base, l)), 1);
    EXPECT_EQ(truth(OFdate_Dle(base, l)), 1);
    EXPECT_EQ(truth(OFdate_Dgt(base, l)), 0);
    EXPECT_EQ(truth(OFdate_Dge(base, l)), 0);
    EXPECT_EQ(truth(OFdate_Dgt(l, base)), 1);
    EXPECT_EQ(truth(OFdate_Dequal(base, l)), 0);
  }
  // A second object with the same fields shows that equality looks at the contents, not at the
  // address.
  date same = make_date(15, 6, 2000, 12, 30, 30);
  EXPECT_EQ(truth(OFdate_Dequal(base, same)), 1);
  EXPECT_EQ(truth(OFdate_Dsimilar(base, same)), 1);
  EXPECT_EQ(truth(OFdate_Dle(base, same)), 1);
  EXPECT_EQ(truth(OFdate_Dlt(base, same)), 0);
  // Copying gives back the same object: the result word is base's own address.
  EXPECT_EQ(truth(OFdate_Dcopy(base)), norva::word(base));
}

TEST(DateNow, IsAValidPresentDate) {
  ASSERT_RET(AFnow());
  date d = norva::ptr<norva_date_s>(retval_area[0]);
  EXPECT_GE(d->year, 2024);
  // Passing the fields back through create reuses its range checks, which would signal for an hour
  // of 24 or a month of 0.
  EXPECT_EQ(OFdate_Dcreate(d->day, d->month, d->year, d->hour, d->minute, d->second), RET);
}

TEST(DateAt, LocalDateOfAMomentAndItsFailures) {
  // The zone must be fixed before the first conversion, or the expected local times would depend
  // on the machine running the test.
  setenv("TZ", "UTC0", 1);
  tzset();
  date d = nullptr;
  ASSERT_RET(norva::date_at(826034829, &d));
  ASSERT_RET(OFdate_Dunparse(d));
  EXPECT_EQ(ascii(retval_area[0]), "5 March 1996 14:07:09");
  // A moment past 2038 is read with 64-bit time.
  ASSERT_RET(norva::date_at(4102444800LL, &d));
  ASSERT_RET(OFdate_Dunparse(d));
  EXPECT_EQ(ascii(retval_area[0]), "1 January 2100 00:00:00");
  // The last day of the year 0: no date has it.
  EXPECT_EQ(norva::date_at(-62167219200LL - 86400, &d), SIG);
  // The moment lies before year 1, the lowest that create accepts. The caller sees not_possible
  // with a text, and not create's own bad_format.
  EXPECT_EQ(pending(), "not_possible");
  EXPECT_EQ(ascii(sigarg_area[0]), "bad format date");
  // The year of this moment does not fit the int that the C library's broken-down time has for it,
  // so the conversion itself fails and the message is the system's text for EOVERFLOW.
  EXPECT_EQ(norva::date_at(INT64_MAX, &d), SIG);
  EXPECT_EQ(pending(), "not_possible");
  EXPECT_EQ(ascii(sigarg_area[0]), strerror(EOVERFLOW));
}

TEST(DateAndTimeGcd, AreNotImplemented) {
  EXPECT_SIGNAL(OFdate_D__gcd(0, 0), "failure");
  EXPECT_EQ(ascii(sigarg_area[0]), "date$_gcd: not implemented");
  EXPECT_SIGNAL(OFtime_D__gcd(0, 0), "failure");
  EXPECT_EQ(ascii(sigarg_area[0]), "time$_gcd: not implemented");
}

// ---- time -------------------------------------------------------------------------

TEST(TimeCreate, CarriesEveryFieldUpwards) {
  // Carrying starts at the smallest unit. In the 25-hour row 1001 micros leave 1 and carry 1, 1002
  // millis leave 2, 62 seconds leave 2, 62 minutes leave 2, and 26 hours leave 2 and make a day:
  // "1:2:2:2.2.1".
  struct Case {
    int days, hours, minutes, seconds, millis, micros;
    const char *fields;
  } cases[] = {
      {0, 0, 0, 90, 1500, 0, "0:0:1:31.500.0"},   {0, 0, 0, 0, 0, 1000000, "0:0:0:1.0.0"},
      {0, 25, 61, 61, 1001, 1001, "1:2:2:2.2.1"}, {0, 0, 0, 86399, 999, 1000, "1:0:0:0.0.0"},
      {3, 0, 0, 0, 0, 0, "3:0:0:0.0.0"},
  };
  for (const Case &c : cases) {
    time_value t = make_time(c.days, c.hours, c.minutes, c.seconds, c.millis, c.micros);
    EXPECT_EQ(fields(t), c.fields);
  }
  time_value t = make_time(1, 2, 3, 4, 5, 6);
  // Stored alphabetically: days, hours, micros, millis, minutes, seconds.
  const int stored[] = {t->days, t->hours, t->micros, t->millis, t->minutes, t->seconds};
  const int expected[] = {1, 2, 6, 5, 3, 4};
  EXPECT_EQ(memcmp(stored, expected, sizeof stored), 0);
  ASSERT_RET(OFtime_Dget__all(t));
  // Results come in the order of create's parameters, so the values 1 to 6 come back in sequence
  // although micros is stored ahead of millis.
  for (int i = 0; i < 6; i++) EXPECT_EQ(retval_area[i], i + 1);
  // One negative argument is enough for refusal, whether it is the first, the last or one between.
  const int negative[][6] = {{-1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, -1}, {0, 0, -5, 0, 0, 0}};
  for (auto &n : negative) {
    EXPECT_SIGNAL(OFtime_Dcreate(n[0], n[1], n[2], n[3], n[4], n[5]), "bad_format");
  }
  // Days beyond the int range are an overflow, not a wrapped count.
  EXPECT_SIGNAL(OFtime_Dcreate(2147483647, 24, 0, 0, 0, 0), "overflow");
}

// The first unit shown is unpadded and those after it take two digits, zero units included: 5
// hours is "5:00:00". Seconds are shown even when all is zero. The fraction is cut, not rounded,
// so 1.123456 with 4 digits is "1.1234"; more than 6 digits gives 6, and 0 or less leaves out the
// point.
TEST(TimeFormat, UnitsFromTheFirstNonZeroOne) {
  struct Case {
    int days, hours, minutes, seconds, millis, micros, n;
    const char *text;
  } cases[] = {
      {0, 0, 3, 5, 250, 0, 3, "3:05.250"},
      {1, 2, 3, 4, 0, 0, 0, "1:02:03:04"},
      {0, 0, 0, 7, 0, 0, 6, "7.000000"},
      {0, 0, 0, 0, 0, 0, 0, "0"},
      {0, 0, 0, 0, 0, 0, 2, "0.00"},
      {0, 5, 0, 0, 0, 0, 0, "5:00:00"},
      {0, 0, 0, 59, 123, 456, 9, "59.123456"},
      {0, 0, 0, 1, 123, 456, 4, "1.1234"},
      {0, 0, 0, 1, 0, 7, -1, "1"},
      {12, 0, 0, 0, 0, 1, 6, "12:00:00:00.000001"},
  };
  for (const Case &c : cases) {
    time_value t = make_time(c.days, c.hours, c.minutes, c.seconds, c.millis, c.micros);
    EXPECT_EQ(formatted(t, c.n), c.text) << c.text;
  }
  // Unparse matches format with six digits. Millis and micros are each padded to three, so 3 and 4
  // become "003004".
  ASSERT_RET(OFtime_Dunparse(make_time(0, 0, 1, 2, 3, 4)));
  EXPECT_EQ(ascii(retval_area[0]), "1:02.003004");
}

// Fields are matched from the right: the last is seconds, then minutes, hours and days. A value
// too large for its unit carries, so "90" is 1:30. The fraction is read as decimal places, "2.5"
// being 500 millis, and digits after the sixth are dropped.
TEST(TimeParse, ReadsColonsAndAFraction) {
  struct Case {
    const char *text, *fields;
  } cases[] = {
      {"1:30", "0:0:1:30.0.0"},
      {"90", "0:0:1:30.0.0"},
      {"2.5", "0:0:0:2.500.0"},
      {"0.0000005", "0:0:0:0.0.0"},
      {"1:2:3:4.005006", "1:2:3:4.5.6"},
      {"1:00", "0:0:1:0.0.0"},
      {"5.", "0:0:0:5.0.0"},
      {"0.1234567", "0:0:0:0.123.456"},
      {"25:0:0", "1:1:0:0.0.0"},
      {"+", "0:0:0:0.0.0"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_RET(OFtime_Dparse(S(c.text)));
    EXPECT_EQ(fields(result_time()), c.fields);
  }
  // An empty field is refused even at the front, though "5." with an empty fraction is accepted.
  // Five fields, a second point, a trailing space and a minus sign anywhere are refused too.
  const char *bad[] = {"",   ":5", "1.2.3", "-1",    "1:2:3:4:5", "a",
                       "1 ", ".5", "1:-2",  "0.-12", "1::2"};
  for (const char *b : bad) {
    SCOPED_TRACE(b);
    EXPECT_SIGNAL(OFtime_Dparse(S(b)), "bad_format");
  }
  // The digits are well formed but the number exceeds an int, which is signalled apart from bad
  // syntax.
  EXPECT_SIGNAL(OFtime_Dparse(S("99999999999")), "overflow");
  // What format writes, parse reads back.
  time_value t = make_time(3, 4, 5, 6, 7, 8);
  ASSERT_RET(OFtime_Dunparse(t));
  // The text is taken from the result area as the argument before parse puts its own result there.
  ASSERT_RET(OFtime_Dparse(norva::as_string(retval_area[0])));
  EXPECT_EQ(fields(result_time()), fields(t));
}

// Adding one micro to the last micro of a day carries through every field, and taking one from a
// whole day borrows through every field, so each link of the chain is exercised.
TEST(TimeArithmetic, AddSubAndMulCarryAndBorrow) {
  time_value almost_day = make_time(0, 23, 59, 59, 999, 999);
  time_value micro = make_time(0, 0, 0, 0, 0, 1);
  ASSERT_RET(OFtime_Dadd(almost_day, micro));
  EXPECT_EQ(fields(result_time()), "1:0:0:0.0.0");
  ASSERT_RET(OFtime_Dsub(make_time(1, 0, 0, 0, 0, 0), micro));
  EXPECT_EQ(fields(result_time()), "0:23:59:59.999.999");
  ASSERT_RET(OFtime_Dsub(almost_day, almost_day));
  EXPECT_EQ(fields(result_time()), "0:0:0:0.0.0");
  // Two borrows meet here: 30 minutes less 45 takes an hour, and the hours then take a day, giving
  // 1 day 22:45.
  ASSERT_RET(OFtime_Dsub(make_time(2, 0, 30, 0, 0, 0), make_time(0, 1, 45, 0, 0, 0)));
  EXPECT_EQ(fields(result_time()), "1:22:45:0.0.0");
  ASSERT_RET(OFtime_Dadd(almost_day, micro));
  // The pointer is kept in a variable because the day is needed again for the overflow check,
  // after other results have passed through the area.
  time_value day = result_time();
  EXPECT_SIGNAL(OFtime_Dsub(almost_day, day), "negative_time");

  // Zero is a valid multiplier and gives the zero time; only negative ones are refused.
  ASSERT_RET(OFtime_Dmul(almost_day, 0));
  EXPECT_EQ(fields(result_time()), "0:0:0:0.0.0");
  // 500 millis and 500 micros three times is 1500 of each. The micros leave 500 and carry 1, and
  // the 1501 millis leave 501 and carry a second.
  ASSERT_RET(OFtime_Dmul(make_time(0, 0, 0, 0, 500, 500), 3));
  EXPECT_EQ(fields(result_time()), "0:0:0:1.501.500");
  ASSERT_RET(OFtime_Dmul(almost_day, 2));
  EXPECT_EQ(fields(result_time()), "1:23:59:59.999.998");
  EXPECT_SIGNAL(OFtime_Dmul(micro, -1), "negative_multiplier");
  // With days at the int maximum, a single extra day can no longer be stored, so both operations
  // must signal and not wrap.
  time_value huge = make_time(2147483647, 0, 0, 0, 0, 0);
  EXPECT_SIGNAL(OFtime_Dadd(huge, day), "overflow");
  EXPECT_SIGNAL(OFtime_Dmul(huge, 2), "overflow");
}

// The total is divided as one quantity, so a day halved gives 12 hours. Halves round up: 3 micros
// by 2 is 1.5 and gives 2. In the carrying row 1999 micros by 2 is 999.5, which rounds to 1000 and
// so becomes 1 milli and 0 micros.
TEST(TimeArithmetic, AverageRoundsToTheNearestMicrosecondAndCarries) {
  struct Case {
    time_value t;
    int n;
    const char *fields;
  } cases[] = {
      {make_time(0, 0, 0, 1, 0, 0), 3, "0:0:0:0.333.333"},
      {make_time(0, 0, 0, 2, 0, 0), 3, "0:0:0:0.666.667"},
      {make_time(1, 0, 0, 0, 0, 0), 2, "0:12:0:0.0.0"},
      {make_time(0, 0, 0, 0, 0, 3), 2, "0:0:0:0.0.2"},
      // Rounding to 1000 micros carries into the millis ...
      {make_time(0, 0, 0, 0, 1, 999), 2, "0:0:0:0.1.0"},
      // ... and on through every field.
      {make_time(1, 23, 59, 59, 999, 999), 2, "1:0:0:0.0.0"},
      {make_time(5, 6, 7, 8, 9, 10), 1, "5:6:7:8.9.10"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fields);
    ASSERT_RET(OFtime_Daverage(c.t, c.n));
    // Div is called further down and would replace the result word, so the average is taken out
    // first.
    time_value a = result_time();
    EXPECT_EQ(fields(a), c.fields);
    // Both operations must give the same rounded result for every row.
    ASSERT_RET(OFtime_Ddiv(c.t, c.n));
    EXPECT_EQ(fields(result_time()), c.fields);
  }
  EXPECT_SIGNAL(OFtime_Ddiv(make_time(0, 0, 0, 1, 0, 0), 0), "bad_divisor");
  EXPECT_SIGNAL(OFtime_Daverage(make_time(0, 0, 0, 1, 0, 0), -2), "bad_divisor");
  // A normalised result compares and prints like the time it is.
  ASSERT_RET(OFtime_Daverage(make_time(0, 0, 0, 0, 1, 999), 2));
  // Left as 0 millis and 1000 micros, the value would have the right length but fields different
  // from those of a time created as 1 milli.
  time_value rounded = result_time();
  EXPECT_EQ(truth(OFtime_Dequal(rounded, make_time(0, 0, 0, 0, 1, 0))), 1);
  EXPECT_EQ(formatted(rounded, 6), "0.001000");
}

TEST(TimeCompare, DaysFirstDownToMicros) {
  time_value base = make_time(1, 1, 1, 1, 1, 1);
  // Each row raises one unit by one and sets the smaller ones to zero, so a comparison that went
  // on past the first difference would give the wrong answer.
  time_value later[] = {make_time(2, 0, 0, 0, 0, 0), make_time(1, 2, 0, 0, 0, 0),
                        make_time(1, 1, 2, 0, 0, 0), make_time(1, 1, 1, 2, 0, 0),
                        make_time(1, 1, 1, 1, 2, 0), make_time(1, 1, 1, 1, 1, 2)};
  for (time_value l : later) {
    EXPECT_EQ(truth(OFtime_Dlt(base, l)), 1);
    EXPECT_EQ(truth(OFtime_Dle(base, l)), 1);
    EXPECT_EQ(truth(OFtime_Dgt(l, base)), 1);
    EXPECT_EQ(truth(OFtime_Dge(base, l)), 0);
    EXPECT_EQ(truth(OFtime_Dequal(base, l)), 0);
  }
  // 25 hours are carried into 1 day and 1 hour at creation, so the two times hold the same fields.
  EXPECT_EQ(truth(OFtime_Dequal(base, make_time(0, 25, 1, 1, 1, 1))), 1);
  EXPECT_EQ(truth(OFtime_Dsimilar(base, make_time(1, 1, 1, 1, 1, 1))), 1);
}

// Every expected value has an exact single-precision form, which is why plain equality can be
// used. The fourth unit upwards counts too: 1 day and 1 hour are 86400 + 3600 = 90000 seconds.
TEST(TimeT2r, SecondsAsASingleReal) {
  struct Case {
    time_value t;
    float seconds;
  } cases[] = {
      {make_time(0, 0, 0, 1, 500, 0), 1.5f},
      {make_time(0, 0, 1, 30, 250, 0), 90.25f},
      {make_time(1, 1, 0, 0, 0, 0), 90000.0f},
      {make_time(0, 0, 0, 0, 0, 0), 0.0f},
  };
  for (const Case &c : cases) {
    ASSERT_RET(OFtime_Dt2r(c.t));
    float r;
    // The result word carries the bits of the float, so they are copied over; an assignment would
    // convert the word as an integer.
    memcpy(&r, &retval_area[0], sizeof r);
    EXPECT_EQ(r, c.seconds);
  }
}

TEST(RunTime, IsTheProcessorTimeSoFar) {
  // Burn a little processor time so that the clock has moved.
  volatile unsigned sink = 0;
  // The volatile sink keeps the compiler from removing the loop, which has no other effect.
  for (unsigned i = 0; i < 50000000; i++) sink = sink + i;
  ASSERT_RET(AFrun__time());
  time_value t = result_time();
  EXPECT_EQ(t->days, 0);
  // The time is given in whole millis, so micros stay 0.
  EXPECT_EQ(t->micros, 0);
  EXPECT_GT(t->seconds * 1000 + t->millis, 0);
}

} // namespace
