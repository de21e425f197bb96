#pragma once

#include "core/ports/power_timer.h"

#include <QList>

#include <optional>

namespace mp::test {

// A power timer that only records: nothing is ever carried out.
class FakePowerTimer final : public PowerTimer {
 public:
  std::optional<Time> pendingAt() const override { return _at; }
  PowerAction action() const override { return _action; }
  void schedule(PowerAction action, Time moment) override {
    _action = action;
    _at = moment;
    ++schedules;
    emit changed();
  }
  void cancel() override {
    if (_at) ++cancels;
    _at.reset();
    emit changed();
  }
  QCoro::Task<> runNow(PowerAction action) override {
    ran.append(action);
    co_return;
  }

  int schedules = 0;
  // Cancels of a pending timer.
  int cancels = 0;
  // The actions runNow was asked to carry out, in order.
  QList<PowerAction> ran;

 private:
  std::optional<Time> _at;
  PowerAction _action = PowerAction::shutdown;
};

}  // namespace mp::test
