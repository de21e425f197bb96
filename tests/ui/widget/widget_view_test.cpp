// The desktop widget's card and the alert window as views on a real state
// with virtual time: rows and scroll position kept across refreshes, long
// days built near the viewport, the alert window's count, size and buttons.
#include "core/settings/settings.h"
#include "support/app_state_internals.h"
#include "support/fakes/fake_desktop_steps.h"
#include "support/qstring_printer.h"
#include "support/state_items.h"
#include "support/view_fixture.h"
#include "ui/kit/alert_card.h"
#include "ui/kit/drag_to_move.h"
#include "ui/kit/reminder_tile.h"
#include "ui/pages/medications/medications_section_view.h"
#include "ui/pages/projects/project_card_view.h"
#include "ui/pages/routines/routine_card.h"
#include "ui/widget/alert_window_view.h"
#include "ui/widget/widget_section_view.h"
#include "ui/widget/widget_view.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace mp {
namespace {

using test::dayAt;
using test::hold;
using test::internals;

// The tests build real widgets over a real state, with a fake desktop service that records
// requests to the main window in calls. A change to the state or the desktop reaches the widgets
// only when the event loop turns, so the pattern is change, settle(), then check. Alerts raised
// directly and items held after the view exists are followed by a settings update that changes
// nothing, which makes the view refresh.
class WidgetViewTest : public testing::Test {
 protected:
  // The fake desktop is put into the context before the state starts and before any view is made,
  // so whatever takes the service from the context finds the fake.
  WidgetViewTest() {
    fx.context.services.desktop = &desktop;
    state().start();
  }
  AppState& state() { return fx.state(); }
  static void settle() { test::ViewFixture::nextTurn(); }
  // The reminders are a minute apart from 10:00, so even 300 of them end at 14:59 and stay within
  // today.
  void manyToday(int n) {
    for (int i = 0; i < n; ++i)
      hold(state(), {.title = QStringLiteral("Errand %1").arg(i), .due = dayAt(0, 10) + minutes(i)});
  }
  // Settling after show() lets the first paint and the work queued behind it happen before the
  // test looks at the view.
  std::unique_ptr<WidgetView> shown(QSize size = {320, 460}) {
    auto view = std::make_unique<WidgetView>(fx.context);
    view->resize(size);
    view->show();
    settle();
    return view;
  }
  // The alert goes straight to the front of the active list, so the one raised last is the first
  // shown. A view that is already open needs a state update afterwards to take it up.
  ActiveAlertPtr raise(const QString& id, bool takeover = false, bool missed = false) {
    auto a = std::make_shared<ActiveAlert>(ActiveAlert{
        .alert = {.key = QStringLiteral("r:") + id, .fireAt = fx.f.time.now(), .refId = id, .title = id},
        .profile = {.takeover = takeover},
        .missed = missed});
    internals(state()).active().prepend(a);
    return a;
  }

