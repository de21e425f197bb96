// test-zones: UTC Europe/Berlin America/New_York
#include "core/format/spoken_time.h"

#include "support/scoped_time_zone.h"

#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace mp;
using namespace Qt::StringLiterals;

// Full hours are worded for the ear: the 12-hour form drops the minutes and the 24-hour form says
// "hundred". Otherwise the minutes keep two digits while the hour has no leading zero, as in 7:05.
TEST(SayTime, TwelveAndTwentyFourHourClocks) {
  struct Case {
    int hour, minute;
    QString twelve, twentyFour;
  } cases[] = {
      {9, 5, u"9:05 AM"_s, u"9:05"_s},     {15, 0, u"3 PM"_s, u"15 hundred"_s},
      {0, 0, u"12 AM"_s, u"0 hundred"_s},  {12, 0, u"12 PM"_s, u"12 hundred"_s},
      {12, 30, u"12:30 PM"_s, u"12:30"_s}, {7, 5, u"7:05 AM"_s, u"7:05"_s},
      {19, 0, u"7 PM"_s, u"19 hundred"_s}, {23, 59, u"11:59 PM"_s, u"23:59"_s},
      {14, 0, u"2 PM"_s, u"14 hundred"_s},
  };
  for (const Case& c : cases) {
    const Time t = Time::fromLocal(2026, 6, 10, c.hour, c.minute);
    EXPECT_EQ(sayTime(t, false), c.twelve);
    EXPECT_EQ(sayTime(t, true), c.twentyFour);
  }
}

TEST(SayDay, TodayTomorrowAndWeekdays) {
  const Time now = Time::fromLocal(2026, 6, 10, 23, 50);  // a Wednesday
  // Nearly 24 hours before now, but on the same date. The next line is only 15 minutes ahead and
  // is already "tomorrow".
  EXPECT_EQ(sayDay(Time::fromLocal(2026, 6, 10, 0, 5), now), u"today"_s);
  EXPECT_EQ(sayDay(Time::fromLocal(2026, 6, 11, 0, 5), now), u"tomorrow"_s);
  EXPECT_EQ(sayDay(Time::fromLocal(2026, 6, 12, 9, 0), now), u"Friday"_s);
  EXPECT_EQ(sayDay(Time::fromLocal(2026, 6, 15, 9, 0), now), u"Monday"_s);
  // There is no word for yesterday here; a past day gets its weekday name.
  EXPECT_EQ(sayDay(Time::fromLocal(2026, 6, 9, 9, 0), now), u"Tuesday"_s);
}

TEST(SayDay, TheDayAfterSpringForwardIsTomorrow) {
  // Pins the zone, because the skipped hour below exists only where this change is made.
  test::ScopedTimeZone tz("America/New_York");
  // 8 March 2026: 02:00 becomes 03:00.
  EXPECT_EQ(sayDay(Time::fromLocal(2026, 3, 9, 0, 30), Time::fromLocal(2026, 3, 8, 23, 30)), u"tomorrow"_s);
  // Only 22.5 hours pass between these two moments because of the skipped hour, yet the date moves
  // on by one.
  EXPECT_EQ(sayDay(Time::fromLocal(2026, 3, 8, 23, 0), Time::fromLocal(2026, 3, 7, 23, 30)), u"tomorrow"_s);
}
