#pragma once

#include "core/records/repeat_rule.h"
#include "core/time/time.h"

#include <QTimeZone>

#include <cstdint>
#include <iterator>
#include <optional>

namespace mp {

// The constants of one series (rule and start) that every step needs, worked
// out once. Daily, weekly, monthly and yearly steps move on the calendar
// fields of the series' zone (this computer's when none is given) so a
// series keeps its wall-clock time across daylight-saving changes; hourly
// steps are exact elapsed hours.
class RepeatSeries {
 public:
  RepeatSeries(const RepeatRule& rule, Time start, const QTimeZone& zone = QTimeZone());

  // The first occurrence strictly after `after`, an occurrence of the series
  // with index occurrencesSoFar. None when the rule does not repeat, `count`
  // is used up, nothing follows or the next one lies after `until`.
  std::optional<Time> next(Time after, std::int64_t occurrencesSoFar) const;

  // An occurrence not after target and its index, reached without stepping
  // through the series, so the cost does not grow with the series' age.
  struct Jump {
    Time at;
    std::int64_t index;
  };
  std::optional<Jump> skipTowards(Time target) const;

  const RepeatRule& rule() const { return _rule; }
  Time start() const { return _start; }
  // Whether o's weekday passes a weekly rule's day list (always true otherwise).
  bool onListedDay(Time o) const;

 private:
  std::optional<Time> candidate(Time after) const;
  std::optional<Time> addMonths(std::int64_t months) const;
  std::optional<std::int64_t> nextWeeklyDay(std::int64_t afterDay) const;
  std::int64_t dayOf(Time t) const;
  std::optional<Time> makeLocal(std::int64_t day, int hour, int minute, int second) const;
  bool readWall(std::int64_t utcSeconds, std::int64_t& wall, long& offset) const;
  std::optional<std::int64_t> plainWallToUtc(std::int64_t wall, long offsetGuess) const;
  QDateTime wallClock(Time t) const;

  RepeatRule _rule;
  Time _start;
  QTimeZone _zone;             // invalid: this computer's zone
  std::int64_t _k = 1;         // interval, at least 1
  int _hour = 0, _minute = 0, _second = 0;
  int _startYear = 0, _startMonth = 0, _startDayOfMonth = 0;
  std::int64_t _startDay = 0;  // day number of the start's date
  std::int64_t _weekZero = 0;  // day number of the Monday of the start's week
  unsigned _dayMask = 0;       // bit d for weekday d (1..7) of a weekly series
  int _dayCount = 0;           // listed valid weekdays (1 when the list is empty)
  // The last time this series built and its local day: the walk steps from
  // it next, and reading a date back costs a zone conversion.
  mutable Time _madeAt;
  mutable std::int64_t _madeDay = 0;
  mutable bool _made = false;
  mutable long _lastOffset = 0;  // UTC offset of the last time built, the guess for the next
};

// See RepeatSeries::next.
std::optional<Time> nextOccurrence(const RepeatRule& rule, Time start, Time after, std::int64_t occurrencesSoFar = 0,
                                   const QTimeZone& zone = QTimeZone());

// The occurrence starts o of a series, in increasing order, whose span
// [o, o + duration) overlaps [from, to) (or that start exactly at from), and
// with o before to. Produced lazily, one per call of next(). The start is
// listed even when count or until would exclude it.
class Occurrences {
 public:
  Occurrences(const RepeatRule& rule, Time start, Time from, Time to, Duration duration,
              const QTimeZone& zone = QTimeZone());

  std::optional<Time> next();

  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Time;
    using difference_type = std::ptrdiff_t;
    using pointer = const Time*;
    using reference = const Time&;

    iterator() = default;
    explicit iterator(Occurrences* owner) : _owner(owner) { ++*this; }
    const Time& operator*() const { return _value; }
    iterator& operator++() {
      const auto v = _owner->next();
      if (v) {
        _value = *v;
      } else {
        _owner = nullptr;
      }
      return *this;
    }
    void operator++(int) { ++*this; }
    bool operator==(const iterator& o) const { return _owner == o._owner; }

   private:
    Occurrences* _owner = nullptr;
    Time _value;
  };
  iterator begin() { return iterator(this); }
  iterator end() { return iterator(); }

 private:
  std::optional<RepeatSeries> _series;
  Time _from, _to;
  Duration _duration;
  std::optional<Time> _current;
  std::int64_t _index = 0;
  bool _startOnly = false;  // the series ends before anything after its start can reach the window
};

inline Occurrences occurrencesBetween(const RepeatRule& rule, Time start, Time from, Time to, Duration duration,
                                      const QTimeZone& zone = QTimeZone()) {
  return Occurrences(rule, start, from, to, duration, zone);
}

}  // namespace mp
