#pragma once

#include "core/records/event_occurrence.h"
#include "core/records/record_ptrs.h"
#include "core/reminders/live_reminders.h"
#include "core/time/time.h"

#include <QList>

#include <vector>

namespace mp {

// One entry of a day's agenda, pointing into the lists it was made from.
struct AgendaEntry {
  // Where it sorts: a timed reminder's due moment, the day's start for an
  // all-day one, an occurrence's start or the day's start when it began earlier.
  Time at;
  bool allDay = false;
  const ReminderPtr* reminder = nullptr;
  const EventOccurrence* occurrence = nullptr;
};

// The agenda of the day [from, to): `reminders` (those due that day) other
// than kinds with a section of their own, and the occurrences overlapping the
// day (starting before its end and ending after its start, or starting at it).
// All-day entries first, then by sort moment; equal ones keep reminders before
// occurrences, each in the order given.
std::vector<AgendaEntry> dayAgenda(const QList<ReminderPtr>& reminders, const QList<EventOccurrence>& occurrences,
                                   Time from, Time to);

// The open reminders due before `before`, other than kinds with a section of
// their own, by due moment (all-day ones count as timed).
QList<ReminderPtr> overdueReminders(LiveReminders live, Time before);

}  // namespace mp
