// test-zones: UTC Europe/Berlin America/New_York
#include "core/state/app_state.h"
#include "support/state_fixture.h"
#include "support/state_items.h"

#include <gtest/gtest.h>

using namespace mp;
using namespace mp::test;

namespace {


// Reduces a result to its titles, so that one comparison checks both which reminders a query
// returns and their order.
QStringList titlesOf(const QList<ReminderPtr>& list) {
  QStringList titles;
  for (const ReminderPtr& r : list) titles.append(r->title);
  return titles;
}

TEST(ReminderQueries, RemindersBetween) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  // The reminders are held out of due order, so the sorted results below cannot come from the
  // order of insertion.
  hold(state, {.title = "tomorrow", .due = dayAt(1, 9)});
  hold(state, {.title = "today", .due = dayAt(0, 12)});
  hold(state, {.title = "at from", .due = dayAt(0, 0)});
  hold(state, {.title = "at to", .due = dayAt(2, 0)});
  hold(state, {.title = "yesterday", .due = dayAt(-1, 9), .allDay = true});
  hold(state, {.title = "yesterday done", .due = dayAt(-1, 10), .done = true});
  hold(state, {.title = "today done", .due = dayAt(0, 10), .done = true});
  hold(state, {.title = "binned", .due = dayAt(0, 11), .deleted = true});
  hold(state, {.title = "undated"});

  const Time from = dayAt(0, 0), to = dayAt(2, 0);
  // The range includes from and excludes to: midnight of day 0 is in, midnight of day 2 is out.
  EXPECT_EQ(titlesOf(state.remindersBetween(from, to)), (QStringList{"at from", "today", "tomorrow"}));
  // includeDone adds finished reminders inside the range alone, so the one done yesterday stays
  // out. Binned and undated ones do not appear under any of these options.
  EXPECT_EQ(titlesOf(state.remindersBetween(from, to, {.includeDone = true})),
            (QStringList{"at from", "today done", "today", "tomorrow"}));
  // includeOverdue reaches back before from, but for open reminders only: "yesterday" is added and
  // "yesterday done" is not.
  EXPECT_EQ(titlesOf(state.remindersBetween(from, to, {.includeOverdue = true})),
            (QStringList{"yesterday", "at from", "today", "tomorrow"}));
}

TEST(ReminderQueries, ListsOfThePages) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  // Creation times are set by hand because they decide the order among undated entries.
  const auto created = [](int daysAgo) { return dayAt(-daysAgo, 8); };
  hold(state, {.title = "old todo", .createdAt = created(3)});
  hold(state, {.title = "new todo", .createdAt = created(1)});
  hold(state, {.title = "pinned todo", .createdAt = created(5), .pinned = true});
  hold(state, {.title = "dated todo", .due = dayAt(1, 9)});
  hold(state, {.title = "undated project", .createdAt = created(1), .kind = ItemKind::project});
  hold(state, {.title = "older undated project", .createdAt = created(2), .kind = ItemKind::project});
  hold(state, {.title = "late project", .due = dayAt(9, 9), .kind = ItemKind::project});
  hold(state, {.title = "soon project", .due = dayAt(2, 9), .kind = ItemKind::project});
  hold(state, {.title = "pinned project", .pinned = true, .kind = ItemKind::project});
  hold(state, {.title = "done project", .done = true, .kind = ItemKind::project});

  // Pinned ones come first whatever their age, here the oldest of the three, and the rest run from
  // newest to oldest. Dated to-dos and other kinds are left out.
  EXPECT_EQ(titlesOf(state.undatedTodos()), (QStringList{"pinned todo", "new todo", "old todo"}));
  // The order has three levels: pinned first, even without a due time; then dated ones with the
  // nearest due first, day 2 before day 9; then undated ones with the newest first. Done projects
  // are dropped.
  EXPECT_EQ(titlesOf(state.openProjects()), (QStringList{"pinned project", "soon project", "late project",
                                                         "undated project", "older undated project"}));
}

