// The month grid's dates and dots, the agenda of a date and the new events the
// page starts, on virtual time (Wednesday 16 December 2026, 09:00).
#include "core/state/app_state.h"
#include "support/state_items.h"
#include "support/view_fixture.h"
#include "ui/pages/calendar/calendar_page_snapshot.h"

#include <gtest/gtest.h>

namespace mp::test {
namespace {

// Checks the data behind the calendar page without building a widget: the month grid, its dots,
// the agenda and the start times of new events. Tests put events, reminders and notes into the
// state of the fixture and compare what the snapshot functions return for given dates and widths.
// The current time comes from the fixture's virtual clock, so results do not depend on the day of
// the run. The done colour is passed in as an argument, which lets a test recognise it among the
// dots.
constexpr Argb kDone = 0xFF808080;

class CalendarSnapshotTest : public testing::Test {
 protected:
  // Stores the event through the state, so the grid and agenda find it there. All of them share
  // the title "E", since these tests tell them apart by date, count or colour.
  CalendarEventPtr event(Time start, Time end, bool allDay = false, QString source = QStringLiteral("local")) {
    auto e = std::make_shared<CalendarEvent>(
        CalendarEvent{.sourceId = source, .title = QStringLiteral("E"), .start = start, .end = end, .allDay = allDay});
    fx.state().upsertEvent(e);
    return e;
  }
  Argb localColor() { return fx.state().sourceById(QStringLiteral("local"))->color; }
  // Passes the month's date as the selected date too. The shown argument limits the dots in a
  // cell, and the rest go into its count.
  std::array<CalendarCell, kGridCells> cells(QDate month, int shown = 6) {
    return calendarCells(fx.state(), month, month, fx.f.time.now().date(), shown, kDone);
  }
  // Returns a reference into the given array, so a caller that passes a temporary must copy the
  // cell or use it within the same statement. If the date is missing, the test is marked failed
  // but continues with an empty cell.
  static const CalendarCell& cellOf(const std::array<CalendarCell, kGridCells>& cells, QDate date) {
    for (const CalendarCell& c : cells)
      if (c.date == date) return c;
    static const CalendarCell none;
    ADD_FAILURE() << "no cell for " << date.toString(Qt::ISODate).toStdString();
    return none;
  }

