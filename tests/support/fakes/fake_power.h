#pragma once

#include "core/ports/power.h"

#include <QStringList>

#include <functional>
#include <stdexcept>
#include <string>

namespace mp::test {

// Records the actions asked of it ("shutdown", …, "abort" for a cancelled
// shut-down); carries nothing out. `refusal` set: run throws it, as logind would.
class FakePower final : public Power {
 public:
  QStringList calls;
  std::string refusal;
  // Called inside run, before it returns: to look at what was written by then.
  std::function<void(PowerAction)> onRun;

  QCoro::Task<> run(PowerAction action) override {
    calls.append(QString::fromStdString(std::string(enumName(action))));
    if (onRun) onRun(action);
    if (!refusal.empty()) throw std::runtime_error(refusal);
    co_return;
  }
  QCoro::Task<> cancelShutdown() override {
    calls.append(QStringLiteral("abort"));
    co_return;
  }
};

}  // namespace mp::test
