#pragma once

#include "core/collections/state_data.h"
#include "core/reminders/reminder_queries.h"

#include <QList>
#include <QString>

namespace mp {

class AlertEngine;
class ChangeQueue;

// The reminder operations: adding and editing, completing (rolling a series
// on), doses, routines, steps, moving and the bin. Each takes its record by
// value, so it stays alive while the list that may have handed it in changes,
// and ends through the change queue: log, save, notify, re-plan.
class ReminderService {
 public:
  ReminderService(StateData& data, ChangeQueue& changes, AlertEngine& alerts);

  // Stamps the reminder and stores this very object in place of the entry with
  // its id (or appends it); with `record`, logs "added" or "edited" (edits at
  // most once per 900 s). Saves, notifies, re-plans.
  void upsertReminder(ReminderPtr reminder, bool record = true);
  // Done: clears its alerts, logs, and rolls a repeating reminder to its next
  // occurrence (it stays open) or marks it done. Not done: reopens it.
  void completeReminder(ReminderPtr reminder, bool done = true);
  // Logs the dose, counts the supply down (one refill warning), then records an
  // as-needed or undated intake, or moves to the next dose or marks it done.
  void takeDose(ReminderPtr medication);
  void skipDose(ReminderPtr medication);
  void skipRoutine(ReminderPtr routine);
  // Ticks or unticks the step with `stepId`; only ticking is logged.
  void tickStep(ReminderPtr reminder, const QString& stepId, bool done = true);
  // Moves the due date to today plus `days`, keeping the time of day (an
  // undated reminder becomes all-day).
  void moveToDay(ReminderPtr reminder, int days);
  // Moves the open, one-off, live ones to tomorrow; returns those it moved.
  QList<ReminderPtr> moveAllToTomorrow(const QList<ReminderPtr>& reminders);
  // To the bin and back; the object should be the one held in the collection.
  void deleteReminder(ReminderPtr reminder);
  void restoreReminder(ReminderPtr reminder);
  // Removes every binned reminder for good; nothing is logged.
  void purgeDeletedReminders();

 private:
  // Moves a dated repeating reminder to its next occurrence not in the past
  // (at most 1000 occurrences on), unticks its steps and saves it; false when
  // it does not repeat or its series has ended.
  bool _rollForward(const ReminderPtr& reminder, bool stampCompleted);
  void _countDown(const ReminderPtr& medication);

  StateData& _data;
  ChangeQueue& _changes;
  AlertEngine& _alerts;
  const ReminderQueries _queries;
};

}  // namespace mp
