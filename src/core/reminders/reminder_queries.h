#pragma once

#include "core/collections/state_data.h"
#include "core/reminders/dose_today.h"
#include "core/reminders/live_reminders.h"
#include "core/time/time.h"

#include <QDate>
#include <QList>
#include <QString>

namespace mp {

// The optional parts of ReminderQueries::remindersBetween.
struct DueRangeOptions {
  bool includeDone = false;
  // Also the open reminders due before the range.
  bool includeOverdue = false;
};

// The views of the reminders the screens and the spoken summaries read; each
// built fresh from the collections.
class ReminderQueries {
 public:
  explicit ReminderQueries(const StateData& data) : _data(data) {}

  // The reminders not in the bin, in list order, filtered as they are read.
  LiveReminders liveReminders() const { return LiveReminders(_data.reminders); }
  // Live dated reminders due in [from, to), by due time.
  QList<ReminderPtr> remindersBetween(Time from, Time to, const DueRangeOptions& options = {}) const;
  // Live, open, undated reminders of kinds without their own section; pinned
  // first, then newest first.
  QList<ReminderPtr> undatedTodos() const;
  // Live, open projects: pinned first, dated (by due) before undated (newest first).
  QList<ReminderPtr> openProjects() const;
  // Live routines, done ones too: undated and all-day first, then by time of day and title.
  QList<ReminderPtr> routines() const;
  // Open routines due before tomorrow, by due time.
  QList<ReminderPtr> routinesToday() const;
  // Whether the routine's repeat rule falls on `day`.
  static bool routineOn(const Reminder& routine, const QDate& day);
  // Live, open medications by time of day (undated last), then by title.
  QList<ReminderPtr> medications() const;
  // The live medication reminders of one medicine group, in list order.
  QList<ReminderPtr> medGroup(const QString& groupId) const;
  // The history entries of `kind` ("taken", "skipped") about the reminder on `day`, newest first.
  QList<HistoryEntryPtr> doseLog(const Reminder& medication, const QString& kind, const QDate& day) const;
  // Today's doses from the open medications: an as-needed one as one row with
  // its last intake; any other as a row per "taken", then per "skipped" entry
  // logged today, then its next dose when due before midnight plus 24 hours
  // (missed before today's midnight, late before now, else due). The rows by
  // time (none counting as now), as-needed rows last. Reads the history once.
  QList<DoseToday> dosesToday() const;

 private:
  const StateData& _data;
};

}  // namespace mp
