#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <vector>

namespace mp {

// One step of the start-up order. A needed step is one the later steps build
// on: when it fails, nothing after it can run.
struct StartStep {
  QString name;
  std::function<QCoro::Task<>()> run;
  bool needed = false;
};

// Runs the steps one after another, each awaited before the next begins. A
// step that fails prints "start-up: <name> failed: <sentence>"; after a step
// that is not needed the rest run, after a needed one none does and the
// result is that printed line (empty when the start-up went through).
// Once `stopping` says yes (a quit began), no further step begins: the
// steps after it would build on a window the quit is taking down.
QCoro::Task<QString> runStartSteps(std::vector<StartStep> steps, std::function<bool()> stopping = {});

}  // namespace mp
