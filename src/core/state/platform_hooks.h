#pragma once

#include "core/alerts/active_alert.h"
#include "core/alerts/planned_alert.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace mp {

// How the core reaches the desktop. Start-up fills the slots; an empty slot
// means that step is skipped, so the core never depends on any of them.
// Asynchronous slots take their arguments by value: they outlive the caller's frame.
struct PlatformHooks {
  // True while a full-screen application is in front.
  std::function<QCoro::Task<bool>()> isGaming;
  // Shows the alert on the desktop; firing awaits it before speaking.
  std::function<QCoro::Task<>(ActiveAlertPtr)> presentAlert;
  // Returns the window to the mode it had before the alert; not awaited.
  std::function<QCoro::Task<>()> restoreAfterAlert;
  // Withdraws the alert's toasts; not awaited.
  std::function<QCoro::Task<>(PlannedAlert)> cancelAlert;
  // Told after the alert has left the active list.
  std::function<void(const PlannedAlert&)> onAlertGone;
  // Queues (text, source, asked) for speaking; completes when it was spoken or
  // dropped. Callers without their own pass source "auto" and asked false.
  std::function<QCoro::Task<>(QString text, QString source, bool asked)> speak;
  // One sentence about unread mail; none or empty adds nothing.
  std::function<std::optional<QString>()> emailSummary;
};

}  // namespace mp
