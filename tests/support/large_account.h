#pragma once

#include "core/state/app_state.h"

namespace mp::test {

// Replaces the reminders, notes and events of a loaded state with a large
// account's: 10,000 reminders, 5,000 notes and 2,000 local events, as of `now`.
// Put in place as loading would (nothing saved, logged or notified).
void fillLargeAccount(AppState& state, Time now);

}  // namespace mp::test
