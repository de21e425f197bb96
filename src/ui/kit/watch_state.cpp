#include "ui/kit/watch_state.h"

#include "core/state/app_state.h"

namespace mp {

void watchAppState(ReactiveView* view, AppState& state) { watchNotifier(view, state); }

}  // namespace mp
