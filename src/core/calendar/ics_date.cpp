/*
 * Turns the raw text of a date property into a Time by fixed positions: the date in the first
 * eight characters, the time from index 9 on. Digits are checked first, then QDate and QTime
 * reject impossible values, and only then is a zone chosen.
 */
#include "core/calendar/ics_date.h"

#include "core/calendar/windows_zones.h"
#include "core/time/zone_wall_time.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace mp::ics {

const QTimeZone& ZoneLookup::zone(const QString& name) {
  auto it = _zones.constFind(name);
  if (it == _zones.constEnd()) {
    // Unknown names are stored too, as invalid zones, so a bad name repeated across a feed is
    // resolved once. The reference returned points into the hash, and a later insert may
    // invalidate it.
    it = _zones.insert(name, zoneNamed(zoneIdForName(name)));
  }
  return *it;
}

namespace {

// A fixed-width run of ASCII digits at pos, or none.
std::optional<int> digits(QStringView s, qsizetype pos, qsizetype len) {
  if (pos + len > s.size()) return std::nullopt;
  int v = 0;
  for (qsizetype i = pos; i < pos + len; ++i) {
    const char16_t c = s[i].unicode();
    if (c < u'0' || c > u'9') return std::nullopt;
    v = v * 10 + (c - u'0');
  }
  return v;
}

}  // namespace

std::optional<ParsedDate> parseDate(const Property& line, const QString& calTz, ZoneLookup* zones) {
  const QStringView s = QStringView(line.value).trimmed();
  const auto year = digits(s, 0, 4);
  const auto month = digits(s, 4, 2);
  const auto day = digits(s, 6, 2);
  if (!year || !month || !day) return std::nullopt;
  const QDate date(*year, *month, *day);
  if (!date.isValid()) return std::nullopt;

  if (line.param(u"VALUE") == u"DATE" || (s.size() == 8 && !s.contains(u'T'))) {
    return ParsedDate{Time::fromLocal(date), true};
  }

  const auto hour = digits(s, 9, 2);
  const auto minute = digits(s, 11, 2);
  if (!hour || !minute) return std::nullopt;
  std::optional<int> second = 0;
  // Seconds need 15 characters: 20250310T080030 gives 30, while 20250310T0800Z has 14 and keeps 0.
  if (s.size() >= 15) second = digits(s, 13, 2);
  if (!second) return std::nullopt;
  const QTime time(*hour, *minute, *second);
  if (!time.isValid()) return std::nullopt;

  if (s.endsWith(u'Z')) {
    return ParsedDate{Time::fromDateTime(QDateTime(date, time, Qt::UTC)), false};
  }
  // A TZID on the line shuts out the calendar zone even when its name is unknown.
  const QString zoneName = line.hasParam(u"TZID") ? line.param(u"TZID") : calTz;
  if (!zoneName.isNull()) {
    // Stands in when no lookup is passed; it has to outlive the reference `tz` taken from it.
    ZoneLookup local;
    const QTimeZone& tz = (zones ? *zones : local).zone(zoneName);
    if (tz.isValid()) {
      const QDateTime zoned = zonedWallTime(date, time, tz);
      if (zoned.isValid()) return ParsedDate{Time::fromDateTime(zoned), false, tz};
    }
  }
  return ParsedDate{Time::fromLocal(date, time), false};
}

}  // namespace mp::ics
