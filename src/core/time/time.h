#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <chrono>
#include <compare>
#include <cstdint>
#include <limits>

namespace mp {

using Duration = std::chrono::microseconds;
using std::chrono::days;
using std::chrono::hours;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

// An instant with microsecond precision, read as a local date-time in the
// system zone whenever calendar fields are needed. Stored as integer
// milliseconds since the epoch (floor division, so -1 µs is -1 ms).
class Time {
 public:
  // Stored times must stay within ±8.64e15 ms (the range of a JS-style date).
  static constexpr std::int64_t kMaxMs = 8'640'000'000'000'000LL;

  constexpr Time() = default;

  static constexpr Time fromUs(std::int64_t us) { return Time(us); }
  static constexpr Time fromMs(std::int64_t ms) { return Time(ms * 1000); }
  static constexpr Time epoch() { return Time(0); }
  // Local wall-clock fields in the system zone. A time that does not exist
  // (a daylight-saving gap) moves forward as QDateTime moves it.
  static Time fromLocal(const QDate& date, const QTime& time = QTime(0, 0));
  static Time fromLocal(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
  static Time fromDateTime(const QDateTime& dt);
  static bool msInRange(std::int64_t ms) { return ms >= -kMaxMs && ms <= kMaxMs; }

  constexpr std::int64_t us() const { return _us; }
  constexpr std::int64_t ms() const { return _us >= 0 ? _us / 1000 : -((-_us + 999) / 1000); }

  QDateTime local() const;
  QDateTime utc() const;
  QDate date() const { return local().date(); }
  QTime timeOfDay() const { return local().time(); }
  // Minutes since local midnight.
  int minuteOfDay() const;
  // Local midnight of this time's day.
  Time startOfDay() const;
  // Same wall-clock time n calendar days later (not n × 24 hours).
  Time addDays(int n) const;
  Time addMonths(int n) const;
  Time addYears(int n) const;
  // Whole-unit truncations of the local time (seconds and below zeroed).
  Time floorToMinute() const;

  // Saturating: times from outside data (a feed's year 1 to 9999 and beyond)
  // must not wrap around when moved or measured.
  constexpr Time operator+(Duration d) const { return Time(saturatingAdd(_us, d.count())); }
  constexpr Time operator-(Duration d) const { return Time(saturatingSub(_us, d.count())); }
  constexpr Duration operator-(Time o) const { return Duration(saturatingSub(_us, o._us)); }
  Time& operator+=(Duration d) { return *this = *this + d; }
  Time& operator-=(Duration d) { return *this = *this - d; }
  constexpr auto operator<=>(const Time&) const = default;

 private:
  constexpr explicit Time(std::int64_t us) : _us(us) {}
  static constexpr std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return r;
  }
  static constexpr std::int64_t saturatingSub(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return r;
  }
  std::int64_t _us = 0;
};

// Whole minutes in a duration, rounded toward zero.
constexpr std::int64_t wholeMinutes(Duration d) { return std::chrono::duration_cast<minutes>(d).count(); }
constexpr std::int64_t wholeSeconds(Duration d) { return std::chrono::duration_cast<seconds>(d).count(); }
constexpr std::int64_t wholeMs(Duration d) { return std::chrono::duration_cast<milliseconds>(d).count(); }

}  // namespace mp
