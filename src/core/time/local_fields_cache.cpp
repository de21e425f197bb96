#include "core/time/local_fields_cache.h"

#include <QDateTime>

namespace mp {

namespace {
constexpr std::int64_t kHourMs = 3'600'000;
constexpr std::int64_t kDayMs = 86'400'000;
constexpr std::int64_t kEpochJulianDay = 2'440'588;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

int LocalFieldsCache::offsetAt(std::int64_t ms) {
  const auto [it, added] = _offsets.try_emplace(ms, 0);
  if (added) it->second = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime).offsetFromUtc();
  return it->second;
}

LocalFieldsCache::Fields LocalFieldsCache::at(Time t) {
  const std::int64_t ms = t.ms();
  // Zones change their offset at most once a day: the same offset at both ends
  // of a UTC day holds for all of it; otherwise the hour decides, and an hour
  // with the change in it is converted instant by instant.
  const std::int64_t dayStart = floorDiv(ms, kDayMs) * kDayMs;
  int offset = offsetAt(dayStart);
  if (offset != offsetAt(dayStart + kDayMs)) {
    const std::int64_t hourStart = floorDiv(ms, kHourMs) * kHourMs;
    offset = offsetAt(hourStart);
    if (offset != offsetAt(hourStart + kHourMs)) {
      const QDateTime local = t.local();
      return {local.date(), local.time().hour() * 60 + local.time().minute()};
    }
  }
  const std::int64_t localMs = ms + std::int64_t(offset) * 1000;
  const std::int64_t day = floorDiv(localMs, kDayMs);
  return {QDate::fromJulianDay(kEpochJulianDay + day), int((localMs - day * kDayMs) / 60'000)};
}

}  // namespace mp
