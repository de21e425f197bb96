#pragma once

#include "core/state/app_state.h"

#include <QString>

#include <cstdint>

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
};

inline AppStateInternals internals(AppState& state) { return {state}; }

}  // namespace mp::test
