/*
 * Decides how a profile acts on this computer at a given moment. The break-through rule is kept
 * apart because firing and nagging also use it to set their quiet flag.
 */
#include "core/alerts/alert_here.h"

namespace mp {

bool breaksThrough(const Settings& settings, bool urgent, AlertIntensity intensity) {
  return settings.quietAllowUrgent && (urgent || intensity == AlertIntensity::violent);
}

std::optional<AlertProfile> alertHere(const AlertProfile& profile, const Settings& settings, Time at, bool urgent) {
  if (settings.alertsHere == AlertsHere::off) return std::nullopt;
  const bool breakThrough = breaksThrough(settings, urgent, profile.intensity);
  // An urgent item can lift quiet hours and voice quiet, but not the "silent" level chosen for
  // this computer.
  const bool silent = settings.alertsHere == AlertsHere::silent || (settings.inQuietHours(at) && !breakThrough) ||
                      (at.ms() < settings.voiceQuietUntil && !breakThrough);
  if (!silent && settings.alertsHere != AlertsHere::gentle) return profile;

  AlertProfile softened = profile;
  // Under "gentle", violent becomes standard, while a profile that is already silent stays silent.
  if (silent) {
    softened.intensity = AlertIntensity::silent;
  } else if (softened.intensity == AlertIntensity::loud || softened.intensity == AlertIntensity::violent) {
    softened.intensity = AlertIntensity::standard;
  }
  softened.persistent = false;
  softened.takeover = false;
  softened.escalate = false;
  return softened;
}

}  // namespace mp
