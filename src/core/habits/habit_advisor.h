#pragma once

#include "core/habits/habit_data.h"
#include "core/habits/tip.h"
#include "core/records/history_entry.h"
#include "core/time/local_fields_cache.h"
#include "core/time/time.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace mp {

struct Settings;

// Statistics, observations in words and setting suggestions drawn from the
// habit record, the settings and the activity history of this computer.
// A short-lived value: build one per use; it reads what it is given (which
// must outlive it) and changes nothing. Every window counts back from `now`.
class HabitAdvisor {
 public:
  using History = QList<std::shared_ptr<const HistoryEntry>>;
  using Day = std::pair<int, int>;  // first and last minute after local midnight

  HabitAdvisor(const HabitData& data, const Settings& settings, const History& history, QString deviceName,
               Time now);

  // This computer's activity in the last 30 days, ascending.
  const std::vector<Time>& activity() const;
  // One (first, last) minute pair per past day with activity, in date order; today is left out.
  const std::vector<Day>& days() const;
  // The usual (start, end) minutes of the day, when there is enough to tell.
  std::optional<Day> usualDay() const;

  // What the suggestions rest on, in one sentence.
  QString basis() const;
  // Sentences about observed habits, possibly none.
  QStringList noticed() const;
  // The current suggestions, without those declined less than 45 days ago.
  std::vector<Tip> tips() const;

  // Strictly after `now` minus `days` × 86,400 seconds.
  bool _within(Time t, int days) const;
  // Written on this computer, or by none in particular.
  bool _mine(const HistoryEntry& entry) const;
  // The element at round((n − 1) × p), halves away from zero, of the sorted values; `values` not empty.
  static std::int64_t _pct(std::vector<std::int64_t> values, double p);
  // A time of day by the user's clock ("7:05 AM", "19:05"); any whole number of minutes.
  QString _hm(std::int64_t minutes) const;
  // A duration in seconds in words ("45 seconds", "14 minutes", "1.5 hours").
  static QString _dur(std::int64_t seconds);
  // Minutes as they follow "every" ("45 minutes", "hour", "1 h 30 min").
  static QString _every(std::int64_t minutes);

 private:
  std::vector<Tip> _voiceTips() const;
  std::vector<Tip> _readOutTips() const;
  std::vector<Tip> _quietTips() const;
  std::vector<Tip> _snoozeTips() const;
  std::vector<Tip> _alertTips() const;
  std::vector<Tip> _popupTips() const;
  std::vector<Tip> _dayTips() const;
  bool _saidNo(const Tip& tip) const;

  const HabitData& _data;
  const Settings& _settings;
  const History& _history;
  const QString _deviceName;
  const Time _now;
  mutable std::optional<std::vector<Time>> _activity;
  mutable std::optional<std::vector<Day>> _days;
  mutable LocalFieldsCache _local;
};

}  // namespace mp
