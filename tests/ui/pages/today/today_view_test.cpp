// The Today page as a view on a real state with virtual time: its layout at
// the widths where it changes, what its taps open, and what a refresh keeps
// (rows, typed text and focus, the folded tile, the scroll position); a long
// overdue list builds its rows as they near the viewport.
#include "ui/pages/today/today_view.h"

#include "support/app_state_internals.h"
#include "support/fakes/fake_openers.h"
#include "support/qstring_printer.h"
#include "support/state_items.h"
#include "support/view_fixture.h"
#include "ui/kit/event_tile.h"
#include "ui/kit/quick_add_bar.h"
#include "ui/kit/reminder_tile.h"
#include "ui/kit/shortcut_chip.h"
#include "ui/pages/medications/medications_section_view.h"
#include "ui/pages/today/today_day_card.h"
#include "ui/pages/today/today_header.h"
#include "ui/pages/today/today_section_view.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace mp {
namespace {

using test::dayAt;
using test::hold;

class TodayViewTest : public testing::Test {
 protected:
  TodayViewTest() { state().start(); }
  AppState& state() { return fx.state(); }
  // Lets the event loop take a turn. Layouts and refreshes are queued, so their result can be
  // checked only after this.
  static void settle() { test::ViewFixture::nextTurn(); }
  // Returns a page that is already laid out at the given size. Its go callback captures the
  // fixture, so the page must not outlive the test; held in a local variable, it goes first.
  std::unique_ptr<TodayPage> shown(QSize size = {1200, 800}) {
    auto page = std::make_unique<TodayPage>(
        PageContext{.view = fx.context, .openers = &openers, .go = [this](const QString& r) { requests << r; }});
    page->resize(size);
    page->show();
    settle();
    return page;
  }
  // Returns the same record it stores, so a test can check that an editor was given that very one.
  CalendarEventPtr event(const QString& title, Time start, Time end) {
    auto e = std::make_shared<CalendarEvent>(CalendarEvent{.title = title, .start = start, .end = end});
    test::seed(state(), Collection::events, [&](StateData& d) { d.events.append(e); }, test::quietly);
    return e;
  }
  // Clicks 4 pixels in from the top right corner, reckoned from the widget's present width, so the
  // widget has to be laid out first.
  static void tap(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() - 4, 4)); }

  test::ViewFixture fx;
  test::FakeOpeners openers;
  QStringList requests;
};

TEST_F(TodayViewTest, TheLayoutChangesAtItsWidths) {
  struct Case {
    int width;
    bool compact, cardWide, twoColumns;
  };
  // One page goes through all the widths, so the test also covers switching the layout of a living
  // page and not just building it at a given size.
  auto page = shown();
  // Each change is tried at the last width before it and the first width after it: 599 and 600,
  // 759 and 760, 999 and 1000.
  for (const Case c : {Case{599, true, false, false}, Case{600, false, false, false}, Case{759, false, false, false},
                       Case{760, false, true, false}, Case{999, false, true, false}, Case{1000, false, true, true}}) {
    page->resize(c.width, 800);
    settle();
    EXPECT_EQ(page->compact(), c.compact) << c.width;
    EXPECT_EQ(page->header()->compact(), c.compact) << c.width;
    EXPECT_EQ(page->dayCard()->wide(), c.cardWide) << c.width;
    EXPECT_EQ(page->twoColumns(), c.twoColumns) << c.width;
    // Compact, the chips scroll sideways in one row.
    QWidget* chips = page->findChild<QWidget*>(QStringLiteral("todayChips"));
    ASSERT_NE(chips, nullptr);
    // The chips' container is a scroll area only in the compact layout, so it is looked up again
    // at each width instead of being kept.
    EXPECT_EQ(qobject_cast<QScrollArea*>(chips) != nullptr, c.compact) << c.width;
    // Two columns put the side column beside the main one.
    QWidget* main = page->findChild<QWidget*>(QStringLiteral("todayMain"));
    QWidget* side = page->findChild<QWidget*>(QStringLiteral("todaySide"));
    EXPECT_EQ(side->x() > main->x(), c.twoColumns) << c.width;
  }
}

