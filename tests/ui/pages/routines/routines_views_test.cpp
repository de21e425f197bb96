/*
 * Drives the routine cards, the Today section, the week page, the template sheet and the gym plan
 * dialog as a user would, against a real app state. The fixture puts routines into that state, the
 * views are refreshed, and the tests find widgets by object name and click them. Answers to
 * sheets, dialogs and snack bars come from the presenter's queue, so they must be queued before
 * the action that asks. Screens that would open elsewhere are recorded by the fake openers. A view
 * shows a state change after a turn of the event loop and a refresh, so checks come after those.
 */
#include "ui/pages/routines/gym_plan_dialog.h"
#include "ui/pages/routines/routine_card.h"
#include "ui/pages/routines/routine_templates_sheet.h"
#include "ui/pages/routines/routines_section_view.h"
#include "ui/pages/routines/routines_week_view.h"

#include "core/async/spawn.h"
#include "core/records/reminder.h"
#include "core/state/app_state.h"
#include "support/fakes/fake_openers.h"
#include "support/qstring_printer.h"
#include "support/state_items.h"
#include "support/view_fixture.h"
#include "ui/kit/full_window_form.h"
#include "ui/kit/state_reads.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace mp::test {
namespace {

// Routine screens in a window from Wednesday 16 December 2026, 09:00, on the 24-hour clock.
class RoutineViews : public testing::Test {
 protected:
  RoutineViews() {
    // Set here because the expected texts, such as "Tomorrow, 07:00", are written for the 24-hour
    // clock.
    fx.state().updateSettings([](Settings& s) { s.use24h = true; });
    window.resize(800, 700);
    window.show();
  }

  // Overwrites kind and list, so a test gives only the fields it is about. The returned pointer
  // carries the id by which cards and tiles are named.
  ReminderPtr routine(Reminder r) {
    r.kind = ItemKind::routine;
    r.listId = QStringLiteral("routines");
    return hold(fx.state(), std::move(r));
  }
  // Due two hours before the fixture's 09:00 and repeated daily, so finishing or skipping it moves
  // the due time from today 07:00 to tomorrow 07:00.
  ReminderPtr morning(int steps = 3) {
    QList<SubTask> list;
    for (int i = 0; i < steps; ++i) list.append({.text = QStringLiteral("Step %1").arg(i + 1)});
    return routine({.title = "Morning routine", .due = dayAt(0, 7), .subtasks = list,
                    .repeat = {.freq = RepeatFreq::daily}});
  }
  // Views may keep hidden widgets, so finding a name proves little. This returns the first match
  // that would be visible if `in` were shown, or null when there is none.
  template <typename W>
  W* shown(QWidget* in, const QString& name) {
    for (W* w : in->findChildren<W*>(name))
      if (w->isVisibleTo(in)) return w;
    return nullptr;
  }
  // Marking the view dirty first makes it refresh even if no signal reached it. The last call
  // covers a view still dirty after the turn.
  void settle(ReactiveView* view) {
    view->markDirty();
    ViewFixture::nextTurn();
    view->refreshIfDirty();
  }

  ViewFixture fx;
  FakeOpeners openers;
  // Declared last and so destroyed first: the views it owns go while the state and openers they
  // refer to still exist.
  QWidget window;
};

TEST_F(RoutineViews, TheSectionShowsTodaysCardsAndAllDoneAfterTheLast) {
  // Both callbacks write to one list, so the final comparison also checks the order of the clicks.
  QStringList opened;
  auto* column = new QVBoxLayout(&window);
  auto* section = new RoutinesSection(fx.context,
                                      {.openWeek = [&] { opened << "week"; },
                                       .openRoutine = [&](const QString& id) { opened << id; }},
                                      &window);
  column->addWidget(section);
  column->addStretch(1);
  settle(section);
  EXPECT_FALSE(section->snapshot().present);
  EXPECT_EQ(shown<QWidget>(section, QStringLiteral("routinesSection.label")), nullptr);

  const ReminderPtr r = morning();
  settle(section);
  auto* card = section->findChild<RoutineCard*>(QStringLiteral("routine-") + r->id);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->findChildren<Tappable*>().size(), 3) << "a row per step";
  shown<QPushButton>(section, QStringLiteral("routinesWeek"))->click();
  // The point lies 12 pixels below the card's top edge, above the step rows, so the click opens
  // the routine instead of ticking a step.
  QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 12));
  EXPECT_EQ(opened, (QStringList{"week", r->id}));

  // The Today page's cards offer undo in a snack bar.
  fx.presenter.answer(false);
  shown<QPushButton>(section, QStringLiteral("skip-") + r->id)->click();
  ViewFixture::nextTurn();
  EXPECT_EQ(fx.presenter.asked(), QStringList{"snackbar: Skipped: Morning routine · next Tomorrow, 07:00"});
  settle(section);
  EXPECT_EQ(section->findChild<RoutineCard*>(QStringLiteral("routine-") + r->id), nullptr);
  // Unlike the empty start of this test, where the section was absent, a routine dealt with today
  // leaves the section standing with this text.
  QLabel* allDone = shown<QLabel>(section, QStringLiteral("routinesSection.allDone"));
  ASSERT_NE(allDone, nullptr);
  EXPECT_EQ(allDone->text(), "All done for today.");
}

