#pragma once

#include "core/time/scheduler.h"

#include <QElapsedTimer>

#include <map>
#include <memory>

class QTimer;

namespace mp {

// Real timers over QTimer. A single QTimer wait is capped (its interval
// overflows past about 24.8 days); a longer wait re-arms until its deadline.
class QtScheduler final : public Scheduler {
 public:
  static constexpr Duration kMaxSingleWait = std::chrono::hours(24);

  QtScheduler();
  ~QtScheduler() override;

  TimerId after(Duration delay, std::function<void()> fn) override;
  TimerId every(Duration period, std::function<void()> fn) override;
  void cancel(TimerId id) override;
  bool isActive(TimerId id) const override;

 private:
  struct Entry;
  void arm(TimerId id);
  void fire(TimerId id);

  QElapsedTimer _monotonic;
  TimerId _next = 1;
  std::map<TimerId, std::unique_ptr<Entry>> _timers;
};

}  // namespace mp
