#pragma once

#include "core/records/repeat_rule.h"

#include <QStringView>

namespace mp::ics {

// Reads an RRULE value into the rule kinds the app repeats by: FREQ,
// INTERVAL, COUNT, UNTIL (a date-only UNTIL includes its whole day) and the
// weekdays of BYDAY. A daily rule on the five working days becomes
// `weekdays`, any other daily rule with days becomes `weekly`. Other parts
// (BYMONTHDAY, BYSETPOS, …) are ignored.
RepeatRule parseRRule(QStringView value);

}  // namespace mp::ics