  // Members are destroyed in reverse order. The context in fx holds a plain pointer to desktop, so
  // desktop is declared first and outlives it.
  test::FakeDesktopSteps desktop;
  test::ViewFixture fx;
};

// A refresh has to reuse the widgets it already has. Rebuilding them would show the same text but
// lose the scroll position, so the test compares widget pointers and not just content.
TEST_F(WidgetViewTest, AMinuteTickKeepsTheScrollPositionAndTheRowWidgets) {
  manyToday(20);
  auto view = shown();
  QScrollBar* bar = view->agenda()->verticalScrollBar();
  // Without enough overflow the bar would clamp the value 200 set next, and the later check on it
  // would fail for the wrong reason.
  ASSERT_GT(bar->maximum(), 200) << "the day is longer than the card";
  bar->setValue(200);
  WidgetSectionView* today = view->sectionView(QStringLiteral("day-0"));
  ASSERT_NE(today, nullptr);
  const ReminderPtr third = view->snapshot().section(QStringLiteral("day-0"))->rows[2].reminder;
  // A QPointer turns null when its widget is deleted, so a row that was destroyed and made again
  // cannot pass for the old one, even at the same address.
  QPointer<QWidget> row = today->row(third->id);
  ASSERT_TRUE(row);

  // A minute passes with no change to the items, so the refresh comes from the clock alone.
  fx.f.time.advance(minutes(1));
  settle();
  EXPECT_EQ(view->sectionView(QStringLiteral("day-0")), today);
  EXPECT_EQ(today->row(third->id), row.data());
  EXPECT_EQ(bar->value(), 200);

  // A change to another reminder leaves this row's widget too.
  state().completeReminder(view->snapshot().section(QStringLiteral("day-0"))->rows[0].reminder);
  settle();
  EXPECT_EQ(today->row(third->id), row.data());
  // The completed reminder leaves the list, 20 less 1, while the third row's widget survives the
  // rows shifting up.
  EXPECT_EQ(view->snapshot().section(QStringLiteral("day-0"))->count, 19);
}

// Only rows near the viewport become ReminderTile widgets, and scrolling builds more. The bounds
// of 5 and 100 are loose, so the test does not depend on the exact row height.
TEST_F(WidgetViewTest, ALongDayBuildsTheRowsNearTheViewportAsItScrolls) {
  manyToday(300);
  auto view = shown();
  WidgetSectionView* today = view->sectionView(QStringLiteral("day-0"));
  ASSERT_NE(today, nullptr);
  auto built = [&] { return today->findChildren<ReminderTile*>().size(); };
  EXPECT_LT(built(), 100);
  EXPECT_GT(built(), 5);
  QScrollBar* bar = view->agenda()->verticalScrollBar();
  const int firstMaximum = bar->maximum();
  // At 30 px or more a row, 300 rows need over 9000 px of scroll range. If unbuilt rows took no
  // room, the bar would cover just the few built ones.
  EXPECT_GT(firstMaximum, 300 * 30) << "the rows not built yet keep their room";
  // Building happens in the loop turn after each scroll, so one jump to the end is not enough. The
  // maximum is read anew each time because it can change as real rows replace reserved room, and
  // the limit of 40 rounds ends the test if building stalls.
  for (int i = 0; i < 40 && built() < 300; ++i) {
    bar->setValue(bar->maximum());
    settle();
  }
  EXPECT_EQ(built(), 300);
}

// The hint and the agenda are never visible together here; one takes the other's place when the
// first item arrives.
TEST_F(WidgetViewTest, AllClearTakesTheAgendasPlaceOnlyWhenNothingShows) {
  auto view = shown();
  // findChild also finds hidden widgets, so the same pointer serves before and after the switch.
  auto* hint = view->findChild<QWidget*>(QStringLiteral("allClear"));
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->isVisible());
  EXPECT_FALSE(view->agenda()->isVisible());

  hold(state(), {.title = QStringLiteral("Call Ann"), .due = dayAt(0, 15)});
  // The settings stay as they are; the call is there to make the open view refresh.
  state().updateSettings([](Settings&) {});
  settle();
  EXPECT_FALSE(hint->isVisible());
  EXPECT_TRUE(view->agenda()->isVisible());
}

// Projects are found as a ProjectsSection child, while routines and days are reached through
// sectionView. All three have to be visible side by side.
TEST_F(WidgetViewTest, ProjectsAndRoutinesAreCompactCards) {
  hold(state(), {.title = QStringLiteral("Move house"), .kind = ItemKind::project});
  hold(state(), {.title = QStringLiteral("Morning"), .due = dayAt(0, 7), .kind = ItemKind::routine});
  hold(state(), {.title = QStringLiteral("Call Ann"), .due = dayAt(0, 15)});
  auto view = shown();
  auto* projects = view->findChild<ProjectsSection*>();
  ASSERT_NE(projects, nullptr);
  // Carries out a pending refresh now, so that the snapshot read below is up to date.
  projects->refreshIfDirty();
  EXPECT_TRUE(projects->isVisible());
  ASSERT_EQ(projects->snapshot().cards.size(), 1);
  EXPECT_TRUE(projects->snapshot().cards.first().compact);
  WidgetSectionView* routines = view->sectionView(QStringLiteral("routines"));
  ASSERT_NE(routines, nullptr);
  EXPECT_TRUE(routines->isVisible());
  EXPECT_NE(routines->findChild<RoutineCard*>(), nullptr);
  EXPECT_TRUE(view->sectionView(QStringLiteral("day-0"))->isVisible());
}

