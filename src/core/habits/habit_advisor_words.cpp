/*
 * Puts minute and second counts into words for the advisor's sentences; times of day follow the
 * user's 12- or 24-hour setting, durations and intervals do not.
 */
#include "core/habits/habit_advisor.h"

#include "core/settings/settings.h"

namespace mp {

namespace {
QString twoDigits(std::int64_t n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Whole-number division rounding halves up, for non-negative values.
std::int64_t roundedDiv(std::int64_t value, std::int64_t by) { return (value * 2 + by) / (by * 2); }
}  // namespace

QString HabitAdvisor::_hm(std::int64_t minutes) const {
  // The second modulo brings negative input into the day: -30 becomes 1410, which is 23:30.
  const std::int64_t v = ((minutes % 1440) + 1440) % 1440;
  const std::int64_t h = v / 60, m = v % 60;
  if (_settings.use24h) return twoDigits(h) + QLatin1Char(':') + twoDigits(m);
  // Hours 0 and 12 both read 12; the suffix tells them apart.
  QString text = QString::number(h % 12 == 0 ? 12 : h % 12);
  if (m != 0) text += QLatin1Char(':') + twoDigits(m);
  return text + (h < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}

QString HabitAdvisor::_dur(std::int64_t s) {
  if (s < 60) return s == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(s);
  // Rounding comes before the comparisons, so 3599 seconds reads "1 hour" and not "60 minutes".
  const std::int64_t m = roundedDiv(s, 60);
  if (m < 60) return QStringLiteral("%1 minute").arg(m) + (m == 1 ? QString() : QStringLiteral("s"));
  if (m == 60) return QStringLiteral("1 hour");
  if (m < 600 && m % 60 != 0) {
    // Tenths of an hour, halves up, so 75 minutes reads 1.3.
    const std::int64_t tenths = roundedDiv(m, 6);
    return QStringLiteral("%1.%2 hours").arg(tenths / 10).arg(tenths % 10);
  }
  // From ten hours on, tenths are dropped: 630 minutes reads "11 hours".
  return QStringLiteral("%1 hours").arg(roundedDiv(m, 60));
}

QString HabitAdvisor::_every(std::int64_t m) {
  if (m < 60) return QStringLiteral("%1 minutes").arg(m);
  if (m == 60) return QStringLiteral("hour");
  if (m % 60 == 0) return QStringLiteral("%1 hours").arg(m / 60);
  return QStringLiteral("%1 h %2 min").arg(m / 60).arg(m % 60);
}

}  // namespace mp
