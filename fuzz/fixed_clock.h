#pragma once

// A clock that stands still, so a target reading "now" gives the same result
// for an input every time it runs.
#include "core/time/clock.h"

namespace mp::fuzz {

class FixedClock final : public Clock {
 public:
  explicit FixedClock(Time at) : _at(at) {}
  Time now() const override { return _at; }

 private:
  Time _at;
};

// Installs, once, a clock standing at Wednesday 16 December 2026, 10:00 UTC.
inline void installFixedClock() {
  static FixedClock clock(Time::fromMs(1'797'415'200'000));
  Clock::install(&clock);
}

}  // namespace mp::fuzz