// However many alerts are active, the widget shows one card, for the newest. With three raised,
// "three" is on the card and the button counts the other two.
TEST_F(WidgetViewTest, TheFirstAlertShowsInNormalSizeWithTheMoreButton) {
  raise(QStringLiteral("one"), true);
  auto view = shown();
  QList<AlertCard*> cards = view->findChildren<AlertCard*>();
  ASSERT_EQ(cards.size(), 1);
  // The button exists even with a single alert and is merely hidden, so the pointer stays in use
  // after more alerts come.
  auto* more = view->findChild<QPushButton*>(QStringLiteral("moreAlerts"));
  EXPECT_FALSE(more->isVisible());

  raise(QStringLiteral("two"));
  raise(QStringLiteral("three"));
  state().updateSettings([](Settings&) {});
  settle();
  // The cards are looked up again because the refresh may have replaced the earlier one.
  cards = view->findChildren<AlertCard*>();
  ASSERT_EQ(cards.size(), 1);
  EXPECT_EQ(cards[0]->snapshot().title, QStringLiteral("three"));
  EXPECT_TRUE(more->isVisible());
  EXPECT_EQ(more->text(), QStringLiteral("+2 more alerts"));
}

// Here the interactive flag comes from the desktop service and not from a setting, and the view
// has to follow it both ways while open. The line shows only while the widget is not interactive.
TEST_F(WidgetViewTest, TheClickThroughLineFollowsTheInteractiveFlag) {
  state().updateSettings([](Settings& s) { s.widgetMode = WidgetMode::overlay; });
  auto view = shown();
  auto* line = view->findChild<QLabel*>(QStringLiteral("clickThrough"));
  ASSERT_NE(line, nullptr);
  EXPECT_FALSE(line->isVisible());
  desktop.setInteractive(false);
  settle();
  EXPECT_TRUE(line->isVisible());
  desktop.setInteractive(true);
  settle();
  EXPECT_FALSE(line->isVisible());
}

// Seven to-dos are one more than the six rows shown, and two alerts are one more than the single
// card, so both buttons appear.
TEST_F(WidgetViewTest, TheMoreButtonsOpenTheMainWindow) {
  for (int i = 0; i < 7; ++i) hold(state(), {.title = QStringLiteral("Todo %1").arg(i)});
  raise(QStringLiteral("one"));
  raise(QStringLiteral("two"));
  // Taller than the usual 460 px, so the to-do list has room under the alert card.
  auto view = shown(QSize(320, 760));
  auto* moreTodos = view->sectionView(QStringLiteral("todo"))->findChild<QPushButton*>(QStringLiteral("moreRows"));
  ASSERT_TRUE(moreTodos && moreTodos->isVisible());
  EXPECT_EQ(moreTodos->text(), QStringLiteral("+1 more to-dos"));
  QTest::mouseClick(moreTodos, Qt::LeftButton);
  QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("moreAlerts")), Qt::LeftButton);
  // The calls are recorded in click order, each with the word for the page to open.
  EXPECT_EQ(desktop.calls, (QStringList{"enterApp todos", "enterApp alerts"}));
}

// The "med" value in the reminder's meta names the medicine, and a click on the dose passes it on:
// "g7" comes back as "medication:g7". The button for all medicines asks for the general page
// instead.
TEST_F(WidgetViewTest, TodaysDosesAreACompactSectionWhoseAllAndRowsOpenTheMainWindow) {
  hold(state(), {.title = QStringLiteral("Metformin"),
                 .due = dayAt(0, 20),
                 .kind = ItemKind::medication,
                 .meta = {{QStringLiteral("med"), QStringLiteral("g7")}}});
  auto view = shown();
  auto* meds = view->findChild<MedicationsSection*>();
  ASSERT_NE(meds, nullptr);
  meds->refreshIfDirty();
  ASSERT_EQ(meds->snapshot().rows.size(), 1);
  EXPECT_TRUE(meds->isVisible());
  QTest::mouseClick(meds->findChild<QPushButton*>(QStringLiteral("allMeds")), Qt::LeftButton);
  auto* row = meds->findChild<DoseRow*>();
  ASSERT_NE(row, nullptr);
  // The point is given because mouseClick would otherwise press the centre of the row; this one is
  // 20 px from the left edge at half height.
  QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, row->height() / 2));
  EXPECT_EQ(desktop.calls, (QStringList{"enterApp medications", "enterApp medication:g7"}));
}

