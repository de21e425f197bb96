/*
 * Builds the sorted reminder lists for the screens by filtering the live reminders, so nothing in
 * the bin gets through. The lists are new on each call but share the reminder objects with the
 * stored data. Sorting is stable, so reminders that compare equal keep their list order. Today's
 * doses combine the open medications with the answers in the history, and the routine and medicine
 * group lookups also serve as building blocks for other code.
 */
#include "core/reminders/reminder_queries.h"

#include "core/records/history_entry.h"
#include "core/reminders/med_group.h"
#include "core/time/clock.h"
#include "core/time/local_fields_cache.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace mp {

QList<ReminderPtr> ReminderQueries::remindersBetween(Time from, Time to, const DueRangeOptions& options) const {
  QList<ReminderPtr> list;
  for (const ReminderPtr& r : liveReminders()) {
    if ((r->done && !options.includeDone) || !r->due) continue;
    // A done reminder is never overdue, so includeDone brings in done ones only from within the
    // range. One due exactly at the end belongs to the next range.
    const bool overdue = options.includeOverdue && !r->done && *r->due < from;
    if (overdue || (from <= *r->due && *r->due < to)) list.append(r);
  }
  std::ranges::stable_sort(list, {}, [](const ReminderPtr& r) { return *r->due; });
  return list;
}

QList<ReminderPtr> ReminderQueries::undatedTodos() const {
  QList<ReminderPtr> list;
  for (const ReminderPtr& r : liveReminders())
    if (!r->done && !r->due && !r->hasOwnSection()) list.append(r);
  std::ranges::stable_sort(list, [](const ReminderPtr& a, const ReminderPtr& b) {
    // A differing pin settles the order alone; creation time counts only between two pinned or two
    // unpinned reminders.
    if (a->pinned != b->pinned) return a->pinned;
    return a->createdAt > b->createdAt;
  });
  return list;
}

QList<ReminderPtr> ReminderQueries::openProjects() const {
  QList<ReminderPtr> list;
  for (const ReminderPtr& r : liveReminders())
    if (r->kind == ItemKind::project && !r->done) list.append(r);
  std::ranges::stable_sort(list, [](const ReminderPtr& a, const ReminderPtr& b) {
    if (a->pinned != b->pinned) return a->pinned;
    // Has to come before the due times are compared: past this line both projects have one or
    // neither has.
    if (a->due.has_value() != b->due.has_value()) return a->due.has_value();
    if (a->due) return *a->due < *b->due;
    return a->createdAt > b->createdAt;
  });
  return list;
}

QList<ReminderPtr> ReminderQueries::routines() const {
  QList<ReminderPtr> list;
  for (const ReminderPtr& r : liveReminders())
    if (r->kind == ItemKind::routine) list.append(r);
  // The -1 puts undated and all-day routines ahead of one at midnight, which has minute 0.
  const auto minuteKey = [](const Reminder& r) { return !r.due || r.allDay ? -1 : r.due->minuteOfDay(); };
  std::ranges::stable_sort(list, [&](const ReminderPtr& a, const ReminderPtr& b) {
    const int ka = minuteKey(*a), kb = minuteKey(*b);
    if (ka != kb) return ka < kb;
    return a->title.toLower() < b->title.toLower();
  });
  return list;
}

QList<ReminderPtr> ReminderQueries::routinesToday() const {
  // There is no lower bound, so an open routine left over from an earlier day is listed too.
  const Time tomorrow = Time::fromLocal(now().date().addDays(1));
  QList<ReminderPtr> list;
  for (const ReminderPtr& r : routines())
    if (!r->done && r->due && *r->due < tomorrow) list.append(r);
  std::ranges::stable_sort(list, {}, [](const ReminderPtr& r) { return *r->due; });
  return list;
}

bool ReminderQueries::routineOn(const Reminder& routine, const QDate& day) {
  const RepeatRule& rule = routine.repeat;
  const std::optional<QDate> start = routine.due ? std::optional(routine.due->date()) : std::nullopt;
  switch (rule.freq) {
    case RepeatFreq::daily:
    case RepeatFreq::hourly: {
      // Without a start there is nothing to count from, so every day matches.
      if (rule.interval <= 1 || !start) return true;
      // With a start on the 10th and an interval of 3, the 16th is 6 days apart and matches, while
      // the 15th leaves 2. Days before the start match as well: the 7th is -3 apart, which also
      // leaves 0.
      const qint64 apart = start->daysTo(day) % rule.interval;
      return apart == 0;
    }
    // Qt numbers the days from Monday as 1 to Sunday as 7, so this is Monday to Friday.
    case RepeatFreq::weekdays: return day.dayOfWeek() <= 5;
    case RepeatFreq::weekly: {
      if (!rule.weekdays.isEmpty()) return rule.weekdays.contains(day.dayOfWeek());
      // With no weekdays chosen the start's weekday decides; with no start either, the day is
      // compared with itself and every day matches.
      return (start ? start->dayOfWeek() : day.dayOfWeek()) == day.dayOfWeek();
    }
    case RepeatFreq::monthly: return start && start->day() == day.day();
    case RepeatFreq::yearly: return start && start->day() == day.day() && start->month() == day.month();
    // An empty start equals no day, so an undated routine that doesn't repeat never matches.
    case RepeatFreq::none: return start == day;
  }
  return false;
}

