/*
 * Passes the narration calls of AppState on to the object behind _narration, which must be set
 * before any of them runs.
 */
#include "core/state/app_state.h"

namespace mp {

std::optional<Time> AppState::nextNarration() const { return _narration->next(); }
QCoro::Task<> AppState::narrate(NarrateOptions options) { return _narration->narrate(options); }
QString AppState::narrationText(bool asked, std::optional<NarrationScope> scope) const {
  return _narration->narrationText(asked, scope);
}
QString AppState::briefingText(Time day) const { return _narration->briefingText(day); }

}  // namespace mp
