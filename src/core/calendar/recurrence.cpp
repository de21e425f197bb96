#include "core/calendar/recurrence.h"

#include "core/time/zone_wall_time.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <bit>
#include <ctime>

namespace mp {

namespace {

constexpr std::int64_t kJulianDayOfEpoch = 2440588;
// Series end where four-digit years end: a step from a feed's huge interval
// that would land beyond it finishes the series instead of running on.
constexpr int kLastYear = 9999;
constexpr std::int64_t kLastDay = 2932896;  // day number of 9999-12-31
constexpr std::int64_t kHourUs = 3'600'000'000LL;
constexpr std::int64_t kLimitUs = (kLastDay + 1) * 86'400'000'000LL;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

std::int64_t floorMod(std::int64_t a, std::int64_t b) { return a - floorDiv(a, b) * b; }

// Whole days from 1970-01-01 to the date, on the calendar alone.
std::int64_t dayNumber(const QDate& d) { return d.toJulianDay() - kJulianDayOfEpoch; }

// 1 = Monday … 7 = Sunday; day 0 was a Thursday.
int weekdayOf(std::int64_t day) { return static_cast<int>(floorMod(day + 3, 7)) + 1; }

// Seconds of a wall-clock reading taken as if it were UTC.
std::int64_t wallSeconds(std::int64_t day, int hour, int minute, int second) {
  return day * 86400 + hour * 3600 + minute * 60 + second;
}

// The UTC offset in seconds at an instant, and its wall-clock reading, from
// the C library: the same source QDateTime's local time uses.
bool readLocal(std::int64_t utcSeconds, std::int64_t& wall, long& offset) {
  const std::time_t t = static_cast<std::time_t>(utcSeconds);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return false;
  offset = tm.tm_gmtoff;
  wall = utcSeconds + tm.tm_gmtoff;
  return true;
}

}  // namespace

bool RepeatSeries::readWall(std::int64_t utcSeconds, std::int64_t& wall, long& offset) const {
  if (!_zone.isValid()) return readLocal(utcSeconds, wall, offset);
  offset = _zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(utcSeconds, Qt::UTC));
  wall = utcSeconds + offset;
  return true;
}

QDateTime RepeatSeries::wallClock(Time t) const {
  return _zone.isValid() ? QDateTime::fromMSecsSinceEpoch(t.ms(), _zone) : t.local();
}

// The instant of a wall-clock time when it is certain: it exists, and the
// offset is the same a day either side, so it is not in a gap or in the
// repeated hour (which are left to QDateTime's own resolution).
std::optional<std::int64_t> RepeatSeries::plainWallToUtc(std::int64_t wall, long offsetGuess) const {
  std::int64_t seen = 0;
  long offset = 0;
  std::int64_t utc = wall - offsetGuess;
  if (!readWall(utc, seen, offset)) return std::nullopt;
  if (offset != offsetGuess) {
    utc = wall - offset;
    if (!readWall(utc, seen, offset)) return std::nullopt;
  }
  if (seen != wall) return std::nullopt;
  long before = 0, after = 0;
  std::int64_t ignored = 0;
  if (!readWall(utc - 90000, ignored, before) || !readWall(utc + 90000, ignored, after)) return std::nullopt;
  if (before != offset || after != offset) return std::nullopt;
  return utc;
}

RepeatSeries::RepeatSeries(const RepeatRule& rule, Time start, const QTimeZone& zone)
    : _rule(rule), _start(start), _zone(zone) {
  _k = std::max(1, rule.interval);
  const QDateTime l = wallClock(start);
  const QDate d = l.date();
  const QTime t = l.time();
  _hour = t.hour();
  _minute = t.minute();
  _second = t.second();
  _startYear = d.year();
  _startMonth = d.month();
  _startDayOfMonth = d.day();
  _startDay = dayNumber(d);
  _weekZero = _startDay - (d.dayOfWeek() - 1);
  if (rule.weekdays.isEmpty()) {
    _dayMask = 1u << d.dayOfWeek();
  } else {
    for (int w : rule.weekdays) {
      if (w >= 1 && w <= 7) _dayMask |= 1u << w;
    }
  }
  _dayCount = std::popcount(_dayMask);
  _lastOffset = l.offsetFromUtc();
}

std::int64_t RepeatSeries::dayOf(Time t) const {
  if (_made && t == _madeAt) return _madeDay;
  if (t == _start) return _startDay;
  std::int64_t wall = 0;
  long offset = 0;
  if (readWall(floorDiv(t.ms(), 1000), wall, offset)) return floorDiv(wall, 86400);
  return dayNumber(wallClock(t).date());
}

