/*
 * Withdraws alerts by item id or by alert key: matching ones leave the active list, their toasts
 * are cancelled, and the alert state is saved before `_afterAck` runs.
 */
#include "core/state/app_state.h"

#include "core/sound/sound_engine.h"
#include "core/time/clock.h"

namespace mp {

void AppState::_clearAlertsFor(const QString& id) {
  const auto about = [&](const ActiveAlertPtr& a) { return a->alert.refId == id; };
  // Before the removal, because the toasts are found through the alerts still listed.
  for (const ActiveAlertPtr& a : active)
    if (about(a)) _cancelToasts(a->alert);
  const qsizetype removed = active.removeIf(about);
  snoozed.removeIf([&](const PlannedAlert& p) { return p.refId == id; });
  // Only an alert's own sound stops: a summary chime or a preview plays on.
  if (removed > 0 && active.isEmpty()) sound().stop();
  _saveAlertState();
  _afterAck(false);
}

void AppState::_clearedElsewhere(const QString& key) {
  fired[key] = now().ms();
  std::optional<PlannedAlert> planned;
  qsizetype removed = 0;
  for (qsizetype i = 0; i < active.size();) {
    if (active[i]->alert.key != key) {
      ++i;
      continue;
    }
    // Copied before the removal, as the toasts are cancelled after the loop; without an active
    // match the key is looked up instead.
    if (!planned) planned = active[i]->alert;
    active.removeAt(i);
    ++removed;
  }
  if (!planned) planned = _plannedFor(key);
  if (planned) {
    _cancelToasts(*planned);
    _gone(*planned, false);
  }
  if (removed > 0 && active.isEmpty()) sound().stop();
  _saveAlertState();
  _afterAck(false);
}

}  // namespace mp
