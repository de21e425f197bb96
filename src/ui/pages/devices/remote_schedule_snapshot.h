#pragma once

#include "core/time/time.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

namespace mp {

struct RemoteDevice;
struct Settings;

// What the schedule dialog has chosen so far; the controls change it in place.
struct RemoteScheduleChoice {
  // The device's power actions, in the fixed order.
  QStringList choices;
  QString action;
  // After a while (minutes from the press of "Set it"), else at a time of day.
  bool afterAWhile = false;
  int minutes = 60;
  QTime timeOfDay{23, 0};
};

// The minutes offered for "After a while".
inline const QList<int> kRemoteScheduleMinutes{15, 30, 60, 90, 120, 180};

// Opens on the device's first power action, at 23:00.
RemoteScheduleChoice remoteScheduleStart(const RemoteDevice& device);
// The moment the choice means at `now`. A time of day not after now is that
// wall-clock time tomorrow, so the nights the clocks change keep it at 23:00.
Time remoteScheduleTarget(const RemoteScheduleChoice& choice, Time now);
// "15 min", "1 h", "1.5 h".
QString remoteScheduleMinutesLabel(int minutes);
// "Office PC will shut down at 11:00 PM, with spoken warnings …".
QString remoteScheduleExplanation(const QString& deviceName, const RemoteScheduleChoice& choice, Time now,
                                  const Settings& settings);

}  // namespace mp
