/*
 * Brings the hub and the receiver in line with the settings, calling start or stop only when the
 * receiver's state differs from the wanted one.
 */
#include "core/phone/apply_phone_settings.h"

#include "core/phone/phone_hub.h"
#include "core/settings/settings.h"

#include <algorithm>
#include <limits>

namespace mp {

void applyPhoneSettings(const Settings& settings, PhoneHub* hub, const PhoneLanSwitch& lan) {
  if (!hub) return;
  // Limits the hours before the narrowing to int, so an outsized setting ends at the limit instead
  // of wrapping.
  constexpr std::int64_t kMax = std::numeric_limits<int>::max();
  hub->setKeepHours(int(std::clamp<std::int64_t>(settings.phoneKeepHours, -kMax, kMax)));
  if (!lan.running) return;
  const bool wanted = settings.phoneEnabled && settings.phoneLan;
  const bool running = lan.running();
  if (wanted && !running && lan.start) lan.start();
  if (!wanted && running && lan.stop) lan.stop();
}

}  // namespace mp
