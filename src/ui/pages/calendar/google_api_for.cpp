/*
 * Builds the Google calendars client from the sync service's server, token and HTTP object;
 * callers must test for null, which also covers an empty token.
 */
#include "ui/pages/calendar/google_api_for.h"

#include "core/sync/sync_service.h"

namespace mp {

std::unique_ptr<GoogleCalendarsApi> googleApiFor(const ViewServices& services) {
  if (!services.sync || !services.sync->signedIn()) return nullptr;
  const std::optional<QString> token = services.sync->token();
  if (!token || token->isEmpty()) return nullptr;
  return std::make_unique<GoogleCalendarsApi>(services.sync->server(), *token, services.sync->http());
}

}  // namespace mp
