/*
 * Hands the alert side of the state to the alert engine: each call passes its arguments on and
 * returns the engine's answer, with no saving, notifying or checking here. The engine is created
 * with the state, so these calls need no null check.
 */
#include "core/state/app_state.h"

#include "core/alerts/alert_engine.h"

namespace mp {

// Hands out a reference, not a snapshot: a caller that answers alerts while looping should loop
// over its own copy, since an answer can change the list.
const QList<ActiveAlertPtr>& AppState::active() const { return _alerts->active(); }
const AlertState& AppState::alertState() const { return _alerts->state(); }

AlertProfile AppState::profile(const QString& id) const { return _alerts->profile(id); }
QList<PlannedAlert> AppState::planAlerts(Time from, Duration span) const { return _alerts->planAlerts(from, span); }
void AppState::reschedule(bool catchUpMissed) { _alerts->reschedule(catchUpMissed); }
void AppState::fireInfo(const QString& id, const QString& title, const QString& text) { _alerts->fireInfo(id, title, text); }
void AppState::testAlert(const AlertProfile& profile) { _alerts->testAlert(profile); }

void AppState::dismissAlert(ActiveAlertPtr alert) { _alerts->dismissAlert(std::move(alert)); }
void AppState::completeAlert(ActiveAlertPtr alert) { _alerts->completeAlert(std::move(alert)); }
bool AppState::snoozeAlert(ActiveAlertPtr alert, Duration duration) { return _alerts->snoozeAlert(std::move(alert), duration); }
bool AppState::completeByKey(const QString& key) { return _alerts->completeByKey(key); }
bool AppState::snoozeByKey(const QString& key, Duration duration) { return _alerts->snoozeByKey(key, duration); }
void AppState::dismissAll() { _alerts->dismissAll(); }
void AppState::clearAlertRef(const QString& ref) { _alerts->clearAlertRef(ref); }

}  // namespace mp
