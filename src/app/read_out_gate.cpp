/*
 * Decides whether a read-out may be spoken, trying the cheap quiet-hours check before the awaited
 * full-screen test.
 */
#include "app/read_out_gate.h"

#include "core/ports/full_screen_test.h"
#include "core/settings/settings.h"
#include "core/time/clock.h"

namespace mp {

// The settings come by value, so they stay unchanged while the test is awaited.
QCoro::Task<bool> readOutAllowed(Settings settings, FullScreenTest* fullScreen) {
  if (settings.inQuietHours(now())) co_return false;
  if (settings.narrationSkipInGame && settings.gameDetect && fullScreen) {
    bool gaming = false;
    try {
      auto testing = fullScreen->fullScreenInFront();
      gaming = co_await std::move(testing);
    } catch (...) {
      gaming = false;
    }
    if (gaming) co_return false;
  }
  co_return true;
}

}  // namespace mp
