#pragma once

#include "core/time/time.h"

namespace mp {

// The one source of "now". Production uses the system clock; tests install a
// virtual one (tests/support/fake_time.h).
class Clock {
 public:
  virtual ~Clock() = default;
  virtual Time now() const = 0;

  // The installed clock; the system clock unless a test replaced it.
  static Clock& instance();
  // Installs `clock` (not owned) and returns the previous one; nullptr restores the system clock.
  static Clock* install(Clock* clock);
};

class SystemClock final : public Clock {
 public:
  Time now() const override;
};

// Shorthand for Clock::instance().now().
inline Time now() { return Clock::instance().now(); }

}  // namespace mp
