/*
 * Holds the replaceable global clock: while g_clock is null, instance() falls back to a system
 * clock that is built on first use and lives until the program exits.
 */
#include "core/time/clock.h"

#include <chrono>

namespace mp {

namespace {
SystemClock& systemClock() {
  static SystemClock clock;
  return clock;
}
Clock* g_clock = nullptr;
}  // namespace

Time SystemClock::now() const {
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  return Time::fromUs(us.count());
}

Clock& Clock::instance() { return g_clock ? *g_clock : systemClock(); }

Clock* Clock::install(Clock* clock) {
  Clock* previous = g_clock;
  g_clock = clock;
  return previous;
}

}  // namespace mp
