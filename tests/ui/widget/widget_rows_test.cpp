// The desktop widget's rows, undo bar and alert menu on a real state with
// virtual time and a scripted presenter: ticks and deletes offered for undo
// for 6 seconds, right-clicks that open in-place editors or menus, and menu
// choices that act only on what is still there.
#include "core/async/completion.h"
#include "core/settings/settings.h"
#include "support/app_state_internals.h"
#include "support/fakes/fake_desktop_steps.h"
#include "support/qstring_printer.h"
#include "support/state_items.h"
#include "support/view_fixture.h"
#include "ui/kit/check_circle.h"
#include "ui/kit/presenter.h"
#include "ui/kit/alert_card.h"
#include "ui/kit/reminder_tile.h"
#include "ui/kit/state_reads.h"
#include "ui/widget/widget_actions.h"
#include "ui/widget/widget_section_view.h"
#include "ui/widget/widget_undo_bar.h"
#include "ui/widget/widget_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QPushButton>

#include <gtest/gtest.h>

namespace mp {
namespace {

using test::dayAt;
using test::hold;
using test::internals;

// Tests fill the state first, then call shown for a view, act on a row or through the view's
// actions, and read the result back from the state and the undo bar. Virtual time moves only when
// a test advances it, so the 6 seconds of an offer take no real waiting.
class WidgetRowsTest : public testing::Test {
 protected:
  WidgetRowsTest() {
    // The desktop steps have to be in the context before shown builds a view from it.
    fx.context.services.desktop = &desktop;
    state().start();
  }
  AppState& state() { return fx.state(); }
  // Lets one turn of the event loop pass, so that queued work such as rebuilding rows is done
  // before a test looks. It is separate from advancing the virtual time.
  static void settle() { test::ViewFixture::nextTurn(); }
  std::unique_ptr<WidgetView> shown() {
    auto view = std::make_unique<WidgetView>(fx.context);
    view->resize(320, 460);
    view->show();
    settle();
    return view;
  }
  // Gives null when the section is absent. The key is the plain id for a reminder, and "ev:" plus
  // the occurrence's key for an event.
  static QWidget* row(WidgetView& view, const QString& section, const QString& key) {
    WidgetSectionView* s = view.sectionView(section);
    return s ? s->row(key) : nullptr;
  }
  static void rightClick(QWidget* w) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), w->mapToGlobal(QPoint(10, 10)));
    // sendEvent delivers at once, so the handler has run when this returns. It also takes no
    // ownership, which is why the event may live on the stack.
    QApplication::sendEvent(w, &event);
  }
  static void tickCircle(QWidget* tile) {
    auto* circle = tile->findChild<CheckCircle*>();
    // A fatal assertion leaves only this helper, not the calling test, so a missing circle is
    // reported here and the test's later checks may fail as well.
    ASSERT_NE(circle, nullptr);
    circle->click();
  }
  static void pressUndo(WidgetView& view) {
    view.undoBar()->findChild<QPushButton*>(QStringLiteral("undoButton"))->click();
  }
  // Looks the reminder up by id each time, so that a check sees what the state holds now and not
  // what a pointer taken earlier refers to.
  ReminderPtr stored(const QString& id) { return reads::reminderById(state(), id); }

  // Declared before fx, so it is destroyed after it: the context inside fx keeps a pointer to it.
  test::FakeDesktopSteps desktop;
  test::ViewFixture fx;
};

// Works on its own copy, so the caller's value stays whole. The time of the last change is left
// out because an undo gives back the reminder's content, not the moment it was last touched.
Json withoutUpdate(Json j) {
  j.erase("updatedAt");
  return j;
}

