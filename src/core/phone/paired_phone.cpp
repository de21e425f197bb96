/*
 * Converts a paired phone to and from JSON, strict about the id and token digest that identify it
 * and lenient about the rest.
 */
#include "core/phone/paired_phone.h"

#include "core/json/json_read.h"
#include "core/json/json_time.h"

namespace mp {

Json PairedPhone::toJson() const {
  Json j = Json::object();
  j["id"] = toUtf8(id);
  j["name"] = toUtf8(name);
  j["tokenHash"] = toUtf8(tokenHash);
  j["paired"] = timeToJson(paired);
  // A phone not seen yet is written as an explicit null.
  j["lastSeen"] = lastSeen ? timeToJson(*lastSeen) : Json(nullptr);
  return j;
}

PairedPhone PairedPhone::fromJson(const Json& json) {
  requireObject(json, "paired phone");
  const Json* id = findField(json, "id");
  const Json* tokenHash = findField(json, "tokenHash");
  if (!id || !tokenHash) throw JsonFormatError("paired phone without id or token digest");
  PairedPhone phone;
  phone.id = textValue(*id, "id");
  phone.tokenHash = textValue(*tokenHash, "tokenHash");
  phone.name = readText(json, "name", QStringLiteral("Phone"));
  // A record without a pairing time gets the epoch instead of being rejected.
  phone.paired = readOptionalTime(json, "paired").value_or(Time::epoch());
  phone.lastSeen = readOptionalTime(json, "lastSeen");
  return phone;
}

}  // namespace mp
