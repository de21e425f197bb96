#pragma once

#include "ui/kit/reactive_view.h"

namespace mp {

class AppState;

// Every change of the app state; the one place views subscribe to it.
void watchAppState(ReactiveView* view, AppState& state);

}  // namespace mp
