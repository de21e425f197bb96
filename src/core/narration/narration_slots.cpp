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
  // Values near the 64-bit limits arrive by sync, restore or the assistant.
  // Where the sums below would overflow, the exact first slot lies far past
  // midnight, so no slot fits: none is armed.
  std::int64_t roundedUp = 0;
  if (__builtin_add_overflow(settings.narrationFrom, step - 1, &roundedUp)) return std::nullopt;
  const std::int64_t first = std::max<std::int64_t>(roundedUp / step * step, 0);
  const auto fits = [&](std::int64_t c) { return c <= settings.narrationTo && c < kMinutesPerDay; };
  const QDate today = now.date();

  // A slot in a repeated hour (clock set back) can lie behind us: take the next one.
  std::int64_t afterNow = 0;
  if (__builtin_mul_overflow(now.minuteOfDay() / step + 1, step, &afterNow)) afterNow = kMinutesPerDay;
  for (std::int64_t c = std::max(first, afterNow); fits(c);) {
    const Time target = slotOn(today, c);
    if (target > now) return target;
    if (__builtin_add_overflow(c, step, &c)) break;
  }
  if (fits(first)) return slotOn(today.addDays(1), first);
  return std::nullopt;
}

}  // namespace mp
