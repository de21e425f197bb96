/*
 * Skips routines, lists them and tells whether one falls on a given day. Skipping logs first,
 * clears the alerts, then either rolls the routine forward or closes it as done. routineOn works
 * from the repeat rule and due date alone, without the clock or any stored state.
 */
#include "core/state/app_state.h"

#include "core/time/clock.h"

#include <algorithm>

namespace mp {

void AppState::skipRoutine(ReminderPtr routine) {
  const QString detail =
      routine->due ? QStringLiteral("skipped ") + _dayMonth(routine->due->date()) : QStringLiteral("skipped");
  log(QStringLiteral("edited"), routine->title, {.detail = detail, .ref = routine->id});
  _clearAlertsFor(routine->id);
  if (_rollForward(routine, false)) return;
  routine->done = true;
  routine->completedAt = now();
  upsertReminder(routine, false);
}

QList<ReminderPtr> AppState::routines() const {
  QList<ReminderPtr> list;
  for (const ReminderPtr& r : liveReminders())
    if (r->kind == ItemKind::routine) list.append(r);
  // The -1 puts undated and all-day routines ahead of one at minute 0.
  const auto minuteKey = [](const Reminder& r) { return !r.due || r.allDay ? -1 : r.due->minuteOfDay(); };
  std::ranges::stable_sort(list, [&](const ReminderPtr& a, const ReminderPtr& b) {
    const int ka = minuteKey(*a), kb = minuteKey(*b);
    if (ka != kb) return ka < kb;
    return a->title.toLower() < b->title.toLower();
  });
  return list;
}

QList<ReminderPtr> AppState::routinesToday() const {
  const Time tomorrow = Time::fromLocal(now().date().addDays(1));
  QList<ReminderPtr> list;
  // Routines still open from earlier days count as well.
  for (const ReminderPtr& r : routines())
    if (!r->done && r->due && *r->due < tomorrow) list.append(r);
  // Sorted again because routines() compares only the time of day: yesterday 20:00 must come
  // before today 08:00.
  std::ranges::stable_sort(list, {}, [](const ReminderPtr& r) { return *r->due; });
  return list;
}

bool AppState::routineOn(const Reminder& routine, const QDate& day) {
  const RepeatRule& rule = routine.repeat;
  const std::optional<QDate> start = routine.due ? std::optional(routine.due->date()) : std::nullopt;
  switch (rule.freq) {
    case RepeatFreq::daily:
    case RepeatFreq::hourly: {
      if (rule.interval <= 1 || !start) return true;
      // Days before the start give a negative remainder, but only zero counts: with interval 3,
      // six days earlier matches and five do not.
      const qint64 apart = start->daysTo(day) % rule.interval;
      return apart == 0;
    }
    case RepeatFreq::weekdays: return day.dayOfWeek() <= 5;
    case RepeatFreq::weekly: {
      if (!rule.weekdays.isEmpty()) return rule.weekdays.contains(day.dayOfWeek());
      // With neither weekdays nor a start, each day matches.
      return (start ? start->dayOfWeek() : day.dayOfWeek()) == day.dayOfWeek();
    }
    case RepeatFreq::monthly: return start && start->day() == day.day();
    case RepeatFreq::yearly: return start && start->day() == day.day() && start->month() == day.month();
    // Without a start this is false.
    case RepeatFreq::none: return start == day;
  }
  return false;
}

}  // namespace mp
