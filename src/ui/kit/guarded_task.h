#pragma once

#include "core/async/spawn.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <type_traits>
#include <utility>

namespace mp {

namespace detail {
template <typename T, typename Then>
QCoro::Task<> continueWhileAlive(QPointer<QObject> owner, QCoro::Task<T> work, Then then) {
  if constexpr (std::is_void_v<T>) {
    co_await std::move(work);
    if (owner) then();
  } else {
    T result = co_await std::move(work);
    if (owner) then(std::move(result));
  }
}
}  // namespace detail

// Starts `work` without waiting and hands its result to `then` only while
// `owner` (a view, a dialog) still exists; a view closed meanwhile drops the
// result. Failures are printed under `what`, as for spawn.
template <typename T, typename Then>
void runGuarded(QObject* owner, QCoro::Task<T> work, Then then, const QString& what) {
  spawn(detail::continueWhileAlive<T, Then>(QPointer<QObject>(owner), std::move(work), std::move(then)), what);
}

}  // namespace mp