TEST_F(RoutineViews, ACardsStepTicksAndTheLastTickCompletesThroughTheHook) {
  const ReminderPtr r = morning(2);
  QStringList offered;
  // A card on its own has no snack bar; it hands the text to this hook, which records it and drops
  // the undo function.
  auto* card = new RoutineCard(fx.context, {.offerUndo = [&](const QString& text, std::function<void()>) { offered << text; }},
                               &window);
  card->setCard(routineCardSnapshot(*r, fx.settings(), fx.f.time.now(), true));
  // No layout holds the card, so it needs a size by hand before it is shown.
  card->resize(360, card->sizeHint().height());
  card->show();
  QList<Tappable*> steps = card->findChildren<Tappable*>();
  ASSERT_EQ(steps.size(), 2);
  steps[0]->click();
  EXPECT_TRUE(r->subtasks[0].done);
  // With two steps, the first tick just marks its step. This one leaves none open, so the routine
  // completes and its due time goes from day 0 to day 1, still at 07:00.
  steps[1]->click();
  EXPECT_EQ(offered, QStringList{"Done: Morning routine · next Tomorrow, 07:00"});
  EXPECT_EQ(reads::reminderById(fx.state(), r->id)->due, dayAt(1, 7));
}

TEST_F(RoutineViews, TheWeekPageTurnsFromTheHintIntoTheDaysAndOpensItsRoutines) {
  RoutinesWeekPage* page = RoutinesWeekPage::open(fx.context, openers, &window);
  ViewFixture::nextTurn();
  EXPECT_TRUE(page->snapshot().empty);
  QPushButton* first = shown<QPushButton>(page, QStringLiteral("addFirstRoutine"));
  ASSERT_NE(first, nullptr);

  // The add button opens the templates sheet; its choice saves a routine, which the open page shows.
  fx.presenter.answer(QStringLiteral("tpl-3"));
  first->click();
  ViewFixture::nextTurn();
  ASSERT_EQ(fx.state().routines().size(), 1);
  const ReminderPtr sunday = fx.state().routines().first();
  // The new routine is already saved when it is opened, so the call carries its id and not "new".
  EXPECT_EQ(openers.calls, QStringList{"reminder " + sunday->id});
  page->refreshIfDirty();
  ASSERT_FALSE(page->snapshot().empty);
  ASSERT_EQ(page->snapshot().days.size(), 7);
  EXPECT_EQ(shown<QPushButton>(page, QStringLiteral("addFirstRoutine")), nullptr);

  Tappable* tile = page->findChild<Tappable*>(QStringLiteral("day-4-") + sunday->id);
  ASSERT_NE(tile, nullptr) << "Sunday is day 4 from a Wednesday";
  tile->click();
  EXPECT_EQ(openers.calls.last(), "reminder " + sunday->id);
  // Seven days each own a rest label, which is hidden rather than deleted when the day has a
  // routine. Counting the visible ones therefore gives 7 - 1 = 6.
  EXPECT_EQ(page->findChildren<QLabel*>(QStringLiteral("restDay")).size(), 7);
  int rest = 0;
  for (QLabel* l : page->findChildren<QLabel*>(QStringLiteral("restDay"))) rest += l->isVisibleTo(page);
  EXPECT_EQ(rest, 6);

  EXPECT_TRUE(page->form()->findChild<QPushButton*>(QStringLiteral("addRoutineText"))->isVisibleTo(page->form()));
  // Goes from 800 to 420 pixels, where the button with text gives way to the one without. The turn
  // below lets the resize reach the page before it refreshes.
  window.resize(420, 700);
  ViewFixture::nextTurn();
  page->refreshIfDirty();
  EXPECT_TRUE(page->form()->findChild<QPushButton*>(QStringLiteral("addRoutine"))->isVisibleTo(page->form()));
  EXPECT_FALSE(page->form()->findChild<QPushButton*>(QStringLiteral("addRoutineText"))->isVisibleTo(page->form()));
}

