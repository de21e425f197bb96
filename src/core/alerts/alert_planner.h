#pragma once

#include "core/alerts/planned_alert.h"
#include "core/settings/settings.h"
#include "core/records/record_ptrs.h"
#include "core/time/time.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace mp {

// What alerts are planned from, borrowed from the state for one planning run.
struct AlertPlanInput {
  const QList<ReminderPtr>& reminders;
  const QList<ReminderListPtr>& lists;
  const QList<CalendarSourcePtr>& sources;
  const QList<CalendarEventPtr>& events;
  // Occurrence keys of event occurrences marked done: they raise no alert.
  const std::set<QString>& doneOcc;
  // Appended as they are.
  const QList<PlannedAlert>& snoozed;
  const Settings& settings;
  // The subtitle of the daily briefing of the day starting at the given local
  // midnight; when empty, briefings are planned without one.
  std::function<QString(Time day)> briefingText;
};

// Built-in times of day of all-day items.
inline constexpr int kAllDayReminderHour = 9;
inline constexpr int kAllDayEventHour = 8;
// Events are expanded from this long before the plan starts.
inline constexpr Duration kEventLookBehind = seconds(21600);

// A plan whose alerts are made when looked at: planning works out every
// fire time, but a reminder's alert (its key, texts and colour) is built only
// when asked for, since re-planning looks at the few due now and the next one.
class AlertPlan {
 public:
  qsizetype size() const { return qsizetype(_order.size()); }
  Time fireAt(qsizetype i) const { return entry(i).fireAt; }
  QString key(qsizetype i) const;
  PlannedAlert alert(qsizetype i) const;
  // Every alert, made.
  std::vector<PlannedAlert> all() const;

 private:
  friend class AlertPlanner;
  struct Entry {
    Time fireAt;
    // A reminder's alert, made on demand from `reminders[at]`; else `ready[at]`.
    bool ready = false;
    std::uint32_t at = 0;
    std::int32_t offsetMinutes = 0;
    Time base;
    std::optional<Argb> color;
  };
  const Entry& entry(qsizetype i) const { return _entries[_order[std::size_t(i)]]; }

  std::vector<Entry> _entries;
  std::vector<std::uint32_t> _order;  // by fire time, ties in the order planned
  std::vector<ReminderPtr> _reminders;  // each planned reminder once
  std::vector<PlannedAlert> _ready;     // events, briefings and snoozed copies
  QString _defaultProfileId;
};

// Every alert of the reminders, event occurrences, daily briefings and
// snoozed copies that fires at or before from + span, sorted by fire time
// (alerts at the same time keep that order). Planning itself has no lower
// bound; `notBefore` leaves out what fires earlier, which re-planning never
// looks at, without changing anything else.
AlertPlan planAlertTimes(const AlertPlanInput& input, Time from, Duration span,
                         std::optional<Time> notBefore = std::nullopt);
std::vector<PlannedAlert> planAlerts(const AlertPlanInput& input, Time from, Duration span,
                                    std::optional<Time> notBefore = std::nullopt);

}  // namespace mp
