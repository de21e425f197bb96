#include "core/state/app_state.h"

#include "core/async/spawn.h"
#include "core/time/clock.h"

namespace mp {

void AppState::_clearAlertsFor(const QString& id) {
  for (const ActiveAlertPtr& a : active)
    if (a->alert.refId == id && hooks.cancelAlert) spawn(hooks.cancelAlert(a->alert), "cancel alert");
  active.removeIf([&](const ActiveAlertPtr& a) { return a->alert.refId == id; });
  snoozed.removeIf([&](const PlannedAlert& p) { return p.refId == id; });
  _saveAlertState();
}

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
    if (hooks.cancelAlert) spawn(hooks.cancelAlert(*gone), "cancel alert");
    if (hooks.onAlertGone) hooks.onAlertGone(*gone);
  }
  _saveAlertState();
}

}  // namespace mp
