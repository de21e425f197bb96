#pragma once

#include "core/settings/settings_enums.h"
#include "ui/pages/reminders/reminder_editor_snapshot.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace mp {

struct Settings;

// The lists of minutes the alerts section edits with chips.
enum class MinutesList { defaultTimes, eventTimes, snooze };

// The early warnings on offer, for reminders and events alike, in minutes before.
const QList<int>& earlyWarningChoices();
// The snooze lengths on offer, in minutes.
const QList<int>& snoozeChoices();
// "1 min" … "45 min", "1 h", "2 h", "4 h", "1 day".
QString snoozeLabel(int minutes);

// `list` with `minutes` toggled: removed wherever it occurs, else added; then
// sorted, and refilled when emptied ([0] for default times, [10] for snooze,
// nothing for events). Values outside the choices stay.
std::vector<std::int64_t> toggledMinutes(std::vector<std::int64_t> list, std::int64_t minutes, MinutesList which);
// The setting a list is stored in.
std::vector<std::int64_t>& minutesListOf(Settings& settings, MinutesList which);

struct AlertPositionChoice {
  AlertPosition value;
  QString label;
};
// "Inside the widget" … "Centre": the places offered for pop-up alerts.
const QList<AlertPositionChoice>& alertPositionChoices();

// What the alerts section shows, from the live settings.
struct AlertsSnapshot {
  QList<EditorChoice> defaultTimes;  // keys: the minutes
  QList<EditorChoice> eventTimes;
  QList<EditorChoice> snooze;
  double volume = 1.0;
  QString volumeText;  // "40%"
  bool quietTimes = false;    // "From", "Until" and the urgent switch: while quiet hours are on
  bool briefingTime = false;  // "Briefing time": while the morning briefing is on
  int position = -1;  // index into alertPositionChoices(); none for a place not offered
};
AlertsSnapshot alertsSnapshot(const Settings& settings);

// The section's switches by their setting's key: "quietHoursEnabled",
// "quietAllowUrgent", "systemNotifications", "missedAlerts", "morningBriefing".
bool alertsSwitch(const Settings& settings, const QString& key);
// Stores a switch of the section; false for a key it does not have.
bool setAlertsSwitch(Settings& settings, const QString& key, bool on);

}  // namespace mp
