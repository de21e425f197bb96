/*
 * Converts a listed message to and from JSON with one- or two-letter keys, leaving out the loaded
 * text.
 */
#include "core/email/email_item.h"

#include "core/json/json_read.h"
#include "core/json/json_time.h"

namespace mp {

Json EmailItem::toJson() const {
  Json j = Json::object();
  j["a"] = toUtf8(accountId);
  j["u"] = uid;
  j["f"] = toUtf8(from);
  j["fa"] = toUtf8(fromAddress);
  j["s"] = toUtf8(subject);
  j["d"] = timeToJson(date);
  j["r"] = read;
  if (!messageId.isEmpty()) j["m"] = toUtf8(messageId);
  return j;
}

EmailItem EmailItem::fromJson(const Json& json) {
  requireObject(json, "message");
  const Json* a = findField(json, "a");
  const Json* u = findField(json, "u");
  // Account and UID together form key(), so a record lacking either has no identity and is
  // refused.
  if (!a || !u) throw JsonFormatError("message without account or uid");
  EmailItem m;
  m.accountId = textValue(*a, "a");
  m.uid = int64Value(*u, "u");
  m.from = readText(json, "f");
  m.fromAddress = readText(json, "fa");
  m.subject = readText(json, "s");
  // An undated message gets the epoch and so sorts behind later ones.
  m.date = readOptionalTime(json, "d").value_or(Time::epoch());
  // Missing means read, so a partial record does not count as unread mail.
  m.read = readFlag(json, "r", true);
  m.messageId = readText(json, "m");
  return m;
}

}  // namespace mp
