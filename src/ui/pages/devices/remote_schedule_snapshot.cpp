/*
 * Works out what a schedule choice starts as, which moment it means and how that reads in words.
 * The clock comes in as an argument, so the explanation and the target agree when both are given
 * the same now.
 */
#include "ui/pages/devices/remote_schedule_snapshot.h"

#include "core/format/date_time_format.h"
#include "core/remote/remote_device.h"
#include "core/settings/settings.h"
#include "ui/pages/devices/remote_look.h"

namespace mp {

RemoteScheduleChoice remoteScheduleStart(const RemoteDevice& device) {
  RemoteScheduleChoice choice;
  // Walking the fixed list rather than device.can keeps the order and leaves out abilities that
  // are not power actions.
  for (const QString& action : remotePowerActions())
    if (device.can.contains(action)) choice.choices << action;
  // value(0) gives an empty string when the device offers no power action.
  choice.action = choice.choices.value(0);
  return choice;
}

Time remoteScheduleTarget(const RemoteScheduleChoice& choice, Time now) {
  if (choice.afterAWhile) return now + minutes(choice.minutes);
  const Time today = Time::fromLocal(now.date(), QTime(choice.timeOfDay.hour(), choice.timeOfDay.minute()));
  // Strictly after: at exactly 23:00 a choice of 23:00 already means tomorrow.
  return today > now ? today : today.addDays(1);
}

QString remoteScheduleMinutesLabel(int minutes) {
  if (minutes < 60) return QString::number(minutes) + QStringLiteral(" min");
  if (minutes % 60 == 0) return QString::number(minutes / 60) + QStringLiteral(" h");
  // Rounded to one decimal: 90 gives "1.5 h", 100 gives "1.7 h".
  return QString::number(minutes / 60.0, 'f', 1) + QStringLiteral(" h");
}

QString remoteScheduleExplanation(const QString& deviceName, const RemoteScheduleChoice& choice, Time now,
                                  const Settings& settings) {
  return deviceName + QStringLiteral(" will ") + remoteLook(choice.action).label.toLower() + u' ' +
         fmtAt(remoteScheduleTarget(choice, now), settings) +
         QStringLiteral(", with spoken warnings 5 and 1 minutes before. You can cancel it here or on the PC.");
}

}  // namespace mp
