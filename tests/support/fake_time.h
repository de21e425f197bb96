#pragma once

#include "core/time/clock.h"
#include "core/time/scheduler.h"

#include <functional>
#include <map>

namespace mp::test {

// Virtual time for tests: installs itself as the clock and the scheduler for
// its lifetime. Nothing moves until the test advances it.
class FakeTime final : public Clock, public Scheduler {
 public:
  explicit FakeTime(Time start = Time::fromLocal(2026, 12, 16, 9, 0));
  ~FakeTime() override;
  FakeTime(const FakeTime&) = delete;
  FakeTime& operator=(const FakeTime&) = delete;

  Time now() const override { return _now; }
  TimerId after(Duration delay, std::function<void()> fn) override;
  TimerId every(Duration period, std::function<void()> fn) override;
  void cancel(TimerId id) override;
  bool isActive(TimerId id) const override;

  // Moves time forward by `d`, running every timer that falls due on the way,
  // in order, with the clock set to each timer's due time.
  void advance(Duration d);
  void advanceTo(Time t) { advance(t - _now); }
  // Runs timers due now (a zero-delay timer started by a callback, say).
  void runDue() { advance(Duration(0)); }
  // Moves only the wall clock (a clock change or a sleep the timers did not see).
  void jumpClock(Duration d) { _now += d; _monotonicOffset -= d; }
  // The due time of the next pending timer on the wall clock, if any.
  bool nextDue(Time* at) const;
  // Whether a pending timer falls due at exactly `at` on the wall clock.
  bool hasTimerAt(Time at) const;
  std::size_t pendingTimers() const { return _timers.size(); }

 private:
  struct Entry {
    std::int64_t dueMono;  // on the virtual monotonic clock
    std::int64_t periodUs;
    std::function<void()> fn;
  };
  std::int64_t mono() const { return (_now - Time::epoch()).count() + _monotonicOffset.count(); }

  Time _now;
  Duration _monotonicOffset{0};
  TimerId _nextId = 1;
  std::map<TimerId, Entry> _timers;
  Clock* _prevClock;
  Scheduler* _prevScheduler;
};

}  // namespace mp::test
