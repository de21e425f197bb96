#pragma once

#include "core/records/sub_task.h"

namespace mp {

// One line of a note's checklist: the same id/text/done record as a step.
using ChecklistItem = SubTask;

}  // namespace mp
