#pragma once

#include "core/ports/power.h"
#include "core/time/time.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

namespace mp {

class PowerTimer;
struct Settings;

// What the power timer dialog has chosen so far; nothing is stored until "Start timer".
struct PowerTimerChoice {
  PowerAction action = PowerAction::shutdown;
  // After a while (minutes from the press of "Start timer"), else at a time of day.
  bool afterAWhile = true;
  int minutes = 60;
  QTime timeOfDay;
};

// The minutes offered as chips for "After a while".
inline const QList<int> kPowerTimerMinutes{15, 30, 60, 90, 120, 180, 240};
// Typed minutes are kept within these (72 hours at most).
inline constexpr int kPowerTimerMinMinutes = 1;
inline constexpr int kPowerTimerMaxMinutes = 4320;

// Shut down in 60 minutes; the time of day an hour after `opened`.
PowerTimerChoice powerTimerStart(Time opened);
// The minutes the "Or minutes" field's text asks for: a whole number clamped to
// 1…4,320; none (the minutes stay) for anything else, an empty field too.
std::optional<int> powerTimerTypedMinutes(const QString& text);
// The moment the choice means at `now`: now plus the minutes, or the chosen
// clock time today (tomorrow when that is not after now).
Time powerTimerTarget(const PowerTimerChoice& choice, Time now);
// "Your PC will shut down at Tomorrow, 8:00 AM. You get spoken warnings …".
QString powerTimerSummary(const PowerTimerChoice& choice, Time now, const Settings& settings);
// The Material icon shown beside an action.
QString powerActionIcon(PowerAction action);
// "shutdown", "screenOff": the action's stored name, for element keys.
QString powerActionKey(PowerAction action);

// The pending timer's strip; nothing shows when `visible` is false.
struct PowerCountdownSnapshot {
  bool visible = false;
  QString icon;
  // "Shut down in 1h 5m".
  QString text;
  // Under 5 minutes left: the alert red instead of the accent.
  bool urgent = false;
};

// Under this much time left the countdown turns red.
inline constexpr Duration kPowerCountdownUrgent = seconds(300);
inline constexpr QRgb kPowerCountdownRed = 0xFFFF5C6C;

PowerCountdownSnapshot powerCountdownSnapshot(const PowerTimer& timer, Time now);

}  // namespace mp
