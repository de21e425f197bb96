#include "app/start_steps.h"

#include "core/logging/log_categories.h"

#include <QElapsedTimer>

#include <cstdio>
#include <exception>

namespace mp {

QCoro::Task<> runStartSteps(std::vector<StartStep> steps) {
  QElapsedTimer clock;
  clock.start();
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
    qCDebug(lcStartup).noquote() << "start-up:" << step.name << "done at" << clock.elapsed() << "ms";
    if (!failure.isNull()) {
      std::fprintf(stderr, "start-up: %s failed: %s\n", qPrintable(step.name), qPrintable(failure));
      std::fflush(stderr);
    }
  }
}

}  // namespace mp
