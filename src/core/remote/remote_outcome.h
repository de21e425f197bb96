#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

namespace mp {

// How a device answered a command.
struct RemoteOutcome {
  // The sentence the sender sees.
  QString message;
  // "done", "scheduled", "expired", "failed" or "refused".
  QString status;
  // Runs after the outcome was reported (so the report leaves before the
  // computer sleeps or locks); none when nothing follows.
  std::function<QCoro::Task<>()> then;
};

}  // namespace mp
