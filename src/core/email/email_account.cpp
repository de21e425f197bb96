/*
 * Converts a mail account to and from its stored JSON record, with defaults for fields a partial
 * record lacks.
 */
#include "core/email/email_account.h"

#include "core/ids.h"
#include "core/json/json_read.h"
#include "core/json/json_time.h"

namespace mp {

Json EmailAccount::toJson() const {
  Json j = Json::object();
  j["id"] = toUtf8(id);
  j["name"] = toUtf8(name);
  j["address"] = toUtf8(address);
  j["host"] = toUtf8(host);
  j["port"] = port;
  j["username"] = toUtf8(username);
  j["enabled"] = enabled;
  // An unset time or error is written as null, not left out.
  j["lastCheck"] = lastCheck ? timeToJson(*lastCheck) : Json();
  j["lastError"] = lastError ? Json(toUtf8(*lastError)) : Json();
  return j;
}

EmailAccount EmailAccount::fromJson(const Json& json) {
  requireObject(json, "account");
  EmailAccount a;
  // A record without an id gets a fresh one, which also gives it a new secretKey().
  a.id = readOptionalText(json, "id").value_or(newId());
  a.name = readText(json, "name", QStringLiteral("Email"));
  a.address = readText(json, "address");
  a.host = readText(json, "host");
  a.port = readInteger<int>(json, "port", 993);
  // Falls back to the address, so the address must be read first.
  a.username = readText(json, "username", a.address);
  a.enabled = readFlag(json, "enabled", true);
  a.lastCheck = readOptionalTime(json, "lastCheck");
  a.lastError = readOptionalText(json, "lastError");
  return a;
}

}  // namespace mp
