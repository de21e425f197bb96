#include "core/time/zone_wall_time.h"

namespace mp {

namespace {

// Letters, digits and "/_+-." in parts that are not empty, "." or "..".
bool isPlainZoneId(QStringView id) {
  if (id.isEmpty() || id.size() > 64) return false;
  for (const QChar c : id) {
    const char16_t u = c.unicode();
    const bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                       u == u'/' || u == u'_' || u == u'+' || u == u'-' || u == u'.';
    if (!plain) return false;
  }
  for (const QStringView part : id.tokenize(u'/', Qt::KeepEmptyParts)) {
    if (part.isEmpty() || part == u"." || part == u"..") return false;
  }
  return true;
}

}  // namespace

QTimeZone zoneNamed(QStringView id) {
  if (!isPlainZoneId(id)) return {};
  // Built, not checked against availableTimeZoneIds(): that list leaves out
  // the database's links.
  QTimeZone tz(id.toLatin1());
  return tz.isValid() ? tz : QTimeZone();
}

QDateTime zonedWallTime(const QDate& date, const QTime& time, const QTimeZone& tz) {
  const QDateTime zoned(date, time, tz);
  if (zoned.isValid()) return zoned;
  const QDateTime wallAsUtc(date, time, Qt::UTC);
  const int offsetBefore = tz.offsetFromUtc(wallAsUtc.addDays(-1));
  return wallAsUtc.addSecs(-offsetBefore).toTimeZone(tz);
}

}  // namespace mp
