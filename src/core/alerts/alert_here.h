#pragma once

#include "core/records/alert_profile.h"
#include "core/settings/settings.h"
#include "core/time/time.h"

#include <optional>

namespace mp {

// Whether an alert rings through quiet hours and the voice-quiet time: only
// with `quietAllowUrgent`, and only for an urgent item or a violent profile.
bool breaksThrough(const Settings& settings, bool urgent, AlertIntensity intensity);

// The profile as it behaves on this computer at `at`: none when alerts are
// off here; a copy softened to silent (level "silent", quiet hours, voice
// quiet) or capped at standard (level "gentle"), neither of which nags, takes
// over or escalates; otherwise the profile itself.
std::optional<AlertProfile> alertHere(const AlertProfile& profile, const Settings& settings, Time at, bool urgent);

}  // namespace mp
