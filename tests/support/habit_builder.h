#pragma once

#include "core/habits/habit_advisor.h"
#include "core/settings/settings.h"

#include <memory>

namespace mp::test {

// A habit record, settings and history stamped back from one fixed moment,
// for advisor tests and benchmarks. Advisors it makes read its members, so it
// must outlive them.
struct HabitBuilder {
  explicit HabitBuilder(Time now) : now(now) {}

  Time now;
  HabitData data;
  Settings settings;
  HabitAdvisor::History history;
  QString device = QStringLiteral("desk");

  // An alert raised `ago` before now, answered `s` seconds later.
  HabitBuilder& answer(Duration ago, const QString& what, const QString& how, std::int64_t s = 10,
                       std::int64_t snooze = 0, std::int64_t offset = 0, const QString& profile = {}) {
    data.answers.push_back({.t = now - ago, .w = what, .h = how, .z = snooze, .s = s, .o = offset, .p = profile});
    return *this;
  }
  HabitBuilder& answers(int count, Duration ago, const QString& what, const QString& how, std::int64_t s = 10,
                        std::int64_t snooze = 0, std::int64_t offset = 0, const QString& profile = {}) {
    for (int i = 0; i < count; ++i) answer(ago, what, how, s, snooze, offset, profile);
    return *this;
  }
  // `count` read-outs of `source` started `ago` before now, the first `cut` of them stopped.
  HabitBuilder& spoke(int count, const QString& source, int cut = 0, bool asked = false,
                      Duration ago = std::chrono::hours(24)) {
    for (int i = 0; i < count; ++i) data.spoken.push_back({.t = now - ago, .src = source, .cut = i < cut, .asked = asked});
    return *this;
  }
  HabitBuilder& entry(Time at, const QString& kind, const QString& onDevice = {}) {
    auto e = std::make_shared<HistoryEntry>();
    e->at = at;
    e->kind = kind;
    e->device = onDevice;
    history.append(std::move(e));
    return *this;
  }
  // On each of the `days` days before today: edits at `firstMinute`, at
  // `lastMinute` and (`perDay` − 2) times evenly between.
  HabitBuilder& activeDays(int days, int firstMinute, int lastMinute, int perDay = 5) {
    for (int d = 1; d <= days; ++d) {
      const Time midnight = now.startOfDay().addDays(-d);
      for (int i = 0; i < perDay; ++i) {
        const int minute = firstMinute + (lastMinute - firstMinute) * i / (perDay - 1);
        entry(midnight + std::chrono::minutes(minute), QStringLiteral("edited"));
      }
    }
    return *this;
  }
  // On each of the `days` days before today: one edit at half past every hour
  // from `fromHour` up to, not including, `toHour`.
  HabitBuilder& activeHours(int days, int fromHour, int toHour) {
    for (int d = 1; d <= days; ++d)
      for (int h = fromHour; h < toHour; ++h)
        entry(now.startOfDay().addDays(-d) + std::chrono::minutes(h * 60 + 30), QStringLiteral("edited"));
    return *this;
  }

  HabitAdvisor advisor() const { return HabitAdvisor(data, settings, history, device, now); }
};

}  // namespace mp::test
