#pragma once

#include "core/records/item_kind.h"

#include <QString>

namespace mp {

// "Task", "Project", "Routine", "Medication", "Warranty", "Follow-up", "Bill", "Renewal".
QString kindLabel(ItemKind kind);

}  // namespace mp
