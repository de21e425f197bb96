#pragma once

#include "core/json/json.h"
#include "core/remote/remote_command.h"
#include "core/remote/remote_outcome.h"

#include <QCoroTask>
#include <QStringList>

namespace mp {

class AppState;
class PowerTimer;
class RemoteControl;

// What this computer accepts from the user's other devices, a new list each time.
QCoro::Task<QStringList> desktopCapabilities();

// {"powerAt": the pending moment in ms or 0, "powerAction": the timer's action}.
Json desktopStatus(const PowerTimer& timer);

// Carries one command out on this computer: messages become info alerts, power
// actions go to the power timer. Throws only for a time it cannot represent.
QCoro::Task<RemoteOutcome> handleOnDesktop(AppState& state, PowerTimer& timer, RemoteCommand command);

// Makes `remote` announce and carry out what this computer can do: with a
// power timer everything above; without one only "message" and "cancel"
// (which finds nothing scheduled), so no device is offered an action that
// would stay pending. `state` and `timer` outlive `remote`.
void serveOnDesktop(RemoteControl& remote, AppState& state, PowerTimer* timer);

}  // namespace mp
