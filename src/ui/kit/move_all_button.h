#pragma once

#include "core/records/record_ptrs.h"
#include "ui/kit/view_context.h"

#include <QList>
#include <QString>

#include <functional>

class QPushButton;
class QWidget;

namespace mp {

// Takes a message and the action that undoes what it reports.
using OfferUndo = std::function<void(const QString& message, std::function<void()> undo)>;

// "Moved to tomorrow: Call Ann" or "3 moved to tomorrow".
QString movedMessage(const QList<ReminderPtr>& moved);

// The undo of a move: puts back due time, all-day flag and snooze on each
// reminder as it is now (by id), without a history entry; one that is gone or
// in the bin is left alone, so later edits and a purge are not undone.
std::function<void()> undoMoveAll(AppState& state, const QList<ReminderPtr>& before, const QList<ReminderPtr>& moved);

// The small "All to tomorrow" button: moves the open one-off reminders of
// `reminders` to tomorrow and offers to undo it (through `offerUndo`, else a
// snack bar of the view).
QPushButton* moveAllButton(const ViewContext& ctx, QWidget* view, QList<ReminderPtr> reminders,
                           const QString& label = QStringLiteral("All to tomorrow"), OfferUndo offerUndo = {});

}  // namespace mp
