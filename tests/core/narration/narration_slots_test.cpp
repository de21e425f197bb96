// test-zones: UTC Europe/Berlin America/New_York
#include "core/narration/narration_slots.h"

#include "support/scoped_time_zone.h"

#include "support/qstring_printer.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace mp;

namespace {

struct SlotCase {
  int hour, minute;
  std::int64_t every, from, to;
  // Expected slot: days after today, hour, minute; days < 0 means none.
  int days, slotHour, slotMinute;
};

}  // namespace

TEST(NarrationSlots, Table) {
  const SlotCase cases[] = {
      {9, 1, 2, 480, 1260, 0, 9, 5},      // a step under 5 minutes counts as 5
      {6, 0, 60, 430, 1260, 0, 8, 0},     // the first slot is a multiple of the step, not From
      {10, 30, 30, 480, 1260, 0, 11, 0},  // the next slot after the current one
      {10, 45, 30, 480, 1260, 0, 11, 0},
      {21, 0, 60, 480, 1260, 1, 8, 0},    // the current minute's slot is not taken again
      {20, 30, 40, 480, 1260, 0, 20, 40}, // every 40 minutes the last slot is 20:40
      {20, 40, 40, 480, 1260, 1, 8, 0},
      {20, 50, 45, 480, 1260, 0, 21, 0},  // every 45 minutes it is 21:00
      {21, 0, 45, 480, 1260, 1, 8, 15},   // 8:15 is the first multiple of 45 from 8:00
      {23, 30, 60, 0, 1439, 1, 0, 0},
      {12, 0, 60, 1200, 600, -1, 0, 0},   // From after To: never
      {12, 0, 60, 1440, 1440, -1, 0, 0},  // no slot before midnight
      // Values near the 64-bit limits (from sync, a restore or the assistant):
      // the first slot lies past midnight, or is midnight itself.
      {12, 0, INT64_MAX - 1, 480, 1260, -1, 0, 0},
      {12, 0, INT64_MAX, 2, INT64_MAX, -1, 0, 0},
      {12, 0, 60, INT64_MAX - 10, INT64_MAX, -1, 0, 0},
      {12, 0, INT64_MAX, 0, 1439, 1, 0, 0},
      {12, 0, 60, INT64_MIN, 1260, 0, 13, 0},
  };
  for (const SlotCase& c : cases) {
    Settings s;
    s.narrationEvery = c.every;
    s.narrationFrom = c.from;
    s.narrationTo = c.to;
    const Time now = Time::fromLocal(2026, 6, 10, c.hour, c.minute);
    const auto next = nextNarrationAt(s, now);
    const std::string what = QStringLiteral("%1:%2 every %3").arg(c.hour).arg(c.minute).arg(c.every).toStdString();
    if (c.days < 0) {
      EXPECT_FALSE(next.has_value()) << what;
    } else {
      ASSERT_TRUE(next.has_value()) << what;
      EXPECT_EQ(*next, Time::fromLocal(QDate(2026, 6, 10).addDays(c.days), QTime(c.slotHour, c.slotMinute))) << what;
    }
  }
}

TEST(NarrationSlots, SlotsAreWallClockTimesAcrossClockChanges) {
  test::ScopedTimeZone tz("Europe/Berlin");
  Settings s;
  s.narrationEvery = 60;
  // 29 March 2026: 02:00 becomes 03:00.
  EXPECT_EQ(nextNarrationAt(s, Time::fromLocal(2026, 3, 29, 10, 30)), Time::fromLocal(2026, 3, 29, 11, 0));
  EXPECT_EQ(nextNarrationAt(s, Time::fromLocal(2026, 3, 28, 22, 0)), Time::fromLocal(2026, 3, 29, 8, 0));
}

TEST(NarrationSlots, NeverASlotBehindNowInARepeatedHour) {
  test::ScopedTimeZone tz("Europe/Berlin");
  Settings s;
  s.narrationEvery = 30;
  s.narrationFrom = 0;
  s.narrationTo = 1439;
  // 25 October 2026: 03:00 summer time becomes 02:00 winter time; take 02:10 the second time.
  const Time firstPass = Time::fromLocal(2026, 10, 25, 2, 10);
  const Time secondPass = firstPass + hours(1);
  ASSERT_EQ(secondPass.minuteOfDay(), 130);
  const auto next = nextNarrationAt(s, secondPass);
  ASSERT_TRUE(next.has_value());
  EXPECT_GT(*next, secondPass);
  EXPECT_LE(*next - secondPass, minutes(60));
}
