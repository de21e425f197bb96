#pragma once

#include "core/time/time.h"

#include <QString>

namespace mp {

// "2026-12-16T09:00:00.000": local wall-clock time with milliseconds, three
// more digits when the microseconds are not zero, no zone suffix.
QString localIso(Time at);

// The local offset from UTC at `at` in whole hours, truncated toward zero
// (+5:30 is 5, -3:30 is -3).
int wholeOffsetHours(Time at);

}  // namespace mp
