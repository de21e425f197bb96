#include "core/time/zone_wall_time.h"

#include <QFile>

#include <array>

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

// Whether the database has a zone file by that name, as the zone reader
// looks for it: links such as "US/Eastern" are files of their own there.
bool hasZoneFile(const QString& id) {
  static constexpr std::array kFolders{"/usr/share/zoneinfo/", "/usr/lib/zoneinfo/"};
  for (const char* folder : kFolders) {
    QFile file(QLatin1String(folder) + id);
    if (file.open(QIODevice::ReadOnly)) return file.read(4) == "TZif";
  }
  return false;
}

}  // namespace

QTimeZone zoneNamed(QStringView id) {
  if (!isPlainZoneId(id)) return {};
  const QByteArray name = id.toLatin1();
  // QTimeZone alone is not enough: it takes any word it cannot find ("Eastern",
  // "XYZ-3") as a POSIX rule, at offset 0 or whatever the word says. The
  // list of available ids leaves out the links, so the files answer for them.
  if (!QTimeZone::isTimeZoneIdAvailable(name) && !hasZoneFile(id.toString())) return {};
  QTimeZone tz(name);
  return tz.isValid() ? tz : QTimeZone();
}

QDateTime zonedWallTime(const QDate& date, const QTime& time, const QTimeZone& tz) {
  const QDateTime zoned(date, time, tz);
  if (zoned.isValid()) return zoned;
  const QDateTime wallAsUtc(date, time, Qt::UTC);
  const int offsetBefore = tz.offsetFromUtc(wallAsUtc.addDays(-1));
  return wallAsUtc.addSecs(-offsetBefore).toTimeZone(tz);
}

QDateTime localWallTime(const QDate& date, const QTime& time) {
  const QDateTime made(date, time, Qt::LocalTime);
  if (!made.isValid()) return made;
  // Made as the second instant, the offset a day before is larger by the repeat:
  // the wall time at that offset is the first.
  constexpr qint64 kDayMs = 86'400'000;
  const qint64 at = made.toMSecsSinceEpoch();
  const int offsetBefore = QDateTime::fromMSecsSinceEpoch(at - kDayMs, Qt::LocalTime).offsetFromUtc();
  if (offsetBefore <= made.offsetFromUtc()) return made;
  const qint64 first = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch() - qint64(offsetBefore) * 1000;
  if (first >= at) return made;
  const QDateTime earlier = QDateTime::fromMSecsSinceEpoch(first, Qt::LocalTime);
  return earlier.date() == date && earlier.time() == time ? earlier : made;
}

}  // namespace mp
