#pragma once

#include "core/records/record_ptrs.h"
#include "ui/kit/move_all_button.h"
#include "ui/kit/view_context.h"

#include <QString>

#include <functional>

class QWidget;

namespace mp {

struct Reminder;

// The actions behind a routine card. Each offers its undo through `offerUndo`
// when given (the desktop widget's bar), else in a snack bar over `view` that
// stays until the user acts on it; without either the action still happens.

// Completes this occurrence: a repeating routine moves on with its steps
// unticked, a one-off is marked done. "Done: Morning routine · next Tomorrow, 07:00".
void finishRoutine(const ViewContext& ctx, QWidget* view, ReminderPtr routine, OfferUndo offerUndo = {});
// Skips this occurrence the same way. "Skipped: …".
void skipRoutine(const ViewContext& ctx, QWidget* view, ReminderPtr routine, OfferUndo offerUndo = {});
// Ticks or unticks a step; ticking the last open one finishes the routine.
// Unticking never reopens anything.
void tickRoutineStep(const ViewContext& ctx, QWidget* view, ReminderPtr routine, const QString& stepId,
                     OfferUndo offerUndo = {});

// The undo of Done or Skip: puts back due, done, completion time, snooze,
// occurrence count and each step's done flag (by step id) on the routine as
// it is when undone (found by id), without a history entry. One gone or in
// the bin is left alone, and edits made since stay.
std::function<void()> undoRoutineAction(AppState& state, const Reminder& before);

// Hands the text and undo to the hook, else shows a waiting snack bar with "Undo".
void offerRoutineUndo(const ViewContext& ctx, QWidget* view, const QString& text, std::function<void()> undo,
                      const OfferUndo& offerUndo);

}  // namespace mp
