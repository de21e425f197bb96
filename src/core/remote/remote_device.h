#pragma once

#include "core/json/json.h"
#include "core/time/time.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace mp {

// One device of the user's account, as the account server lists it.
struct RemoteDevice {
  QString id;
  QString name = QStringLiteral("Device");
  // "windows", "macos", "linux", "android", "ios".
  QString platform;
  // The actions it accepts.
  QStringList can;
  // Whether it takes commands at all.
  bool allow = true;
  bool online = false;
  // The entry of the device that asked.
  bool self = false;
  Time lastSeen = Time::epoch();
  // Its power timer: milliseconds since the epoch, 0 when none.
  std::int64_t powerAt = 0;
  QString powerAction;

  bool isPc() const;
  bool isPhone() const;
  // The power timer's moment while it is still ahead.
  std::optional<Time> timer() const;

  // Tolerant: a missing or odd member keeps its default.
  static RemoteDevice fromJson(const Json& object);
};

}  // namespace mp
