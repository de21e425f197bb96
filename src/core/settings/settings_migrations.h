#pragma once

#include "core/settings/settings.h"

namespace mp {

// One-time changes keyed by the device-local markers `readOutsV` and `phoneV`,
// so every computer runs each of them once by itself. Each step applies only
// while its marker is below the step's number and answers whether it changed
// anything; the caller saves (and notifies) when it did.

// readOutsV 1: mail and phone notifications are read out.
bool migrateReadOuts(Settings& settings);
// phoneV 1: phone mirroring on; the local-network link on when it was or a phone is paired.
bool migratePhoneLink(Settings& settings, bool anyPhonePaired);
// phoneV 2: apps without a mode of their own pop up as alerts.
bool migratePhonePopups(Settings& settings);

}  // namespace mp
