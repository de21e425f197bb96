/*
 * Runs the start-up steps in list order inside one coroutine, whose frame owns the step list, so
 * the callables stay alive across each suspension. What a step throws is caught and turned into a
 * printed line.
 */
#include "app/start_steps.h"

#include "core/logging/log_categories.h"

#include <QElapsedTimer>

#include <cstdio>
#include <exception>

namespace mp {

QCoro::Task<QString> runStartSteps(std::vector<StartStep> steps, std::function<bool()> stopping) {
  QElapsedTimer clock;
  clock.start();
  for (StartStep& step : steps) {
    // Asked between steps only; a running step is not interrupted, and a quit returns the same
    // empty text as success.
    if (stopping && stopping()) {
      qCDebug(lcStartup).noquote() << "start-up: stopped before" << step.name << "by a quit";
      break;
    }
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
    // Null means nothing was thrown; an exception with an empty message gives empty but non-null
    // text and still counts.
    if (failure.isNull()) continue;
    const QString line = QStringLiteral("start-up: %1 failed: %2").arg(step.name, failure);
    std::fprintf(stderr, "%s\n", qPrintable(line));
    std::fflush(stderr);
    if (step.needed) co_return line;
  }
  co_return QString();
}

}  // namespace mp
