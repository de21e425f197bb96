/*
 * Turns the settings into the values and texts the power section shows; it changes nothing, so it
 * can be called at each refresh.
 */
#include "ui/settings/power/power_settings_snapshot.h"

#include "core/format/date_time_format.h"
#include "core/power/power_action_texts.h"
#include "core/settings/settings.h"

#include <QTime>

namespace mp {

namespace {

// Whole hours from 60 minutes up: 30 gives "30 min", 120 gives "2 h".
QString quickTimerLabel(int minutes) {
  return QStringLiteral("Shut down in ") +
         (minutes < 60 ? QString::number(minutes) + QStringLiteral(" min") : QString::number(minutes / 60) + QStringLiteral(" h"));
}

}  // namespace

PowerSettingsSnapshot powerSettingsSnapshot(const Settings& settings) {
  PowerSettingsSnapshot snap;
  for (int minutes : {30, 60, 120}) snap.quick.append({minutes, quickTimerLabel(minutes)});
  snap.bedtimeOn = settings.powerDaily;
  snap.bedtimeAction = settings.powerDailyAction;
  // Held within 0 to 1439, so QTime gets a valid hour and minute: 1410 becomes 23 and 30.
  snap.bedtimeMinutes = std::clamp<std::int64_t>(settings.powerDailyAt, 0, 24 * 60 - 1);
  const QTime bedtime(static_cast<int>(snap.bedtimeMinutes / 60), static_cast<int>(snap.bedtimeMinutes % 60));
  snap.bedtimeSubtitle = powerActionLabel(snap.bedtimeAction) + QStringLiteral(" at ") + fmtTime(bedtime, settings.use24h) +
                         QStringLiteral(", with the same warnings.");
  return snap;
}

}  // namespace mp
