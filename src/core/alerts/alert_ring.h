#pragma once

#include "core/alerts/active_alert.h"
#include "core/settings/settings.h"

#include <QString>

#include <optional>

namespace mp {

// How an alert rings: what `SoundEngine::play` is given.
struct AlertRing {
  QString sound;
  int seconds = 0;
  double volume = 0;
  bool escalate = false;

  bool operator==(const AlertRing&) const = default;
};

// A missed alert, or one in a game with the "soft" game sound, rings the short
// chime for this long and never louder than these.
inline constexpr int kShortRingSeconds = 3;
inline constexpr double kMissedVolumeCap = 0.4;
inline constexpr double kSoftGameVolumeCap = 0.3;

// The volume (0…1) the alert rings with: none when quiet or silent; the
// profile's volume times the master volume, muted or capped in a game and
// capped when missed.
double effectiveVolume(const ActiveAlert& alert, const Settings& settings);

// What the alert plays; none when its volume is not above 0.
std::optional<AlertRing> alertRing(const ActiveAlert& alert, const Settings& settings);

}  // namespace mp