std::optional<Time> RepeatSeries::makeLocal(std::int64_t day, int hour, int minute, int second) const {
  if (day > kLastDay || day < -kJulianDayOfEpoch) return std::nullopt;
  // Most wall times are far from any clock change: read them from the zone's
  // offsets directly (the C library's for this computer's zone), a few times
  // faster than a QDateTime round trip.
  const std::int64_t wall = wallSeconds(day, hour, minute, second);
  if (const auto utc = plainWallToUtc(wall, _lastOffset)) {
    _lastOffset = static_cast<long>(wall - *utc);
    _madeAt = Time::fromMs(*utc * 1000);
    _madeDay = day;
    _made = true;
    return _madeAt;
  }
  // A wall time in a daylight-saving gap moves forward, possibly onto
  // another date; the built date-time knows its own.
  const QTime wallTime(hour, minute, second);
  const QDate date = QDate::fromJulianDay(day + kJulianDayOfEpoch);
  const QDateTime dt = _zone.isValid() ? zonedWallTime(date, wallTime, _zone) : localWallTime(date, wallTime);
  _madeAt = Time::fromDateTime(dt);
  _madeDay = dt.time() == wallTime ? day : dayNumber(dt.date());
  _lastOffset = dt.offsetFromUtc();
  _made = true;
  return _madeAt;
}

bool RepeatSeries::onListedDay(Time o) const {
  if (_rule.freq != RepeatFreq::weekly || _rule.weekdays.isEmpty()) return true;
  return (_dayMask & (1u << weekdayOf(dayOf(o)))) != 0;
}

std::optional<Time> RepeatSeries::addMonths(std::int64_t months) const {
  const std::int64_t m = _startMonth - 1 + months;
  const std::int64_t year = _startYear + floorDiv(m, 12);
  if (year > kLastYear || year < 1) return std::nullopt;
  const int month = static_cast<int>(floorMod(m, 12)) + 1;
  const QDate first(static_cast<int>(year), month, 1);
  const QDate date(first.year(), month, std::min(_startDayOfMonth, first.daysInMonth()));
  return makeLocal(dayNumber(date), _hour, _minute, _second);
}

std::optional<std::int64_t> RepeatSeries::nextWeeklyDay(std::int64_t afterDay) const {
  if (_dayMask == 0) return std::nullopt;
  // Same answer as trying each of the next 7k + 7 days, without the loop
  // that a feed's huge interval would make endless.
  std::int64_t d = afterDay + 1;
  for (int pass = 0; pass < 4; ++pass) {
    const std::int64_t monday = d - (weekdayOf(d) - 1);
    const std::int64_t week = floorDiv(monday - _weekZero, 7);
    const std::int64_t r = floorMod(week, _k);
    if (r != 0) {
      d = _weekZero + 7 * (week + _k - r);
      continue;
    }
    for (; d <= monday + 6; ++d) {
      if (_dayMask & (1u << weekdayOf(d))) return d;
    }
  }
  return std::nullopt;
}

std::optional<Time> RepeatSeries::candidate(Time after) const {
  switch (_rule.freq) {
    case RepeatFreq::none:
      return std::nullopt;
    case RepeatFreq::hourly: {
      if (_k > (kLimitUs - after.us()) / kHourUs) return std::nullopt;
      return after + Duration(_k * kHourUs);
    }
    case RepeatFreq::daily:
      return makeLocal(dayOf(after) + _k, _hour, _minute, 0);
    case RepeatFreq::weekdays: {
      std::int64_t day = dayOf(after) + 1;
      while (weekdayOf(day) >= 6) ++day;
      return makeLocal(day, _hour, _minute, 0);
    }
    case RepeatFreq::weekly: {
      const auto day = nextWeeklyDay(dayOf(after));
      if (!day) return std::nullopt;
      return makeLocal(*day, _hour, _minute, 0);
    }
    case RepeatFreq::monthly: {
      const QDate a = QDate::fromJulianDay(dayOf(after) + kJulianDayOfEpoch);
      std::int64_t n = (static_cast<std::int64_t>(a.year()) - _startYear) * 12 + a.month() - _startMonth + 1;
      std::optional<Time> t = addMonths(n);
      // The month after `after`'s month always lies after it; the loop only
      // guards against a local-time conversion that moves a time backwards.
      for (int guard = 0; t && *t <= after && guard < 3; ++guard) t = addMonths(++n);
      if (!t || *t <= after) return std::nullopt;
      const std::int64_t r = floorMod(n, _k);
      return r == 0 ? t : addMonths(n + _k - r);
    }
    case RepeatFreq::yearly: {
      const std::int64_t y0 = QDate::fromJulianDay(dayOf(after) + kJulianDayOfEpoch).year();
      const std::int64_t r = floorMod(y0 - _startYear, _k);
      std::int64_t y = r == 0 ? y0 : y0 + _k - r;
      const auto t = addMonths((y - _startYear) * 12);
      if (!t || *t > after) return t;
      y += _k;
      return addMonths((y - _startYear) * 12);
    }
  }
  return std::nullopt;
}

