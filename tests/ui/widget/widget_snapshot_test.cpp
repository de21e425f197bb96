// The desktop widget's card as a snapshot: which sections show, their labels,
// counts and limits, and the order of the day lists, on a real state with
// virtual time (Wednesday 16 December 2026, 09:00).
// test-zones: UTC America/New_York
#include "ui/widget/widget_snapshot.h"

#include "core/settings/settings.h"
#include "support/app_state_internals.h"
#include "support/qstring_printer.h"
#include "support/state_items.h"

#include <gtest/gtest.h>

namespace mp {
namespace {

using test::dayAt;
using test::hold;
using test::internals;

// Each test fills a real AppState through the helpers below and then takes snap(), which works out
// the whole card as plain data from the state, the view state, the surroundings and the current
// virtual time. A snapshot does not follow later changes, so every change to items, settings or
// clock needs a new snap() before it can be checked. The tests look sections up by key, such as
// "day-0" for today or "overdue", and get null for a section that the card leaves out.
class WidgetSnapshotTest : public testing::Test {
 protected:
  explicit WidgetSnapshotTest(Time start = dayAt(0, 9)) : f(start), state(test::loadUnseeded(f)) {}

  // Returns the held reminder, so that a test can use its id later, as the editing test does.
  ReminderPtr add(Reminder r) { return hold(state, std::move(r)); }
  ReminderPtr due(const QString& title, Time at, ItemKind kind = ItemKind::task) {
    return add({.title = title, .due = at, .kind = kind});
  }
  // Events are appended straight to the state's data through seed, whereas reminders go in through
  // hold.
  void event(const QString& title, Time start, Time end, bool allDay = false) {
    auto e = std::make_shared<CalendarEvent>(
        CalendarEvent{.title = title, .start = start, .end = end, .allDay = allDay});
    test::seed(state, Collection::events, [&](StateData& d) { d.events.append(e); }, test::quietly);
  }
  void range(WidgetRange r) {
    state.updateSettings([r](Settings& s) { s.widgetRange = r; });
  }
  // Each alert is prepended, so the highest number ends up first: raiseAlerts(3) gives a2, a1, a0.
  // Ids start again at a0 on every call, so a test that calls this twice has to clear the active
  // list in between.
  void raiseAlerts(int n) {
    for (int i = 0; i < n; ++i) {
      const QString id = QStringLiteral("a%1").arg(i);
      internals(state).active().prepend(std::make_shared<ActiveAlert>(
          ActiveAlert{.alert = {.key = QStringLiteral("r:") + id, .fireAt = f.time.now(), .refId = id, .title = id}}));
    }
  }
  // The time is read at the moment of the call, so moving the clock is enough to change the next
  // snapshot.
  WidgetSnapshot snap(WidgetViewState view = {}, WidgetSurroundings around = {}) {
    return widgetSnapshot(state, view, around, f.time.now());
  }
  static QStringList titles(const WidgetSnapshot& s) {
    QStringList out;
    for (const WidgetSection& section : s.sections) out << section.title;
    return out;
  }
  // A missing section gives an empty list, so a comparison with expected titles fails with a
  // readable message instead of dereferencing null. A row is taken to hold a reminder, an
  // occurrence or an upcoming entry; the last is used unchecked when the first two are null.
  static QStringList rowTitles(const WidgetSection* s) {
    QStringList out;
    if (!s) return out;
    for (const WidgetRow& r : s->rows)
      out << (r.reminder ? r.reminder->title : r.occurrence ? r.occurrence->event.title : r.upcoming->title);
    return out;
  }

