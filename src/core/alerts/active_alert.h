#pragma once

#include "core/alerts/planned_alert.h"
#include "core/records/alert_profile.h"
#include "core/time/clock.h"
#include "core/time/time.h"

#include <memory>
#include <optional>

namespace mp {

// An alert as raised: listed (newest first) until it is answered, cleared or
// replaced by a newer alert of the same item. Never stored. Build one with
// designated fields: ActiveAlert{.alert = a, .profile = p, .missed = true}
struct ActiveAlert {
  PlannedAlert alert;
  // The profile in effect on this computer, possibly a softened copy.
  AlertProfile profile;
  // Fired 3 minutes or more after its fire time.
  bool missed = false;
  // A full-screen game was in front when it fired or at its last nag.
  bool inGame = false;
  // No sound and no speech.
  bool quiet = false;
  Time firedAt = now();
  int nags = 0;
  // None when it does not nag (any more).
  std::optional<Time> nextNag;
  // An answer has been recorded for the habit learner.
  bool answered = false;
};

using ActiveAlertPtr = std::shared_ptr<ActiveAlert>;

}  // namespace mp
