#pragma once

#include <QCoroTask>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace mp {

// The one thread of the process that does document and secret file work, so
// the UI thread never waits on the disk. Jobs run one at a time, in the order
// they were handed over; the awaiting coroutine resumes on the UI thread
// through its event loop. Reads that nothing can write meanwhile may run
// beside it, several at once.
class FileWorker {
 public:
  static FileWorker& instance();

  // Frees `value` on the worker thread: freeing a large document takes a while.
  template <typename T>
  void discard(T value) {
    auto holder = std::make_shared<T>(std::move(value));
    post([holder = std::move(holder)]() mutable { holder.reset(); }, nullptr);
  }

  // Gives the memory of what the worker freed before now back to the system:
  // freed pages of a large document otherwise stay resident in the heap.
  void returnFreedMemory();

  // Runs `job` on the worker thread; its result or failure comes back to the caller.
  template <typename T>
  QCoro::Task<T> run(std::function<T()> job) {
    JobAwaiter<T> awaiter{this, std::move(job), false, {}, nullptr};
    co_return co_await awaiter;
  }

  // Runs `job` on a thread beside the worker, at once and alongside other such
  // jobs: only for a read of a file nothing writes meanwhile (the lists read
  // while loading, before any change can be saved).
  template <typename T>
  QCoro::Task<T> runBeside(std::function<T()> job) {
    JobAwaiter<T> awaiter{this, std::move(job), true, {}, nullptr};
    co_return co_await awaiter;
  }

 private:
  FileWorker();
  ~FileWorker();

  // Runs `job` on the worker (or `beside` it), then `done` (if any) on the UI thread.
  void post(std::function<void()> job, std::function<void()> done, bool beside = false);

  template <typename T>
  struct JobAwaiter {
    FileWorker* worker;
    std::function<T()> job;
    bool beside;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
    std::exception_ptr failure;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
      worker->post(
          [this] {
            try {
              if constexpr (std::is_void_v<T>) {
                job();
                result = true;
              } else {
                result.emplace(job());
              }
            } catch (...) {
              failure = std::current_exception();
            }
          },
          [h] { h.resume(); }, beside);
    }
    T await_resume() {
      if (failure) std::rethrow_exception(failure);
      if constexpr (!std::is_void_v<T>) return std::move(*result);
    }
  };

  struct Impl;
  Impl* _impl;
};

}  // namespace mp
