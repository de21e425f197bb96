/*
 * Words times, days and waiting times the way they are said aloud. Nothing here reads the clock:
 * the caller passes in the present moment or the remaining time.
 */
#include "core/format/spoken_time.h"

#include <QStringBuilder>

#include <array>

using namespace Qt::StringLiterals;

namespace mp {

// build: on its own: date_time_format.cpp beside it has a plural() of its own.
namespace {

QString plural(std::int64_t n, const char* unit) {
  return QString::number(n) % u' ' % QLatin1String(unit) % (n == 1 ? QString() : QStringLiteral("s"));
}

}  // namespace

QString sayTime(Time at, bool use24h) {
  const int minuteOfDay = at.minuteOfDay();
  const int hour = minuteOfDay / 60;
  const int minute = minuteOfDay % 60;
  const QString mm = u":%1"_s.arg(minute, 2, 10, QLatin1Char('0'));
  // The hour has no leading zero, and a full hour says "hundred" in place of ":00": 19:00 gives
  // "19 hundred", 7:05 gives "7:05".
  if (use24h) return QString::number(hour) + (minute == 0 ? u" hundred"_s : mm);
  const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
  return QString::number(hour12) + (minute == 0 ? QString() : mm) + (hour < 12 ? u" AM"_s : u" PM"_s);
}

QString sayDay(Time at, Time now) {
  static const std::array<QString, 7> weekdays{u"Monday"_s, u"Tuesday"_s,  u"Wednesday"_s, u"Thursday"_s,
                                               u"Friday"_s, u"Saturday"_s, u"Sunday"_s};
  const QDate day = at.date();
  const qint64 d = now.date().daysTo(day);
  if (d == 0) return u"today"_s;
  if (d == 1) return u"tomorrow"_s;
  // Every other day ends up here, yesterday and days over a week away included. dayOfWeek() counts
  // from 1, the array from 0.
  return weekdays[day.dayOfWeek() - 1];
}

bool sameDay(Time at, const QDate& date) { return at.date() == date; }

QString sayIn(Duration d) {
  const std::int64_t m = wholeMinutes(d);
  // Also covers a negative duration.
  if (m < 1) return QStringLiteral("now");
  if (m < 60) return QStringLiteral("in ") + plural(m, "minute");
  const std::int64_t h = m / 60;
  // 90 minutes give h = 1 and r = 30; at 120, r is 0 and the "and" part is left out.
  const std::int64_t r = m - 60 * h;
  QString text = QStringLiteral("in ") + plural(h, "hour");
  if (r > 0) text += QStringLiteral(" and ") + plural(r, "minute");
  return text;
}

}  // namespace mp
