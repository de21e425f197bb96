#include "core/time/time.h"

#include "core/time/zone_wall_time.h"

namespace mp {

Time Time::fromLocal(const QDate& date, const QTime& time) {
  return fromDateTime(localWallTime(date, time));
}

Time Time::fromLocal(int year, int month, int day, int hour, int minute, int second) {
  return fromLocal(QDate(year, month, day), QTime(hour, minute, second));
}

Time Time::fromDateTime(const QDateTime& dt) {
  return fromMs(dt.toMSecsSinceEpoch());
}

QDateTime Time::local() const {
  // QDateTime keeps milliseconds; the sub-millisecond rest never changes calendar fields.
  return QDateTime::fromMSecsSinceEpoch(ms(), Qt::LocalTime);
}

QDateTime Time::utc() const {
  return QDateTime::fromMSecsSinceEpoch(ms(), Qt::UTC);
}

int Time::minuteOfDay() const {
  const QTime t = timeOfDay();
  return t.hour() * 60 + t.minute();
}

Time Time::startOfDay() const {
  return fromDateTime(date().startOfDay(Qt::LocalTime));
}

namespace {
// Keep the sub-millisecond part when moving by calendar fields.
Time withRest(const Time& from, const QDateTime& moved) {
  const std::int64_t rest = from.us() - from.ms() * 1000;
  return Time::fromUs(moved.toMSecsSinceEpoch() * 1000 + rest);
}
}  // namespace

Time Time::addDays(int n) const {
  const QDateTime l = local();
  return withRest(*this, localWallTime(l.date().addDays(n), l.time()));
}

Time Time::addMonths(int n) const {
  const QDateTime l = local();
  return withRest(*this, localWallTime(l.date().addMonths(n), l.time()));
}

// 29 February in a year without one rolls over to 1 March.
Time Time::addYears(int n) const {
  const QDateTime l = local();
  const QDate d = l.date();
  const int year = d.year() + n;
  // QDate clamps 29 February to the 28th; a year later is the day after the 28th.
  const QDate target = d.month() == 2 && d.day() == 29 && !QDate::isLeapYear(year) ? QDate(year, 3, 1) : d.addYears(n);
  return withRest(*this, localWallTime(target, l.time()));
}

Time Time::floorToMinute() const {
  // Zone offsets are whole minutes, so flooring the instant floors the local time too.
  constexpr std::int64_t kMinuteUs = 60'000'000;
  std::int64_t q = _us / kMinuteUs;
  if (_us % kMinuteUs < 0) --q;
  return fromUs(q * kMinuteUs);
}

}  // namespace mp
