/*
 * Words the time left before a power action and finds when a clock time next comes round. The
 * spoken form rounds while the countdown truncates: 90 seconds reads "in 2 minutes" in one and "1
 * min" in the other.
 */
#include "core/power/power_time_texts.h"

#include <cmath>

namespace mp {

namespace {

QString countedPowerUnit(std::int64_t n, const char* unit) {
  return QString::number(n) + QLatin1Char(' ') + QLatin1String(unit) + (n == 1 ? QString() : QStringLiteral("s"));
}

}  // namespace

QString powerLeftInWords(Duration left) {
  const std::int64_t secondsLeft = wholeSeconds(left);
  const auto m = static_cast<std::int64_t>(std::llround(static_cast<double>(secondsLeft) / 60.0));
  // Tested after rounding: 29 seconds lands here, 30 already gives "in 1 minute".
  if (m < 1) return QStringLiteral("in less than a minute");
  if (m < 60) return QStringLiteral("in ") + countedPowerUnit(m, "minute");
  QString words = QStringLiteral("in ") + countedPowerUnit(m / 60, "hour");
  // 3570 seconds round to 60 minutes, so the text is "in 1 hour" with no minutes part.
  if (m % 60 != 0) words += QStringLiteral(" and ") + countedPowerUnit(m % 60, "minute");
  return words;
}

QString fmtLeft(Duration left) {
  // Exactly zero is not yet "now" but "0s".
  if (left < Duration(0)) return QStringLiteral("now");
  const std::int64_t secondsLeft = wholeSeconds(left);
  if (secondsLeft < 60) return QString::number(secondsLeft) + QStringLiteral("s");
  if (secondsLeft < 3600) return QString::number(secondsLeft / 60) + QStringLiteral(" min");
  return QString::number(secondsLeft / 3600) + QStringLiteral("h ") + QString::number(secondsLeft % 3600 / 60) +
         QStringLiteral("m");
}

Time nextClockTime(Time after, const QTime& time) {
  const QDate today = after.date();
  const Time sameDay = Time::fromLocal(today, time);
  return sameDay > after ? sameDay : Time::fromLocal(today.addDays(1), time);
}

}  // namespace mp
