/*
 * Carries out the changes to reminders: saving, completing, moving, binning, restoring and
 * purging. Most paths change the reminder, log the action and end in upsertReminder, which puts it
 * into the list and commits. The helpers that add, stamp or bin don't commit, so a caller can
 * change several reminders and commit once. Completing a repeating reminder moves the same record
 * on to its next time instead of closing it.
 */
#include "core/reminders/reminder_service.h"

#include "core/alerts/alert_engine.h"
#include "core/calendar/recurrence.h"
#include "core/collections/change_queue.h"
#include "core/format/history_text.h"
#include "core/format/kind_label.h"
#include "core/time/clock.h"

#include <algorithm>
#include <limits>

namespace mp {

namespace {

// A series completed long after its time catches up at most this far.
constexpr std::int64_t kCatchUpLimit = 1000;

// The detail of an "added" entry: the kind, none for a plain task.
QString addedDetail(ItemKind kind) { return kind == ItemKind::task ? QString() : kindLabel(kind); }

qsizetype indexOfId(const QList<ReminderPtr>& list, const QString& id) {
  for (qsizetype i = 0; i < list.size(); ++i)
    if (list[i]->id == id) return i;
  return -1;
}

// "was due at 9:05 AM 16/12/2026", "was due on 16/12/2026".
QString wasDue(const Reminder& r) {
  // The caller must have checked that there is a due time.
  const QDate d = r.due->date();
  const QString day = QStringLiteral("%1/%2/%3").arg(d.day()).arg(d.month()).arg(d.year());
  if (r.allDay) return QStringLiteral("was due on ") + day;
  return QStringLiteral("was due at %1 %2").arg(historyTime(*r.due), day);
}

}  // namespace

// The queries read the same data this service changes, so they see each change at once.
ReminderService::ReminderService(StateData& data, ChangeQueue& changes, AlertEngine& alerts)
    : _data(data), _changes(changes), _alerts(alerts), _queries(data) {}

// Matches by id, not by pointer: an edited copy takes the place of the held object, and whoever
// still has the old pointer no longer sees the stored reminder.
void ReminderService::upsertReminder(ReminderPtr reminder, bool record) {
  if (const qsizetype at = indexOfId(_data.reminders, reminder->id); at >= 0) {
    _data.reminders[at] = reminder;
    _stampHeld(*reminder, record);
  } else {
    _add(std::move(reminder), record);
  }
  _changes.commit(Collection::reminders, true);
}

void ReminderService::_add(ReminderPtr reminder, bool record) {
  reminder->touch();
  // Logged before the append, which moves the pointer away. A reminder with a blank title is added
  // without an entry.
  if (record && !reminder->title.trimmed().isEmpty())
    _changes.log(QStringLiteral("added"), reminder->title, {.detail = addedDetail(reminder->kind), .ref = reminder->id});
  _data.reminders.append(std::move(reminder));
}

void ReminderService::_stampHeld(Reminder& reminder, bool record) {
  reminder.touch();
  if (record && !reminder.title.trimmed().isEmpty() && _changes.editDue(reminder.id))
    _changes.log(QStringLiteral("edited"), reminder.title, {.ref = reminder.id});
}

void ReminderService::completeReminder(ReminderPtr reminder, bool done) {
  _alerts.clearAlertsFor(reminder->id);
  // Taken before rolling forward, which would replace the due time that was met.
  const QString detail = done && reminder->due ? wasDue(*reminder) : QString();
  _changes.log(done ? QStringLiteral("done") : QStringLiteral("undone"), reminder->title,
      {.detail = detail, .ref = reminder->id});
  // Only completing rolls forward; undoing reopens the reminder but doesn't bring back an earlier
  // due time.
  if (done && _rollForward(reminder, true)) return;
  reminder->done = done;
  reminder->completedAt = done ? std::optional<Time>(now()) : std::nullopt;
  reminder->snoozedUntil.reset();
  upsertReminder(reminder, false);
}

// True means the reminder has moved on and is already saved. False means nothing was changed, and
// the caller must close and save it.
bool ReminderService::_rollForward(const ReminderPtr& reminder, bool stampCompleted) {
  if (!reminder->due || reminder->repeat.freq == RepeatFreq::none) return false;
  const RepeatSeries series(reminder->repeat, *reminder->due);
  std::optional<Time> next = series.next(*reminder->due, reminder->occurrence);
  if (!next) return false;
  std::int64_t n = std::int64_t(reminder->occurrence) + 1;
  const Time at = now();
  // Passes over times already gone: a daily 9:00 reminder due on Monday and completed on Thursday
  // at noon steps through Tuesday, Wednesday and Thursday to Friday, and its occurrence rises by
  // 4. If the series ends on the way, the last time found is kept, even though it is past.
  while (*next < at && n < kCatchUpLimit) {
    const std::optional<Time> later = series.next(*next, n);
    if (!later) break;
    ++n;
    next = later;
  }
  reminder->due = next;
  // Counted in 64 bits so that adding 1 can't overflow, then capped to fit the int field.
  reminder->occurrence = int(std::min<std::int64_t>(n, std::numeric_limits<int>::max()));
  reminder->snoozedUntil.reset();
  if (stampCompleted) reminder->completedAt = at;
  // The same steps serve the next round, so they start it unticked.
  for (SubTask& step : reminder->subtasks) step.done = false;
  upsertReminder(reminder, false);
  return true;
}

void ReminderService::tickStep(ReminderPtr reminder, const QString& stepId, bool done) {
  const auto step = std::ranges::find(reminder->subtasks, stepId, &SubTask::id);
  // An unknown step or one already in the wanted state changes nothing, so there is no entry and
  // no save.
  if (step == reminder->subtasks.end() || step->done == done) return;
  step->done = done;
  if (done) _changes.log(QStringLiteral("done"), step->text, {.detail = reminder->title, .ref = reminder->id});
  upsertReminder(reminder, false);
}

void ReminderService::moveToDay(ReminderPtr reminder, int days) {
  // Counted from today, not from the old due date: a reminder from last week moved by 1 lands on
  // tomorrow.
  const QDate target = now().date().addDays(days);
  if (!reminder->due || reminder->allDay) {
    reminder->due = Time::fromLocal(target);
    reminder->allDay = true;
  } else {
    const QTime time = reminder->due->timeOfDay();
    // Keeps the hour and minute and drops the seconds, so 9:05:30 becomes 9:05:00.
    reminder->due = Time::fromLocal(target, QTime(time.hour(), time.minute()));
  }
  reminder->snoozedUntil.reset();
  _alerts.clearAlertsFor(reminder->id);
  const QString detail = days == 1 ? QStringLiteral("moved to tomorrow")
                                   : QStringLiteral("moved to ") + historyDayMonth(target);
  _changes.log(QStringLiteral("edited"), reminder->title, {.detail = detail, .ref = reminder->id});
  upsertReminder(reminder, false);
}

QList<ReminderPtr> ReminderService::moveAllToTomorrow(const QList<ReminderPtr>& candidates) {
  QList<ReminderPtr> moved;
  // Repeating reminders are left where they are. Undated ones are moved too and become all-day.
  for (const ReminderPtr& r : candidates)
    if (!r->done && !r->deleted && r->repeat.freq == RepeatFreq::none) moved.append(r);
  for (const ReminderPtr& r : moved) moveToDay(r, 1);
  return moved;
}

void ReminderService::deleteReminder(ReminderPtr reminder) {
  _bin(reminder);
  _changes.commit(Collection::reminders, true);
}

// Only marks the reminder; it stays in the list, and can be restored, until the purge. The caller
// commits.
void ReminderService::_bin(const ReminderPtr& reminder) {
  _changes.log(QStringLiteral("deleted"), reminder->title, {.ref = reminder->id});
  reminder->deleted = true;
  reminder->touch();
  // A copy handed in by mistake must not leave the held one out of the bin.
  if (const qsizetype at = indexOfId(_data.reminders, reminder->id); at >= 0) _data.reminders[at] = reminder;
  _alerts.clearAlertsFor(reminder->id);
}

void ReminderService::restoreReminder(ReminderPtr reminder) {
  _changes.log(QStringLiteral("restored"), reminder->title, {.ref = reminder->id});
  reminder->deleted = false;
  reminder->touch();
  // A reminder that has been purged is not put back into the list.
  if (const qsizetype at = indexOfId(_data.reminders, reminder->id); at >= 0) _data.reminders[at] = reminder;
  _changes.commit(Collection::reminders, true);
}

void ReminderService::purgeDeletedReminders() {
  // Takes the binned reminders out of the list for good, without a history entry.
  _data.reminders.removeIf([](const ReminderPtr& r) { return r->deleted; });
  _changes.commit(Collection::reminders, false);
}

}  // namespace mp
