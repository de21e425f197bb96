/*
 * Subscribes a view to data changes and to the minute tick, which keeps relative times current.
 */
#include "ui/kit/watch_state.h"

#include "core/state/app_state.h"

namespace mp {

void watchAppState(ReactiveView* view, AppState& state) {
  view->watch(&state, &AppState::changed);
  view->watch(&state, &AppState::minuteTicked);
}

}  // namespace mp
