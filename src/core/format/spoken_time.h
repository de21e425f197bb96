#pragma once

#include "core/time/time.h"

#include <QDate>
#include <QString>

namespace mp {

// A time of day as it is said: "9:05 AM", "3 PM"; on the 24-hour clock "7:05", "19 hundred".
QString sayTime(Time at, bool use24h);
// "today", "tomorrow", else the weekday of `at` ("Monday" … "Sunday"), counted in
// calendar days from `now`'s date.
QString sayDay(Time at, Time now);
// "now", "in 5 minutes", "in 1 hour and 30 minutes" (whole minutes, fraction dropped).
QString sayIn(Duration d);
// Whether `at` falls on `date` (local).
bool sameDay(Time at, const QDate& date);

}  // namespace mp
