#pragma once

#include <QCoroTask>
#include <QTest>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace mp::test {

// Starts a coroutine and keeps its outcome, so a test can drive virtual time
// and the event loop while it runs:
//   TaskProbe probe(client.send(request));
//   ft.advance(seconds(30));
//   ASSERT_TRUE(probe.wait());
template <typename T>
class TaskProbe {
 public:
  explicit TaskProbe(QCoro::Task<T> task) : _state(std::make_shared<State>()) {
    (void)run(std::move(task), _state);  // a discarded task runs on
  }

  bool done() const { return _state->done; }
  // Processes events until the task ends; false if it did not within `ms` of real time.
  bool wait(int ms = 10000) const {
    return QTest::qWaitFor([s = _state] { return s->done; }, ms);
  }
  // For a task without a result, true once it ended without failing.
  const auto& value() const { return _state->value; }
  // The failure's message, if it threw.
  const std::optional<std::string>& error() const { return _state->error; }

 private:
  struct State {
    bool done = false;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::optional<std::string> error;
  };

  static QCoro::Task<> run(QCoro::Task<T> task, std::shared_ptr<State> state) {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await std::move(task);
        state->value = true;
      } else {
        state->value = co_await std::move(task);
      }
    } catch (const std::exception& e) {
      state->error = e.what();
    }
    state->done = true;
  }

  std::shared_ptr<State> _state;
};

}  // namespace mp::test
