#include "core/narration/narration_slots.h"

#include <QTime>

#include <algorithm>

namespace mp {

namespace {

constexpr std::int64_t kMinStep = 5;
constexpr std::int64_t kMinutesPerDay = 1440;

Time slotOn(const QDate& date, std::int64_t minute) {
  return Time::fromLocal(date, QTime(static_cast<int>(minute / 60), static_cast<int>(minute % 60)));
}

}  // namespace

std::optional<Time> nextNarrationAt(const Settings& settings, Time now) {
  const std::int64_t step = std::max(settings.narrationEvery, kMinStep);
  const std::int64_t first = std::max<std::int64_t>((settings.narrationFrom + step - 1) / step * step, 0);
  const auto fits = [&](std::int64_t c) { return c <= settings.narrationTo && c < kMinutesPerDay; };
  const QDate today = now.date();

  // A slot in a repeated hour (clock set back) can lie behind us: take the next one.
  for (std::int64_t c = std::max(first, (now.minuteOfDay() / step + 1) * step); fits(c); c += step) {
    const Time target = slotOn(today, c);
    if (target > now) return target;
  }
  if (fits(first)) return slotOn(today.addDays(1), first);
  return std::nullopt;
}

}  // namespace mp