TEST(ReminderQueries, RoutinesAndMedicationsByTimeOfDay) {
  StateFixture f;
  AppState& state = loadUnseeded(f);
  const RepeatRule daily{.freq = RepeatFreq::daily};
  hold(state, {.title = "walk", .due = dayAt(0, 18), .repeat = daily, .kind = ItemKind::routine});
  hold(state, {.title = "Stretch", .due = dayAt(1, 7), .repeat = daily, .kind = ItemKind::routine});
  hold(state, {.title = "anytime", .repeat = daily, .kind = ItemKind::routine});
  hold(state, {.title = "Plan week", .due = dayAt(-2, 0), .allDay = true, .repeat = daily, .kind = ItemKind::routine});
  hold(state, {.title = "Journal", .due = dayAt(-1, 18), .repeat = daily, .done = true, .kind = ItemKind::routine});
  hold(state, {.title = "Meditate", .due = dayAt(-1, 7), .repeat = daily, .kind = ItemKind::routine});

  // Sorting goes by the clock time and not the date: Stretch, due tomorrow at 7:00, comes before
  // Journal, due yesterday at 18:00. The undated routine leads, followed by the all-day one at
  // midnight. A done routine stays in this list.
  EXPECT_EQ(titlesOf(state.routines()), (QStringList{"anytime", "Plan week", "Meditate", "Stretch", "Journal", "walk"}));
  // Today's list takes open routines due today or earlier, so Plan week from two days ago is still
  // in. It drops the undated one, the one due tomorrow and the done one.
  EXPECT_EQ(titlesOf(state.routinesToday()), (QStringList{"Plan week", "Meditate", "walk"}));

  hold(state, {.title = "zinc", .due = dayAt(0, 8), .kind = ItemKind::medication, .meta = {{"med", "g"}}});
  hold(state, {.title = "As needed", .kind = ItemKind::medication});
  hold(state, {.title = "Iron", .due = dayAt(3, 8), .kind = ItemKind::medication, .meta = {{"med", "g"}}});
  hold(state, {.title = "Taken", .due = dayAt(0, 6), .done = true, .kind = ItemKind::medication, .meta = {{"med", "g"}}});
  hold(state, {.title = "Binned", .deleted = true, .kind = ItemKind::medication, .meta = {{"med", "g"}}});
  // Iron and zinc share 8:00, and the title settles the tie although zinc is due three days
  // sooner. The one without a due time goes last here, whereas routines() puts it first. Done and
  // binned ones are missing.
  EXPECT_EQ(titlesOf(state.medications()), (QStringList{"Iron", "zinc", "As needed"}));
  // Unlike medications(), the group keeps its done member, while binned ones are still left out.
  EXPECT_EQ(titlesOf(state.medGroup("g")), (QStringList{"zinc", "Iron", "Taken"}));
}

TEST(ReminderQueries, DoseLogOfOneDay) {
  // The clock starts a day early because log() stamps entries with the current time; the entry for
  // yesterday has to be written before moving on.
  StateFixture f(dayAt(-1, 8));
  AppState& state = loadUnseeded(f);
  const ReminderPtr med = hold(state, {.title = "Zinc", .due = dayAt(-1, 8), .kind = ItemKind::medication});
  state.log("taken", "Zinc", {.ref = med->id});
  f.time.advanceTo(dayAt(0, 8));
  state.log("taken", "Zinc", {.ref = med->id});
  state.log("skipped", "Zinc", {.ref = med->id});
  f.time.advance(hours(2));
  state.log("taken", "Zinc", {.ref = med->id});
  state.log("taken", "Other", {.ref = "other"});

  const QDate day = dayAt(0, 0).date();
  // Of the six entries, two match the reminder, the kind and the day together: those at 10:00 and
  // 8:00, newest first. The others differ in day, kind or ref.
  const QList<HistoryEntryPtr> today = state.doseLog(*med, "taken", day);
  ASSERT_EQ(today.size(), 2);
  EXPECT_EQ(today[0]->at, dayAt(0, 10));
  EXPECT_EQ(today[1]->at, dayAt(0, 8));
  EXPECT_EQ(state.doseLog(*med, "skipped", day).size(), 1);
  EXPECT_EQ(state.doseLog(*med, "taken", day.addDays(-1)).size(), 1);
}

