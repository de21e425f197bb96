// test-zones: Europe/Berlin
#include "core/habits/habit_advisor.h"
#include "support/habit_builder.h"

#include <gtest/gtest.h>

using namespace mp;
using mp::test::HabitBuilder;

// Days are local calendar days, also across the spring change (29 March 2026).
TEST(HabitDays, LocalDaysAcrossTheSpringChange) {
  HabitBuilder b(Time::fromLocal(2026, 3, 30, 12, 0));
  b.entry(Time::fromLocal(2026, 3, 28, 23, 30), "edited");
  b.entry(Time::fromLocal(2026, 3, 29, 0, 15), "edited");
  b.entry(Time::fromLocal(2026, 3, 29, 1, 59), "edited");
  b.entry(Time::fromLocal(2026, 3, 29, 3, 0), "edited");  // the hour after 02:00 is skipped
  b.entry(Time::fromLocal(2026, 3, 29, 23, 45), "edited");
  b.entry(Time::fromLocal(2026, 3, 30, 8, 0), "edited");   // today
  b.entry(b.now + std::chrono::hours(1), "edited");         // in the future
  const HabitAdvisor a = b.advisor();
  EXPECT_EQ(a.activity().size(), 6u);
  EXPECT_EQ(a.days(), (std::vector<HabitAdvisor::Day>{{1410, 1410}, {15, 1425}}));
  EXPECT_EQ(Time::fromLocal(2026, 3, 29, 3, 0) - Time::fromLocal(2026, 3, 29, 1, 59), std::chrono::minutes(1));
}
