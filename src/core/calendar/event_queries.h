#pragma once

#include "core/calendar/upcoming_item.h"
#include "core/collections/state_data.h"
#include "core/records/event_occurrence.h"
#include "core/time/time.h"

#include <QList>
#include <QString>

#include <set>

namespace mp {

// The calendar source with `id`; null when none.
CalendarSourcePtr sourceWithId(const QList<CalendarSourcePtr>& sources, const QString& id);
// Occurrences in [from, to) of the events of enabled sources, sorted by start.
QList<EventOccurrence> shownOccurrences(const StateData& data, Time from, Time to);
// Up to n event occurrences starting in [from, from + days × 24 h) and not in
// `doneOcc`, and reminders due then (not done, not in the bin, not routines), by time.
QList<UpcomingItem> upcomingItems(const StateData& data, const std::set<QString>& doneOcc, Time from, int days,
                                  qsizetype n);

}  // namespace mp
