#pragma once

#include "core/ports/power.h"

#include <QList>
#include <QString>

namespace mp {

struct Settings;

// One quick shut-down button: "Shut down in 30 min", "… in 1 h", "… in 2 h".
struct PowerQuickTimer {
  int minutes = 0;
  QString label;
};

// The "Power & timers" section as it shows the settings.
struct PowerSettingsSnapshot {
  QList<PowerQuickTimer> quick;
  bool bedtimeOn = false;
  // "Shut down at 11:30 PM, with the same warnings."
  QString bedtimeSubtitle;
  PowerAction bedtimeAction = PowerAction::shutdown;
  std::int64_t bedtimeMinutes = 0;
};

inline const QString kPowerSettingsNote =
    QStringLiteral("Shortcut: Ctrl+Alt+P opens the power timer. Shut down and restart wait 30 seconds more; "
                   "shutdown -c stops them.");
// The actions of the "Right now" card, in order.
inline const QList<PowerAction> kPowerRightNow{PowerAction::lock, PowerAction::screenOff, PowerAction::sleep};
// The actions offered for bedtime, in order.
inline const QList<PowerAction> kPowerBedtimeActions{PowerAction::shutdown, PowerAction::restart, PowerAction::sleep,
                                                     PowerAction::hibernate, PowerAction::lock, PowerAction::signOut,
                                                     PowerAction::screenOff};

PowerSettingsSnapshot powerSettingsSnapshot(const Settings& settings);

}  // namespace mp
