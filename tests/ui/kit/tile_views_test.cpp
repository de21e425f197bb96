// The reminder tile, its quick menu, the move-all button and the event tile,
// driven through their keys on a real state with virtual time.
#include "core/settings/settings.h"
#include "support/fakes/scripted_presenter.h"
#include "support/qstring_printer.h"
#include "support/state_items.h"
#include "ui/kit/check_circle.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/event_tile.h"
#include "ui/kit/move_all_button.h"
#include "ui/kit/reminder_tile.h"
#include "ui/kit/section_label.h"
#include "ui/kit/upcoming_tile.h"
#include "ui/kit/state_reads.h"
#include "ui/theme/theme.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace mp {
namespace {

using test::dayAt;

// Gives the tiles a real state, a virtual clock at 09:00 and a scripted presenter. Tests queue the
// presenter's answers, act on a widget, and then read the result from the state, the recorded
// questions or the tile's snapshot.
class TileViews : public testing::Test {
 protected:
  // Loading needs f, so f is declared before the state reference and constructed first.
  TileViews() : state(test::loadUnseeded(f)) {
    state.updateSettings([](Settings& s) { s.use24h = true; });
    // The context only points at these members, so the tiles made from it must not outlive the
    // fixture.
    ctx = {.state = &state, .presenter = &presenter, .theme = &theme};
  }
  // The returned pointer is the very object handed to the state, so a test can see changes made to
  // it in place. Where the state's current object matters, as after an undo, tests look it up by
  // id.
  ReminderPtr add(Reminder r) {
    auto held = std::make_shared<Reminder>(std::move(r));
    state.upsertReminder(held);
    return held;
  }
  // Sends the context menu event directly, since a simulated right button press would not produce
  // one by itself. Processing events afterwards lets the scripted answer take effect before the
  // test goes on.
  void rightClick(QWidget* w) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), w->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(w, &event);
    QCoreApplication::processEvents();
  }

  test::StateFixture f{dayAt(0, 9)};
  AppState& state;
  test::ScriptedPresenter presenter;
  Theme theme = buildTheme(Settings{}, Brightness::dark);
  ViewContext ctx;
};

TEST_F(TileViews, QuickMenuHasSixEntriesForADatedReminderAndFiveOtherwise) {
  auto dated = add({.title = QStringLiteral("Dentist"), .due = dayAt(0, 16, 30)});
  auto undated = add({.title = QStringLiteral("Read")});
  ReminderTile a(ctx, dated), b(ctx, undated);
  // One dismissal for each of the two menus opened below.
  presenter.dismiss();
  presenter.dismiss();
  rightClick(&a);
  rightClick(&b);
  EXPECT_EQ(presenter.asked(), (QStringList{"menu: tmr, week, nodate, done, open, delete",
                                            "menu: tmr, week, done, open, delete"}));
}

TEST_F(TileViews, MoveToTomorrowKeepsTheTime) {
  auto r = add({.title = QStringLiteral("Dentist"), .due = dayAt(0, 16, 30)});
  ReminderTile tile(ctx, r);
  presenter.answer(QStringLiteral("tmr"));
  rightClick(&tile);
  // Only the day changes: 16:30 today becomes 16:30 tomorrow.
  EXPECT_EQ(r->due, std::optional<Time>(dayAt(1, 16, 30)));
}

TEST_F(TileViews, LongPressOpensTheSheetAndDeleteOffersUndo) {
  auto r = add({.title = QStringLiteral("Dentist"), .due = dayAt(0, 16, 30)});
  ReminderTile tile(ctx, r);
  tile.show();
  // Answers are used in the order of the questions: first the sheet's choice, then the snack bar
  // that follows the deletion.
  presenter.answer(QStringLiteral("delete"));
  presenter.answer(true);  // "Undo"
  QTest::mousePress(&tile, Qt::LeftButton, {}, QPoint(40, 10));
  // The button is still down while virtual time reaches the long-press limit, so the sheet opens
  // from the hold and not from the release.
  f.time.advance(ReminderTile::kLongPress);
  QCoreApplication::processEvents();
  QTest::mouseRelease(&tile, Qt::LeftButton, {}, QPoint(40, 10));
  EXPECT_EQ(presenter.asked(), (QStringList{"sheet: Dentist", "snackbar: Deleted: Dentist"}));
  EXPECT_FALSE(r->deleted);
  // The single "restored" entry shows that undo went through the state and did not merely clear
  // the flag.
  EXPECT_EQ(test::entriesOf(state, QStringLiteral("restored")).size(), 1);
}

