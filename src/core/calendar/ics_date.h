#pragma once

#include "core/calendar/ics_lexer.h"
#include "core/time/time.h"

#include <QHash>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace mp::ics {

// A DATE or DATE-TIME value read as a local time.
struct ParsedDate {
  Time time;
  bool allDay = false;
  // The zone the wall time was read in; invalid for dates, UTC and floating times.
  QTimeZone zone;
};

// Resolves zone names (Windows names through the fixed table) against the
// system's zone database, once per name for the life of the lookup.
class ZoneLookup {
 public:
  // An invalid zone when the name is unknown.
  const QTimeZone& zone(const QString& name);

 private:
  QHash<QString, QTimeZone> _zones;
};

// Reads a DATE (VALUE=DATE, or eight digits without "T") as local midnight,
// or a DATE-TIME: "Z" as UTC, else in the line's TZID or the calendar zone,
// else (or when that zone is unknown) as floating local wall-clock time.
// None for anything that is not a valid date or time.
std::optional<ParsedDate> parseDate(const Property& line, const QString& calTz = {}, ZoneLookup* zones = nullptr);

}  // namespace mp::ics
