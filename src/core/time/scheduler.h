#pragma once

#include "core/time/time.h"

#include <cstdint>
#include <functional>

namespace mp {

using TimerId = std::uint64_t;

// The one source of timers. Waits are measured on a monotonic clock, so a
// change of the wall clock does not move them. Callbacks run on the UI thread.
class Scheduler {
 public:
  virtual ~Scheduler() = default;
  // Runs `fn` once after `delay` (negative counts as zero).
  virtual TimerId after(Duration delay, std::function<void()> fn) = 0;
  // Runs `fn` every `period` (at least 1 ms) until cancelled.
  virtual TimerId every(Duration period, std::function<void()> fn) = 0;
  // Cancelling an unknown or finished timer does nothing.
  virtual void cancel(TimerId id) = 0;
  virtual bool isActive(TimerId id) const = 0;

  static Scheduler& instance();
  // Installs `scheduler` (not owned) and returns the previous one; nullptr restores the real one.
  static Scheduler* install(Scheduler* scheduler);
};

// A cancellable timer owned by an object: cancelled on restart and on destruction,
// so a callback never reaches an object that is gone.
class Timer {
 public:
  Timer() = default;
  ~Timer() { stop(); }
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  void start(Duration delay, std::function<void()> fn);
  void startPeriodic(Duration period, std::function<void()> fn);
  void stop();
  bool isActive() const;

 private:
  Scheduler* _scheduler = nullptr;  // the one that holds _id
  TimerId _id = 0;
};

}  // namespace mp
