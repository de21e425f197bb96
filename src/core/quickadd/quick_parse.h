#pragma once

#include "core/records/reminder.h"

#include <QString>

namespace mp {

// Turns one typed line ("Call mom tomorrow at 5pm !!") into a new, unsaved
// reminder: an importance mark, a day, a relative or clock time and a kind word
// are recognised; what is left is the title. Reads only the clock.
Reminder quickParse(const QString& text);

}  // namespace mp
