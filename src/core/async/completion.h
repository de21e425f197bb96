#pragma once

#ifndef Q_MOC_RUN  // moc cannot read the standard coroutine header
#include <coroutine>
#endif
#include <exception>
#include <memory>
#include <vector>

namespace mp {

// A one-shot outcome that any number of coroutines can await, before or after
// it ends. Copies share one state; awaiting rethrows the failure, if any.
// Waiters resume inline, on the thread that finishes it.
class Completion {
 public:
  Completion() : _state(std::make_shared<State>()) {}

  static Completion finished() {
    Completion c;
    c._state->done = true;
    return c;
  }

  void finish(std::exception_ptr failure = nullptr) {
    if (_state->done) return;
    _state->done = true;
    _state->failure = failure;
    auto waiters = std::move(_state->waiters);
    const auto keep = _state;  // a waiter may drop the last other copy
    for (auto h : waiters) h.resume();
  }

  bool isDone() const { return _state->done; }
  bool operator==(const Completion& other) const { return _state == other._state; }

  auto operator co_await() const {
    struct Awaiter {
      std::shared_ptr<State> state;
      bool await_ready() const noexcept { return state->done; }
      void await_suspend(std::coroutine_handle<> h) { state->waiters.push_back(h); }
      void await_resume() const {
        if (state->failure) std::rethrow_exception(state->failure);
      }
    };
    return Awaiter{_state};
  }

 private:
  struct State {
    bool done = false;
    std::exception_ptr failure;
    std::vector<std::coroutine_handle<>> waiters;
  };
  std::shared_ptr<State> _state;
};

}  // namespace mp
