#pragma once

#include "core/records/calendar_event.h"
#include "core/records/event_occurrence.h"
#include "core/time/time.h"

#include <QList>

#include <memory>

namespace mp {

// The occurrences of the events that overlap [from, to), sorted by start
// (equal starts in no set order). Deleted events are skipped; a repeating
// event leaves out the starts in its `exdates`. The caller picks the events.
QList<EventOccurrence> expandEvents(const QList<CalendarEvent>& events, Time from, Time to);
QList<EventOccurrence> expandEvents(const QList<std::shared_ptr<CalendarEvent>>& events, Time from, Time to);

}  // namespace mp
