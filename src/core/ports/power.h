#pragma once

#include "core/settings/settings_enums.h"

#include <QCoroTask>

namespace mp {

// Carries out power actions on this computer.
class Power {
 public:
  virtual ~Power() = default;
  // Carries the action out at once; throws the desktop's reason when it refuses.
  virtual QCoro::Task<> run(PowerAction action) = 0;
  // Stops a shut-down or restart the system is counting down; nothing when none is.
  virtual QCoro::Task<> cancelShutdown() = 0;
};

}  // namespace mp
