/*
 * Builds error replies: a status with a one-field JSON object.
 */
#include "core/phone/lan/lan_exchange.h"

namespace mp {

LanReply errorReply(int status, const char* message) {
  Json body = Json::object();
  body["error"] = message;
  return {status, std::move(body)};
}

}  // namespace mp
