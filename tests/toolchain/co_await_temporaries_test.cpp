// What this compiler does with temporaries inside a co_await expression: an
// argument made in the expression (and the awaited task itself) lives until the
// awaiting statement ends, also across a suspension. The one shape it gets
// wrong, awaiting a conditional expression whose arms make the tasks
// (`co_await (c ? f() : g())`), destroys the task twice; source_rules_test
// keeps that shape out of the code. (A QStringLiteral inside the awaited
// expression does not compile at all: "array used as initializer".)
#include <gtest/gtest.h>

#include <coroutine>
#include <exception>
#include <string>
#include <utility>

namespace {

int alive = 0;

struct Tracked {
  int v;
  explicit Tracked(int x) : v(x) { ++alive; }
  Tracked(const Tracked& o) : v(o.v) { ++alive; }
  ~Tracked() {
    --alive;
    v = -1000;
  }
};

// The least task type that suspends its caller until it completes.
struct Task {
  struct promise_type {
    int value = 0;
    std::coroutine_handle<> caller;
    Task get_return_object() { return Task{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct Final {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto c = h.promise().caller;
        return c ? c : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    Final final_suspend() noexcept { return {}; }
    void return_value(int v) { value = v; }
    void unhandled_exception() { std::terminate(); }
  };
  std::coroutine_handle<promise_type> h;
  explicit Task(std::coroutine_handle<promise_type> handle) : h(handle) {}
  Task(Task&& o) noexcept : h(std::exchange(o.h, {})) {}
  ~Task() {
    if (h) h.destroy();
  }
  bool await_ready() { return false; }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> c) {
    h.promise().caller = c;
    return h;
  }
  int await_resume() { return h.promise().value; }
};

// Suspends until the test resumes it, as a timer or a reply would.
std::coroutine_handle<> pending;
struct Later {
  bool await_ready() { return false; }
  void await_suspend(std::coroutine_handle<> h) { pending = h; }
  void await_resume() {}
};

Task use(const Tracked& a, const std::string& s) {
  co_await Later{};
  co_return a.v + static_cast<int>(s.size());
}

Tracked make(int v) { return Tracked(v); }

Task awaitsTemporaries(int* out) {
  int r = co_await use(make(40), std::string("ab"));
  r += 1 + co_await use(Tracked(0), std::string("a"));
  if (co_await use(Tracked(0), std::string()) == 0 && co_await use(Tracked(3), std::string("q")) == 4) r += 10;
  *out = r;
  co_return r;
}

TEST(CoAwaitTemporaries, ArgumentsAndTasksOfTheExpressionLiveAcrossTheSuspension) {
  int out = 0;
  {
    Task t = awaitsTemporaries(&out);
    t.h.resume();
    while (pending) std::exchange(pending, {}).resume();
  }
  EXPECT_EQ(out, 42 + 2 + 10);
  EXPECT_EQ(alive, 0);
}

}  // namespace
