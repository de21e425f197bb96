/*
 * Runs callbacks from single-shot QTimers, with deadlines kept on a monotonic clock. after and
 * every create an entry, arm starts its QTimer for at most kMaxSingleWait, and fire either arms
 * again or runs the callback. Timer wraps one id and remembers which scheduler issued it, so that
 * stopping still reaches the right one after another was installed.
 */
#include "core/time/qt_scheduler.h"

#include <QTimer>

#include <algorithm>

namespace mp {

struct QtScheduler::Entry {
  std::function<void()> fn;
  std::int64_t deadlineUs = 0;  // on _monotonic
  std::int64_t periodUs = 0;    // 0 for one-shot
  std::unique_ptr<QTimer> timer;
};

QtScheduler::QtScheduler() { _monotonic.start(); }
QtScheduler::~QtScheduler() = default;

TimerId QtScheduler::after(Duration delay, std::function<void()> fn) {
  const TimerId id = _next++;
  auto e = std::make_unique<Entry>();
  e->fn = std::move(fn);
  e->deadlineUs = _monotonic.nsecsElapsed() / 1000 + std::max<std::int64_t>(0, delay.count());
  _timers.emplace(id, std::move(e));
  arm(id);
  return id;
}

TimerId QtScheduler::every(Duration period, std::function<void()> fn) {
  const std::int64_t p = std::max<std::int64_t>(1000, period.count());
  const TimerId id = after(Duration(p), std::move(fn));
  // Set after the timer is armed, which is early enough: the timeout comes from the event loop,
  // not from within after.
  _timers.at(id)->periodUs = p;
  return id;
}

void QtScheduler::cancel(TimerId id) {
  auto it = _timers.find(id);
  if (it == _timers.end()) return;
  // The entry may be cancelled from inside its own callback: let Qt delete the timer later.
  if (it->second->timer) it->second->timer.release()->deleteLater();
  _timers.erase(it);
}

bool QtScheduler::isActive(TimerId id) const { return _timers.count(id) != 0; }

void QtScheduler::arm(TimerId id) {
  Entry& e = *_timers.at(id);
  if (!e.timer) {
    e.timer = std::make_unique<QTimer>();
    e.timer->setSingleShot(true);
    e.timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(e.timer.get(), &QTimer::timeout, e.timer.get(), [this, id] { fire(id); });
  }
  const std::int64_t nowUs = _monotonic.nsecsElapsed() / 1000;
  const std::int64_t remainingUs = std::max<std::int64_t>(0, e.deadlineUs - nowUs);
  // A 60-hour wait runs as 24, 24 and 12 hours; fire sees the early wake-ups and arms again.
  const std::int64_t waitUs = std::min<std::int64_t>(remainingUs, kMaxSingleWait.count());
  // Round up so a timer never fires before its deadline.
  e.timer->start(static_cast<int>((waitUs + 999) / 1000));
}

void QtScheduler::fire(TimerId id) {
  auto it = _timers.find(id);
  if (it == _timers.end()) return;
  Entry& e = *it->second;
  const std::int64_t nowUs = _monotonic.nsecsElapsed() / 1000;
  if (nowUs < e.deadlineUs) {  // a capped wait: keep waiting
    arm(id);
    return;
  }
  // Copied because cancel below destroys the entry, and a periodic callback may cancel its own
  // timer while it runs.
  std::function<void()> fn = e.fn;
  if (e.periodUs > 0) {
    // Missed periods collapse into one. With a deadline of 1000 ms, a period of 1000 ms and a
    // callback at 3500 ms, the next deadline is 3500, not 2000, and the one after it about 4500.
    e.deadlineUs = std::max(e.deadlineUs + e.periodUs, nowUs);
    arm(id);
  } else {
    cancel(id);
  }
  fn();
}

namespace {
Scheduler* g_scheduler = nullptr;
QtScheduler& realScheduler() {
  static QtScheduler scheduler;
  return scheduler;
}
}  // namespace

Scheduler& Scheduler::instance() { return g_scheduler ? *g_scheduler : realScheduler(); }

Scheduler* Scheduler::install(Scheduler* scheduler) {
  Scheduler* previous = g_scheduler;
  g_scheduler = scheduler;
  return previous;
}

void Timer::start(Duration delay, std::function<void()> fn) {
  stop();
  _scheduler = &Scheduler::instance();
  _id = _scheduler->after(delay, std::move(fn));
}

void Timer::startPeriodic(Duration period, std::function<void()> fn) {
  stop();
  _scheduler = &Scheduler::instance();
  _id = _scheduler->every(period, std::move(fn));
}

void Timer::stop() {
  if (_id && _scheduler) _scheduler->cancel(_id);
  _id = 0;
  _scheduler = nullptr;
}

bool Timer::isActive() const { return _id && _scheduler && _scheduler->isActive(_id); }

}  // namespace mp
