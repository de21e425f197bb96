// Lists that a large feed or a damaged file can make long are de-duplicated in
// one pass: reading them takes moments, not minutes, and keeps the first of
// each value in its place.
#include "core/habits/habit_data.h"
#include "core/records/calendar_event.h"
#include "core/records/repeat_rule.h"

#include <gtest/gtest.h>

using namespace mp;

namespace {

constexpr int kLong = 300'000;

TEST(LongLists, ExceptionDatesAreDeduplicatedInOnePass) {
  Json ex = Json::array();
  for (int i = 0; i < kLong; ++i) ex.push_back(std::int64_t(1'800'000'000'000) + i);
  ex.push_back(std::int64_t(1'800'000'000'000));
  const CalendarEvent event = CalendarEvent::fromJson(Json{{"id", "e"}, {"ex", ex}});
  ASSERT_EQ(event.exdates.size(), kLong);
  EXPECT_EQ(event.exdates.front(), 1'800'000'000'000);
  EXPECT_EQ(event.exdates.back(), 1'800'000'000'000 + kLong - 1);
}

TEST(LongLists, RepeatWeekdaysAreDeduplicatedInOnePass) {
  Json days = Json::array();
  for (int i = 0; i < kLong; ++i) days.push_back(i);
  days.push_back(3);
  const RepeatRule rule = RepeatRule::fromJson(Json{{"freq", "weekly"}, {"weekdays", days}});
  ASSERT_EQ(rule.weekdays.size(), kLong);
  EXPECT_EQ(rule.weekdays[3], 3);
}

TEST(LongLists, HabitTipsAreDeduplicatedInOnePass) {
  Json announced = Json::array();
  Json no = Json::object();
  for (int i = 0; i < kLong; ++i) announced.push_back("tip-" + std::to_string(i));
  announced.push_back("tip-7");
  for (int i = 0; i < 20'000; ++i) no["tip-" + std::to_string(i)] = i;
  const HabitData data = HabitData::fromJson(Json{{"announced", announced}, {"no", no}});
  ASSERT_EQ(data.announced.size(), kLong);
  EXPECT_EQ(data.announced[7], QStringLiteral("tip-7"));
  ASSERT_EQ(data.no.size(), 20'000u);
  EXPECT_EQ(data.no[5], (std::pair<QString, std::int64_t>(QStringLiteral("tip-5"), 5)));
}

}  // namespace
