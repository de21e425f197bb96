/*
 * Turns a speaking rate and a pause length into bounded integers.
 */
#include "core/voice/speech_rate.h"

#include <algorithm>
#include <cmath>

namespace mp {

int speechRateStep(double rate) {
  // std::clamp lets NaN through, and converting NaN to int is undefined.
  if (std::isnan(rate)) rate = 1.0;
  const double clamped = std::clamp(rate, 0.34, 3.0);
  // For 2.0 this is 0.693 / 1.099 * 10 = 6.3, rounded to 6.
  const double step = std::round(std::log(clamped) / std::log(3.0) * 10.0);  // halves away from zero
  return int(std::clamp(step, -10.0, 10.0));
}

int speechPauseMs(long long pauseMs) { return int(std::clamp(pauseMs, 0LL, 5000LL)); }

}  // namespace mp