TEST_F(WidgetRowsTest, TickAndUndoWithinSixSecondsGiveBackAWeeklyReminderAsItWas) {
  const ReminderPtr gym = hold(state(), {.title = QStringLiteral("Gym"), .due = dayAt(0, 18),
                                         .repeat = {.freq = RepeatFreq::weekly}});
  // Taken as a value before the tick, so nothing done to the reminder later can alter it.
  const Json before = gym->toJson();
  auto view = shown();
  tickCircle(row(*view, QStringLiteral("day-0"), gym->id));
  settle();
  WidgetUndoBar* bar = view->undoBar();
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->message(), QStringLiteral("Done: Gym"));
  EXPECT_EQ(bar->icon(), QStringLiteral("check_circle"));
  EXPECT_NE(stored(gym->id)->toJson()["due"], before["due"]) << "a weekly reminder rolls on to its next week";

  // 5 of the 6 seconds have passed, so the offer still stands.
  fx.f.time.advance(seconds(5));
  pressUndo(*view);
  settle();
  EXPECT_FALSE(bar->isVisible());
  // Comparing the whole record, not just the due time, also catches an undo that leaves behind a
  // done mark or some other trace of the tick.
  EXPECT_EQ(withoutUpdate(stored(gym->id)->toJson()), withoutUpdate(before));
  // Pressed once, it runs once: a second press has nothing to run.
  bar->undo();
  EXPECT_EQ(withoutUpdate(stored(gym->id)->toJson()), withoutUpdate(before));
}

TEST_F(WidgetRowsTest, AfterSixSecondsTheBarIsGone) {
  const ReminderPtr call = hold(state(), {.title = QStringLiteral("Call Ann"), .due = dayAt(0, 15)});
  auto view = shown();
  tickCircle(row(*view, QStringLiteral("day-0"), call->id));
  settle();
  // Checks both sides of the limit: one millisecond before it the bar is still up, and exactly at
  // it the bar is gone.
  fx.f.time.advance(WidgetUndoBar::kShownFor - milliseconds(1));
  EXPECT_TRUE(view->undoBar()->isVisible());
  fx.f.time.advance(milliseconds(1));
  settle();
  EXPECT_FALSE(view->undoBar()->isVisible());
  EXPECT_FALSE(view->undoBar()->offered());
  EXPECT_EQ(view->undoBar()->message(), QStringLiteral("Done: Call Ann")) << "kept, not shown";
  // Called directly, as the bar is no longer there to press. With the offer run out, the call must
  // leave the reminder done.
  view->undoBar()->undo();
  EXPECT_TRUE(stored(call->id)->done) << "nothing left to undo";
}

TEST_F(WidgetRowsTest, TickingADoneReminderReopensItWithoutAnOffer) {
  // Completed reminders need this setting to have a row in the widget, and without a row there is
  // no circle to click.
  state().updateSettings([](Settings& s) { s.widgetShowCompleted = true; });
  const ReminderPtr done = hold(state(), {.title = QStringLiteral("Post"), .due = dayAt(0, 15), .done = true,
                                          .completedAt = dayAt(0, 8)});
  auto view = shown();
  tickCircle(row(*view, QStringLiteral("day-0"), done->id));
  settle();
  EXPECT_FALSE(stored(done->id)->done);
  // Only completing offers an undo. A reopened reminder can simply be ticked again.
  EXPECT_FALSE(view->undoBar()->isVisible());
}

TEST_F(WidgetRowsTest, OfTwoDeletesOnlyTheSecondUndoes) {
  const ReminderPtr a = hold(state(), {.title = QStringLiteral("A"), .due = dayAt(0, 15)});
  const ReminderPtr b = hold(state(), {.title = QStringLiteral("B"), .due = dayAt(0, 16)});
  auto view = shown();
  view->actions()->deleteReminder(a->id);
  // The second delete comes at 4 seconds and the check at 8. By then the first offer's 6 seconds
  // are over, but the second has used only 4 of its own, so the bar shows that a new offer
  // restarts the time.
  fx.f.time.advance(seconds(4));
  view->actions()->deleteReminder(b->id);
  EXPECT_EQ(view->undoBar()->message(), QStringLiteral("Deleted: B"));
  EXPECT_EQ(view->undoBar()->icon(), QStringLiteral("delete"));
  fx.f.time.advance(seconds(4));
  EXPECT_TRUE(view->undoBar()->offered()) << "the new offer has its own 6 seconds";
  pressUndo(*view);
  // The bar holds a single offer. B's took the place of A's, so A stays in the bin and pressing
  // undo brings back B alone.
  EXPECT_TRUE(stored(a->id)->deleted);
  EXPECT_FALSE(stored(b->id)->deleted);
}

