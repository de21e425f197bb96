#pragma once

#include "core/settings/settings_enums.h"

#include <QCoroTask>

namespace mp {

// Carries out power actions on this computer.
class Power {
 public:
  virtual ~Power() = default;
  // Carries the action out at once; throws when the desktop refuses it.
  virtual QCoro::Task<> run(PowerAction action) = 0;
};

}  // namespace mp
