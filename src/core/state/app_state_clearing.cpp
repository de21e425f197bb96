#include "core/state/app_state.h"

#include "core/async/spawn.h"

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
