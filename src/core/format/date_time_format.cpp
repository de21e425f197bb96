/*
 * Words times, days, distances from now and alert offsets as short English texts. The public
 * functions break a moment into a local date and time of day and leave the wording to two private
 * helpers, one for times and one for days, so fmtDue and fmtAt agree on both. Weekday, month and
 * AM/PM names come from one table filled on first use. Whatever is relative to the present asks
 * now() at each call, so a text goes stale as time passes and has to be built again.
 */
#include "core/format/date_time_format.h"

#include "core/settings/settings.h"
#include "core/time/clock.h"

#include <QLocale>

#include <array>
#include <cmath>
#include <cstdlib>

namespace mp {

namespace {

// Names come from the one locale the application declares, whatever LANG says;
// read once, since these functions run for every row of every list.
struct Names {
  // Slot 0 stays empty so that QDate's dayOfWeek() and month(), which count from 1, index the
  // arrays without subtracting one.
  std::array<QString, 8> weekday;       // 1 = Monday
  std::array<QString, 8> shortWeekday;  // "Wed"
  std::array<QString, 13> shortMonth;   // "Dec"
  QString am;
  QString pm;
};

const Names& names() {
  static const Names n = [] {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    Names out;
    for (int d = 1; d <= 7; ++d) {
      out.weekday[d] = us.dayName(d, QLocale::LongFormat);
      out.shortWeekday[d] = us.dayName(d, QLocale::ShortFormat);
    }
    for (int m = 1; m <= 12; ++m) out.shortMonth[m] = us.monthName(m, QLocale::ShortFormat);
    out.am = us.amText();
    out.pm = us.pmText();
    return out;
  }();
  return n;
}

QString twoDigits(int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); }

QString timeText(const QTime& t, bool use24h) {
  if (use24h) return twoDigits(t.hour()) + QLatin1Char(':') + twoDigits(t.minute());
  // Hours 0 and 12 both leave 0 and are shown as 12: 00:05 gives "12:05 AM", 12:05 gives "12:05
  // PM".
  const int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
  return QString::number(h12) + QLatin1Char(':') + twoDigits(t.minute()) + QLatin1Char(' ') +
         (t.hour() < 12 ? names().am : names().pm);
}

QString dayText(const QDate& date, const QDate& today) {
  // Positive when the date is ahead of today.
  const qint64 n = today.daysTo(date);
  if (n == 0) return QStringLiteral("Today");
  if (n == 1) return QStringLiteral("Tomorrow");
  if (n == -1) return QStringLiteral("Yesterday");
  const Names& nm = names();
  // Stops at six, because seven days ahead has the same weekday name as today. Past days before
  // yesterday never get the bare weekday.
  if (n >= 2 && n <= 6) return nm.weekday[date.dayOfWeek()];
  // The year is left out within the current year ("Wed 3 Dec"); in another year it takes the place
  // of the weekday ("3 Dec 2031").
  if (date.year() == today.year())
    return nm.shortWeekday[date.dayOfWeek()] + QLatin1Char(' ') + QString::number(date.day()) + QLatin1Char(' ') +
           nm.shortMonth[date.month()];
  return QString::number(date.day()) + QLatin1Char(' ') + nm.shortMonth[date.month()] + QLatin1Char(' ') +
         QString::number(date.year());
}

QString plural(qint64 n, const char* unit) {
  return QString::number(n) + QLatin1Char(' ') + QLatin1String(unit) + (n == 1 ? QString() : QStringLiteral("s"));
}

}  // namespace

QString fmtTime(Time moment, bool use24h) { return timeText(moment.timeOfDay(), use24h); }

QString fmtTime(QTime timeOfDay, bool use24h) { return timeText(timeOfDay, use24h); }

QString fmtTime(Time moment, const Settings& settings) { return fmtTime(moment, settings.use24h); }

QString fmtDay(Time moment) { return dayText(moment.date(), now().date()); }

QString fmtDue(Time moment, const Settings& settings, bool allDay) {
  const QDateTime local = moment.local();
  const QString day = dayText(local.date(), now().date());
  if (allDay) return day;
  return day + QStringLiteral(", ") + timeText(local.time(), settings.use24h);
}

QString fmtAt(Time moment, const Settings& settings) {
  const QDateTime local = moment.local();
  const QString d = dayText(local.date(), now().date());
  const QString t = timeText(local.time(), settings.use24h);
  // Tells the cases apart by the words dayText returned, so a change of wording there has to be
  // made here too.
  if (d == QLatin1String("Today")) return QStringLiteral("at ") + t;
  if (d == QLatin1String("Tomorrow") || d == QLatin1String("Yesterday")) return d.toLower() + QStringLiteral(" at ") + t;
  return QStringLiteral("on ") + d + QStringLiteral(" at ") + t;
}

// The sign of m picks "in" or "ago" at the end, while the amount is worded from its absolute
// value. 90 minutes give "1h 30m" and 120 give "2h"; from 1440 on only days are named, so 2159
// minutes are "1 day" and 2160 are "2 days".
QString fmtRelative(Time moment) {
  const std::int64_t m = wholeMinutes(moment - now());
  if (m == 0) return QStringLiteral("now");
  const std::int64_t a = std::llabs(m);
  QString unit;
  if (a < 60) {
    unit = QString::number(a) + QStringLiteral(" min");
  } else if (a < 1440) {
    const std::int64_t h = a / 60;
    const std::int64_t r = a % 60;
    unit = r == 0 ? QString::number(h) + QLatin1Char('h')
                  : QString::number(h) + QStringLiteral("h ") + QString::number(r) + QLatin1Char('m');
  } else {
    // std::round takes halves away from zero.
    unit = plural(static_cast<qint64>(std::round(static_cast<double>(a) / 1440.0)), "day");
  }
  return m > 0 ? QStringLiteral("in ") + unit : unit + QStringLiteral(" ago");
}

QString fmtAgo(Time moment) {
  const std::int64_t m = wholeMinutes(now() - moment);
  // Catches moments ahead of now too, where m is negative.
  if (m < 1) return QStringLiteral("now");
  if (m < 60) return QString::number(m) + QStringLiteral(" min ago");
  // The division drops the remainder: 119 minutes read "1 h ago".
  if (m < 720) return QString::number(m / 60) + QStringLiteral(" h ago");
  const QDateTime local = moment.local();
  return names().shortWeekday[local.date().dayOfWeek()] + QLatin1Char(' ') + timeText(local.time(), false);
}

// Whole days are tested before whole hours, since every whole day is also a whole number of hours:
// 1440 gives "1 day before", not "24 hours before". 1500 gives "25 hours before", and 90 reaches
// the last line as "1h 30m before".
QString fmtOffset(int minutes) {
  const int n = minutes;
  if (n == 0) return QStringLiteral("At time");
  if (n < 60) return QString::number(n) + QStringLiteral(" min before");
  if (n % 1440 == 0) return plural(n / 1440, "day") + QStringLiteral(" before");
  if (n % 60 == 0) return plural(n / 60, "hour") + QStringLiteral(" before");
  return QString::number(n / 60) + QStringLiteral("h ") + QString::number(n % 60) + QStringLiteral("m before");
}

}  // namespace mp
