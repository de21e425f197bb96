// The Today page's day windows on the days the clocks change in Berlin: each
// day runs from one local midnight to the next, 25 hours on 25 October 2026
// and 23 hours on 29 March 2026, not 24 hours from midnight.
// test-zones: Europe/Berlin
#include "ui/pages/today/today_snapshot.h"

#include "support/qstring_printer.h"
#include "support/state_items.h"

#include <gtest/gtest.h>

namespace mp {
namespace {

Time at(const QDate& day, int hour, int minute = 0) { return Time::fromLocal(day, QTime(hour, minute)); }

QStringList titles(const TodaySnapshot& s, const QString& key) {
  QStringList out;
  if (const TodaySection* section = s.section(key))
    for (const TodayRow& r : section->rows) out << (r.reminder ? r.reminder->title : r.title);
  return out;
}

TEST(TodayDayWindows, TheLongAutumnDayKeepsItsLastHour) {
  const QDate day(2026, 10, 25);
  test::StateFixture f(at(day, 9));
  AppState& state = test::loadUnseeded(f);
  ASSERT_EQ(at(day.addDays(1), 0) - at(day, 0), Duration(hours(25)));
  test::hold(state, {.title = QStringLiteral("Late tonight"), .due = at(day, 23, 30)});
  test::hold(state, {.title = QStringLiteral("Just after midnight"), .due = at(day.addDays(1), 0, 30)});

  const TodaySnapshot s = todaySnapshot(state, f.time.now());
  EXPECT_EQ(s.endOfToday, at(day.addDays(1), 0));
  EXPECT_EQ(titles(s, QStringLiteral("today")), QStringList{"Late tonight"});
  EXPECT_EQ(s.card.left, 1);
  EXPECT_EQ(titles(s, QStringLiteral("nextDays")), (QStringList{"Tomorrow", "Just after midnight"}));
}

TEST(TodayDayWindows, TheShortSpringDayLeavesTheNextDayAlone) {
  const QDate day(2026, 3, 29);
  test::StateFixture f(at(day, 9));
  AppState& state = test::loadUnseeded(f);
  ASSERT_EQ(at(day.addDays(1), 0) - at(day, 0), Duration(hours(23)));
  test::hold(state, {.title = QStringLiteral("Late tonight"), .due = at(day, 23, 30)});
  test::hold(state, {.title = QStringLiteral("Just after midnight"), .due = at(day.addDays(1), 0, 30)});
  // The week's last day ends at a local midnight too.
  test::hold(state, {.title = QStringLiteral("Sixth day, late"), .due = at(day.addDays(6), 23, 30)});
  test::hold(state, {.title = QStringLiteral("Seventh day, early"), .due = at(day.addDays(7), 0, 30)});

  const TodaySnapshot s = todaySnapshot(state, f.time.now());
  EXPECT_EQ(titles(s, QStringLiteral("today")), QStringList{"Late tonight"});
  EXPECT_EQ(s.card.left, 1);
  const QStringList next = titles(s, QStringLiteral("nextDays"));
  EXPECT_EQ(next.mid(0, 2), (QStringList{"Tomorrow", "Just after midnight"}));
  EXPECT_TRUE(next.contains(QStringLiteral("Sixth day, late")));
  EXPECT_FALSE(next.contains(QStringLiteral("Seventh day, early")));
}

}  // namespace
}  // namespace mp