  // Members are initialised in the order they are declared, and state refers to what loadUnseeded
  // makes from f, so f has to stay above it.
  test::StateFixture f;
  AppState& state;
};

// With the range left at one day, an empty today gets no section at all, and it is this lack of
// sections that turns on allClear.
TEST_F(WidgetSnapshotTest, TodayWithNothingDueShowsNoDayLabelButAllClear) {
  const WidgetSnapshot s = snap();
  EXPECT_EQ(s.days, 1);
  EXPECT_EQ(s.section(QStringLiteral("day-0")), nullptr);
  EXPECT_TRUE(s.sections.empty());
  EXPECT_TRUE(s.allClear);
}

// With more than one day in range, an empty day keeps its section and is marked nothingPlanned.
// Those sections alone are enough to hold allClear off, even though no item exists.
TEST_F(WidgetSnapshotTest, SeveralDaysLabelEveryDayAndNeverShowTheHint) {
  struct Case {
    WidgetRange range;
    QStringList labels;
  };
  // The first two days have fixed names and later ones their weekday. Counting from Wednesday 16
  // December, three days end on Friday the 18th and seven on Tuesday the 22nd.
  const Case cases[] = {
      {WidgetRange::threeDays, {"Today", "Tomorrow", "Friday"}},
      {WidgetRange::week, {"Today", "Tomorrow", "Friday", "Saturday", "Sunday", "Monday", "Tuesday"}},
  };
  for (const Case& c : cases) {
    range(c.range);
    const WidgetSnapshot s = snap();
    EXPECT_EQ(titles(s), c.labels);
    for (const WidgetSection& day : s.sections) {
      EXPECT_TRUE(day.nothingPlanned) << day.key.toStdString();
      EXPECT_EQ(day.count, 0);
    }
    EXPECT_FALSE(s.allClear);
  }
}

// The items go in out of order on purpose of the check: the ten o'clock one is first in and last
// out. Both all-day entries stand at midnight and come before the timed ones at 9:30 and 10:00,
// and reminders and events share one list and one count.
TEST_F(WidgetSnapshotTest, DayListPutsAllDayEntriesFirstThenByTime) {
  due(QStringLiteral("Timed at ten"), dayAt(0, 10));
  add({.title = QStringLiteral("All-day errand"), .due = dayAt(0, 0), .allDay = true});
  event(QStringLiteral("Standup"), dayAt(0, 9, 30), dayAt(0, 9, 45));
  // A one-day all-day event runs from midnight to the following midnight.
  event(QStringLiteral("Holiday"), dayAt(0, 0), dayAt(1, 0), true);
  const WidgetSnapshot s = snap();
  const WidgetSection* today = s.section(QStringLiteral("day-0"));
  ASSERT_NE(today, nullptr);
  EXPECT_EQ(today->title, QStringLiteral("Today"));
  EXPECT_EQ(rowTitles(today), (QStringList{"All-day errand", "Holiday", "Standup", "Timed at ten"}));
  EXPECT_EQ(today->count, 4);
}

// Two events begin yesterday and reach into today. Their sort time is raised to today's midnight,
// so the shift that began at 22:00 comes before the call at 00:30. Both events then have the same
// sort time, and the all-day flag puts the conference first.
TEST_F(WidgetSnapshotTest, AnOccurrenceBegunEarlierSortsAtMidnightAndKeepsItsAllDayFlag) {
  due(QStringLiteral("Early call"), dayAt(0, 0, 30));
  event(QStringLiteral("Night shift"), dayAt(-1, 22), dayAt(0, 2));
  event(QStringLiteral("Conference"), dayAt(-1, 0), dayAt(1, 0), true);
  const WidgetSnapshot s = snap();
  const WidgetSection* today = s.section(QStringLiteral("day-0"));
  ASSERT_NE(today, nullptr);
  // This has to be an ASSERT, because the lines below index the rows.
  ASSERT_EQ(rowTitles(today), (QStringList{"Conference", "Night shift", "Early call"}));
  EXPECT_TRUE(today->rows[0].allDay);
  EXPECT_EQ(today->rows[0].sortAt, dayAt(0, 0));
  EXPECT_FALSE(today->rows[1].allDay);
  EXPECT_EQ(today->rows[1].sortAt, dayAt(0, 0));
  // An event row's key is built from the occurrence's own key behind an "ev:" prefix.
  EXPECT_EQ(today->rows[1].key, QStringLiteral("ev:") + today->rows[1].occurrence->key());
}

// Overdue goes by the day, not the hour. At 09:00 the 08:00 reminder is already past but stays
// under Today, while yesterday's 17:00 one is overdue. The overdue title carries its count; the
// day title does not.
TEST_F(WidgetSnapshotTest, YesterdaysOpenReminderIsOverdueAndThisMorningsIsToday) {
  due(QStringLiteral("Pay rent"), dayAt(-1, 17));
  due(QStringLiteral("Water plants"), dayAt(0, 8));
  const WidgetSnapshot s = snap();
  EXPECT_EQ(titles(s), (QStringList{"Overdue · 1", "Today"}));
  const WidgetSection* overdue = s.section(QStringLiteral("overdue"));
  EXPECT_EQ(overdue->color, std::optional<Argb>(0xFFFF5C6C));
  EXPECT_TRUE(overdue->moveAll);
  EXPECT_EQ(rowTitles(overdue), QStringList{"Pay rent"});
  EXPECT_EQ(rowTitles(s.section(QStringLiteral("day-0"))), QStringList{"Water plants"});
}

// count and the number in the title come from the full list, while rows stops at the section's
// limit. Here 5 projects give 4 rows, 6 overdue reminders give 5 and 7 to-dos give 6.
TEST_F(WidgetSnapshotTest, ListsAreCountedWholeAndCutToTheirLimits) {
  for (int i = 0; i < 5; ++i)
    add({.title = QStringLiteral("Project %1").arg(i), .kind = ItemKind::project});
  // These fall at 08:00 to 13:00 two days ago, so all six are overdue.
  for (int i = 0; i < 6; ++i) due(QStringLiteral("Late %1").arg(i), dayAt(-2, 8 + i));
  // Without a due time a plain reminder belongs to the to-do section, not to a day.
  for (int i = 0; i < 7; ++i) add({.title = QStringLiteral("Todo %1").arg(i)});
  const WidgetSnapshot s = snap();

  const WidgetSection* projects = s.section(QStringLiteral("projects"));
  ASSERT_NE(projects, nullptr);
  EXPECT_EQ(projects->count, 5);
  EXPECT_EQ(projects->rows.size(), 4);
  EXPECT_EQ(projects->rows[0].kind, WidgetRowKind::project);

  const WidgetSection* overdue = s.section(QStringLiteral("overdue"));
  EXPECT_EQ(overdue->title, QStringLiteral("Overdue · 6"));
  EXPECT_EQ(overdue->rows.size(), 5);
  EXPECT_EQ(overdue->movable.size(), 6);  // the move-all button moves them all

  const WidgetSection* todo = s.section(QStringLiteral("todo"));
  EXPECT_EQ(todo->title, QStringLiteral("To do"));
  EXPECT_EQ(todo->count, 7);
  EXPECT_EQ(todo->rows.size(), 6);
  // The number is what the limit cut off: 7 to-dos less 6 rows.
  EXPECT_EQ(todo->more, QStringLiteral("+1 more to-dos"));
  EXPECT_EQ(todo->moreRequest, QStringLiteral("todos"));
}

// The edge of the limit: six to-dos fill the six rows exactly, so nothing is left over.
TEST_F(WidgetSnapshotTest, SixUndatedToDosNeedNoMoreButton) {
  for (int i = 0; i < 6; ++i) add({.title = QStringLiteral("Todo %1").arg(i)});
  // The section belongs to the temporary snapshot, which lives only to the end of this statement,
  // so its pointer must not be kept.
  EXPECT_TRUE(snap().section(QStringLiteral("todo"))->more.isEmpty());
}

// Projects, routines and medications are left out of the day lists whatever their due time, and
// the project dated yesterday does not make an overdue section either. The same filter holds for
// movable, so moving today's items cannot carry a dose or a routine along.
TEST_F(WidgetSnapshotTest, KindsWithTheirOwnSectionStayOutOfTheDayAndOverdueLists) {
  due(QStringLiteral("Launch"), dayAt(0, 11), ItemKind::project);
  due(QStringLiteral("Old launch"), dayAt(-1, 11), ItemKind::project);
  due(QStringLiteral("Stretch"), dayAt(0, 12), ItemKind::routine);
  due(QStringLiteral("Pill"), dayAt(0, 13), ItemKind::medication);
  due(QStringLiteral("Call Ann"), dayAt(0, 14));
  const WidgetSnapshot s = snap();
  EXPECT_EQ(s.section(QStringLiteral("overdue")), nullptr);
  const WidgetSection* today = s.section(QStringLiteral("day-0"));
  EXPECT_EQ(rowTitles(today), QStringList{"Call Ann"});
  ASSERT_EQ(today->movable.size(), 1);
  EXPECT_EQ(today->movable[0]->title, QStringLiteral("Call Ann"));
}

// The first alert has its own card, so the button counts n - 1: nothing for none or one, "+1 more
// alert" for two, and the plural from three. Dismiss-all appears from two alerts on.
TEST_F(WidgetSnapshotTest, MoreAlertsButtonCountsTheOthers) {
  struct Case {
    int alerts;
    QString more;
    bool dismissAll;
  };
  const Case cases[] = {{0, {}, false}, {1, {}, false}, {2, "+1 more alert", true}, {3, "+2 more alerts", true}};
  for (const Case& c : cases) {
    // raiseAlerts adds to the list, so the alerts of the case before have to go first.
    internals(state).active().clear();
    raiseAlerts(c.alerts);
    const WidgetAlerts a = snap().alerts;
    EXPECT_EQ(a.count, c.alerts);
    EXPECT_EQ(a.more, c.more) << c.alerts;
    EXPECT_EQ(a.dismissAll, c.dismissAll) << c.alerts;
    EXPECT_EQ(a.first != nullptr, c.alerts > 0);
  }
  // The last case left three alerts active, and a2 was prepended last.
  EXPECT_EQ(snap().alerts.first->alert.refId, QStringLiteral("a2"));  // the newest
}

// The flag needs an open, non-repeating reminder due today. A daily one, a finished one and
// tomorrow's one-off each fail one of these conditions.
TEST_F(WidgetSnapshotTest, RestToTomorrowOnlyOverTodaysOpenOneOffs) {
  // day-1 has a section only when the range goes beyond today; with one day the lookups below
  // would return null.
  range(WidgetRange::threeDays);
  ReminderPtr daily = add({.title = QStringLiteral("Stand up"), .due = dayAt(0, 15),
                           .repeat = {.freq = RepeatFreq::daily}});
  add({.title = QStringLiteral("Done already"), .due = dayAt(0, 10), .done = true});
  due(QStringLiteral("Tomorrow's one-off"), dayAt(1, 10));
  WidgetSnapshot s = snap();
  EXPECT_FALSE(s.section(QStringLiteral("day-0"))->restToTomorrow);
  EXPECT_FALSE(s.section(QStringLiteral("day-1"))->restToTomorrow);

  due(QStringLiteral("Call Ann"), dayAt(0, 16));
  s = snap();
  EXPECT_TRUE(s.section(QStringLiteral("day-0"))->restToTomorrow);
  // Of today's three reminders only one can be moved; the repeating and the finished ones are not
  // counted in.
  EXPECT_EQ(s.section(QStringLiteral("day-0"))->movable.size(), 1);
  EXPECT_FALSE(s.section(QStringLiteral("day-1"))->restToTomorrow);
}

// While the setting is off, a finished reminder does not even bring up today's section. Once shown
// it is a row like the others, but it leaves nothing open to push to tomorrow.
TEST_F(WidgetSnapshotTest, CompletedRemindersStayOnlyWhenAskedFor) {
  add({.title = QStringLiteral("Ticked"), .due = dayAt(0, 8), .done = true});
  EXPECT_EQ(snap().section(QStringLiteral("day-0")), nullptr);
  state.updateSettings([](Settings& s) { s.widgetShowCompleted = true; });
  const WidgetSnapshot s = snap();
  const WidgetSection* today = s.section(QStringLiteral("day-0"));
  ASSERT_NE(today, nullptr);
  EXPECT_EQ(rowTitles(today), QStringList{"Ticked"});
  EXPECT_FALSE(today->restToTomorrow);
}

// The list begins on the day after the last one shown. With one day both reminders are coming up;
// the week covers day 0 to day 6, so the one on day 3 moves into its own day section and only day
// 8 stays.
TEST_F(WidgetSnapshotTest, ComingUpStartsAfterTheShownDays) {
  due(QStringLiteral("In three days"), dayAt(3, 10));
  due(QStringLiteral("In eight days"), dayAt(8, 10));
  EXPECT_EQ(rowTitles(snap().section(QStringLiteral("upcoming"))),
            (QStringList{"In three days", "In eight days"}));
  range(WidgetRange::week);
  const WidgetSnapshot s = snap();
  EXPECT_EQ(rowTitles(s.section(QStringLiteral("upcoming"))), QStringList{"In eight days"});
  EXPECT_EQ(rowTitles(s.section(QStringLiteral("day-3"))), QStringList{"In three days"});
}

// Five reminders on the next five days are cut to four rows. Editing one changes that row's kind
// to reminder and leaves its place and its neighbours as they were.
TEST_F(WidgetSnapshotTest, ComingUpShowsFourAndTheEditedItemAsItsRow) {
  QList<ReminderPtr> later;
  for (int i = 1; i <= 5; ++i) later << due(QStringLiteral("Later %1").arg(i), dayAt(i, 10));
  WidgetSnapshot s = snap();
  const WidgetSection* up = s.section(QStringLiteral("upcoming"));
  ASSERT_EQ(up->rows.size(), 4);
  EXPECT_EQ(up->rows[0].kind, WidgetRowKind::upcoming);

  s = snap({.editingId = later[1]->id});
  // The pointer taken before belonged to the old snapshot, so the section is looked up again after
  // the assignment.
  up = s.section(QStringLiteral("upcoming"));
  EXPECT_EQ(up->rows[1].kind, WidgetRowKind::reminder);
  EXPECT_EQ(up->rows[1].key, later[1]->id);
  EXPECT_EQ(up->rows[0].kind, WidgetRowKind::upcoming);
}

// Sections marked drawn hold allClear off just as lists of rows do. The test hides them step by
// step until none is left. Their order on the card is fixed: the medication is added last here,
// yet its section comes second.
TEST_F(WidgetSnapshotTest, SectionsTheCardDrawsCountAgainstAllClear) {
  add({.title = QStringLiteral("Move house"), .kind = ItemKind::project});
  add({.title = QStringLiteral("Morning"), .due = dayAt(0, 7), .kind = ItemKind::routine});
  auto note = std::make_shared<Note>(Note{.title = QStringLiteral("Door code"), .pinned = true});
  test::seed(state, Collection::notes, [&](StateData& d) { d.notes.append(note); }, test::quietly);
  add({.title = QStringLiteral("Metformin"), .due = dayAt(0, 20), .kind = ItemKind::medication});
  WidgetSnapshot s = snap();
  EXPECT_EQ(titles(s), (QStringList{"Projects", "Medications", "Routines", "Notes"}));
  for (const WidgetSection& section : s.sections)
    EXPECT_TRUE(section.drawn) << section.key.toStdString();
  EXPECT_FALSE(s.allClear) << "the card draws its notes itself";

  // Each update changes only the fields it assigns, so what is hidden in one step stays hidden in
  // the next.
  state.updateSettings([](Settings& st) {
    st.widgetShowPinnedNotes = false;
    st.widgetShowMeds = false;
  });
  s = snap();
  EXPECT_EQ(titles(s), (QStringList{"Projects", "Routines"}));
  EXPECT_FALSE(s.allClear) << "the project cards are drawn in the card";

  state.updateSettings([](Settings& st) { st.widgetShowProjects = false; });
  s = snap();
  EXPECT_EQ(titles(s), (QStringList{"Routines"}));
  EXPECT_FALSE(s.allClear) << "the card draws its routines itself";

  state.updateSettings([](Settings& st) {
    st.widgetShowProjects = false;
    st.widgetShowRoutines = false;
    st.widgetShowPinnedNotes = false;
  });
  // Medications are still hidden from the earlier step, and an empty today adds no section in the
  // one-day range, so nothing remains.
  EXPECT_TRUE(snap().sections.empty());
  EXPECT_TRUE(snap().allClear);
}

// The line needs three things at once: overlay mode, the click-through setting on, and a widget
// that is not interactive just now. Only the first case meets them all; each of the others breaks
// exactly one.
TEST_F(WidgetSnapshotTest, ClickThroughLineOnlyOnAnOverlayThatLetsClicksThrough) {
  struct Case {
    WidgetMode mode;
    bool interactive;
    bool clickThrough;
    bool shown;
  };
  const Case cases[] = {
      {WidgetMode::overlay, false, true, true},  {WidgetMode::overlay, true, true, false},
      {WidgetMode::overlay, false, false, false}, {WidgetMode::sticky, false, true, false},
      {WidgetMode::off, false, true, false},
  };
  for (const Case& c : cases) {
    state.updateSettings([&](Settings& s) {
      s.widgetMode = c.mode;
      s.overlayClickThrough = c.clickThrough;
    });
    // interactive comes in with the surroundings, while mode and click-through are read from the
    // settings.
    EXPECT_EQ(snap({}, {.interactive = c.interactive}).clickThrough, c.shown)
        << static_cast<int>(c.mode) << c.interactive << c.clickThrough;
  }
}

TEST_F(WidgetSnapshotTest, TheFontScaleIsHandedOn) {
  state.updateSettings([](Settings& s) { s.widgetFontScale = 1.5; });
  EXPECT_DOUBLE_EQ(snap().fontScale, 1.5);
}

// powerAt is a moment in milliseconds. It is set 30 minutes ahead and the clock then jumps 31, one
// minute past it, so the countdown ends through time alone, without another settings change by the
// test.
TEST_F(WidgetSnapshotTest, PowerCountdownOnlyWhileATimerIsPending) {
  EXPECT_FALSE(snap().powerCountdown);
  state.updateSettings([&](Settings& s) { s.powerAt = (f.time.now() + minutes(30)).ms(); });
  EXPECT_TRUE(snap().powerCountdown);
  f.time.jumpClock(minutes(31));
  EXPECT_FALSE(snap().powerCountdown);
}

}  // namespace
}  // namespace mp
