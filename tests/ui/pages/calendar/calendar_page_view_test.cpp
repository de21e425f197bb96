// The Calendar page on virtual time: the toolbar moves between months, clicks
// on the painted grid select dates and start events, the agenda keeps its rows
// across refreshes, and the layout follows the width.
#include "core/state/app_state.h"
#include "support/fakes/fake_openers.h"
#include "support/state_items.h"
#include "support/view_fixture.h"
#include "ui/kit/event_tile.h"
#include "ui/pages/calendar/calendar_agenda.h"
#include "ui/pages/calendar/calendar_month_grid.h"
#include "ui/pages/calendar/calendar_page_view.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace mp::test {
namespace {

// Shows a real CalendarPage at 1200 by 800, works its buttons and painted grid, and checks what
// month(), day() and snapshot() report or what reaches the fake openers. The constructor builds
// the page over the fixture's context. A test then acts, runs ViewFixture::nextTurn() where the
// page has to catch up, and asserts. Events and reminders go straight into the shared state, so
// the agenda and the grid's dots are tested as followers of that state.
class CalendarPageTest : public testing::Test {
 protected:
  CalendarPageTest() {
    page = std::make_unique<CalendarPage>(PageContext{.view = fx.context, .openers = &openers});
    page->resize(1200, 800);
    page->show();
    ViewFixture::nextTurn();
  }
  // The page was given fx.context and a pointer to openers, so it is taken down while both still
  // exist.
  ~CalendarPageTest() override { page.reset(); }

  // Finds the date by scanning the painted cells and returns the middle of its cell in grid
  // coordinates, as QTest's mouse calls expect. For a date outside the grid it records a failure
  // and returns (0, 0), so the test runs on and clicks the corner.
  QPoint centreOf(const QDate& date) const {
    for (int k = 0; k < kGridCells; ++k)
      if (page->grid()->cells()[k].date == date) return page->grid()->cellRect(k).center().toPoint();
    ADD_FAILURE() << "date not in the grid";
    return {};
  }
  template <class W>
  W* child(const char* name) const {
    return page->findChild<W*>(QString::fromLatin1(name));
  }
  // The returned pointer is the one handed to the state, so a test can read the event's id from it
  // afterwards.
  CalendarEventPtr addEvent(const QString& title, Time start) {
    auto e = std::make_shared<CalendarEvent>(CalendarEvent{.title = title, .start = start, .end = start + hours(1)});
    fx.state().upsertEvent(e);
    return e;
  }

