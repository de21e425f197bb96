// test-zones: UTC Europe/Berlin America/New_York
#include "core/format/date_time_format.h"

#include "core/settings/settings.h"
#include "support/fake_time.h"
#include "support/qstring_printer.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace mp {
namespace {

using test::FakeTime;

// Default settings mean the 12-hour clock.
Settings clock12() { return Settings{}; }
Settings clock24() {
  Settings s;
  s.use24h = true;
  return s;
}

// First, so the names are read while another locale is the default.
TEST(Format, EnglishWhateverTheLocale) {
  // Keeps the current default locale so it can be put back at the end; the tests that follow share
  // the process.
  const QLocale before;
  qputenv("LANG", "de_DE.UTF-8");
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // Fixes "now", which the format functions read for themselves. Day words such as "Friday" depend
  // on it.
  FakeTime time(Time::fromLocal(2026, 12, 16, 8, 0));
  // Two days ahead gives the weekday alone, twelve days ahead gives the date. Both names must be
  // English under a German default.
  EXPECT_EQ(fmtDay(Time::fromLocal(2026, 12, 18, 9, 0)), "Friday");
  EXPECT_EQ(fmtDay(Time::fromLocal(2026, 12, 28, 9, 0)), "Mon 28 Dec");
  EXPECT_EQ(fmtTime(Time::fromLocal(2026, 12, 16, 21, 30), clock12()), "9:30 PM");
  QLocale::setDefault(before);
}

TEST(FmtTime, TwelveAndTwentyFourHourClocks) {
  FakeTime time(Time::fromLocal(2026, 12, 16, 8, 0));
  struct Case { int h, m; const char* h12; const char* h24; };
  // Midnight and noon are the edges of the 12-hour clock: hours 0 and 12 both print as 12, and
  // only AM or PM tells them apart.
  for (const Case& c : {Case{9, 5, "9:05 AM", "09:05"}, Case{21, 30, "9:30 PM", "21:30"},
                        Case{0, 0, "12:00 AM", "00:00"}, Case{12, 1, "12:01 PM", "12:01"}}) {
    const Time t = Time::fromLocal(2026, 12, 16, c.h, c.m);
    EXPECT_EQ(fmtTime(t, clock12()), QString::fromUtf8(c.h12));
    EXPECT_EQ(fmtTime(t, clock24()), QString::fromUtf8(c.h24));
  }
}

TEST(FmtDay, CountsCalendarDays) {
  // Late in the evening, elapsed hours and calendar days disagree: 3 December 00:05 is 15 minutes
  // away and still "Tomorrow", while 2 December 00:05 is almost 24 hours ago and still "Today".
  FakeTime time(Time::fromLocal(2026, 12, 2, 23, 50));  // a Wednesday, late
  struct Case { int month, day; const char* text; };
  // Weekday names reach six days ahead, to Tuesday the 8th. Seven days ahead would be Wednesday
  // again, the same name as today, so the date is used. In the past, "Yesterday" is the only day
  // word, and 30 November already gets its date.
  for (const Case& c : {Case{12, 2, "Today"}, Case{12, 3, "Tomorrow"}, Case{12, 1, "Yesterday"},
                        Case{12, 4, "Friday"}, Case{12, 8, "Tuesday"}, Case{12, 9, "Wed 9 Dec"},
                        Case{11, 30, "Mon 30 Nov"}}) {
    EXPECT_EQ(fmtDay(Time::fromLocal(2026, c.month, c.day, 0, 5)), QString::fromUtf8(c.text)) << c.month << "/" << c.day;
  }
}

TEST(FmtDay, NextYearKeepsItsYear) {
  FakeTime time(Time::fromLocal(2026, 12, 30, 10, 0));
  // Three days ahead is still a plain weekday although the year changes in between.
  EXPECT_EQ(fmtDay(Time::fromLocal(2027, 1, 2, 9, 0)), "Saturday");
  // Beyond the weekday range a date in another year shows the year in place of the weekday.
  EXPECT_EQ(fmtDay(Time::fromLocal(2027, 1, 8, 9, 0)), "8 Jan 2027");
}

TEST(FmtDay, SummerTimeChangeDoesNotShiftDays) {
  // Summer time begins on 28 March 2027 in Europe and on 14 March 2027 in New York.
  for (const QDate change : {QDate(2027, 3, 28), QDate(2027, 3, 14)}) {
    {
      // In a zone that makes this change, the day has only 23 hours.
      FakeTime time(Time::fromLocal(change, QTime(0, 30)));
      // Nearly two days of elapsed time, but one calendar day on.
      EXPECT_EQ(fmtDay(Time::fromLocal(change.addDays(1), QTime(23, 59))), "Tomorrow");
      // From 00:30 to the next midnight is 22.5 hours on the short day, so dividing elapsed time
      // by 24 hours would give zero days.
      EXPECT_EQ(fmtDay(Time::fromLocal(change.addDays(1), QTime(0, 0))), "Tomorrow");
    }
    {
      // From 23:30 to 00:10 two dates later is 24 h 40 min on the clock but 23 h 40 min in real
      // time when an hour is skipped. It must still count as two days.
      FakeTime time(Time::fromLocal(change.addDays(-1), QTime(23, 30)));
      const Time twoDaysOn = Time::fromLocal(change.addDays(1), QTime(0, 10));
      EXPECT_EQ(fmtDay(twoDaysOn), QLocale(QLocale::English).dayName(change.addDays(1).dayOfWeek()));
    }
  }
}

TEST(FmtDue, DayAndTime) {
  FakeTime time(Time::fromLocal(2026, 12, 16, 8, 0));
  const Time nine = Time::fromLocal(2026, 12, 16, 9, 0);
  EXPECT_EQ(fmtDue(nine, clock12()), "Today, 9:00 AM");
  EXPECT_EQ(fmtDue(nine, clock24()), "Today, 09:00");
  // An all-day item has no meaningful clock time, so the day stands alone.
  EXPECT_EQ(fmtDue(nine, clock12(), /*allDay=*/true), "Today");
  EXPECT_EQ(fmtDue(Time::fromLocal(2026, 12, 25, 21, 30), clock24()), "Fri 25 Dec, 21:30");
}

TEST(FmtAt, PhraseForSentences) {
  FakeTime time(Time::fromLocal(2026, 12, 16, 8, 0));  // a Wednesday
  struct Case { int month, day; const char* text; };
  // The phrase has to fit inside a sentence: today adds no day word, "tomorrow" and "yesterday"
  // are lower case, and weekdays and dates take "on".
  for (const Case& c : {Case{12, 16, "at 9:00 AM"}, Case{12, 17, "tomorrow at 9:00 AM"},
                        Case{12, 15, "yesterday at 9:00 AM"}, Case{12, 18, "on Friday at 9:00 AM"},
                        Case{12, 28, "on Mon 28 Dec at 9:00 AM"}}) {
    EXPECT_EQ(fmtAt(Time::fromLocal(2026, c.month, c.day, 9, 0), clock12()), QString::fromUtf8(c.text));
  }
  EXPECT_EQ(fmtAt(Time::fromLocal(2027, 12, 9, 9, 0), clock12()), "on 9 Dec 2027 at 9:00 AM");
}

TEST(FmtRelative, DistanceFromNow) {
  FakeTime time(Time::fromLocal(2026, 12, 16, 12, 0));
  const Time n = time.now();
  struct Case { Duration d; const char* text; };
  // Anything under a minute either way is "now". Minutes are cut off, so 90 seconds is 1 min, but
  // days are rounded: 2159 minutes, just under a day and a half, is 1 day and 2160 is 2 days.
  for (const Case& c : {Case{seconds(30), "now"}, Case{seconds(-30), "now"}, Case{seconds(59), "now"},
                        Case{seconds(-59), "now"}, Case{seconds(90), "in 1 min"}, Case{minutes(5), "in 5 min"},
                        Case{minutes(120), "in 2h"}, Case{minutes(90), "in 1h 30m"},
                        Case{minutes(-89), "1h 29m ago"}, Case{minutes(1440), "in 1 day"},
                        Case{minutes(2159), "in 1 day"}, Case{minutes(2160), "in 2 days"},
                        Case{hours(36), "in 2 days"}, Case{minutes(-2160), "2 days ago"},
                        Case{days(30), "in 30 days"}}) {
    EXPECT_EQ(fmtRelative(n + c.d), QString::fromUtf8(c.text)) << c.d.count();
  }
}

TEST(FmtAgo, AgeOfAMoment) {
  FakeTime time(Time::fromLocal(2026, 12, 16, 12, 0));  // a Wednesday
  const Time n = time.now();
  struct Case { Duration age; const char* text; };
  // Ages are cut off, not rounded, so 59 min 59 s is still 59 min. From 12 hours on the weekday
  // and time are shown instead: noon less 20 h 55 min is Tuesday 3:05 PM. A moment in the future
  // reads as "now".
  for (const Case& c : {Case{seconds(59), "now"}, Case{seconds(60), "1 min ago"},
                        Case{minutes(59) + seconds(59), "59 min ago"}, Case{minutes(60), "1 h ago"},
                        Case{hours(11) + minutes(59), "11 h ago"}, Case{hours(12), "Wed 12:00 AM"},
                        Case{hours(20) + minutes(55), "Tue 3:05 PM"}, Case{minutes(-5), "now"}}) {
    EXPECT_EQ(fmtAgo(n - c.age), QString::fromUtf8(c.text)) << c.age.count();
  }
}

TEST(FmtOffset, MinutesBefore) {
  struct Case { int minutes; const char* text; };
  // Days are used only for whole days: 2880 minutes is 2 days, but 1500 is 25 hours and 1575 is
  // 26h 15m.
  for (const Case& c : {Case{0, "At time"}, Case{45, "45 min before"}, Case{60, "1 hour before"},
                        Case{120, "2 hours before"}, Case{90, "1h 30m before"}, Case{1440, "1 day before"},
                        Case{2880, "2 days before"}, Case{1500, "25 hours before"},
                        Case{1575, "26h 15m before"}}) {
    EXPECT_EQ(fmtOffset(c.minutes), QString::fromUtf8(c.text)) << c.minutes;
  }
}

}  // namespace
}  // namespace mp
