#include "app/start_steps.h"

#include <cstdio>
#include <exception>

namespace mp {

QCoro::Task<> runStartSteps(std::vector<StartStep> steps) {
  for (StartStep& step : steps) {
    QString failure;
    try {
      if (step.run) {
        auto running = step.run();
        co_await std::move(running);
      }
    } catch (const std::exception& e) {
      failure = QString::fromUtf8(e.what());
    } catch (...) {
      failure = QStringLiteral("unknown error");
    }
    if (!failure.isNull()) {
      std::fprintf(stderr, "start-up: %s failed: %s\n", qPrintable(step.name), qPrintable(failure));
      std::fflush(stderr);
    }
  }
}

}  // namespace mp
