#include "core/state/app_state.h"

namespace mp {

void AppState::_armNarration() {
  narrationTimer.stop();
  nextNarration.reset();
  if (!loaded || !settings->narrationEnabled || !hooks.speak) return;
  // Scheduling the next summary is not built yet: nothing is armed.
}

}  // namespace mp
