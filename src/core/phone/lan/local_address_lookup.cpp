/*
 * Runs the interface query on the global thread pool and resumes the awaiting coroutine with its
 * result.
 */
#include "core/phone/lan/local_address_lookup.h"

#include "core/phone/lan/lan_interfaces.h"

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <QCoroFuture>

#include <memory>

namespace mp {

QCoro::Task<QStringList> lookUpLocalAddresses() {
  // Shared because the pool takes a copyable function and a QPromise can only be moved.
  auto promise = std::make_shared<QPromise<QStringList>>();
  QFuture<QStringList> answer = promise->future();
  promise->start();
  QThreadPool::globalInstance()->start([promise] {
    promise->addResult(localAddresses());
    promise->finish();
  });
  co_return co_await answer;
}

}  // namespace mp
