#include "core/async/spawn.h"

#include "core/logging/log_categories.h"

#include <exception>

namespace mp {

namespace {
QCoro::Task<> guarded(QCoro::Task<> task, QString what) {
  try {
    co_await std::move(task);
  } catch (const std::exception& e) {
    qCWarning(lcTasks, "%s: %s", qPrintable(what), e.what());
  } catch (...) {
    qCWarning(lcTasks, "%s: unknown failure", qPrintable(what));
  }
}
}  // namespace

void spawn(QCoro::Task<> task, const QString& what) {
  // A discarded QCoro task keeps running; the wrapper owns the inner task until it ends.
  (void)guarded(std::move(task), what);
}

}  // namespace mp