TEST_F(WidgetRowsTest, AnUndoLeavesAReminderDeletedOrPurgedSinceAlone) {
  const ReminderPtr a = hold(state(), {.title = QStringLiteral("A"), .due = dayAt(0, 15)});
  auto view = shown();
  view->actions()->tick(a->id);
  // Deleted through the state and not through the widget's actions, so no new offer replaces the
  // tick's undo, and that is the one pressed next.
  state().deleteReminder(stored(a->id));
  pressUndo(*view);
  EXPECT_TRUE(stored(a->id)->deleted) << "the tick's undo does not bring it out of the bin";

  view->actions()->deleteReminder(hold(state(), {.title = QStringLiteral("B")})->id);
  // Purging removes the record entirely, so the undo finds nothing to restore. It must not put its
  // remembered copy back as a new reminder, which the loop over all titles checks.
  state().purgeDeletedReminders();
  pressUndo(*view);
  for (const ReminderPtr& r : state().reminders()) EXPECT_NE(r->title, QStringLiteral("B"));
}

TEST_F(WidgetRowsTest, AnUntitledNoteIsDeletedAsNoteAndComesBack) {
  // Has only a body, so the bar falls back to the word "note" instead of an empty title.
  auto note = std::make_shared<Note>(Note{.body = QStringLiteral("4711")});
  test::seed(state(), Collection::notes, [&](StateData& d) { d.notes.append(note); }, test::quietly);
  auto view = shown();
  view->actions()->deleteNote(note->id);
  EXPECT_EQ(view->undoBar()->message(), QStringLiteral("Deleted: note"));
  pressUndo(*view);
  EXPECT_FALSE(state().notes().first()->deleted);
}

TEST_F(WidgetRowsTest, TheMoveAllButtonOffersItsUndoInTheBar) {
  const ReminderPtr late = hold(state(), {.title = QStringLiteral("Late"), .due = dayAt(-1, 15)});
  auto view = shown();
  // The button is found by its object name, so renaming it in the section's view breaks this
  // lookup.
  auto* move = view->sectionView(QStringLiteral("overdue"))->findChild<QPushButton*>(QStringLiteral("moveAllToTomorrow"));
  ASSERT_NE(move, nullptr);
  move->click();
  settle();
  EXPECT_EQ(view->undoBar()->message(), QStringLiteral("Moved to tomorrow: Late"));
  EXPECT_EQ(view->undoBar()->icon(), QStringLiteral("next_plan"));
  // The presenter records what it is asked to show, so an empty list proves that the offer went to
  // the bar alone and is not made twice.
  EXPECT_TRUE(fx.presenter.asked().isEmpty()) << "no snack bar";
  pressUndo(*view);
  // The undo gives back the original due time of yesterday at 15:00, which makes the reminder
  // overdue again.
  EXPECT_EQ(stored(late->id)->due, dayAt(-1, 15));
}

TEST_F(WidgetRowsTest, RightClicksOpenTheRowsEditorsOrTheLinkedEventsMenu) {
  const ReminderPtr call = hold(state(), {.title = QStringLiteral("Call Ann"), .due = dayAt(0, 15)});
  auto local = std::make_shared<CalendarEvent>(
      CalendarEvent{.title = QStringLiteral("Lunch"), .start = dayAt(0, 12), .end = dayAt(0, 13)});
  auto work = std::make_shared<CalendarSource>(CalendarSource{.name = QStringLiteral("Work")});
  // The sourceId is what makes this event a linked one. Lunch has none and so belongs to the app,
  // which is why the same right-click edits one and opens a menu for the other.
  auto standup = std::make_shared<CalendarEvent>(CalendarEvent{
      .sourceId = work->id, .title = QStringLiteral("Stand-up"), .start = dayAt(0, 10), .end = dayAt(0, 10, 15)});
  test::seed(state(), Collection::sources, [&](StateData& d) { d.sources.append(work); }, test::quietly);
  test::seed(state(), Collection::events, [&](StateData& d) { d.events << local << standup; }, test::quietly);
  auto view = shown();

  rightClick(row(*view, QStringLiteral("day-0"), call->id));
  EXPECT_EQ(view->viewState().editingId, call->id);
  // Typing into an editor in the widget needs its window to have the focus, so opening the editor
  // also asks the desktop for it.
  EXPECT_EQ(desktop.calls.last(), QStringLiteral("focusWindow"));

  const EventOccurrence lunch = EventOccurrence::of(*local, local->start);
  // Two keys are in play here: the row is found by the occurrence's key, while the editor below is
  // named after the event's own id, as an edit is about the event and not one of its days.
  rightClick(row(*view, QStringLiteral("day-0"), QStringLiteral("ev:") + lunch.key()));
  EXPECT_EQ(view->viewState().editingId, QStringLiteral("ev:") + local->id);

  const EventOccurrence meeting = EventOccurrence::of(*standup, standup->start);
  // The answer has to be lined up before the click, because the scripted presenter gives it as
  // soon as the menu asks.
  fx.presenter.answer(QStringLiteral("done"));
  rightClick(row(*view, QStringLiteral("day-0"), QStringLiteral("ev:") + meeting.key()));
  settle();
  EXPECT_EQ(fx.presenter.asked().last(), QStringLiteral("menu: done, open, from"));
  EXPECT_TRUE(state().isOccurrenceDone(meeting));
  EXPECT_EQ(view->viewState().editingId, QStringLiteral("ev:") + local->id) << "a linked event is not edited here";
}

