#pragma once

#include "core/records/calendar_event.h"
#include "core/records/reminder.h"
#include "core/time/time.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace mp {

// Writes events as VEVENTs and dated reminders as VTODOs: LF line ends, no
// folding, times in UTC, all-day events as dates. Deleted items and
// reminders without a due time are left out; repeat rules are not written.
QString exportIcs(const QList<CalendarEvent>& events, const QList<Reminder>& reminders);

namespace ics {

// 20250310T080000Z: the time in UTC (the year not padded).
QString formatUtc(Time t);

// TEXT escaping: backslash, line breaks (LF, CR LF and CR alike, so a text
// can never start a property line of its own), comma and semicolon.
QString escapeText(QStringView text);

}  // namespace ics
}  // namespace mp