  ViewFixture fx;
  FakeOpeners openers;
  std::unique_ptr<CalendarPage> page;
};

TEST_F(CalendarPageTest, StartsOnTodayAndMovesBetweenMonths) {
  EXPECT_EQ(page->month(), QDate(2026, 12, 1));
  EXPECT_EQ(page->day(), QDate(2026, 12, 16));
  EXPECT_EQ(page->snapshot().title, QStringLiteral("December 2026"));
  child<QToolButton>("calendarNext")->click();
  ViewFixture::nextTurn();
  EXPECT_EQ(page->month(), QDate(2027, 1, 1));
  EXPECT_EQ(page->snapshot().title, QStringLiteral("January 2027"));
  // Two clicks with no turn between them must both count: January goes back to November, not to
  // December.
  for (int i = 0; i < 2; ++i) child<QToolButton>("calendarPrev")->click();
  ViewFixture::nextTurn();
  EXPECT_EQ(page->month(), QDate(2026, 11, 1));
  // Paging leaves the selected day alone: November is shown while 16 December stays selected.
  EXPECT_EQ(page->day(), QDate(2026, 12, 16));
  child<QPushButton>("calendarToday")->click();
  ViewFixture::nextTurn();
  EXPECT_EQ(page->month(), QDate(2026, 12, 1));
}

TEST_F(CalendarPageTest, AClickSelectsADateAndADoubleClickStartsAnEventOnIt) {
  // 9 January is in the grid's last row, in the next month.
  const QDate next(2027, 1, 9);
  // Cell 0 is Monday 30 November, so 9 January is 40 days on, in cell 40.
  QTest::mouseClick(page->grid(), Qt::LeftButton, {}, centreOf(next));
  ViewFixture::nextTurn();
  EXPECT_EQ(page->day(), next);
  // Selecting a day of the next month does not turn the page to that month.
  EXPECT_EQ(page->month(), QDate(2026, 12, 1));
  EXPECT_EQ(page->snapshot().agenda.subtitle, QStringLiteral("Saturday 9 January 2027"));

  const QDate date(2026, 12, 22);
  QTest::mouseDClick(page->grid(), Qt::LeftButton, {}, centreOf(date));
  // value(0) yields an empty string when nothing was opened, so the assertion fails cleanly before
  // openers.event is read.
  ASSERT_EQ(openers.calls.value(0), QStringLiteral("event new"));
  EXPECT_EQ(openers.event->start, Time::fromLocal(date, QTime(9, 0)));
  EXPECT_EQ(openers.event->end, Time::fromLocal(date, QTime(10, 0)));
  EXPECT_EQ(openers.event->sourceId, QStringLiteral("local"));
}

TEST_F(CalendarPageTest, TheEventButtonStartsAtTheNextHourOnTheSelectedDate) {
  page->select(QDate(2026, 12, 20));
  // At 23:30 the next full hour is midnight, so an event asked for on 20 December starts at 00:00
  // on the 21st. The hour has to carry into the date.
  fx.f.time.advanceTo(dayAt(0, 23, 30));
  child<QPushButton>("calendarNewEvent")->click();
  ASSERT_EQ(openers.calls, QStringList{QStringLiteral("event new")});
  EXPECT_EQ(openers.event->start, Time::fromLocal(QDate(2026, 12, 21)));
  EXPECT_EQ(openers.event->end, Time::fromLocal(QDate(2026, 12, 21), QTime(1, 0)));
}

TEST_F(CalendarPageTest, AgendaRowsAreKeptAcrossRefreshesAndOpenTheirEvent) {
  const CalendarEventPtr lunch = addEvent(QStringLiteral("Lunch"), dayAt(0, 12));
  ViewFixture::nextTurn();
  // A QPointer turns null when its widget is destroyed, so finding it set after the second refresh
  // proves that the same tile was kept and not rebuilt.
  QPointer<EventTile> tile = page->agenda()->findChild<EventTile*>();
  ASSERT_TRUE(tile);
  addEvent(QStringLiteral("Dinner"), dayAt(0, 19));
  fx.state().upsertReminder(std::make_shared<Reminder>(Reminder{.title = QStringLiteral("Call Ann"), .due = dayAt(0, 15)}));
  ViewFixture::nextTurn();
  EXPECT_TRUE(tile);
  // Lunch and Dinner make two tiles; the reminder is not shown as an EventTile.
  EXPECT_EQ(page->agenda()->findChildren<EventTile*>().size(), 2);
  QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
  EXPECT_EQ(openers.calls, QStringList{QStringLiteral("event ") + lunch->id});
  // Pins the index used next: 30 November plus 16 days is 16 December, the day that holds two
  // events and a reminder.
  ASSERT_EQ(page->grid()->cells()[0].date, QDate(2026, 11, 30));
  EXPECT_GE(page->grid()->cells()[16].dots.size(), 3);
}

TEST_F(CalendarPageTest, ANarrowPageStacksGridAndAgendaAndKeepsOnlyTheLinkIcon) {
  EXPECT_TRUE(child<QPushButton>("calendarNewEvent")->isVisible());
  EXPECT_FALSE(child<QToolButton>("calendarLinked")->isVisible());
  page->resize(420, 800);
  ViewFixture::nextTurn();
  // A layout whose minimum is wider than 420 would hold the page open, so a failure prints that
  // minimum.
  ASSERT_EQ(page->width(), 420) << page->minimumSizeHint().width();
  EXPECT_TRUE(page->snapshot().width.compact);
  EXPECT_FALSE(child<QPushButton>("calendarNewEvent")->isVisible());
  EXPECT_FALSE(child<QPushButton>("calendarSources")->isVisible());
  EXPECT_TRUE(child<QToolButton>("calendarLinked")->isVisible());
  EXPECT_EQ(page->snapshot().title, QStringLiteral("Dec 2026"));
  // The two cards add up to 900, more than the page's 800, so their heights are not shares of the
  // page height.
  EXPECT_EQ(child<QWidget>("calendarGridCard")->height(), 380);
  EXPECT_EQ(child<QWidget>("calendarAgendaCard")->height(), 520);
}

}  // namespace
}  // namespace mp::test
