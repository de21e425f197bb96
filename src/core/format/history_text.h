#pragma once

#include "core/time/time.h"

#include <QDate>
#include <QString>

namespace mp {

// The 12-hour time of day of history details: "9:05 AM", "12:00 AM".
QString historyTime(Time at);
// "16/12": day and month without leading zeros, as history details write them.
QString historyDayMonth(const QDate& day);

}  // namespace mp