TEST_F(RoutineViews, TheSheetOpensAnOwnRoutineAsNewAndDismissingDoesNothing) {
  fx.presenter.dismiss();
  spawn(showRoutineTemplates(fx.context, openers, &window), QStringLiteral("test"));
  ViewFixture::nextTurn();
  EXPECT_TRUE(openers.calls.isEmpty());

  fx.presenter.answer(QStringLiteral("tpl-own"));
  spawn(showRoutineTemplates(fx.context, openers, &window), QStringLiteral("test"));
  ViewFixture::nextTurn();
  // The user's own routine is handed over unsaved, marked as a routine, so the state stays empty
  // until something else saves it.
  EXPECT_EQ(openers.calls, QStringList{"reminder new"});
  EXPECT_EQ(openers.reminder->kind, ItemKind::routine);
  EXPECT_TRUE(fx.state().routines().isEmpty());
  EXPECT_EQ(fx.presenter.asked(), (QStringList{"sheet: Add a routine", "sheet: Add a routine"}));
}

TEST_F(RoutineViews, TheGymPlanAddsTheTickedDaysAndSaysSo) {
  // The three answers are used in this order: the choice in the sheet, the result of the dialog,
  // and the snack bar left without undo.
  fx.presenter.answer(QStringLiteral("tpl-gym"));
  fx.presenter.answer(int(QDialog::Accepted));
  fx.presenter.answer(false);
  QString addText;
  fx.presenter.onDialog = [&](QDialog* dialog) {
    auto* add = dialog->findChild<QPushButton*>(QStringLiteral("gymAdd"));
    // Read before the edits below, so it shows the starting count: Monday, Wednesday and Friday.
    // One day off and one on makes 3 - 1 + 1 = 3 again.
    addText = add->text();
    // Friday off, Saturday on and renamed, Wednesday emptied.
    dialog->findChild<QCheckBox*>(QStringLiteral("gym-day-5"))->click();
    dialog->findChild<QCheckBox*>(QStringLiteral("gym-day-6"))->click();
    QLineEdit* saturday = dialog->findChild<QLineEdit*>(QStringLiteral("gym-workout-6"));
    EXPECT_EQ(saturday->text(), "Full body");
    QTest::keyClicks(saturday, QStringLiteral(" + cardio"));
    QLineEdit* wednesday = dialog->findChild<QLineEdit*>(QStringLiteral("gym-workout-3"));
    wednesday->selectAll();
    // A ticked day with an empty name still counts; it is saved as "Gym: Workout".
    QTest::keyClick(wednesday, Qt::Key_Delete);
  };
  spawn(showRoutineTemplates(fx.context, openers, &window), QStringLiteral("test"));
  ViewFixture::nextTurn();
  EXPECT_EQ(addText, "Add 3 gym days");
  QStringList titles;
  for (const ReminderPtr& r : fx.state().routines()) titles << r->title;
  // Sorted so that the comparison does not depend on the order in which the state lists the days.
  titles.sort();
  EXPECT_EQ(titles, (QStringList{"Gym: Chest + triceps", "Gym: Full body + cardio", "Gym: Workout"}));
  EXPECT_EQ(fx.presenter.asked().last(), "snackbar: Added 3 gym days to your routines.");
  EXPECT_TRUE(openers.calls.isEmpty()) << "the gym days are not opened";
}

TEST_F(RoutineViews, UntickingEveryGymDayDisablesAdd) {
  // Shared with the dialog, which writes the ticked days into it as they change, so the test can
  // read the plan without closing the dialog.
  auto plan = std::make_shared<GymPlan>();
  QDialog* dialog = makeGymPlanDialog(fx.context, plan, &window);
  auto* add = dialog->findChild<QPushButton*>(QStringLiteral("gymAdd"));
  // These are the days ticked at the start, so one click on each leaves none.
  for (int day : {1, 3, 5}) dialog->findChild<QCheckBox*>(QStringLiteral("gym-day-%1").arg(day))->click();
  EXPECT_FALSE(add->isEnabled());
  EXPECT_EQ(add->text(), "Add 0 gym days");
  EXPECT_TRUE(plan->days.isEmpty());
  dialog->findChild<QCheckBox*>(QStringLiteral("gym-day-2"))->click();
  EXPECT_TRUE(add->isEnabled());
  EXPECT_EQ(add->text(), "Add 1 gym day");
  // Deleting a child removes it from its parent, so the window does not delete it a second time.
  delete dialog;
}

}  // namespace
}  // namespace mp::test
