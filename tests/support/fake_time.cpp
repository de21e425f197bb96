/*
 * Replaces the clock and scheduler with ones that move only when told to. Timers are kept by due
 * time on a virtual monotonic clock, so `jumpClock` shifts the wall time without bringing any
 * timer nearer. `advance` does the work, stepping from one due timer to the next and running
 * callbacks synchronously.
 */
#include "support/fake_time.h"

#include <algorithm>
#include <limits>

namespace mp::test {

FakeTime::FakeTime(Time start) : _now(start) {
  _prevClock = Clock::install(this);
  _prevScheduler = Scheduler::install(this);
}

// Puts back what was installed before, so nested instances must end in reverse order of creation.
FakeTime::~FakeTime() {
  Clock::install(_prevClock);
  Scheduler::install(_prevScheduler);
}

TimerId FakeTime::after(Duration delay, std::function<void()> fn) {
  const TimerId id = _nextId++;
  _timers.emplace(id, Entry{mono() + std::max<std::int64_t>(0, delay.count()), 0, std::move(fn)});
  return id;
}

TimerId FakeTime::every(Duration period, std::function<void()> fn) {
  // Periods are at least 1000 microseconds; a zero period would stay due forever and `advance`
  // would never return.
  const std::int64_t p = std::max<std::int64_t>(1000, period.count());
  const TimerId id = _nextId++;
  _timers.emplace(id, Entry{mono() + p, p, std::move(fn)});
  return id;
}

void FakeTime::cancel(TimerId id) { _timers.erase(id); }

bool FakeTime::isActive(TimerId id) const { return _timers.count(id) != 0; }

bool FakeTime::nextDue(Time* at) const {
  if (_timers.empty()) return false;
  std::int64_t best = std::numeric_limits<std::int64_t>::max();
  for (const auto& [id, e] : _timers) best = std::min(best, e.dueMono);
  if (at) *at = _now + Duration(std::max<std::int64_t>(0, best - mono()));
  return true;
}

bool FakeTime::hasTimerAt(Time at) const {
  for (const auto& [id, e] : _timers)
    if (_now + Duration(e.dueMono - mono()) == at) return true;
  return false;
}

// The end is fixed at the start, and timers that callbacks add within it run too. With a 2 s
// periodic timer, advancing 5 s runs it at 2 s and 4 s and stops the clock at 5 s.
void FakeTime::advance(Duration d) {
  const std::int64_t endMono = mono() + std::max<std::int64_t>(0, d.count());
  for (;;) {
    // Earliest due timer; ties run in the order they were started.
    auto next = _timers.end();
    for (auto it = _timers.begin(); it != _timers.end(); ++it)
      if (it->second.dueMono <= endMono && (next == _timers.end() || it->second.dueMono < next->second.dueMono))
        next = it;
    if (next == _timers.end()) break;
    const TimerId id = next->first;
    if (next->second.dueMono > mono()) _now += Duration(next->second.dueMono - mono());
    // The function is copied and the entry rescheduled or erased before the call, because the
    // callback may cancel its own timer or start others.
    std::function<void()> fn = next->second.fn;
    if (next->second.periodUs > 0)
      next->second.dueMono += next->second.periodUs;
    else
      _timers.erase(next);
    fn();
    (void)id;
  }
  // Skipped when a callback has itself advanced past the end, so time never moves backwards here.
  if (endMono > mono()) _now += Duration(endMono - mono());
}

}  // namespace mp::test