TEST_F(TileViews, NoDateTakesTheDueTimeAway) {
  auto r = add({.title = QStringLiteral("Dentist"), .due = dayAt(0, 16, 30)});
  ReminderTile tile(ctx, r);
  presenter.answer(QStringLiteral("nodate"));
  rightClick(&tile);
  EXPECT_FALSE(reads::reminderById(state, r->id)->due);
}

TEST_F(TileViews, CircleCompletesAndTheTileRefreshesInPlace) {
  auto r = add({.title = QStringLiteral("Read")});
  ReminderTile tile(ctx, r);
  auto* circle = tile.findChild<CheckCircle*>(QStringLiteral("check"));
  // Taken before the change so that the last check can prove the tile updated its existing widgets
  // and did not build new ones.
  QWidget* title = tile.findChild<QWidget*>(QStringLiteral("title"));
  circle->click();
  EXPECT_TRUE(r->done);
  tile.setReminder(r);
  EXPECT_TRUE(circle->done());
  EXPECT_TRUE(tile.snapshot().done);
  EXPECT_EQ(tile.findChild<QWidget*>(QStringLiteral("title")), title);
}

TEST_F(TileViews, WithoutQuickMenuRightClickDoesNothing) {
  auto r = add({.title = QStringLiteral("Read")});
  // No answer is queued, because no question may be asked.
  ReminderTile tile(ctx, r, {.quickMenu = false, .compact = true});
  rightClick(&tile);
  EXPECT_TRUE(presenter.asked().isEmpty());
}

TEST_F(TileViews, MoveAllMovesOpenOneOffsAndUndoRestoresThem) {
  // Two dated reminders and one without a date, so that undo has both kinds to put back.
  QList<ReminderPtr> list{add({.title = QStringLiteral("A"), .due = dayAt(0, 10)}),
                          add({.title = QStringLiteral("B"), .due = dayAt(0, 11)}),
                          add({.title = QStringLiteral("C")})};
  QWidget view;
  view.show();
  QString message;
  std::function<void()> undo;
  // With a callback the message and the undo function come here; without one, the button asks
  // through the presenter's snack bar.
  QPushButton* button = moveAllButton(ctx, &view, list, QStringLiteral("All to tomorrow"),
                                      [&](const QString& m, std::function<void()> u) {
                                        message = m;
                                        undo = std::move(u);
                                      });
  button->setParent(&view);
  // click() works on an enabled button even if it was never shown.
  button->click();
  EXPECT_EQ(message, QStringLiteral("3 moved to tomorrow"));
  EXPECT_EQ(list[0]->due, std::optional<Time>(dayAt(1, 10)));
  ASSERT_TRUE(undo);
  // Each reminder must get back its own earlier time: A 10:00 and B 11:00 today. C had no date, so
  // it must end with neither a due time nor the all-day flag.
  undo();
  EXPECT_EQ(reads::reminderById(state, list[0]->id)->due, std::optional<Time>(dayAt(0, 10)));
  EXPECT_EQ(reads::reminderById(state, list[1]->id)->due, std::optional<Time>(dayAt(0, 11)));
  EXPECT_FALSE(reads::reminderById(state, list[2]->id)->due);
  EXPECT_FALSE(reads::reminderById(state, list[2]->id)->allDay);
}

TEST_F(TileViews, MoveAllOverRepeatingAndDoneOnesShowsNothing) {
  // One repeats and the other is done, so nothing is left to move: no snack bar appears and Gym
  // stays at 18:00 today.
  QList<ReminderPtr> list{add({.title = QStringLiteral("Gym"), .due = dayAt(0, 18), .repeat = {.freq = RepeatFreq::daily}}),
                          add({.title = QStringLiteral("Old"), .due = dayAt(0, 8), .done = true})};
  QWidget view;
  view.show();
  QPushButton* button = moveAllButton(ctx, &view, list);
  button->setParent(&view);
  button->click();
  QCoreApplication::processEvents();
  EXPECT_TRUE(presenter.asked().isEmpty());
  EXPECT_EQ(list[0]->due, std::optional<Time>(dayAt(0, 18)));
}

