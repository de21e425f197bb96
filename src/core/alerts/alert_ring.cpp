/*
 * Turns an active alert and the settings into what is played. The volume is worked out first, and
 * a ring is described only when that volume is above zero.
 */
#include "core/alerts/alert_ring.h"

#include <algorithm>

namespace mp {

double effectiveVolume(const ActiveAlert& alert, const Settings& settings) {
  if (alert.quiet || alert.profile.intensity == AlertIntensity::silent) return 0;
  double v = alert.profile.volume * settings.masterVolume;
  if (alert.inGame) {
    if (settings.gameSound == GameSound::mute) v = 0;
    else if (settings.gameSound == GameSound::soft) v = std::min(v, kSoftGameVolumeCap);
  }
  // Where both caps apply the lower one holds: 0.8 * 0.9 = 0.72 becomes 0.3 in a soft game and
  // stays 0.3 when also missed.
  if (alert.missed) v = std::min(v, kMissedVolumeCap);
  return v;
}

std::optional<AlertRing> alertRing(const ActiveAlert& alert, const Settings& settings) {
  const double v = effectiveVolume(alert, settings);
  // Written as a negation so that a NaN volume gives no ring either.
  if (!(v > 0)) return std::nullopt;
  const bool soft = alert.inGame && settings.gameSound == GameSound::soft;
  const bool shortChime = alert.missed || soft;
  // In a game the ring never escalates, even where the game sound leaves its volume alone.
  return AlertRing{
      .sound = shortChime ? QStringLiteral("chime") : alert.profile.sound,
      .seconds = shortChime ? kShortRingSeconds : alert.profile.ringSeconds,
      .volume = v,
      .escalate = alert.profile.escalate && !alert.inGame,
  };
}

}  // namespace mp
