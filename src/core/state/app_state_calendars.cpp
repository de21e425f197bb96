#include "core/state/app_state.h"

namespace mp {

void AppState::_armSync(const CalendarSourcePtr& source) {
  sourceTimers.erase(source->id);
  // Fetching calendar addresses is not built yet: no refresh is armed.
}

}  // namespace mp
