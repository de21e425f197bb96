#pragma once

#include "core/records/reminder.h"

#include <QString>

namespace mp {

// The medicine group of a medication reminder: its "med" entry, else its own id.
inline QString medGroupId(const Reminder& r) { return r.meta.value(u"med", r.id); }

}  // namespace mp
