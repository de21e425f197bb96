#pragma once

#include "core/google_calendars/google_calendars_api.h"
#include "ui/kit/view_context.h"

#include <memory>

namespace mp {

// A Google calendars client for the signed-in account, made afresh at each
// call; none when there is no account service, no sign-in or no stored token.
std::unique_ptr<GoogleCalendarsApi> googleApiFor(const ViewServices& services);

}  // namespace mp