// The doses follow the same rule as a long day: few widgets at first, full room reserved, more on
// scrolling. Each has its own "med" value, so 300 doses mean 300 different medicines.
TEST_F(WidgetViewTest, ManyOpenDosesAreBuiltNearTheViewportAsTheCardScrolls) {
  constexpr int kDoses = 300;
  for (int i = 0; i < kDoses; ++i)
    hold(state(), {.title = QStringLiteral("Medicine %1").arg(i),
                   .due = dayAt(0, 10) + minutes(i),
                   .kind = ItemKind::medication,
                   .meta = {{QStringLiteral("med"), QStringLiteral("m%1").arg(i)}}});
  auto view = shown();
  auto* meds = view->findChild<MedicationsSection*>();
  ASSERT_NE(meds, nullptr);
  meds->refreshIfDirty();
  settle();
  ASSERT_EQ(meds->snapshot().rows.size(), kDoses);
  auto built = [&] { return meds->findChildren<DoseRow*>().size(); };
  EXPECT_LT(built(), 100);
  EXPECT_GT(built(), 5);
  QScrollBar* bar = view->agenda()->verticalScrollBar();
  EXPECT_GT(bar->maximum(), kDoses * 30) << "the rows not built yet keep their room";
  // Stops as soon as all doses are built; 60 rounds is the limit if they never are.
  for (int i = 0; i < 60 && built() < kDoses; ++i) {
    bar->setValue(bar->maximum());
    settle();
  }
  EXPECT_EQ(built(), kDoses);
}

// Both lists hold 300 rows, and the first refresh has one budget of rows for the whole card, not
// one for each section. The view is made by hand here because shown() would settle and so let
// further rows be built before the check.
TEST_F(WidgetViewTest, TheFirstFrameBuildsTheRowsTheCardCanShowAndTheRestComeAsItScrolls) {
  for (int i = 0; i < 300; ++i)
    hold(state(), {.title = QStringLiteral("Medicine %1").arg(i),
                   .due = dayAt(0, 9) + minutes(i),
                   .kind = ItemKind::medication,
                   .meta = {{QStringLiteral("med"), QStringLiteral("m%1").arg(i)}}});
  manyToday(300);
  // The height is given in the settings as well as to the widget itself, so both say 460.
  state().updateSettings([](Settings& s) { s.widgetHeight = 460; });
  auto view = std::make_unique<WidgetView>(fx.context);
  view->resize(320, 460);
  view->show();  // refreshes at once; the first paint comes at the next turn
  auto* meds = view->findChild<MedicationsSection*>();
  ASSERT_NE(meds, nullptr);
  auto tiles = [&] { return view->findChildren<ReminderTile*>().size(); };
  // 460 px of rows no shorter than 32 px: 15 in all, taken in order, the doses first.
  EXPECT_EQ(meds->built(), 15);
  // 460 / 32 is 14.375, rounded up to 15. The doses come first and use up all 15, so none is left
  // for the day's reminders.
  EXPECT_EQ(tiles(), 0);
  // The rest come as the card scrolls near them.
  QScrollBar* bar = view->agenda()->verticalScrollBar();
  // The day's tiles lie below the doses and are the ones waited for; with 600 rows in all, more
  // rounds are allowed than in the tests with 300.
  for (int i = 0; i < 80 && tiles() < 300; ++i) {
    bar->setValue(bar->maximum());
    settle();
  }
  // Jumping to the end passes over the doses, so this checks that they were built too and not
  // skipped.
  EXPECT_EQ(meds->built(), 300);
  EXPECT_EQ(tiles(), 300);
}

// Uses the state, fake desktop and raise() of the widget tests with the alert window as the view.
// Alerts raised before window() are there from its first refresh; those raised later need a state
// update and settle().
class AlertWindowTest : public WidgetViewTest {
 protected:
  std::unique_ptr<AlertWindowView> window() {
    auto view = std::make_unique<AlertWindowView>(fx.context);
    view->resize(400, 176);
    view->show();
    settle();
    return view;
  }
  // A hidden label reads as an empty string, so one comparison covers both its visibility and its
  // text, and old text in a hidden label does not count.
  static QString countText(const AlertWindowView& v) {
    auto* count = v.findChild<QLabel*>(QStringLiteral("alertWindowCount"));
    return count->isVisible() ? count->text() : QString();
  }
};

// The count and the dismiss-all button only make sense from two alerts on; with one, both are
// hidden though the widgets exist.
TEST_F(AlertWindowTest, OneAlertShowsNoCountAndNoDismissAll) {
  raise(QStringLiteral("one"));
  auto view = window();
  EXPECT_EQ(view->findChildren<AlertCard*>().size(), 1);
  EXPECT_EQ(countText(*view), QString());
  EXPECT_FALSE(view->findChild<QPushButton*>(QStringLiteral("alertWindowDismissAll"))->isVisible());
}

