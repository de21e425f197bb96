#pragma once

#include "core/alerts/active_alert.h"
#include "core/alerts/planned_alert.h"

#include <QCoroTask>

namespace mp {

// Shows raised alerts on the desktop.
class AlertPresenter {
 public:
  virtual ~AlertPresenter() = default;
  // Shows the alert; firing and nagging await it before they speak.
  virtual QCoro::Task<> present(ActiveAlertPtr alert) = 0;
  // Returns the window to the mode it had before the alert; not awaited.
  virtual QCoro::Task<> restoreAfterAlert() = 0;
  // Told after the alert has left the active list.
  virtual void alertGone(const PlannedAlert& alert) = 0;
};

}  // namespace mp