std::optional<Time> RepeatSeries::next(Time after, std::int64_t occurrencesSoFar) const {
  if (_rule.freq == RepeatFreq::none) return std::nullopt;
  if (_rule.count && occurrencesSoFar + 1 >= *_rule.count) return std::nullopt;
  const auto c = candidate(after);
  if (!c || *c <= after) return std::nullopt;
  if (_rule.until && *c > *_rule.until) return std::nullopt;
  return c;
}

std::optional<RepeatSeries::Jump> RepeatSeries::skipTowards(Time target) const {
  if (_rule.freq == RepeatFreq::none || !(_start < target)) return std::nullopt;
  switch (_rule.freq) {
    case RepeatFreq::none:
      return std::nullopt;
    case RepeatFreq::monthly:
    case RepeatFreq::yearly: {
      const std::int64_t p = _rule.freq == RepeatFreq::monthly ? _k : 12 * _k;
      const QDate t = wallClock(target).date();
      const std::int64_t months = (static_cast<std::int64_t>(t.year()) - _startYear) * 12 + t.month() - _startMonth;
      const std::int64_t b = (months - 1) / p;
      if (b < 1) return std::nullopt;
      const auto at = addMonths(p * b);
      if (!at) return std::nullopt;
      return Jump{*at, b};
    }
    case RepeatFreq::hourly: {
      const std::int64_t b = ((target - _start).count() / kHourUs) / _k;
      if (b < 1) return std::nullopt;
      return Jump{_start + Duration(_k * b * kHourUs), b};
    }
    case RepeatFreq::daily:
    case RepeatFreq::weekdays:
    case RepeatFreq::weekly: {
      const auto f = candidate(_start);
      if (!f || *f <= _start) return std::nullopt;
      std::int64_t p = _k, c = 1;
      if (_rule.freq == RepeatFreq::weekdays) {
        p = 7;
        c = 5;
      } else if (_rule.freq == RepeatFreq::weekly) {
        p = 7 * _k;
        c = _dayCount;
      }
      const std::int64_t fDay = dayOf(*f);
      const std::int64_t j = (dayNumber(wallClock(target).date()) - fDay - 1) / p;
      if (j < 1) return std::nullopt;
      const auto at = makeLocal(fDay + p * j, _hour, _minute, 0);
      if (!at) return std::nullopt;
      return Jump{*at, c * j + 1};
    }
  }
  return std::nullopt;
}

std::optional<Time> nextOccurrence(const RepeatRule& rule, Time start, Time after, std::int64_t occurrencesSoFar,
                                   const QTimeZone& zone) {
  if (rule.freq == RepeatFreq::none) return std::nullopt;
  return RepeatSeries(rule, start, zone).next(after, occurrencesSoFar);
}

Occurrences::Occurrences(const RepeatRule& rule, Time start, Time from, Time to, Duration duration,
                         const QTimeZone& zone)
    : _from(from), _to(to), _duration(duration) {
  // A series that starts at or after the window's end lists nothing; it
  // costs no zone conversion.
  if (!(start < to)) return;
  _series.emplace(rule, start, zone);
  if (duration >= Duration(0) && rule.until && *rule.until + duration < from) {
    // Every later occurrence ends before the window; only the start may overlap.
    _current = start;
    _startOnly = true;
    return;
  }
  const auto jump = _series->skipTowards(from - duration);
  if (!jump) {
    _current = start;
    return;
  }
  if ((rule.count && jump->index >= *rule.count) || (rule.until && jump->at > *rule.until)) return;
  _current = jump->at;
  _index = jump->index;
}

std::optional<Time> Occurrences::next() {
  while (_current && *_current < _to) {
    const Time o = *_current;
    _current = _startOnly ? std::nullopt : _series->next(o, _index);
    ++_index;
    if ((o + _duration > _from || o == _from) && _series->onListedDay(o)) return o;
  }
  _current.reset();
  return std::nullopt;
}

}  // namespace mp
