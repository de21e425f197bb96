#include "core/async/spawn.h"

#include <cstdio>
#include <exception>

namespace mp {

namespace {
QCoro::Task<> guarded(QCoro::Task<> task, QString what) {
  try {
    co_await std::move(task);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(what), e.what());
  } catch (...) {
    std::fprintf(stderr, "%s: unknown failure\n", qPrintable(what));
  }
}
}  // namespace

void spawn(QCoro::Task<> task, const QString& what) {
  // A discarded QCoro task keeps running; the wrapper owns the inner task until it ends.
  (void)guarded(std::move(task), what);
}

}  // namespace mp
