#pragma once

#include <QCoreApplication>
#include <QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>

namespace mp::test {

namespace detail {
template <typename T, typename Result>
QCoro::Task<> capture(QCoro::Task<T> task, Result* result, std::exception_ptr* failure, bool* done) {
  try {
    if constexpr (std::is_void_v<T>)
      co_await std::move(task);
    else
      result->emplace(co_await std::move(task));
  } catch (...) {
    *failure = std::current_exception();
  }
  *done = true;
}
}  // namespace detail

// Runs the event loop until `task` ends; returns its value or rethrows its
// failure (QCoro::waitFor never returns from a task that throws).
template <typename T>
T await(QCoro::Task<T> task) {
  std::conditional_t<std::is_void_v<T>, std::optional<bool>, std::optional<T>> result;
  std::exception_ptr failure;
  bool done = false;
  auto running = detail::capture(std::move(task), &result, &failure, &done);
  while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  if (failure) std::rethrow_exception(failure);
  if constexpr (!std::is_void_v<T>) return std::move(*result);
}

}  // namespace mp::test
