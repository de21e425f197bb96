#pragma once

#include "core/alerts/alert_engine.h"
#include "core/calendar/calendar_subscriptions.h"
#include "core/format/spoken_time.h"
#include "core/narration/narration_service.h"
#include "core/state/app_state.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace mp::test {

// The private steps and state of AppState and its services that tests drive,
// seed or read one at a time.
struct AppStateInternals {
  AppState& state;

  static bool clockJumped(std::int64_t lastMinute, std::int64_t minute) {
    return AppState::_clockJumped(lastMinute, minute);
  }
  static QString sayIn(Duration d) { return mp::sayIn(d); }

  bool editDue(const QString& id) { return state.editDue(id); }
  std::int64_t lastTickMinute() const { return state._lastTickMinute; }
  void save(AppState::Collections saved) { state._save(saved); }

  // The spoken summaries' schedule.
  void armNarration() { state._narration->arm(); }
  Timer& narrationTimer() { return state._narration->_timer; }

  // The calendar subscriptions' refresh timers, by source id.
  void armSync(const CalendarSourcePtr& source) { state._calendars->arm(source); }
  std::map<QString, std::unique_ptr<Timer>>& sourceTimers() { return state._calendars->_timers; }
  std::map<QString, std::unique_ptr<Timer>>& firstFetchTimers() { return state._calendars->_firstFetchTimers; }

  // The alert engine.
  AlertEngine& alerts() { return *state._alerts; }
  // Raised alerts and the stored alert state, to seed directly.
  QList<ActiveAlertPtr>& active() { return alerts()._active; }
  AlertState& alertState() { return *alerts()._state; }
  Timer& alertTimer() { return alerts()._alertTimer; }
  Timer& nagTimer() { return alerts()._nagTimer; }
  QCoro::Task<> fire(PlannedAlert alert, bool missed = false) { return alerts()._fire(std::move(alert), missed); }
  void armNag() { alerts()._armNag(); }
  void answered(ActiveAlert& alert, const QString& how, std::int64_t snoozeMinutes = 0) {
    alerts()._answered(alert, how, snoozeMinutes);
  }
  void clearAlertsFor(const QString& id) { alerts().clearAlertsFor(id); }
  void clearedElsewhere(const QString& key) { alerts().clearedElsewhere(key); }
  void saveAlertState() { alerts().save(); }

  // The shared collections and the change queue's tail, for test::seed.
  StateData& data() { return state._data; }
  void changed(AppState::Collections saved, bool replan) { state._changed(saved, replan); }
};

inline AppStateInternals internals(AppState& state) { return {state}; }

// How seed ends. By default like an operation: queued saves, one notification,
// then a re-plan (nothing is planned before the state is loaded).
struct Seeding {
  bool notify = true;
  bool replan = true;
};
// As loading puts records in place: saves queued, nobody told, nothing planned;
// for tests that count notifications or plan at a moment of their own.
inline constexpr Seeding quietly{.notify = false, .replan = false};

// Builds a particular state no operation makes (bulk seeding, odd or half-made
// records): changes the data, then runs the change queue's tail for `changed`.
inline void seed(AppState& state, AppState::Collections changed, const std::function<void(StateData&)>& change,
                 Seeding how = {}) {
  AppStateInternals in{state};
  change(in.data());
  if (how.notify) {
    in.changed(changed, how.replan);
    return;
  }
  in.save(changed);
  if (how.replan) state.reschedule();
}

}  // namespace mp::test
