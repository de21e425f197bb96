#pragma once

#include "core/time/time.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace mp {

// The item prefix of an alert key: the text before its last ":". Every alert of
// one item occurrence (each offset and each snoozed copy) shares it, and at most
// one of them is active at a time. "b:<dayMs>" gives "b".
inline QString alertItemPrefix(const QString& key) {
  const qsizetype colon = key.lastIndexOf(QLatin1Char(':'));
  return colon < 0 ? key : key.left(colon);
}

// Keys are built from ids and times only, so one alert has one key on every
// device; times are milliseconds since the epoch in decimal.

// "r:<reminder id>:<base ms>:<offset>"; the base is the due time, or 09:00 of an all-day reminder's date.
QString reminderAlertKey(const QString& reminderId, Time base, std::int64_t offsetMinutes);
// "e:<occurrence key>:<offset>", the occurrence key being "<event id>@<start ms>".
QString eventAlertKey(const QString& occurrenceKey, std::int64_t offsetMinutes);
// "b:<ms of the day's local midnight>".
QString briefingAlertKey(Time day);
// "i:<id>:0".
QString infoAlertKey(const QString& id);
// "t:<ms of the test>:0".
QString testAlertKey(Time at);
// "<key without any earlier snooze part>|z<until ms>": the copy of an alert snoozed until `until`.
QString snoozedAlertKey(const QString& key, Time until);
// The day (local midnight) of a planned briefing's key; none for other keys.
std::optional<Time> briefingDayOf(const QString& key);

// Whether two alerts belong to one item occurrence: equal prefixes, so item
// 5 and item 57 stay apart.
inline bool sameAlertItem(const QString& a, const QString& b) { return alertItemPrefix(a) == alertItemPrefix(b); }

}  // namespace mp
