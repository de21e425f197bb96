#pragma once

#include "core/alerts/planned_alert.h"

#include <QCoroTask>

namespace mp {

// The desktop's notification toasts.
class Toasts {
 public:
  virtual ~Toasts() = default;
  // Withdraws the toasts shown for the alert; not awaited.
  virtual QCoro::Task<> withdrawAlert(PlannedAlert alert) = 0;
};

}  // namespace mp