QList<ReminderPtr> ReminderQueries::medGroup(const QString& groupId) const {
  QList<ReminderPtr> group;
  // The match covers done members too, so a stock count or a deletion reaches doses that are
  // already closed.
  for (const ReminderPtr& r : liveReminders())
    if (r->kind == ItemKind::medication && medGroupId(*r) == groupId) group.append(r);
  return group;
}

QList<ReminderPtr> ReminderQueries::medications() const {
  // The keys are worked out once per dose, not once per comparison: a local
  // time and a lower-cased title each cost more than the sort itself.
  struct Keyed {
    int minute;
    QString title;
    ReminderPtr reminder;
  };
  LocalFieldsCache local;
  std::vector<Keyed> keyed;
  // The last minute of a day is 1439, so 9999 puts undated medications at the end.
  for (const ReminderPtr& r : liveReminders())
    if (r->kind == ItemKind::medication && !r->done)
      keyed.push_back({r->due ? local.at(*r->due).minuteOfDay : 9999, r->title.toLower(), r});
  std::ranges::stable_sort(keyed, [](const Keyed& a, const Keyed& b) {
    if (a.minute != b.minute) return a.minute < b.minute;
    return a.title < b.title;
  });
  QList<ReminderPtr> meds;
  meds.reserve(qsizetype(keyed.size()));
  for (Keyed& k : keyed) meds.append(std::move(k.reminder));
  return meds;
}

QList<HistoryEntryPtr> ReminderQueries::doseLog(const Reminder& medication, const QString& kind, const QDate& day) const {
  QList<HistoryEntryPtr> entries;
  for (const HistoryEntryPtr& e : _data.history)
    if (e->kind == kind && e->ref == medication.id && e->at.date() == day) entries.append(e);
  return entries;
}

QList<DoseToday> ReminderQueries::dosesToday() const {
  const Time at = now();
  const Time midnight = at.startOfDay();
  // On a day of 23 or 25 hours these two bounds are an hour apart: the next doses are held to 24
  // hours from midnight, the answers to the calendar day.
  const Time tomorrow = midnight + hours(24);
  const Time nextMidnight = Time::fromDateTime(at.date().addDays(1).startOfDay(Qt::LocalTime));

  // Today's answers by reminder, newest first as the history lists them; one
  // pass, where a doseLog per dose and kind would read the whole history each time.
  const QString taken = QStringLiteral("taken"), skipped = QStringLiteral("skipped");
  QHash<QString, QList<HistoryEntryPtr>> answers;
  for (const HistoryEntryPtr& e : _data.history)
    if (e->at >= midnight && e->at < nextMidnight && e->ref && (e->kind == taken || e->kind == skipped))
      answers[*e->ref].append(e);

  QList<DoseToday> rows;
  for (const ReminderPtr& r : medications()) {
    if (r->meta.value(u"asNeeded") == QLatin1String("1")) {
      bool ok = false;
      const qint64 ms = r->meta.value(u"lastTaken").toLongLong(&ok);
      // A missing or unreadable entry, or a number outside the range of Time, counts as never
      // taken.
      const std::optional<Time> last = ok && Time::msInRange(ms) ? std::optional(Time::fromMs(ms)) : std::nullopt;
      rows.append({.reminder = r, .time = last, .state = DoseState::asNeeded});
      continue;
    }
    // An answered dose can also have a next row below, because rolling forward keeps the
    // reminder's id: a dose every 6 hours, due at 8:00 and taken at 8:05, gives a taken row at
    // 8:05 and a due row at 14:00.
    if (const auto found = answers.constFind(r->id); found != answers.cend()) {
      for (const QString& kind : {taken, skipped})
        for (const HistoryEntryPtr& e : *found)
          if (e->kind == kind)
            rows.append({.reminder = r, .time = e->at, .state = kind == taken ? DoseState::taken : DoseState::skipped});
    }
    if (r->due && *r->due < tomorrow) {
      // At 10:00 today, a dose from yesterday 20:00 is missed, one from 9:00 is late, and one at
      // exactly 10:00 is still due.
      const DoseState state = *r->due < midnight ? DoseState::missed : *r->due < at ? DoseState::late : DoseState::due;
      rows.append({.reminder = r, .time = r->due, .state = state});
    }
  }
  std::ranges::stable_sort(rows, [&](const DoseToday& a, const DoseToday& b) {
    const bool aLast = a.state == DoseState::asNeeded, bLast = b.state == DoseState::asNeeded;
    if (aLast != bLast) return bLast;
    // Only an as-needed row can lack a time; counting it as now puts it after those with an
    // earlier intake.
    return a.time.value_or(at) < b.time.value_or(at);
  });
  return rows;
}

}  // namespace mp
