#pragma once

#include "core/time/time.h"

#include <QString>

namespace mp {

// "in less than a minute", "in 5 minutes", "in 1 hour and 30 minutes": the time
// left as spoken and logged, rounded to whole minutes.
QString powerLeftInWords(Duration left);

// "now", "45s", "5 min", "1h 5m": the countdown's short time left, truncated.
QString fmtLeft(Duration left);

// The clock time `time` on the date of `after`, or on the next date when that is
// not later than `after`: the wall-clock time, whatever a clock change does to the day.
Time nextClockTime(Time after, const QTime& time);

}  // namespace mp
