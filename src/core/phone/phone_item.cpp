/*
 * Converts a notification to JSON and back for the hub's stored document. Reading insists on an
 * "id" and gives the other fields defaults when they are absent.
 */
#include "core/phone/phone_item.h"

#include "core/json/json_read.h"
#include "core/json/json_time.h"

namespace mp {

Json PhoneItem::toJson() const {
  Json j = Json::object();
  j["id"] = toUtf8(id);
  j["key"] = toUtf8(key);
  j["app"] = toUtf8(app);
  j["appName"] = toUtf8(appName);
  j["title"] = toUtf8(title);
  j["text"] = toUtf8(text);
  j["sub"] = toUtf8(sub);
  j["device"] = toUtf8(device);
  j["posted"] = timeToJson(posted);
  j["received"] = timeToJson(received);
  // Written as null when there is none, which keeps "no picture" distinct from an empty name.
  j["image"] = image ? Json(toUtf8(*image)) : Json(nullptr);
  j["imageKind"] = toUtf8(imageKind);
  return j;
}

PhoneItem PhoneItem::fromJson(const Json& json) {
  requireObject(json, "phone item");
  const Json* id = findField(json, "id");
  if (!id) throw JsonFormatError("phone item without id");
  PhoneItem item;
  item.id = textValue(*id, "id");
  item.key = readText(json, "key");
  item.app = readText(json, "app");
  item.appName = readText(json, "appName");
  item.title = readText(json, "title");
  item.text = readText(json, "text");
  item.sub = readText(json, "sub");
  item.device = readText(json, "device");
  item.posted = readOptionalTime(json, "posted").value_or(Time::epoch());
  // An item without a receive time counts as received at the epoch, far older than the usual keep
  // time, so the prune at the end of PhoneHub::load drops it.
  item.received = readOptionalTime(json, "received").value_or(Time::epoch());
  item.image = readOptionalText(json, "image");
  item.imageKind = readText(json, "imageKind");
  return item;
}

}  // namespace mp
