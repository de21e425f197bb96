#pragma once

#include "core/enum_names.h"

#include <QCoroTask>

#include <array>
#include <string_view>

namespace mp {

// What a power timer or a remote command can do to this computer.
enum class PowerAction { shutdown, restart, sleep, hibernate, lock, signOut, screenOff };

template <>
struct EnumNames<PowerAction> {
  static constexpr std::string_view type = "PowerAction";
  static constexpr std::array<std::string_view, 7> names{"shutdown", "restart",  "sleep",    "hibernate",
                                                         "lock",     "signOut", "screenOff"};
};

// Carries out power actions on this computer.
class Power {
 public:
  virtual ~Power() = default;
  // Carries the action out at once; throws when the desktop refuses it.
  virtual QCoro::Task<> run(PowerAction action) = 0;
};

}  // namespace mp
