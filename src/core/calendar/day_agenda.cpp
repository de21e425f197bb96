/*
 * Merges reminders and event occurrences into one agenda and finds overdue reminders. Agenda
 * entries point into the lists passed in, which must outlive them unchanged.
 */
#include "core/calendar/day_agenda.h"

#include "core/records/reminder.h"

#include <algorithm>

namespace mp {

std::vector<AgendaEntry> dayAgenda(const QList<ReminderPtr>& reminders, const QList<EventOccurrence>& occurrences,
                                   Time from, Time to) {
  std::vector<AgendaEntry> entries;
  for (const ReminderPtr& r : reminders)
    if (!r->hasOwnSection()) entries.push_back({r->allDay ? from : *r->due, r->allDay, &r, nullptr});
  // With midnight bounds, an event from 23:00 to 01:00 shows on the second day at 00:00; one
  // ending at `from` only if it starts there too.
  for (const EventOccurrence& o : occurrences)
    if (o.start < to && (o.end > from || o.start == from))
      entries.push_back({std::max(o.start, from), o.event.allDay, nullptr, &o});
  // Stable, so at equal times reminders stay before events.
  std::stable_sort(entries.begin(), entries.end(), [](const AgendaEntry& a, const AgendaEntry& b) {
    if (a.allDay != b.allDay) return a.allDay;
    return a.at < b.at;
  });
  return entries;
}

QList<ReminderPtr> overdueReminders(LiveReminders live, Time before) {
  QList<ReminderPtr> overdue;
  for (const ReminderPtr& r : live)
    if (!r->done && r->due && *r->due < before && !r->hasOwnSection()) overdue.append(r);
  // The loop kept only reminders with a `due`, so both can be dereferenced.
  std::stable_sort(overdue.begin(), overdue.end(),
                   [](const ReminderPtr& a, const ReminderPtr& b) { return *a->due < *b->due; });
  return overdue;
}

}  // namespace mp