TEST(ReminderQueries, RoutineOnTheDaysOfItsRule) {
  // Monday 19 October 2026; the clocks change on 25 October (Europe) and 1 November (America).
  const QDate monday(2026, 10, 19);
  // Leaves out everything but the due time, the rule and the kind, as routineOn() is static and
  // gets no state to look anything up in.
  const auto routine = [](RepeatRule rule, std::optional<Time> due) {
    return Reminder{.due = due, .repeat = rule, .kind = ItemKind::routine};
  };
  const Time mondayMorning = Time::fromLocal(monday, QTime(7, 0));
  struct Case {
    const char* name;
    Reminder routine;
    int dayOffset;
    bool on;
  };
  // Intervals count calendar days from the due date in both directions: -4 is a multiple of 2,
  // while -2 is not one of 3. Day 14 is 2 November, after both clock changes, so counting in
  // blocks of 24 hours could slip by a day. Weekday numbers start with Monday as 1, so {2, 6}
  // means Tuesday and Saturday, and such a list outranks the due weekday. October has 31 days, so
  // offset 31 is 19 November and 30 is the 18th. Without a due date, daily and weekly rules hold,
  // but monthly and one-off ones do not.
  const Case cases[] = {
      {"every 2 days on Wednesday", routine({.freq = RepeatFreq::daily, .interval = 2}, mondayMorning), 2, true},
      {"every 2 days on Tuesday", routine({.freq = RepeatFreq::daily, .interval = 2}, mondayMorning), 1, false},
      {"every 2 days, after the clock change", routine({.freq = RepeatFreq::daily, .interval = 2}, mondayMorning), 14, true},
      {"every 2 days, after the clock change, odd", routine({.freq = RepeatFreq::daily, .interval = 2}, mondayMorning), 15, false},
      {"every 2 days, before the start", routine({.freq = RepeatFreq::daily, .interval = 2}, mondayMorning), -4, true},
      {"every 3 days, before the start", routine({.freq = RepeatFreq::daily, .interval = 3}, mondayMorning), -2, false},
      {"every 2 days, undated", routine({.freq = RepeatFreq::daily, .interval = 2}, std::nullopt), 1, true},
      {"hourly", routine({.freq = RepeatFreq::hourly}, mondayMorning), 5, true},
      {"weekdays on Friday", routine({.freq = RepeatFreq::weekdays}, mondayMorning), 4, true},
      {"weekdays on Saturday", routine({.freq = RepeatFreq::weekdays}, mondayMorning), 5, false},
      {"weekdays on Sunday", routine({.freq = RepeatFreq::weekdays}, mondayMorning), 6, false},
      {"weekly, no days, undated", routine({.freq = RepeatFreq::weekly}, std::nullopt), 3, true},
      {"weekly, no days, on the due weekday", routine({.freq = RepeatFreq::weekly}, mondayMorning), 7, true},
      {"weekly, no days, other weekday", routine({.freq = RepeatFreq::weekly}, mondayMorning), 1, false},
      {"weekly on Tue and Sat, Saturday", routine({.freq = RepeatFreq::weekly, .weekdays = {2, 6}}, mondayMorning), 5, true},
      {"weekly on Tue and Sat, Monday", routine({.freq = RepeatFreq::weekly, .weekdays = {2, 6}}, mondayMorning), 7, false},
      {"monthly on its day", routine({.freq = RepeatFreq::monthly}, mondayMorning), 31, true},
      {"monthly, other day", routine({.freq = RepeatFreq::monthly}, mondayMorning), 30, false},
      {"monthly, undated", routine({.freq = RepeatFreq::monthly}, std::nullopt), 0, false},
      {"yearly on its date", routine({.freq = RepeatFreq::yearly}, mondayMorning), 365, true},
      {"yearly, same day of another month", routine({.freq = RepeatFreq::yearly}, mondayMorning), 31, false},
      {"one-off on its date", routine({}, mondayMorning), 0, true},
      {"one-off, next day", routine({}, mondayMorning), 1, false},
      {"one-off, undated", routine({}, std::nullopt), 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The name and the offset are data of the row, so a failure is traced by its name and the
    // remaining rows still run.
    EXPECT_EQ(AppState::routineOn(c.routine, monday.addDays(c.dayOffset)), c.on);
  }
}

}  // namespace
