#pragma once

#include "core/assistant/ai_action.h"

#include <QString>

namespace mp {

class AppState;

// Carries out one action through the state's own operations, so it is saved,
// logged, synced and re-planned like a change made by hand. Returns the result
// sentence; throws AiException with the reason when it refuses.
QString applyAiAction(AppState& state, const AiAction& action);

}  // namespace mp
