#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <vector>

namespace mp {

// One step of the start-up order.
struct StartStep {
  QString name;
  std::function<QCoro::Task<>()> run;
};

// Runs the steps one after another, each awaited before the next begins. A
// step that fails prints "start-up: <name> failed: <sentence>" and the rest run.
QCoro::Task<> runStartSteps(std::vector<StartStep> steps);

}  // namespace mp
