/*
 * Skips a routine's current round: it logs the skip as an edit, clears the alerts, and rolls the
 * routine forward or, with no next time, closes it.
 */
#include "core/reminders/reminder_service.h"

#include "core/alerts/alert_engine.h"
#include "core/collections/change_queue.h"
#include "core/format/history_text.h"
#include "core/time/clock.h"

#include <algorithm>

namespace mp {

void ReminderService::skipRoutine(ReminderPtr routine) {
  // Built first, because rolling forward replaces the due date named here.
  const QString detail =
      routine->due ? QStringLiteral("skipped ") + historyDayMonth(routine->due->date()) : QStringLiteral("skipped");
  _changes.log(QStringLiteral("edited"), routine->title, {.detail = detail, .ref = routine->id});
  _alerts.clearAlertsFor(routine->id);
  if (_rollForward(routine, false)) return;
  routine->done = true;
  routine->completedAt = now();
  upsertReminder(routine, false);
}

}  // namespace mp
