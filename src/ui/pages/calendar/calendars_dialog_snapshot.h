#pragma once

#include "core/records/calendar_source.h"
#include "ui/theme/argb.h"

#include <QList>
#include <QSet>
#include <QString>

namespace mp {

class AppState;

// One calendar's row in the calendars dialog.
struct CalendarSourceRow {
  QString id;
  QString name;
  Argb color = 0;
  // "On this device · 12 events", "⚠ <error>", "Not synced yet" or "Synced 5 min ago · 3 events".
  QString line;
  bool lineIsError = false;
  bool alerts = true;
  bool enabled = true;
  // A linked address: it can be synced and removed.
  bool linked = false;
  bool syncing = false;
  bool operator==(const CalendarSourceRow&) const = default;
};

QList<CalendarSourceRow> calendarSourceRows(const AppState& state, const QSet<QString>& syncing);

// The palette colour after `current`; a colour outside the palette gives the first.
Argb nextCalendarColor(Argb current);
// A linked address as "Link a calendar" makes it: the colour follows the number
// of calendars there are already.
CalendarSource newLinkedCalendar(const QString& name, const QString& url, qsizetype sourceCount);
// The path typed or pasted into "Import .ics file": quotes removed, "~/" as the
// home folder, a file:// address as its local path.
QString importPath(const QString& typed, const QString& home);

// The largest file Import reads, as large as a feed may be.
inline constexpr qint64 kMaxImportBytes = 50LL * 1024 * 1024;
// Reads a calendar file for Import: a regular file up to 50 MB of strict UTF-8.
// Blocking; throws std::runtime_error with the sentence to show.
QString readImportFile(const QString& path);

}  // namespace mp