  ViewFixture fx;
};

TEST_F(CalendarSnapshotTest, TheGridHasFortyTwoConsecutiveDatesFromTheWeekStart) {
  // February 2027 starts on a Monday and has exactly four weeks.
  const QDate february(2027, 2, 1);
  struct Case {
    bool monday;
    QDate first;
    QStringList headers;
  };
  for (const Case& c : {Case{true, QDate(2027, 2, 1), {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}},
                        Case{false, QDate(2027, 1, 31), {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}}}) {
    fx.state().updateSettings([&](Settings& s) { s.weekStartsMonday = c.monday; });
    // Built again for each case, after the setting has changed, as the week start is read from the
    // state.
    const CalendarPageSnapshot s = calendarPageSnapshot(fx.state(), february, february, fx.f.time.now(), 1200, kDone);
    EXPECT_EQ(s.weekdays, c.headers);
    EXPECT_EQ(s.cells.front().date, c.first);
    for (int k = 0; k < kGridCells; ++k) EXPECT_EQ(s.cells[k].date, c.first.addDays(k)) << k;
    EXPECT_EQ(s.title, QStringLiteral("February 2027"));
    // 1 February is cell 0 when weeks start on Monday and cell 1 when they start on Sunday, after
    // 31 January.
    EXPECT_TRUE(s.cells[c.monday ? 0 : 1].inMonth);
    // Cell 35 is 8 March with a Monday start and 7 March with a Sunday start, so it lies outside
    // the month either way.
    EXPECT_FALSE(s.cells[35].inMonth);
  }
}

TEST_F(CalendarSnapshotTest, AnOccurrenceMarksEachDateItCoversUpToFortyTwo) {
  struct Case {
    const char* name;
    Time start;
    Time end;
    bool allDay;
    QList<QDate> marked;
  };
  const QDate d(2027, 2, 10);
  QList<QDate> fortyTwo;
  for (int i = 0; i < 42; ++i) fortyTwo << d.addDays(i);
  // A timed event also marks the date its end falls on, even at exactly 00:00, while an all-day
  // end is exclusive. From 10 February, 23:00 to 00:00 marks the 10th and 11th, but the all-day
  // event ending on the 11th marks the 10th alone. The 50-day event stops after 42 dates.
  const QList<Case> cases{
      {"23:00 to 00:00", Time::fromLocal(d, QTime(23, 0)), Time::fromLocal(d.addDays(1)), false, {d, d.addDays(1)}},
      {"one all-day date", Time::fromLocal(d), Time::fromLocal(d.addDays(1)), true, {d}},
      {"50 days", Time::fromLocal(d), Time::fromLocal(d.addDays(50)), true, fortyTwo},
  };
  for (const Case& c : cases) {
    const CalendarEvent e{.start = c.start, .end = c.end, .allDay = c.allDay};
    // The occurrence is passed in directly and the event is never stored in the state.
    const DotMap dots = calendarDots({EventOccurrence::of(e, e.start)}, {}, fx.state(), kDone);
    QList<int> keys = dots.keys();
    // Sorting removes any dependence on the map's own order. The expected keys are in date order,
    // so the comparison needs dayKey to grow with the date, also from February into March.
    std::sort(keys.begin(), keys.end());
    QList<int> expected;
    for (const QDate& m : c.marked) expected << dayKey(m);
    EXPECT_EQ(keys, expected) << c.name;
    // One occurrence gives exactly one dot on each date, in the colour of the local calendar.
    for (const QList<Argb>& colors : dots) EXPECT_EQ(colors, QList<Argb>{localColor()}) << c.name;
  }
}

TEST_F(CalendarSnapshotTest, DotsTakeTheCalendarsListsAndDoneColours) {
  const QDate d(2027, 2, 10);
  auto work = std::make_shared<CalendarSource>(CalendarSource{.id = QStringLiteral("work"), .color = 0xFF3DD68C});
  // A calendar that is switched off: its 13:00 event must add no dot to the list below.
  auto hidden = std::make_shared<CalendarSource>(CalendarSource{.id = QStringLiteral("hidden"), .enabled = false});
  fx.state().upsertSource(work);
  fx.state().upsertSource(hidden);
  event(Time::fromLocal(d, QTime(9, 0)), Time::fromLocal(d, QTime(10, 0)), false, QStringLiteral("work"));
  event(Time::fromLocal(d, QTime(13, 0)), Time::fromLocal(d, QTime(14, 0)), false, QStringLiteral("hidden"));
  hold(fx.state(), {.title = QStringLiteral("own"), .due = Time::fromLocal(d, QTime(15, 0)), .color = 0xFFB383FF});
  hold(fx.state(), {.title = QStringLiteral("listed"), .due = Time::fromLocal(d, QTime(16, 0))});
  hold(fx.state(), {.title = QStringLiteral("done"), .due = Time::fromLocal(d, QTime(17, 0)), .done = true});
  const Argb inbox = fx.state().listById(QStringLiteral("inbox"))->color;
  // The event's calendar colour comes first, then the reminders: one with its own colour, one that
  // falls back to its list's colour, and a done one that takes kDone instead of the list's.
  EXPECT_EQ(cellOf(cells(QDate(2027, 2, 1)), d).dots,
            (QList<Argb>{0xFF3DD68C, 0xFFB383FF, inbox, kDone}));
  // An occurrence whose calendar is gone (the state leaves those out; a caller may not).
  const CalendarEvent orphan{.sourceId = QStringLiteral("gone"), .start = Time::fromLocal(d), .end = Time::fromLocal(d)};
  // Start and end are the same midnight, and such an event of no length still marks its date.
  EXPECT_EQ(calendarDots({EventOccurrence::of(orphan, orphan.start)}, {}, fx.state(), kDone).value(dayKey(d)),
            QList<Argb>{kMissingCalendarColor});
}

TEST_F(CalendarSnapshotTest, SevenDotsShowSixOrThreeAndTheRestAsACount) {
  const QDate d(2027, 2, 10);
  for (int i = 0; i < 7; ++i) event(Time::fromLocal(d, QTime(8 + i, 0)), Time::fromLocal(d, QTime(8 + i, 30)));
  // The cell is copied because the array returned by cells() is gone after this statement. Seven
  // events with six dots shown leave 7 - 6 = 1 in the count.
  const CalendarCell wide = cellOf(cells(QDate(2027, 2, 1), CalendarWidth::of(1200).dotsShown()), d);
  EXPECT_EQ(wide.dots.size(), 6);
  EXPECT_EQ(wide.more, 1);
  // The compact width shows three dots, so 7 - 3 = 4 go into the count.
  const CalendarCell compact = cellOf(cells(QDate(2027, 2, 1), CalendarWidth::of(420).dotsShown()), d);
  EXPECT_EQ(compact.dots.size(), 3);
  EXPECT_EQ(compact.more, 4);
}

TEST_F(CalendarSnapshotTest, TheWidthDecidesTheLayout) {
  struct Case {
    int width;
    bool wide;
    bool compact;
  };
  // The cases sit on both sides of each limit: wide starts at 901 and compact ends at 699. From
  // 700 to 900 neither flag is set.
  for (const Case& c : {Case{1200, true, false}, Case{901, true, false}, Case{900, false, false},
                        Case{700, false, false}, Case{699, false, true}, Case{420, false, true}}) {
    EXPECT_EQ(CalendarWidth::of(c.width).wide, c.wide) << c.width;
    EXPECT_EQ(CalendarWidth::of(c.width).compact, c.compact) << c.width;
  }
  const QDate march(2027, 3, 1);
  // At the compact width the title uses the short month name, where width 1200 gives the full one.
  EXPECT_EQ(calendarPageSnapshot(fx.state(), march, march, fx.f.time.now(), 420, kDone).title,
            QStringLiteral("Mar 2027"));
}

TEST_F(CalendarSnapshotTest, TheAgendaListsTheDatesEventsRemindersAndNotes) {
  const QDate today = fx.f.time.now().date();
  event(Time::fromLocal(today, QTime(14, 0)), Time::fromLocal(today, QTime(15, 0)));
  event(Time::fromLocal(today.addDays(1), QTime(14, 0)), Time::fromLocal(today.addDays(1), QTime(15, 0)));
  // Done and already past at 09:00, yet still listed, because the agenda goes by the due date
  // alone.
  hold(fx.state(), {.title = QStringLiteral("Done today"), .due = Time::fromLocal(today, QTime(8, 0)), .done = true});
  auto note = [&](Note n) {
    auto held = std::make_shared<Note>(std::move(n));
    seed(fx.state(), Collection::notes, [&](StateData& data) { data.notes.append(held); }, quietly);
  };
  const Time lastWeek = dayAt(-7, 10);
  const Time todayAt = dayAt(0, 8);
  // Listed for its change today although it was created last week. The blank first line of the
  // body is skipped and the next one trimmed, which gives "first".
  note({.title = QStringLiteral("Changed today"), .body = QStringLiteral("  \n first\nsecond"),
        .createdAt = lastWeek, .updatedAt = todayAt});
  // Being archived does not keep a note out, and a note with text but no title is shown as
  // "Untitled".
  note({.body = QStringLiteral("no title"), .archived = true, .createdAt = todayAt, .updatedAt = todayAt});
  note({.title = QStringLiteral("In the bin"), .deleted = true, .createdAt = todayAt, .updatedAt = todayAt});
  // With neither title nor body, this note is left out although its dates match.
  note({.createdAt = todayAt, .updatedAt = todayAt});
  note({.title = QStringLiteral("Old"), .createdAt = lastWeek, .updatedAt = lastWeek});

  const CalendarAgenda a = calendarAgenda(fx.state(), today);
  EXPECT_EQ(a.heading, QStringLiteral("Today"));
  EXPECT_EQ(a.subtitle, QStringLiteral("Wednesday 16 December 2026"));
  ASSERT_EQ(a.events.size(), 1);
  ASSERT_EQ(a.reminders.size(), 1);
  EXPECT_EQ(a.reminders.first()->title, QStringLiteral("Done today"));
  ASSERT_EQ(a.notes.size(), 2);
  EXPECT_EQ(a.notes[0].title, QStringLiteral("Changed today"));
  EXPECT_EQ(a.notes[0].firstLine, QStringLiteral("first"));
  EXPECT_EQ(a.notes[1].title, QStringLiteral("Untitled"));
  // Nothing is stored for that date, so all parts of the agenda are empty.
  EXPECT_TRUE(calendarAgenda(fx.state(), today.addDays(5)).empty());
}

TEST_F(CalendarSnapshotTest, NewEventsStartWhereThePageSays) {
  const QDate selected(2027, 2, 10);
  // The date comes from the selection and the time from the next full hour after now. 23:30 rounds
  // up to 24:00, which is midnight of the following day, 11 February, and the event lasts one
  // hour.
  const CalendarEventPtr late = newEventAfterHour(selected, Time::fromLocal(2026, 12, 16, 23, 30));
  EXPECT_EQ(late->start, Time::fromLocal(selected.addDays(1)));
  EXPECT_EQ(late->end, Time::fromLocal(selected.addDays(1), QTime(1, 0)));
  EXPECT_EQ(late->sourceId, QStringLiteral("local"));
  EXPECT_TRUE(late->title.isEmpty());
  // 9:05 moves on to 10:00, as the minutes are dropped and one hour is added.
  const CalendarEventPtr morning = newEventAfterHour(selected, Time::fromLocal(2026, 12, 16, 9, 5));
  EXPECT_EQ(morning->start, Time::fromLocal(selected, QTime(10, 0)));
  // Takes no current time: an event started from a date runs from 09:00 to 10:00.
  const CalendarEventPtr onDate = newEventOnDate(selected);
  EXPECT_EQ(onDate->start, Time::fromLocal(selected, QTime(9, 0)));
  EXPECT_EQ(onDate->end, Time::fromLocal(selected, QTime(10, 0)));
}

}  // namespace
}  // namespace mp::test