TEST_F(TileViews, MoveAllOffersUndoOnTheSnackbarAndUndoSkipsOnesBinnedMeanwhile) {
  QList<ReminderPtr> list{add({.title = QStringLiteral("A"), .due = dayAt(0, 10)})};
  QWidget view;
  view.show();
  // True presses Undo, so after the click the reminder is back at 10:00 today although the message
  // says that it moved.
  presenter.answer(true);
  QPushButton* button = moveAllButton(ctx, &view, list);
  button->setParent(&view);
  button->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(presenter.asked(), QStringList{"snackbar: Moved to tomorrow: A"});
  EXPECT_EQ(reads::reminderById(state, list[0]->id)->due, std::optional<Time>(dayAt(0, 10)));

  // Hosts rebuild with the reminders as the state now holds them.
  list = {reads::reminderById(state, list[0]->id)};
  std::function<void()> undo;
  // Here undo is only stored, which leaves time to delete the reminder between the move and the
  // undo.
  QPushButton* other = moveAllButton(ctx, &view, list, QStringLiteral("All to tomorrow"),
                                     [&](const QString&, std::function<void()> u) { undo = std::move(u); });
  other->setParent(&view);
  other->click();
  state.deleteReminder(list[0]);
  undo();
  const ReminderPtr now = reads::reminderById(state, list[0]->id);
  EXPECT_TRUE(now->deleted);
  // Still tomorrow at 10:00: undo passed over the deleted reminder, neither moving it back nor
  // taking it out of the bin.
  EXPECT_EQ(now->due, std::optional<Time>(dayAt(1, 10)));
}

TEST_F(TileViews, EventTileShowsNowWhileItRunsAndMutesAfter) {
  CalendarEvent e{.title = QStringLiteral("Standup"), .start = dayAt(0, 14), .end = dayAt(0, 15)};
  f.time.advanceTo(dayAt(0, 14, 30));
  EventTile tile(ctx, EventOccurrence::of(e, e.start));
  // The tile is never shown, so isVisible() would be false for each child. isHidden() tells
  // whether this one was hidden explicitly.
  EXPECT_FALSE(tile.findChild<QWidget*>(QStringLiteral("now"))->isHidden());
  EXPECT_EQ(tile.findChild<ElidedLabel*>(QStringLiteral("when"))->text(), QStringLiteral("14:00 – 15:00"));
  f.time.advanceTo(dayAt(0, 15, 30));
  // The same occurrence is set again to make the tile read the clock anew, now half an hour past
  // the end.
  tile.setOccurrence(EventOccurrence::of(e, e.start));
  EXPECT_TRUE(tile.findChild<QWidget*>(QStringLiteral("now"))->isHidden());
  EXPECT_TRUE(tile.snapshot().over);
}

TEST_F(TileViews, UpcomingReminderCircleCompletesTheHeldReminder) {
  auto r = add({.title = QStringLiteral("Pay rent"), .due = dayAt(1, 9), .kind = ItemKind::bill});
  // The tile receives a copy of the reminder. That r->done turns true after the click shows that
  // the tile completes the one the state holds.
  UpcomingTile tile(ctx, {.at = *r->due, .title = r->title, .reminder = *r});
  EXPECT_EQ(tile.snapshot().kindIcon, QStringLiteral("receipt_long"));
  EXPECT_TRUE(tile.snapshot().when.startsWith(QStringLiteral("Tomorrow, 09:00 · ")));
  tile.findChild<CheckCircle*>(QStringLiteral("check"))->click();
  EXPECT_TRUE(r->done);
}

TEST_F(TileViews, UpcomingAllDayItemReadsTheDayAlone) {
  // The fixture's day 0 is a Wednesday, so day 2 reads "Friday". The end is midnight at the start
  // of day 3, which makes this a one-day event.
  CalendarEvent e{.sourceId = QStringLiteral("gone"), .title = QStringLiteral("Holiday"), .start = dayAt(2, 0),
                  .end = dayAt(3, 0), .allDay = true};
  UpcomingTile tile(ctx, {.at = e.start, .title = e.title, .allDay = true, .occurrence = EventOccurrence::of(e, e.start)});
  EXPECT_EQ(tile.snapshot().when, QStringLiteral("Friday"));
  EXPECT_EQ(tile.snapshot().color, 0xFF4DABF7u);
  EXPECT_TRUE(tile.snapshot().isEvent);
}

TEST_F(TileViews, SectionLabelIsUpperCase) {
  SectionLabel label(theme, QStringLiteral("Coming up"));
  // The stored text itself is upper case; a capitalising font would leave text() unchanged.
  EXPECT_EQ(label.text(), QStringLiteral("COMING UP"));
}

}  // namespace
}  // namespace mp
