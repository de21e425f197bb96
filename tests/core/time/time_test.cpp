// test-zones: UTC Europe/Berlin America/New_York
#include "core/json/json_time.h"
#include "core/time/time.h"

#include <gtest/gtest.h>

using namespace mp;

TEST(Time, MillisecondsFloorTowardMinusInfinity) {
  EXPECT_EQ(Time::fromUs(-1).ms(), -1);
  EXPECT_EQ(Time::fromUs(-1000).ms(), -1);
  EXPECT_EQ(Time::fromUs(-1001).ms(), -2);
  EXPECT_EQ(Time::fromUs(1999).ms(), 1);
  EXPECT_EQ(timeToJson(Time::fromUs(-1)).dump(), "-1");
}

TEST(Time, AddDaysKeepsWallClockAcrossDaylightSaving) {
  // Spans the spring change in both zones with one (2026-03-08 US, 2026-03-29 EU).
  const Time start = Time::fromLocal(2026, 3, 1, 9, 30);
  for (int n : {7, 14, 28, 35}) {
    const QDateTime l = start.addDays(n).local();
    EXPECT_EQ(l.time(), QTime(9, 30)) << n;
    EXPECT_EQ(l.date(), QDate(2026, 3, 1).addDays(n)) << n;
  }
  EXPECT_EQ(Time::fromLocal(2026, 1, 31, 8, 0).addMonths(1).date(), QDate(2026, 2, 28));
}

TEST(Time, AddYearsRollsTheLeapDayOverToTheFirstOfMarch) {
  struct Case {
    QDate from;
    int years;
    QDate to;
  };
  for (const Case& c : {Case{{2024, 2, 29}, 1, {2025, 3, 1}}, Case{{2024, 2, 29}, 4, {2028, 2, 29}},
                        Case{{2024, 2, 29}, -1, {2023, 3, 1}}, Case{{2024, 2, 28}, 1, {2025, 2, 28}},
                        Case{{2025, 3, 1}, 3, {2028, 3, 1}}}) {
    const QDateTime l = Time::fromLocal(c.from, QTime(9, 0)).addYears(c.years).local();
    EXPECT_EQ(l.date(), c.to) << c.from.toString(Qt::ISODate).toStdString() << " + " << c.years;
    EXPECT_EQ(l.time(), QTime(9, 0));
  }
}

TEST(Time, AWallTimeInTheRepeatedHourIsTheFirstWhateverWasAskedBefore) {
  // 01:30 repeats on 2026-11-01 in New York, 02:30 on 2026-10-25 in Berlin; the UTC run has no repeat.
  const auto askTheLibrary = [](QDate date) { (void)QDateTime(date, QTime(12, 0), Qt::LocalTime).toMSecsSinceEpoch(); };
  for (const auto& [date, wall] : {std::pair{QDate(2026, 11, 1), QTime(1, 30)}, std::pair{QDate(2026, 10, 25), QTime(2, 30)}}) {
    // The C library's conversion leans on its last answer: ask it for summer, then winter, first.
    askTheLibrary(QDate(2026, 7, 1));
    const Time afterSummer = Time::fromLocal(date, wall);
    askTheLibrary(QDate(2026, 12, 1));
    const Time afterWinter = Time::fromLocal(date, wall);
    EXPECT_EQ(afterSummer, afterWinter) << date.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(afterWinter.local().time(), wall);
    // Nothing an hour earlier shows the same wall time: this is the first of the two.
    EXPECT_NE((afterWinter - Duration(std::chrono::hours(1))).local().time(), wall);
    // A day before and after land on the same wall time.
    EXPECT_EQ(Time::fromLocal(date.addDays(-1), wall).addDays(1), afterWinter);
  }
}

TEST(Time, StartOfDayAndMinuteOfDay) {
  const Time t = Time::fromLocal(2026, 10, 25, 17, 45, 12);
  EXPECT_EQ(t.startOfDay().local(), QDateTime(QDate(2026, 10, 25), QTime(0, 0), Qt::LocalTime));
  EXPECT_EQ(t.minuteOfDay(), 17 * 60 + 45);
  EXPECT_EQ(t.floorToMinute().timeOfDay(), QTime(17, 45));
}

TEST(JsonTime, StrictReading) {
  struct Case { const char* text; bool ok; std::int64_t ms; };
  const Case cases[] = {
      {"0", true, 0},
      {"1700000000123", true, 1700000000123},
      {"-5", true, -5},
      {"12.0", true, 12},
      {"12.5", false, 0},
      {"\"12\"", false, 0},
      {"null", false, 0},
      {"8640000000000000", true, 8640000000000000},
      {"8640000000000001", false, 0},
      {"-8640000000000001", false, 0},
      {"18446744073709551615", false, 0},
  };
  for (const Case& c : cases) {
    const Json j = Json::parse(c.text);
    if (c.ok) {
      EXPECT_EQ(timeFromJson(j).ms(), c.ms) << c.text;
    } else {
      EXPECT_THROW(timeFromJson(j), JsonFormatError) << c.text;
    }
  }
  EXPECT_EQ(timeFromJsonLenient(Json::parse("12.9"))->ms(), 12);
  EXPECT_FALSE(timeFromJsonLenient(Json::parse("\"x\"")).has_value());
}
