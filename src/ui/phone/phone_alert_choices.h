#pragma once

#include "ui/kit/alert_card_hooks.h"

namespace mp {

// The alert card's phone-choices button: shown for an alert about a phone
// notification the hub still holds; its menu answers the alert with every
// choice but "Pop up as an alert".
AlertCardHooks phoneAlertCardHooks();

}  // namespace mp
