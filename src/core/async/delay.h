#pragma once

#include "core/time/scheduler.h"

#include <coroutine>

namespace mp {

// `co_await delay(d)` resumes after `d` through the installed Scheduler, so
// tests drive it with virtual time.
class delay {
 public:
  explicit delay(Duration d) : _d(d) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) {
    Scheduler::instance().after(_d, [h] { h.resume(); });
  }
  void await_resume() const noexcept {}

 private:
  Duration _d;
};

}  // namespace mp