TEST_F(WidgetRowsTest, AFailingFocusStillOpensTheEditor) {
  const ReminderPtr call = hold(state(), {.title = QStringLiteral("Call Ann"), .due = dayAt(0, 15)});
  // Makes the fake desktop fail at this one step. Focus is a help and not a condition, so the
  // editor has to open all the same.
  desktop.failing << QStringLiteral("focusWindow");
  auto view = shown();
  view->actions()->edit(call->id);
  EXPECT_EQ(view->viewState().editingId, call->id);
}

// Keeps each menu open until the test answers it, as a person takes a moment
// to choose; everything else is refused.
class HeldMenuPresenter final : public Presenter {
 public:
  QList<MenuEntry> shown;
  int menus = 0;

  // The order matters. The choice is stored before the wait ends, because the waiting menu reads
  // it on waking. A fresh Completion is put in place before finishing the old one, so that the
  // next menu waits again and does not return at once.
  void choose(std::optional<QString> choice) {
    _choice = std::move(choice);
    Completion open = std::exchange(_open, Completion());
    open.finish();
  }

  // Waits on its own copy of the Completion, since choose replaces the member while the menu is
  // still suspended. The copies share one state, so finishing the one taken out by choose wakes
  // this wait. There is one slot, so a test should have only one menu open at a time.
  QCoro::Task<std::optional<QString>> menu(QWidget*, QList<MenuEntry> entries) override {
    shown = std::move(entries);
    ++menus;
    const Completion open = _open;
    co_await open;
    co_return _choice;
  }
  QCoro::Task<bool> confirm(QWidget*, ConfirmRequest) override { co_return false; }
  QCoro::Task<std::optional<QString>> prompt(QWidget*, PromptRequest) override { co_return std::nullopt; }
  QCoro::Task<std::optional<QDate>> pickDate(QWidget*, QDate, DateBounds) override { co_return std::nullopt; }
  QCoro::Task<std::optional<QTime>> pickTime(QWidget*, QTime, bool) override { co_return std::nullopt; }
  // 0 is what a QDialog returns when it is rejected, so this too counts as a refusal.
  QCoro::Task<int> dialog(QDialog*) override { co_return 0; }
  QCoro::Task<std::optional<QString>> sheet(QWidget*, SheetRequest) override { co_return std::nullopt; }
  QCoro::Task<bool> snackbar(QWidget*, SnackRequest) override { co_return false; }

 private:
  Completion _open;
  std::optional<QString> _choice;
};

