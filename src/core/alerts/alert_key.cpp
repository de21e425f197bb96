/*
 * Builds the alert keys and reads the day back from a briefing's key. Matching by item cuts a key
 * at its last colon, so where the colons stand decides which alerts replace each other.
 */
#include "core/alerts/alert_key.h"

#include <QStringBuilder>

namespace mp {

// build: on its own: alert_answers.cpp beside it has a kSnoozeMark of its own.
namespace {
const QString kSnoozeMark = QStringLiteral("|z");
}  // namespace

QString reminderAlertKey(const QString& reminderId, Time base, std::int64_t offsetMinutes) {
  return u"r:" % reminderId % u':' % QString::number(base.ms()) % u':' % QString::number(offsetMinutes);
}

QString eventAlertKey(const QString& occurrenceKey, std::int64_t offsetMinutes) {
  return u"e:" % occurrenceKey % u':' % QString::number(offsetMinutes);
}

QString briefingAlertKey(Time day) { return u"b:" % QString::number(day.ms()); }

// The closing ":0" keeps the id in the item prefix: "i:x:0" gives "i:x". Without it all info
// alerts would share "i".
QString infoAlertKey(const QString& id) { return u"i:" % id % u":0"; }

QString testAlertKey(Time at) { return u"t:" % QString::number(at.ms()) % u":0"; }

QString snoozedAlertKey(const QString& key, Time until) {
  // Cuts an earlier snooze part first, so marks never pile up: "r:5:1000:0|z2000" snoozed until
  // 3000 becomes "r:5:1000:0|z3000".
  const qsizetype mark = key.indexOf(kSnoozeMark);
  return (mark < 0 ? key : key.left(mark)) % kSnoozeMark % QString::number(until.ms());
}

std::optional<Time> briefingDayOf(const QString& key) {
  if (!key.startsWith(u"b:") || key.contains(kSnoozeMark)) return std::nullopt;
  bool ok = false;
  const qlonglong ms = QStringView(key).mid(2).toLongLong(&ok);
  if (!ok || !Time::msInRange(ms)) return std::nullopt;
  return Time::fromMs(ms);
}

}  // namespace mp
