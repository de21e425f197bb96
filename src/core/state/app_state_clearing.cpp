#include "core/state/app_state.h"

#include "core/async/spawn.h"
#include "core/time/clock.h"

namespace mp {

// The item is gone here: its raised alerts and snoozed copies go with it. The
// calling operation logs and notifies.
void AppState::_clearAlertsFor(const QString& id) {
  active.removeIf([&](const ActiveAlertPtr& a) {
    if (a->alert.refId != id) return false;
    if (hooks.cancelAlert) spawn(hooks.cancelAlert(a->alert), QStringLiteral("Withdrawing an alert"));
    return true;
  });
  snoozed.removeIf([&](const PlannedAlert& p) { return p.refId == id; });
  _saveAlertState();
}

}  // namespace mp

namespace mp {

void AppState::_clearedElsewhere(const QString& key) {
  fired[key] = now().ms();
  std::optional<PlannedAlert> gone;
  for (const ActiveAlertPtr& a : active)
    if (a->alert.key == key && !gone) gone = a->alert;
  active.removeIf([&](const ActiveAlertPtr& a) { return a->alert.key == key; });
  if (!gone)
    for (const PlannedAlert& p : snoozed)
      if (p.key == key) gone = p;
  if (gone) {
    if (hooks.cancelAlert) spawn(hooks.cancelAlert(*gone), QStringLiteral("Withdrawing an alert"));
    if (hooks.onAlertGone) hooks.onAlertGone(*gone);
  }
  _saveAlertState();
}

}  // namespace mp
