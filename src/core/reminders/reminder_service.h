#pragma once

#include "core/collections/state_data.h"
#include "core/records/med_plan.h"
#include "core/reminders/reminder_queries.h"

#include <QList>
#include <QString>

#include <optional>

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
  // Stores the plan as its group of dose reminders and returns the group id
  // (a new one when `groupId` is none). The dose times: one undated dose for
  // "asNeeded", the first time (08:00 when none) for "hours", else every time
  // ascending. The group's live members are reused in "slot" order (a missing
  // or bad slot counts as 0), keeping their ids, notes, steps, tags and colour;
  // missing ones are made. Each gets the plan's name ("Medication" when blank),
  // its first dose (MedPlan::firstDose; done when a scheduled one has none),
  // the plan's repeat rule and profile, no alert offsets of its own and the
  // meta keys "med", "slot", "plan", "dose", "how", "form", "perDose",
  // "refillAt", "minHours", "asNeeded" ("1", else removed) and "left" (removed
  // when not counted; "refillWarned" goes when the count differs from the
  // stored one). Logs "added" or "edited" per member (edits at most once per
  // 900 s) and "deleted" for each surplus member it bins; then one save,
  // notification and re-plan.
  QString saveMedication(const MedPlan& plan, const std::optional<QString>& groupId);
  // Moves every live dose reminder of the group to the bin, each logged
  // "deleted" and its alerts cleared; one save, notification and re-plan.
  void deleteMedication(const QString& groupId);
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
  // upsertReminder's two halves, without its save, notification and re-plan:
  // stamps a reminder not in the list, logs "added" and appends it; or stamps
  // one held in the list and logs "edited" (at most once per 900 s).
  void _add(ReminderPtr reminder, bool record);
  void _stampHeld(Reminder& reminder, bool record);
  // Logs "deleted", bins the reminder (the held one when a copy is given) and
  // clears its alerts, without the save, notification and re-plan.
  void _bin(const ReminderPtr& reminder);
  void _countDown(const ReminderPtr& medication);

  StateData& _data;
  ChangeQueue& _changes;
  AlertEngine& _alerts;
  const ReminderQueries _queries;
};

}  // namespace mp