// Puts a pause between opening an alert's menu and choosing from it, so that a test can change the
// state or remove the view in between.
class WidgetAlertMenuTest : public WidgetRowsTest {
 protected:
  // Replaces the scripted presenter in the context. This has to happen before shown passes the
  // context to a view.
  WidgetAlertMenuTest() { fx.context.presenter = &menus; }
  // Skips the scheduling and puts the alert straight into the active list. Its refId ties it to
  // the reminder, which the choices "done" and "edit" act on. Call it before shown, so that the
  // view has a card for it.
  ActiveAlertPtr raise(const ReminderPtr& r) {
    auto a = std::make_shared<ActiveAlert>(ActiveAlert{
        .alert = {.key = QStringLiteral("r:") + r->id, .fireAt = fx.f.time.now(), .refId = r->id, .title = r->title}});
    internals(state()).active().prepend(a);
    return a;
  }
  // When this returns, the menu is open and its handler is suspended until choose is called.
  static void openMenu(WidgetView& view) {
    auto* card = view.findChild<AlertCard*>();
    ASSERT_NE(card, nullptr);
    rightClick(card);
  }
  ReminderPtr bins() { return hold(state(), {.title = QStringLiteral("Bins"), .due = dayAt(0, 17)}); }

  HeldMenuPresenter menus;
};

TEST_F(WidgetAlertMenuTest, SnoozeAfterAHotkeyDismissedTheAlertChangesNothing) {
  const ReminderPtr r = bins();
  const ActiveAlertPtr a = raise(r);
  auto view = shown();
  openMenu(*view);
  ASSERT_EQ(menus.menus, 1);
  // The hotkey answers the alert while the menu is open.
  state().dismissAlert(a);
  // Both are recorded after the dismissal, so any difference found later can only come from the
  // choice made in the stale menu.
  const qsizetype history = state().history().size();
  const Json alerts = state().alertState().toJson();
  menus.choose(QStringLiteral("z60"));
  settle();
  // The menu still holds the alert it was opened for, so the handler has to check that this alert
  // is up before acting. Otherwise the snooze would bring back something already answered.
  EXPECT_TRUE(state().active().isEmpty());
  EXPECT_EQ(state().history().size(), history);
  EXPECT_EQ(state().alertState().toJson(), alerts) << "no snoozed copy";
  EXPECT_TRUE(state().alertState().snoozed.isEmpty());
}

TEST_F(WidgetAlertMenuTest, ChoicesAnswerTheAlertStillUp) {
  struct Case {
    const char* choice;
    bool stillActive;
    bool reminderDone;
  };
  // Each of the three choices takes the alert off the active list, but only "done" also completes
  // the reminder. Snoozing and dismissing leave it open.
  const Case cases[] = {{"z10", false, false}, {"done", false, true}, {"dismiss", false, false}};
  for (const Case& c : cases) {
    const ReminderPtr r = bins();
    raise(r);
    auto view = shown();
    openMenu(*view);
    menus.choose(QString::fromLatin1(c.choice));
    settle();
    EXPECT_EQ(state().active().isEmpty(), !c.stillActive) << c.choice;
    EXPECT_EQ(stored(r->id)->done, c.reminderDone) << c.choice;
    // Leaves no alert for the next round, where a second one would give the view two cards and
    // openMenu might pick the wrong one.
    internals(state()).active().clear();
  }
}

TEST_F(WidgetAlertMenuTest, ChangeItHereDismissesThenEdits) {
  const ReminderPtr r = bins();
  raise(r);
  auto view = shown();
  openMenu(*view);
  EXPECT_EQ(menus.shown.first().label, QStringLiteral("Change it here"));
  menus.choose(QStringLiteral("edit"));
  settle();
  // Editing counts as having answered the alert, so its card goes away while the reminder's editor
  // opens in the agenda.
  EXPECT_TRUE(state().active().isEmpty());
  EXPECT_EQ(view->viewState().editingId, r->id);
}

TEST_F(WidgetAlertMenuTest, AChoiceAfterTheCardWentAwayDoesNothing) {
  const ReminderPtr r = bins();
  raise(r);
  auto view = shown();
  openMenu(*view);
  // Destroys the view and its card while the menu's handler is still suspended. When choose wakes
  // it, it must notice that the card is gone before touching it.
  view.reset();
  menus.choose(QStringLiteral("dismiss"));
  settle();
  // The alert itself was never answered and is still up, so this tells an ignored choice from one
  // that was carried out.
  EXPECT_EQ(state().active().size(), 1);
}

}  // namespace
}  // namespace mp
