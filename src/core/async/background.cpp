#include "core/async/background.h"

#include "core/async/completion.h"

#include <QThread>

#include <exception>
#include <memory>

namespace mp {

QCoro::Task<> runInBackground(std::function<void()> work, QString threadName) {
  auto failure = std::make_shared<std::exception_ptr>();
  QThread* thread = QThread::create([work = std::move(work), failure] {
    try {
      work();
    } catch (...) {
      *failure = std::current_exception();
    }
  });
  Completion finished;
  // Connected before the start, so the end is never missed; told on this thread.
  QObject::connect(thread, &QThread::finished, thread, [finished]() mutable { finished.finish(); });
  QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  thread->setObjectName(threadName);
  thread->start();
  co_await finished;
  if (*failure) std::rethrow_exception(*failure);
}

}  // namespace mp
