#pragma once

#include "core/records/calendar_event.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace mp {

// The events read from one iCalendar text and the calendar's name.
struct IcsParseResult {
  QList<CalendarEvent> events;  // in the order of their END:VEVENT lines
  std::optional<QString> calendarName;
};

// Reads the VEVENTs of an iCalendar text as events of the given source.
// Tolerant: unreadable lines, dates and rules are skipped or fall back, and
// reading never fails as a whole. Ids are "<sourceId>:<UID>", and for an
// instance that overrides one occurrence of a series
// "<sourceId>:<UID>:<raw RECURRENCE-ID>", so they stay stable across
// refreshes of the same feed.
IcsParseResult parseIcs(QStringView text, const QString& sourceId);

}  // namespace mp
