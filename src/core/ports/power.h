#pragma once

#include <QCoroTask>

namespace mp {

// What a power timer or a remote command can do to this computer.
enum class PowerAction { shutdown, restart, sleep, hibernate, lock, signOut, screenOff };

// Carries out power actions on this computer.
class Power {
 public:
  virtual ~Power() = default;
  // Carries the action out at once; throws when the desktop refuses it.
  virtual QCoro::Task<> run(PowerAction action) = 0;
};

}  // namespace mp
