#pragma once

#include "core/records/reminder.h"

#include <QString>

namespace mp {

// The dose line of a medication: its "dose" and "how" texts that are not
// blank, joined by " · ".
QString medSubtitle(const Reminder& reminder);

}  // namespace mp
