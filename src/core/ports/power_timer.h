#pragma once

#include "core/ports/power.h"
#include "core/time/time.h"

#include <QCoroTask>
#include <QObject>

#include <optional>

namespace mp {

// The one power timer of the process, as the services that read or set it from
// outside its page (remote commands) see it.
class PowerTimer : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // The pending action's moment; none when nothing is pending.
  virtual std::optional<Time> pendingAt() const = 0;
  // The action last set; shutdown before any was set, kept after a cancel.
  virtual PowerAction action() const = 0;
  // Replaces any pending timer (silently), stores, announces and arms it.
  virtual void schedule(PowerAction action, Time moment) = 0;
  // Stops a pending timer and a system shutdown already counting down; announced
  // only when something was pending.
  virtual void cancel() = 0;
  // Carries the action out at once, without waiting for anything else.
  virtual QCoro::Task<> runNow(PowerAction action) = 0;

 signals:
  // Scheduling, warnings, running, cancelling and the countdown tick.
  void changed();
};

}  // namespace mp
