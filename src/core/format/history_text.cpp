/*
 * Writes the time and date of history details in fixed forms that take no 24-hour setting.
 */
#include "core/format/history_text.h"

namespace mp {

QString historyTime(Time at) {
  const QTime t = at.timeOfDay();
  // Midnight and noon both leave 0 and are shown as 12.
  const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
  return QStringLiteral("%1:%2 %3")
      .arg(hour12)
      .arg(t.minute(), 2, 10, QLatin1Char('0'))
      .arg(t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString historyDayMonth(const QDate& day) { return QStringLiteral("%1/%2").arg(day.day()).arg(day.month()); }

}  // namespace mp
