#pragma once

#include "core/state/app_state.h"
#include "support/state_fixture.h"

namespace mp::test {

// Loads the state without the first-start welcome items, then writes and
// removes its documents, so that documentKeys() shows only what comes after.
inline AppState& loadQuiet(StateFixture& f) {
  f.putDocument("alertstate", Json{{"fired", Json::object()}});
  AppState& state = f.load();
  f.flush();
  f.clearDocuments();
  return state;
}

}  // namespace mp::test
