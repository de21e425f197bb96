/*
 * Holds the rules and texts behind the power timer dialog and the countdown strip, free of
 * widgets. The current time is passed in by the caller, so a result depends only on the arguments.
 * The summary and the scheduled time both come from powerTimerTarget, which keeps what the user
 * reads in line with what gets scheduled.
 */
#include "ui/power/power_timer_snapshot.h"

#include "core/format/date_time_format.h"
#include "core/ports/power_timer.h"
#include "core/power/power_action_texts.h"
#include "core/power/power_time_texts.h"
#include "core/settings/settings.h"

namespace mp {

PowerTimerChoice powerTimerStart(Time opened) {
  // Opened at 14:20:35 this gives 15:20, and at 23:30 it wraps to 00:30. The other fields keep
  // their defaults.
  const QTime inAnHour = (opened + seconds(3600)).timeOfDay();
  return PowerTimerChoice{.timeOfDay = QTime(inAnHour.hour(), inAnHour.minute())};
}

std::optional<int> powerTimerTypedMinutes(const QString& text) {
  bool whole = false;
  const qlonglong typed = text.trimmed().toLongLong(&whole);
  if (!whole) return std::nullopt;
  // Numbers outside the range are moved to its nearest end, not refused. Clamping comes before the
  // cast, so a huge number cannot wrap around in an int.
  return static_cast<int>(std::clamp<qlonglong>(typed, kPowerTimerMinMinutes, kPowerTimerMaxMinutes));
}

Time powerTimerTarget(const PowerTimerChoice& choice, Time now) {
  if (choice.afterAWhile) return now + minutes(choice.minutes);
  // A time of day carries no date, so the target is found from the current moment.
  return nextClockTime(now, choice.timeOfDay);
}

QString powerTimerSummary(const PowerTimerChoice& choice, Time now, const Settings& settings) {
  return QStringLiteral("Your PC will ") + powerActionVerb(choice.action) + QStringLiteral(" at ") +
         fmtDue(powerTimerTarget(choice, now), settings) +
         QStringLiteral(". You get spoken warnings at 5 and 1 minutes and can cancel any time from the widget or tray.");
}

QString powerActionIcon(PowerAction action) {
  switch (action) {
    case PowerAction::shutdown: return QStringLiteral("power_settings_new");
    case PowerAction::restart: return QStringLiteral("restart_alt");
    case PowerAction::sleep: return QStringLiteral("bedtime");
    case PowerAction::hibernate: return QStringLiteral("ac_unit");
    case PowerAction::lock: return QStringLiteral("lock_outline");
    case PowerAction::signOut: return QStringLiteral("logout");
    case PowerAction::screenOff: return QStringLiteral("desktop_access_disabled");
  }
  // Reached only by a value outside the enum's names above; the switch has no default, so
  // compilers can warn when a new action lacks an icon.
  return {};
}

QString powerActionKey(PowerAction action) {
  const std::string_view name = enumName(action);
  // The length is passed along because a string_view need not end in a null character.
  return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

PowerCountdownSnapshot powerCountdownSnapshot(const PowerTimer& timer, Time now) {
  const std::optional<Time> at = timer.pendingAt();
  // Nothing is pending, so the strip gets a default snapshot.
  if (!at) return {};
  const Duration left = *at - now;
  return PowerCountdownSnapshot{
      .visible = true,
      .icon = powerActionIcon(timer.action()),
      .text = powerActionLabel(timer.action()) + QStringLiteral(" in ") + fmtLeft(left),
      .urgent = left < kPowerCountdownUrgent,
  };
}

}  // namespace mp
