// The widget's day windows on the days the clocks change: each day runs from
// one local midnight to the next, however many hours that is.
// test-zones: Europe/London America/New_York
#include "ui/widget/widget_snapshot.h"

#include "core/settings/settings.h"
#include "support/qstring_printer.h"
#include "support/state_items.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace mp {
namespace {

// The local dates of the zone's autumn and spring changes in 2027.
struct ChangeDays {
  QDate autumn;  // 25 hours long
  QDate spring;  // 23 hours long
};

ChangeDays changeDays() {
  if (QTimeZone::systemTimeZoneId() == "America/New_York") return {QDate(2027, 11, 7), QDate(2027, 3, 14)};
  return {QDate(2027, 10, 31), QDate(2027, 3, 28)};
}

Time at(const QDate& day, int hour, int minute = 0) { return Time::fromLocal(day, QTime(hour, minute)); }

QStringList rowTitles(const WidgetSnapshot& s, const QString& key) {
  QStringList out;
  if (const WidgetSection* section = s.section(key))
    for (const WidgetRow& r : section->rows) out << (r.reminder ? r.reminder->title : r.upcoming->title);
  return out;
}

class WidgetDayWindows : public testing::TestWithParam<bool> {
 protected:
  QDate day() const { return GetParam() ? changeDays().autumn : changeDays().spring; }
};

TEST_P(WidgetDayWindows, TodayEndsAtTheNextLocalMidnight) {
  const QDate d = day();
  test::StateFixture f(at(d, 9));
  AppState& state = test::loadUnseeded(f);
  ASSERT_NE(at(d.addDays(1), 0) - at(d, 0), Duration(hours(24))) << "not a day of a clock change here";
  test::hold(state, {.title = QStringLiteral("Late tonight"), .due = at(d, 23, 30)});
  test::hold(state, {.title = QStringLiteral("Just after midnight"), .due = at(d.addDays(1), 0, 30)});

  const WidgetSnapshot today = widgetSnapshot(state, {}, {}, f.time.now());
  EXPECT_EQ(rowTitles(today, QStringLiteral("day-0")), QStringList{"Late tonight"});
  // Coming up begins at tomorrow's midnight, so the next one is listed there once.
  EXPECT_EQ(rowTitles(today, QStringLiteral("upcoming")), QStringList{"Just after midnight"});
}

TEST_P(WidgetDayWindows, SeveralDaysSplitAtEachLocalMidnight) {
  const QDate d = day();
  test::StateFixture f(at(d.addDays(-1), 9));
  AppState& state = test::loadUnseeded(f);
  state.updateSettings([](Settings& s) { s.widgetRange = WidgetRange::threeDays; });
  test::hold(state, {.title = QStringLiteral("Late on the change day"), .due = at(d, 23, 30)});
  test::hold(state, {.title = QStringLiteral("Early the day after"), .due = at(d.addDays(1), 0, 30)});
  test::hold(state, {.title = QStringLiteral("Early on the change day"), .due = at(d, 0, 30)});

  const WidgetSnapshot s = widgetSnapshot(state, {}, {}, f.time.now());
  EXPECT_TRUE(rowTitles(s, QStringLiteral("day-0")).isEmpty());
  EXPECT_EQ(rowTitles(s, QStringLiteral("day-1")), (QStringList{"Early on the change day", "Late on the change day"}));
  EXPECT_EQ(rowTitles(s, QStringLiteral("day-2")), QStringList{"Early the day after"});
  EXPECT_EQ(s.section(QStringLiteral("day-1"))->title, QStringLiteral("Tomorrow"));
}

INSTANTIATE_TEST_SUITE_P(ChangeDays, WidgetDayWindows, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Autumn") : std::string("Spring");
                         });

}  // namespace
}  // namespace mp
