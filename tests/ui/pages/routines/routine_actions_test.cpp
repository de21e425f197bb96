#include "ui/pages/routines/routine_actions.h"

#include "core/records/reminder.h"
#include "core/state/app_state.h"
#include "support/qstring_printer.h"
#include "support/state_items.h"
#include "support/view_fixture.h"
#include "ui/kit/state_reads.h"
#include "ui/pages/routines/routine_card_snapshot.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace mp::test {
namespace {

// Routines acted on at Wednesday 16 December 2026, 09:00, on the 24-hour clock,
// with the offers of undo caught as the widget's hook would take them.
class RoutineActions : public testing::Test {
 protected:
  RoutineActions() {
    fx.state().updateSettings([](Settings& s) { s.use24h = true; });
    hook = [this](const QString& text, std::function<void()> undo) {
      offered << text;
      lastUndo = std::move(undo);
    };
  }

  ReminderPtr routine(Reminder r) {
    r.kind = ItemKind::routine;
    return hold(fx.state(), std::move(r));
  }
  ReminderPtr morning(int done = 2) {
    QList<SubTask> steps;
    for (int i = 0; i < 3; ++i) steps.append({.text = QStringLiteral("Step %1").arg(i + 1), .done = i < done});
    return routine({.title = "Morning routine", .due = dayAt(0, 7), .subtasks = steps,
                    .repeat = {.freq = RepeatFreq::daily}});
  }
  ReminderPtr live(const QString& id) { return reads::reminderById(fx.state(), id); }
  QList<bool> doneFlags(const QString& id) {
    QList<bool> flags;
    for (const SubTask& s : live(id)->subtasks) flags << s.done;
    return flags;
  }

  ViewFixture fx;
  QStringList offered;
  std::function<void()> lastUndo;
  OfferUndo hook;
};

TEST_F(RoutineActions, DoneMovesADailyRoutineOnAndUndoPutsItBack) {
  const ReminderPtr r = morning();
  finishRoutine(fx.context, nullptr, r, hook);
  EXPECT_EQ(offered, QStringList{"Done: Morning routine · next Tomorrow, 07:00"});
  EXPECT_EQ(live(r->id)->due, dayAt(1, 7));
  EXPECT_EQ(doneFlags(r->id), (QList<bool>{false, false, false}));

  const qsizetype edited = entriesOf(fx.state(), QStringLiteral("edited")).size();
  const qsizetype history = fx.state().history().size();
  lastUndo();
  EXPECT_EQ(live(r->id)->due, dayAt(0, 7));
  EXPECT_FALSE(live(r->id)->done);
  EXPECT_EQ(doneFlags(r->id), (QList<bool>{true, true, false}));
  EXPECT_EQ(entriesOf(fx.state(), QStringLiteral("edited")).size(), edited) << "undo writes no history";
  EXPECT_EQ(fx.state().history().size(), history);
}

TEST_F(RoutineActions, SkipMovesToTomorrowAndLeavesTodayDone) {
  const ReminderPtr r = morning(0);
  skipRoutine(fx.context, nullptr, r, hook);
  EXPECT_EQ(offered, QStringList{"Skipped: Morning routine · next Tomorrow, 07:00"});
  EXPECT_EQ(live(r->id)->due, dayAt(1, 7));
  EXPECT_EQ(routinesSectionSnapshot(fx.state()).emptyLine, "All done for today.");
  const QList<HistoryEntryPtr> edited = entriesOf(fx.state(), QStringLiteral("edited"));
  ASSERT_FALSE(edited.isEmpty());
  EXPECT_EQ(edited.first()->ref, r->id);
  lastUndo();
  EXPECT_EQ(live(r->id)->due, dayAt(0, 7));
  EXPECT_EQ(fx.state().routinesToday().size(), 1);
}

TEST_F(RoutineActions, AOneOffIsMarkedDoneAndNamesItsDueAllTheSame) {
  const ReminderPtr r = routine({.title = "Clear the garage", .due = dayAt(0, 10)});
  finishRoutine(fx.context, nullptr, r, hook);
  EXPECT_EQ(offered, QStringList{"Done: Clear the garage · next Today, 10:00"});
  EXPECT_TRUE(live(r->id)->done);
  lastUndo();
  EXPECT_FALSE(live(r->id)->done);
  EXPECT_FALSE(live(r->id)->completedAt);
}

TEST_F(RoutineActions, TickingTheLastOpenStepFinishesAndUntickingNeverReopens) {
  const ReminderPtr r = morning(1);
  tickRoutineStep(fx.context, nullptr, r, r->subtasks[1].id, hook);
  EXPECT_TRUE(offered.isEmpty());
  tickRoutineStep(fx.context, nullptr, live(r->id), r->subtasks[1].id, hook);
  EXPECT_EQ(doneFlags(r->id), (QList<bool>{true, false, false}));
  EXPECT_TRUE(offered.isEmpty()) << "unticking does nothing more";

  tickRoutineStep(fx.context, nullptr, live(r->id), live(r->id)->subtasks[1].id, hook);
  tickRoutineStep(fx.context, nullptr, live(r->id), live(r->id)->subtasks[2].id, hook);
  EXPECT_EQ(offered, QStringList{"Done: Morning routine · next Tomorrow, 07:00"});
  EXPECT_EQ(live(r->id)->due, dayAt(1, 7));

  const ReminderPtr one = routine({.title = "Vitamins", .due = dayAt(0, 8), .subtasks = {{.text = "Take them"}},
                                   .repeat = {.freq = RepeatFreq::daily}});
  tickRoutineStep(fx.context, nullptr, one, one->subtasks[0].id, hook);
  EXPECT_EQ(offered.size(), 2);
  EXPECT_EQ(live(one->id)->due, dayAt(1, 8));
}

TEST_F(RoutineActions, ALateUndoKeepsLaterEditsAndLeavesABinnedRoutineAlone) {
  const ReminderPtr r = morning();
  finishRoutine(fx.context, nullptr, r, hook);
  auto edited = std::make_shared<Reminder>(*live(r->id));
  edited->title = QStringLiteral("Morning, renamed");
  edited->subtasks.append({.text = QStringLiteral("New step")});
  fx.state().upsertReminder(edited);
  lastUndo();
  EXPECT_EQ(live(r->id)->title, "Morning, renamed");
  EXPECT_EQ(live(r->id)->due, dayAt(0, 7));
  EXPECT_EQ(doneFlags(r->id), (QList<bool>{true, true, false, false}));

  finishRoutine(fx.context, nullptr, live(r->id), hook);
  fx.state().deleteReminder(live(r->id));
  lastUndo();
  EXPECT_TRUE(live(r->id)->deleted);
  EXPECT_EQ(live(r->id)->due, dayAt(1, 7));
}

TEST_F(RoutineActions, WithoutAHookTheUndoWaitsInASnackBar) {
  QWidget view;
  const ReminderPtr r = morning();
  fx.presenter.answer(true);
  finishRoutine(fx.context, &view, r, {});
  ViewFixture::nextTurn();
  EXPECT_EQ(fx.presenter.asked(), QStringList{"snackbar: Done: Morning routine · next Tomorrow, 07:00"});
  EXPECT_EQ(live(r->id)->due, dayAt(0, 7)) << "Undo was pressed";

  // Without a view and a hook the action happens with no offer.
  finishRoutine(fx.context, nullptr, live(r->id), {});
  EXPECT_EQ(live(r->id)->due, dayAt(1, 7));
  EXPECT_EQ(fx.presenter.asked().size(), 1);
}

}  // namespace
}  // namespace mp::test
