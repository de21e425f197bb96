/*
 * Finishes, skips and ticks routines, and offers the way back from the first two. Both go through
 * actOnRoutine, which copies the record, changes the state, words the message and passes an undo
 * closure to the caller's hook or to a snack bar. Ticking the last open step joins the same path
 * as finishing. The copy has to be taken before the state changes, because the undo restores from
 * it.
 */
#include "ui/pages/routines/routine_actions.h"

#include "core/async/spawn.h"
#include "core/records/reminder.h"
#include "core/state/app_state.h"
#include "ui/kit/presenter.h"
#include "ui/kit/state_reads.h"
#include "ui/pages/routines/routine_card_snapshot.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace mp {

namespace {

// Text, undo and the guarded view are taken by value so that they live in the coroutine while the
// snack bar waits. The undo runs only when the wait yields true.
QCoro::Task<> waitForRoutineUndo(Presenter* presenter, QPointer<QWidget> view, QString text,
                                 std::function<void()> undo) {
  SnackRequest request{.text = text, .action = QStringLiteral("Undo"), .waits = true};
  auto offered = presenter->snackbar(view, std::move(request));
  if (co_await std::move(offered)) undo();
}

// Going through JSON gives a separate record, so later changes to the live one do not reach it.
Reminder copyOfRoutine(const Reminder& r) { return Reminder::fromJson(r.toJson()); }

void actOnRoutine(const ViewContext& ctx, QWidget* view, ReminderPtr routine, OfferUndo offerUndo, bool skip) {
  AppState& state = *ctx.state;
  const Reminder before = copyOfRoutine(*routine);
  if (skip) {
    state.skipRoutine(routine);
  } else {
    state.completeReminder(routine);
  }
  // The state may hand back a new record; the text reads the routine as it is now.
  const ReminderPtr after = reads::reminderById(state, before.id);
  const QString title = before.title.isEmpty() ? QStringLiteral("Routine") : before.title;
  const QString text = (skip ? QStringLiteral("Skipped: ") : QStringLiteral("Done: ")) + title +
                       routineNextText(after ? *after : *routine, state.settings());
  offerRoutineUndo(ctx, view, text, undoRoutineAction(state, before), offerUndo);
}

}  // namespace

// The hook takes precedence. With neither a hook nor a view and presenter the undo is dropped,
// though the action itself has already happened.
void offerRoutineUndo(const ViewContext& ctx, QWidget* view, const QString& text, std::function<void()> undo,
                      const OfferUndo& offerUndo) {
  if (offerUndo) {
    offerUndo(text, std::move(undo));
    return;
  }
  if (!view || !ctx.presenter) return;
  spawn(waitForRoutineUndo(ctx.presenter, view, text, std::move(undo)), QStringLiteral("routine undo"));
}

// The closure owns its copy of `before` but only refers to the state, which must outlive it. It
// changes a fresh copy of the current record and hands that to the state, instead of editing the
// live record in place.
std::function<void()> undoRoutineAction(AppState& state, const Reminder& before) {
  return [&state, before] {
    const ReminderPtr current = reads::reminderById(state, before.id);
    if (!current || current->deleted) return;
    auto back = std::make_shared<Reminder>(copyOfRoutine(*current));
    back->due = before.due;
    back->done = before.done;
    back->completedAt = before.completedAt;
    back->snoozedUntil = before.snoozedUntil;
    back->occurrence = before.occurrence;
    // A step added since the action has no match and keeps its flag; one removed since is not
    // brought back.
    for (SubTask& step : back->subtasks) {
      const auto was = std::ranges::find(before.subtasks, step.id, &SubTask::id);
      if (was != before.subtasks.end()) step.done = was->done;
    }
    state.upsertReminder(back, false);
  };
}

void finishRoutine(const ViewContext& ctx, QWidget* view, ReminderPtr routine, OfferUndo offerUndo) {
  actOnRoutine(ctx, view, std::move(routine), std::move(offerUndo), false);
}

void skipRoutine(const ViewContext& ctx, QWidget* view, ReminderPtr routine, OfferUndo offerUndo) {
  actOnRoutine(ctx, view, std::move(routine), std::move(offerUndo), true);
}

void tickRoutineStep(const ViewContext& ctx, QWidget* view, ReminderPtr routine, const QString& stepId,
                     OfferUndo offerUndo) {
  const auto step = std::ranges::find(routine->subtasks, stepId, &SubTask::id);
  if (step == routine->subtasks.end()) return;
  // Read before tickStep, which could change the record that `step` points into.
  const bool done = !step->done;
  ctx.state->tickStep(routine, stepId, done);
  if (!done) return;
  // Looks the routine up again to judge the steps as the state now holds them. With three steps,
  // ticking the second stops here and ticking the third finishes the routine. The undo copy is
  // taken after that tick, so undoing brings back the routine with all three steps ticked.
  const ReminderPtr live = reads::reminderById(*ctx.state, routine->id);
  if (!live || live->subtasks.isEmpty()) return;
  if (std::ranges::all_of(live->subtasks, [](const SubTask& t) { return t.done; }))
    finishRoutine(ctx, view, live, std::move(offerUndo));
}

}  // namespace mp
