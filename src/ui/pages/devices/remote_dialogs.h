#pragma once

#include "core/remote/remote_device.h"
#include "core/time/time.h"
#include "ui/kit/view_context.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class QWidget;

namespace mp {

inline constexpr int kRemoteMessageLength = 500;
inline constexpr int kDeviceNameLength = 40;

// "Message to <name>": the text the user sent (Enter sends), or none.
QCoro::Task<std::optional<QString>> askRemoteMessage(ViewContext context, QWidget* parent, QString deviceName);
// "Name this device": the text saved, or none.
QCoro::Task<std::optional<QString>> askDeviceName(ViewContext context, QWidget* parent, QString current,
                                                  QString ownName);

struct RemoteScheduleAnswer {
  QString action;
  Time at;
};

// Picks one of the device's power actions and when it should happen; none
// when closed. The moment is worked out at the press of "Set it".
QCoro::Task<std::optional<RemoteScheduleAnswer>> showRemoteScheduleDialog(ViewContext context, QWidget* parent,
                                                                          RemoteDevice device);

}  // namespace mp