TEST_F(TodayViewTest, TapsOpenTheEditorsAndPages) {
  ReminderPtr call = hold(state(), {.title = QStringLiteral("Call Ann"), .due = dayAt(0, 15)});
  CalendarEventPtr standUp = event(QStringLiteral("Stand-up"), dayAt(0, 10), dayAt(0, 10, 30));
  auto page = shown();
  TodaySectionView* today = page->sectionView(QStringLiteral("today"));
  ASSERT_NE(today, nullptr);
  tap(today->row(call->id));
  // An event's row is found by the key in the snapshot. The stand-up at 10:00 sorts before the
  // call at 15:00, so it is row 0.
  auto* eventRow = qobject_cast<EventTile*>(today->row(page->snapshot().section(QStringLiteral("today"))->rows[0].key));
  ASSERT_NE(eventRow, nullptr);
  tap(eventRow);
  page->quickAdd()->field()->setText(QStringLiteral("Water the plants"));
  // Hands the typed text to the reminder editor as a new reminder, which is logged as "reminder
  // new" because it has no stored record yet.
  page->quickAdd()->more();
  page->findChild<ShortcutChip*>(QStringLiteral("goRoutines"))->click();
  page->findChild<ShortcutChip*>(QStringLiteral("goMedications"))->click();
  page->findChild<ShortcutChip*>(QStringLiteral("goShopping"))->click();
  EXPECT_EQ(openers.calls, (QStringList{"reminder " + call->id, "event " + standUp->id, "reminder new", "routinesWeek",
                                        "medicationsPage"}));
  // The editor gets the stored records; the new one is handed over unsaved.
  EXPECT_EQ(openers.event, standUp);
  EXPECT_EQ(openers.reminder->title, QStringLiteral("Water the plants"));
  // Shopping is a page to go to rather than something an opener shows, so its tap appears here and
  // not among the openers' calls.
  EXPECT_EQ(requests, QStringList{"shopping"});
}

TEST_F(TodayViewTest, TodaysDosesShowInTheMedicationsPlaceAndOpenTheirPages) {
  // The "med" entry ties the dose to its medication; tapping the row opens "g1" rather than the
  // reminder.
  ReminderPtr dose = hold(state(), {.title = QStringLiteral("Metformin"),
                                    .due = dayAt(0, 20),
                                    .kind = ItemKind::medication,
                                    .meta = {{QStringLiteral("med"), QStringLiteral("g1")}}});
  auto page = shown();
  settle();  // the section draws itself once it is shown
  auto* section = page->findChild<MedicationsSection*>();
  ASSERT_NE(section, nullptr);
  EXPECT_TRUE(section->isVisibleTo(page.get()));
  const QList<DoseRow*> rows = section->findChildren<DoseRow*>();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0]->row().title, dose->title);
  section->findChild<QPushButton*>(QStringLiteral("allMeds"))->click();
  // The click below aims at half the row's height, which means something only once the row has
  // been laid out.
  ASSERT_GT(rows[0]->height(), 0);
  QTest::mouseClick(rows[0], Qt::LeftButton, {}, QPoint(20, rows[0]->height() / 2));
  EXPECT_EQ(openers.calls, (QStringList{"medicationsPage", "medication g1"}));
}

TEST_F(TodayViewTest, ComingUpOpensTheStoredReminder) {
  // Nine days ahead lies beyond the next days, and nothing else is due sooner, so the coming up
  // section appears.
  ReminderPtr later = hold(state(), {.title = QStringLiteral("Renew passport"), .due = dayAt(9, 9)});
  auto page = shown();
  TodaySectionView* coming = page->sectionView(QStringLiteral("comingUp"));
  ASSERT_NE(coming, nullptr);
  tap(coming->row(QStringLiteral("up:") + later->id));
  EXPECT_EQ(openers.calls, QStringList{"reminder " + later->id});
  // The same record, not just an equal one: the editor has to work on the stored reminder.
  EXPECT_EQ(openers.reminder, later);
}

TEST_F(TodayViewTest, ARefreshKeepsRowsTypedTextFocusTheFoldedTileAndTheScroll) {
  for (int i = 0; i < 30; ++i)
    hold(state(), {.title = QStringLiteral("Errand %1").arg(i), .due = dayAt(0, 10) + minutes(i)});
  hold(state(), {.title = QStringLiteral("Tomorrow's"), .due = dayAt(1, 10)});
  auto page = shown({800, 700});
  // A field can hold the keyboard focus only in the active window, so without this the focus check
  // at the end would fail.
  QApplication::setActiveWindow(page.get());
  QLineEdit* field = page->quickAdd()->field();
  field->setFocus();
  field->setText(QStringLiteral("Half-typed"));
  TodaySectionView* next = page->sectionView(QStringLiteral("nextDays"));
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->open());
  next->findChild<QToolButton*>(QStringLiteral("nextDaysFold"))->click();
  EXPECT_FALSE(next->open());
  QScrollBar* bar = page->scroll()->verticalScrollBar();
  // The page must be long enough to scroll to 300, or the bar would stop short and the last check
  // would compare the wrong value.
  ASSERT_GT(bar->maximum(), 300);
  bar->setValue(300);
  TodaySectionView* today = page->sectionView(QStringLiteral("today"));
  // The third row is followed because the first is completed below.
  const ReminderPtr third = page->snapshot().section(QStringLiteral("today"))->rows[2].reminder;
  // A QPointer becomes null when its widget is deleted, so a row that was rebuilt instead of kept
  // cannot pass the comparison below.
  QPointer<QWidget> row = today->row(third->id);
  ASSERT_TRUE(row);

  // Sets off changes of two kinds, the passing of a minute and a completed reminder, with a turn
  // of the event loop after each.
  fx.f.time.advance(minutes(1));
  settle();
  state().completeReminder(page->snapshot().section(QStringLiteral("today"))->rows[0].reminder);
  settle();
  EXPECT_EQ(page->sectionView(QStringLiteral("today")), today);
  EXPECT_EQ(today->row(third->id), row.data());
  // Shows that the page did take in the change; without it the checks around it would also pass on
  // a page that never refreshed.
  EXPECT_EQ(page->snapshot().card.done, 1);
  EXPECT_EQ(field->text(), QStringLiteral("Half-typed"));
  EXPECT_TRUE(field->hasFocus());
  EXPECT_FALSE(next->open());
  EXPECT_EQ(bar->value(), 300);
}

