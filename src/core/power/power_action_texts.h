#pragma once

#include "core/ports/power.h"

#include <QString>

namespace mp {

// "Shut down", "Sleep", "Turn off the screen": the action's name as a label.
QString powerActionLabel(PowerAction action);
// "shut down", "go to sleep", "sign you out": the action inside a sentence.
QString powerActionVerb(PowerAction action);

}  // namespace mp