// Dismissing all empties the active list and leaves one "cleared" entry for each alert. The view
// itself stays alive without a card.
TEST_F(AlertWindowTest, DismissAllOverTwoAlertsLeavesAnEmptyBoxAndTwoClearedEntries) {
  raise(QStringLiteral("one"));
  raise(QStringLiteral("two"));
  auto view = window();
  EXPECT_EQ(countText(*view), QStringLiteral("2 alerts"));
  EXPECT_EQ(view->findChild<AlertCard*>()->snapshot().title, QStringLiteral("two"));
  auto* all = view->findChild<QPushButton*>(QStringLiteral("alertWindowDismissAll"));
  ASSERT_TRUE(all->isVisible());
  QTest::mouseClick(all, Qt::LeftButton);
  settle();
  EXPECT_TRUE(state().active().isEmpty());
  EXPECT_EQ(test::entriesOf(state(), QStringLiteral("cleared")).size(), 2);
  EXPECT_TRUE(view->findChildren<AlertCard*>().isEmpty());
  // Both hints have to be zero: a minimum above zero would keep room for the window even when the
  // preferred size is empty.
  EXPECT_EQ(view->sizeHint(), QSize(0, 0));
  EXPECT_EQ(view->minimumSizeHint(), QSize(0, 0));
}

// The missed flag outranks takeover: an alert with both set gets the normal card, and only one
// that is not missed gets the large one.
TEST_F(AlertWindowTest, TakeOverIsLargeUnlessTheAlertWasMissed) {
  raise(QStringLiteral("late"), true, true);
  auto view = window();
  EXPECT_FALSE(view->snapshot().large);
  EXPECT_EQ(view->findChild<AlertCard*>()->snapshot().titleLines, 4);  // the normal card

  // The missed alert is taken out first, so the new one is alone in the list and alone decides the
  // size.
  internals(state()).active().clear();
  raise(QStringLiteral("now"), true);
  state().updateSettings([](Settings&) {});
  settle();
  EXPECT_TRUE(view->snapshot().large);
  const QList<AlertCard*> cards = view->findChildren<AlertCard*>();
  // Going from normal to large must not leave the old card beside the new one.
  ASSERT_EQ(cards.size(), 1);
  EXPECT_EQ(cards[0]->snapshot().titleLines, 6);  // the take-over card
}

TEST_F(AlertWindowTest, ATapOnTheTitleOpensTheMainWindowAndTheTitleRowDrags) {
  raise(QStringLiteral("one"));
  auto view = window();
  auto* card = view->findChild<AlertCard*>();
  ASSERT_NE(card, nullptr);
  const QWidget* title = card->findChild<QWidget*>(QStringLiteral("alertTitle"));
  ASSERT_NE(title, nullptr);
  // The click is sent to the card itself at the title's centre, converted to the card's
  // coordinates, so it is the card that has to recognise the title area.
  QTest::mouseClick(card, Qt::LeftButton, {}, title->mapTo(card, title->rect().center()));
  // The request carries no page name, unlike those of the widget's More buttons.
  EXPECT_EQ(desktop.calls, QStringList{"enterApp"});

  auto* handle = view->findChild<DragToMove*>(QStringLiteral("alertWindowHandle"));
  ASSERT_NE(handle, nullptr);
  // The press goes to the label inside the handle, so it also shows that the text does not block
  // dragging. The press alone starts the drag; no move or release is needed.
  QTest::mousePress(handle->findChild<QLabel*>(QStringLiteral("alertWindowTitle")), Qt::LeftButton);
  EXPECT_EQ(handle->dragsStarted(), 1);
}

// The open window keeps a single card, which turns to the newest alert, while the count covers
// both active ones.
TEST_F(AlertWindowTest, ANewAlertReplacesTheCardsContent) {
  raise(QStringLiteral("first"));
  auto view = window();
  raise(QStringLiteral("second"));
  state().updateSettings([](Settings&) {});
  settle();
  const QList<AlertCard*> cards = view->findChildren<AlertCard*>();
  ASSERT_EQ(cards.size(), 1);
  EXPECT_EQ(cards[0]->snapshot().title, QStringLiteral("second"));
  EXPECT_EQ(countText(*view), QStringLiteral("2 alerts"));
}

}  // namespace
}  // namespace mp
