/*
 * Translates between the alert settings and what the alerts section shows. alertsSnapshot reads
 * the settings into chips, texts, visibility flags and a position index. In the other direction,
 * toggledMinutes computes the new content for the list that minutesListOf selects, and
 * setAlertsSwitch stores a switch by its key. Only constant tables live here between calls; the
 * values themselves stay in the settings.
 */
#include "ui/settings/alerts/alerts_snapshot.h"

#include "core/format/date_time_format.h"
#include "core/settings/settings.h"

#include <algorithm>
#include <cmath>

namespace mp {

namespace {

// Pairs a key with a pointer to member, so one table serves both reading and writing a switch.
struct SwitchKey {
  const char* key;
  bool Settings::*field;
};
constexpr SwitchKey kSwitchKeys[] = {
    {"quietHoursEnabled", &Settings::quietHoursEnabled},
    {"quietAllowUrgent", &Settings::quietAllowUrgent},
    {"systemNotifications", &Settings::systemNotifications},
    {"missedAlerts", &Settings::missedAlerts},
    {"morningBriefing", &Settings::morningBriefing},
};

const SwitchKey* switchKey(const QString& key) {
  for (const SwitchKey& k : kSwitchKeys)
    if (key == QLatin1String(k.key)) return &k;
  return nullptr;
}

// Goes through the choices and not the stored list, so a stored 7 gets no chip. The key is the
// minutes as text, which the view parses back into a number.
QList<EditorChoice> chips(const QList<int>& choices, const std::vector<std::int64_t>& selected,
                          QString (*label)(int)) {
  QList<EditorChoice> out;
  for (const int m : choices)
    out.append({.key = QString::number(m),
                .label = label(m),
                .selected = std::find(selected.begin(), selected.end(), m) != selected.end()});
  return out;
}

}  // namespace

const QList<int>& earlyWarningChoices() {
  static const QList<int> choices{0, 5, 10, 15, 30, 60, 120, 1440};
  return choices;
}

const QList<int>& snoozeChoices() {
  static const QList<int> choices{1, 2, 5, 10, 15, 20, 30, 45, 60, 120, 240, 1440};
  return choices;
}

QString snoozeLabel(int minutes) {
  if (minutes < 60) return QString::number(minutes) + QStringLiteral(" min");
  // Integer division, exact for the hours on offer: 240 / 60 gives "4 h". A value such as 90 would
  // read "1 h".
  if (minutes < 1440) return QString::number(minutes / 60) + QStringLiteral(" h");
  return QStringLiteral("1 day");
}

std::vector<std::int64_t> toggledMinutes(std::vector<std::int64_t> list, std::int64_t minutes, MinutesList which) {
  // Removed wherever it occurs: a synced [10, 10] must not leave a chip that cannot be unselected.
  const auto before = list.size();
  std::erase(list, minutes);
  // An unchanged size means nothing was removed, so the value is added. [5, 60] with 15 becomes
  // [5, 15, 60]; [10, 10] with 10 becomes empty, which turns into [10] for snooze and stays empty
  // for events.
  if (list.size() == before) list.push_back(minutes);
  std::sort(list.begin(), list.end());
  if (list.empty() && which == MinutesList::defaultTimes) list = {0};
  if (list.empty() && which == MinutesList::snooze) list = {10};
  return list;
}

// Returns a reference so that assigning to the result changes the setting itself.
std::vector<std::int64_t>& minutesListOf(Settings& settings, MinutesList which) {
  switch (which) {
    case MinutesList::defaultTimes:
      return settings.defaultOffsets;
    case MinutesList::eventTimes:
      return settings.eventOffsets;
    case MinutesList::snooze:
      break;
  }
  return settings.snoozePresets;
}

const QList<AlertPositionChoice>& alertPositionChoices() {
  static const QList<AlertPositionChoice> choices{
      {AlertPosition::widget, QStringLiteral("Inside the widget")},
      {AlertPosition::topRight, QStringLiteral("Top right")},
      {AlertPosition::topCenter, QStringLiteral("Top centre")},
      {AlertPosition::topLeft, QStringLiteral("Top left")},
      {AlertPosition::bottomRight, QStringLiteral("Bottom right")},
      {AlertPosition::center, QStringLiteral("Centre")},
  };
  return choices;
}

AlertsSnapshot alertsSnapshot(const Settings& s) {
  AlertsSnapshot a;
  a.defaultTimes = chips(earlyWarningChoices(), s.defaultOffsets, fmtOffset);
  a.eventTimes = chips(earlyWarningChoices(), s.eventOffsets, fmtOffset);
  a.snooze = chips(snoozeChoices(), s.snoozePresets, snoozeLabel);
  a.volume = s.masterVolume;
  // Rounded because the product can fall just short of a whole number: 0.29 * 100 comes out
  // slightly below 29, and cutting it off would show 28%.
  a.volumeText = QString::number(std::lround(s.masterVolume * 100)) + QLatin1Char('%');
  a.quietTimes = s.quietHoursEnabled;
  a.briefingTime = s.morningBriefing;
  const QList<AlertPositionChoice>& places = alertPositionChoices();
  // A stored place that is not on offer matches nothing and leaves position at -1.
  for (qsizetype i = 0; i < places.size(); ++i)
    if (places[i].value == s.alertPosition) a.position = static_cast<int>(i);
  return a;
}

// An unknown key reads as off.
bool alertsSwitch(const Settings& settings, const QString& key) {
  const SwitchKey* k = switchKey(key);
  return k && settings.*k->field;
}

bool setAlertsSwitch(Settings& settings, const QString& key, bool on) {
  const SwitchKey* k = switchKey(key);
  if (!k) return false;
  settings.*k->field = on;
  return true;
}

}  // namespace mp
