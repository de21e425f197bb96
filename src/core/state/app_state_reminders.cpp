/*
 * Joins AppState to the code that does the reminder work. Calls that change something go to the
 * long-lived service behind _reminders, which must be set first. Questions go to a ReminderQueries
 * made over _data for that one call. No rule about reminders is decided here, so a change in
 * behaviour belongs in one of those two classes.
 */
#include "core/state/app_state.h"

#include "core/reminders/reminder_service.h"

namespace mp {

// The pointer arrived by value, so moving it on saves another copy and leaves the caller's own
// handle as it was.
void AppState::upsertReminder(ReminderPtr reminder, bool record) { _reminders->upsertReminder(std::move(reminder), record); }
void AppState::completeReminder(ReminderPtr reminder, bool done) { _reminders->completeReminder(std::move(reminder), done); }
void AppState::takeDose(ReminderPtr medication) { _reminders->takeDose(std::move(medication)); }
void AppState::skipDose(ReminderPtr medication) { _reminders->skipDose(std::move(medication)); }
// An absent groupId is passed on as absent, not as an empty text; the returned text is whatever
// the service gives back.
QString AppState::saveMedication(const MedPlan& plan, const std::optional<QString>& groupId) {
  return _reminders->saveMedication(plan, groupId);
}
void AppState::deleteMedication(const QString& groupId) { _reminders->deleteMedication(groupId); }
void AppState::skipRoutine(ReminderPtr routine) { _reminders->skipRoutine(std::move(routine)); }
void AppState::tickStep(ReminderPtr reminder, const QString& stepId, bool done) {
  _reminders->tickStep(std::move(reminder), stepId, done);
}
void AppState::moveToDay(ReminderPtr reminder, int days) { _reminders->moveToDay(std::move(reminder), days); }
QList<ReminderPtr> AppState::moveAllToTomorrow(const QList<ReminderPtr>& candidates) {
  return _reminders->moveAllToTomorrow(candidates);
}
void AppState::deleteReminder(ReminderPtr reminder) { _reminders->deleteReminder(std::move(reminder)); }
void AppState::restoreReminder(ReminderPtr reminder) { _reminders->restoreReminder(std::move(reminder)); }
void AppState::purgeDeletedReminders() { _reminders->purgeDeletedReminders(); }

// The query object lives only until the return statement ends, so no result is kept here between
// calls and each call starts from _data.
QList<ReminderPtr> AppState::remindersBetween(Time from, Time to, const DueRangeOptions& options) const {
  return ReminderQueries(_data).remindersBetween(from, to, options);
}
QList<ReminderPtr> AppState::undatedTodos() const { return ReminderQueries(_data).undatedTodos(); }
QList<ReminderPtr> AppState::openProjects() const { return ReminderQueries(_data).openProjects(); }
QList<ReminderPtr> AppState::routines() const { return ReminderQueries(_data).routines(); }
QList<ReminderPtr> AppState::routinesToday() const { return ReminderQueries(_data).routinesToday(); }
QList<ReminderPtr> AppState::medications() const { return ReminderQueries(_data).medications(); }
QList<ReminderPtr> AppState::medGroup(const QString& groupId) const { return ReminderQueries(_data).medGroup(groupId); }
QList<HistoryEntryPtr> AppState::doseLog(const Reminder& medication, const QString& kind, const QDate& day) const {
  return ReminderQueries(_data).doseLog(medication, kind, day);
}
QList<DoseToday> AppState::dosesToday() const { return ReminderQueries(_data).dosesToday(); }

}  // namespace mp
