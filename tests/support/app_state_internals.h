#pragma once

#include "core/state/app_state.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace mp::test {

// The private steps of AppState that tests drive or read one at a time.
struct AppStateInternals {
  AppState& state;

  static bool clockJumped(std::int64_t lastMinute, std::int64_t minute) {
    return AppState::_clockJumped(lastMinute, minute);
  }
  static QString sayIn(Duration d) { return AppState::_sayIn(d); }

  bool editDue(const QString& id) { return state._editDue(id); }
  QCoro::Task<> fire(PlannedAlert alert, bool missed = false) { return state._fire(std::move(alert), missed); }
  void armNag() { state._armNag(); }
  void armNarration() { state._armNarration(); }
  void armSync(const CalendarSourcePtr& source) { state._armSync(source); }
  void answered(ActiveAlert& alert, const QString& how, std::int64_t snoozeMinutes = 0) {
    state._answered(alert, how, snoozeMinutes);
  }
  void clearAlertsFor(const QString& id) { state._clearAlertsFor(id); }
  void clearedElsewhere(const QString& key) { state._clearedElsewhere(key); }
  void save(AppState::Collections saved) { state._save(saved); }
  void saveAlertState() { state._saveAlertState(); }
  std::map<QString, std::unique_ptr<Timer>>& firstFetchTimers() { return state._firstFetchTimers; }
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
