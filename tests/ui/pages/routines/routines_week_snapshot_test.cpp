/*
 * Checks the function that turns the app state, a moment and a width into the data of the week
 * page, with no widget involved. Each test puts routines into the state, takes a snapshot and
 * compares days, cards and texts. A snapshot is a value of its own moment, so a test that changes
 * the state or settings must take a new one.
 */
#include "ui/pages/routines/routines_week_snapshot.h"

#include "core/records/reminder.h"
#include "core/state/app_state.h"
#include "support/qstring_printer.h"
#include "support/state_items.h"

#include <gtest/gtest.h>

namespace mp::test {
namespace {

// The week from Wednesday 16 December 2026: day 4 is Sunday 20, days 5 and 6 Monday and Tuesday.
class RoutinesWeekSnapshotTest : public testing::Test {
 protected:
  RoutinesWeekSnapshotTest() : state(loadUnseeded(f)) {
    state.updateSettings([](Settings& s) { s.use24h = true; });
  }
  ReminderPtr routine(Reminder r) {
    r.kind = ItemKind::routine;
    return hold(state, std::move(r));
  }
  // The default of 800 lies above the width at which the add button changes, so tests about days
  // need not mention it.
  RoutinesWeekSnapshot week(int width = 800) { return routinesWeekSnapshot(state, f.time.now(), width); }
  // The days (0 … 6) on which the routine is listed.
  QList<int> daysOf(const RoutinesWeekSnapshot& s, const QString& id) {
    // A day is added once per matching card, so a routine listed twice on one day would show up as
    // a repeated number.
    QList<int> days;
    for (int d = 0; d < s.days.size(); ++d)
      for (const RoutineWeekCard& c : s.days[d].cards)
        if (c.id == id) days << d;
    return days;
  }

  // Must stay above `state`, which the constructor binds to what loadUnseeded makes from it;
  // members are built in the order declared.
  StateFixture f;
  AppState& state;
};

TEST_F(RoutinesWeekSnapshotTest, EachRoutineFallsOnTheDaysItsRepeatNames) {
  EXPECT_TRUE(week().empty);
  // Without routines the list of days is empty too, rather than seven days without cards.
  EXPECT_TRUE(week().days.isEmpty());
  const ReminderPtr sunday =
      routine({.title = "Sunday reset", .due = dayAt(4, 10), .repeat = {.freq = RepeatFreq::weekly, .weekdays = {7}}});
  const ReminderPtr daily = routine({.title = "Morning", .due = dayAt(0, 7), .repeat = {.freq = RepeatFreq::daily}});
  const ReminderPtr workdays = routine({.title = "Workday", .due = dayAt(0, 9), .repeat = {.freq = RepeatFreq::weekdays}});
  // Every second day counted from its due date, also before it.
  const ReminderPtr second =
      routine({.title = "Plank", .due = dayAt(3, 12), .repeat = {.freq = RepeatFreq::daily, .interval = 2}});
  const ReminderPtr once = routine({.title = "Garage", .due = dayAt(2, 10), .done = true});
  const RoutinesWeekSnapshot s = week();
  EXPECT_FALSE(s.empty);
  ASSERT_EQ(s.days.size(), 7);
  EXPECT_EQ(daysOf(s, sunday->id), QList<int>{4});
  EXPECT_EQ(daysOf(s, daily->id), (QList<int>{0, 1, 2, 3, 4, 5, 6}));
  // Days 3 and 4 are Saturday and Sunday, so they drop out.
  EXPECT_EQ(daysOf(s, workdays->id), (QList<int>{0, 1, 2, 5, 6}));
  // Due on day 3 with an interval of 2: 3 - 2 = 1, then 3, then 3 + 2 = 5.
  EXPECT_EQ(daysOf(s, second->id), (QList<int>{1, 3, 5}));
  EXPECT_EQ(daysOf(s, once->id), QList<int>{2}) << "a finished one-off stays on its date";
  // In the state's order: by time of day, then title.
  ASSERT_EQ(s.days[4].cards.size(), 2);
  EXPECT_EQ(s.days[4].cards[0].title, "Morning");
  EXPECT_EQ(s.days[4].cards[1].title, "Sunday reset");
  EXPECT_EQ(s.days[4].cards[1].key, "day-4-" + sunday->id);
}

TEST_F(RoutinesWeekSnapshotTest, CaptionsSubtitlesAndRestDays) {
  const ReminderPtr sunday = routine({.title = "Sunday reset", .due = dayAt(4, 10), .subtasks = {{.text = "Laundry"}},
                                      .repeat = {.freq = RepeatFreq::weekly, .weekdays = {7}}});
  // Has no title, so the card falls back to "Routine". Its due time is midnight, which sorts it
  // before the one at 10:00.
  const ReminderPtr allDay = routine({.due = Time::fromLocal(QDate(2026, 12, 20)), .allDay = true,
                                      .color = 0xFFFF6B8B, .repeat = {.freq = RepeatFreq::weekly, .weekdays = {7}}});
  RoutinesWeekSnapshot s = week();
  EXPECT_EQ(s.days[0].caption, "Today · Wed 16 Dec");
  EXPECT_EQ(s.days[1].caption, "Tomorrow · Thu 17 Dec");
  // From day 2 on the weekday is written in full, with no word before it.
  EXPECT_EQ(s.days[2].caption, "Friday 18 Dec");
  EXPECT_EQ(s.days[6].caption, "Tuesday 22 Dec");
  for (int d : {0, 1, 2, 3, 5, 6}) EXPECT_TRUE(s.days[d].cards.isEmpty()) << d;
  ASSERT_EQ(s.days[4].cards.size(), 2);
  const RoutineWeekCard& untitled = s.days[4].cards[0];
  EXPECT_EQ(untitled.title, "Routine");
  EXPECT_EQ(untitled.color, 0xFFFF6B8Bu);
  EXPECT_FALSE(untitled.subtitle.contains(QLatin1Char(':'))) << "no time when all-day: " << untitled.subtitle.toStdString();
  EXPECT_FALSE(untitled.subtitle.contains(QLatin1String("step")));
  const RoutineWeekCard& reset = s.days[4].cards[1];
  // This routine sets no colour, so the card gets the default one.
  EXPECT_EQ(reset.color, Argb(0xFF2EC4A6));
  EXPECT_TRUE(reset.subtitle.startsWith(QStringLiteral("10:00 · "))) << reset.subtitle.toStdString();
  EXPECT_TRUE(reset.subtitle.endsWith(QStringLiteral(" · 1 step"))) << reset.subtitle.toStdString();
  EXPECT_EQ(routineStepCount(6), "6 steps");

  state.updateSettings([](Settings& st) { st.use24h = false; });
  EXPECT_TRUE(week().days[4].cards[1].subtitle.startsWith(QStringLiteral("10:00 AM · ")));

  // The limit itself still gets the button with text: 480 does, 479 gets the icon.
  EXPECT_FALSE(week(480).iconAdd);
  EXPECT_TRUE(week(479).iconAdd);
}

}  // namespace
}  // namespace mp::test