TEST_F(TodayViewTest, ALongOverdueListBuildsItsRowsAsTheyNearTheViewport) {
  for (int i = 0; i < 600; ++i)
    hold(state(), {.title = QStringLiteral("Late %1").arg(i), .due = dayAt(-3, 9) + minutes(i)});
  auto page = shown({800, 700});
  TodaySectionView* overdue = page->sectionView(QStringLiteral("overdue"));
  ASSERT_NE(overdue, nullptr);
  // Counts the tiles that exist right now, so it has to be called again after each scroll.
  auto built = [&] { return overdue->findChildren<ReminderTile*>().size(); };
  EXPECT_LT(built(), 100);
  EXPECT_GT(built(), 5);
  QScrollBar* bar = page->scroll()->verticalScrollBar();
  // At 30 pixels or more a row, 600 rows need over 18000, far more than the built tiles alone
  // would fill.
  EXPECT_GT(bar->maximum(), 600 * 30) << "the rows not built yet keep their room";
  // Each jump to the end brings more rows near the viewport. The maximum is read anew each time
  // because it can change as rows are built, and the limit of 60 rounds makes a stuck list fail
  // instead of looping forever.
  for (int i = 0; i < 60 && built() < 600; ++i) {
    bar->setValue(bar->maximum());
    settle();
  }
  EXPECT_EQ(built(), 600);
}

TEST_F(TodayViewTest, ALongListOfDosesBuildsItsRowsAsTheyNearTheViewport) {
  // Ten doses share each minute, so the last is due at 20:29. One a minute would run to 00:59 and
  // push some of them into the next day.
  for (int i = 0; i < 300; ++i)
    hold(state(), {.title = QStringLiteral("Dose %1").arg(i), .due = dayAt(0, 20) + minutes(i / 10), .kind = ItemKind::medication});
  auto page = shown({800, 700});
  auto* section = page->findChild<MedicationsSection*>();
  ASSERT_NE(section, nullptr);
  ASSERT_EQ(section->snapshot().rows.size(), 300);
  EXPECT_LT(section->built(), 100);
  EXPECT_GT(section->built(), 5);
  QScrollBar* bar = page->scroll()->verticalScrollBar();
  EXPECT_GT(bar->maximum(), 300 * 30) << "the rows not built yet keep their room";
  for (int i = 0; i < 60 && section->built() < 300; ++i) {
    bar->setValue(bar->maximum());
    settle();
  }
  EXPECT_EQ(section->built(), 300);
  // The section's own count has to agree with the row widgets that really exist.
  EXPECT_EQ(section->findChildren<DoseRow*>().size(), 300);
}

TEST_F(TodayViewTest, TwoAlertsOfferDismissAll) {
  // The alerts are raised before the page is built, so its first snapshot already holds both.
  for (const char* id : {"a", "b"})
    test::internals(state()).active().prepend(std::make_shared<ActiveAlert>(ActiveAlert{
        .alert = {.key = QStringLiteral("r:") + id, .fireAt = fx.f.time.now(), .refId = id, .title = id}}));
  auto page = shown();
  auto* dismiss = page->findChild<QPushButton*>(QStringLiteral("dismissAll"));
  ASSERT_NE(dismiss, nullptr);
  EXPECT_EQ(dismiss->text(), QStringLiteral("Dismiss all 2"));
  dismiss->click();
  settle();
  EXPECT_TRUE(state().active().isEmpty());
  // With no alerts left the whole section goes, not just its rows.
  EXPECT_EQ(page->sectionView(QStringLiteral("alerts")), nullptr);
}

}  // namespace
}  // namespace mp
